#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Supplies the blocks a CachedReader reads from. Block i holds the bytes at
// [i * GetCacheSize(), (i + 1) * GetCacheSize()) of the stream, fewer at its end.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;

    // Copies `size` bytes at an absolute position, bypassing the blocks.
    virtual void DirectRead(void* destination, size_t position, size_t size) = 0;
    // Makes block `block` available; begin and end delimit its bytes (begin
    // may be null for a block past the end of the data).
    virtual void LockCacheBlock(size_t block, const uint8_t** begin, const uint8_t** end) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    // Name used in messages.
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // The whole stream in memory, for back-ends that have it; others report and return null.
    virtual const void* GetAddressOfMemory();
};

// Receives the blocks a CachedWriter writes into.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;

    // Called once with the final length of the stream.
    virtual bool CompleteWriting(size_t length) = 0;
    // Nothing asks it; kept for back-ends that can tell.
    virtual bool IsFileBacked() const { return false; }
    virtual void LockCacheBlock(size_t block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(size_t block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    virtual void* GetAddressOfMemory();
};
