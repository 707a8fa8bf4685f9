#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A two-level segregated-fit allocator over one contiguous pool: constant-time
// allocation, aligned allocation, resizing and freeing, with immediate
// coalescing of neighbouring free blocks. Block sizes and payloads are
// 8-byte aligned; no lock (the owner serialises access).
typedef void* tlsf_t;

enum
{
    kTlsfControlSize = 6536,
    kTlsfMinimumPoolMemory = 6576,
};

// Builds the control structure at the start of `memory` and one free block
// after it; null (with a console message) when the memory is too small.
tlsf_t tlsf_create(void* memory, size_t bytes);
void tlsf_teardown(tlsf_t tlsf);
void* tlsf_allocate_aligned(tlsf_t tlsf, size_t alignment, size_t size);
void tlsf_release(tlsf_t tlsf, void* pointer);
void* tlsf_resize(tlsf_t tlsf, void* pointer, size_t alignment, size_t size);
size_t tlsf_payload_size(const void* pointer);
typedef void (*tlsf_walker)(void* pointer, size_t size, int used, void* user);
// Every block from the first to the end; without a walker the blocks are printed.
void tlsf_walk(tlsf_t tlsf, tlsf_walker walker, void* user);
// 0 when consistent, minus the number of faults otherwise.
int tlsf_verify(tlsf_t tlsf);

// The SHA-1 digest of a byte range as 40 lowercase hexadecimal characters.
std::string Sha1HexDigest(const void* data, size_t length);
