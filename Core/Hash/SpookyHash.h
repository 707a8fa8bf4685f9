#pragma once

#include <cstddef>
#include <cstdint>

// 128-bit SpookyHash (version 2). hash1 and hash2 are the seeds on entry and
// the two halves of the result on return (a Hash128 is hash1's eight bytes
// then hash2's, little-endian). A fingerprint of several pieces chains them:
// start from zero and feed each result back in as the seeds of the next.
void ComputeHash128(const void* data, size_t length, uint64_t* hash1, uint64_t* hash2);
