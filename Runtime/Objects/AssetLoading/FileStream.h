#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Threads/Mutex.h"

// File streams take the body of a downloaded container piece by piece,
// decompress it when it is LZMA, read the directory at the start of the data
// stream and write each contained file out as it arrives: into a fresh
// folder of the in-memory file system ("mem:/...") or into a working folder
// of the download cache that goes into place when the download is complete.

struct FileStreamEntry
{
    std::string name;
    // Empty until the file is written whole, then the file's full path.
    std::string path;
    uint64_t start = 0;
    uint64_t end = 0;
};

enum FileStreamKind
{
    kFileStreamCompressedMemory = 0,
    kFileStreamCompressedDiskCache = 1,
    kFileStreamUncompressedMemory = 2,
    kFileStreamUncompressedDiskCache = 3,
};

class File;
class CacheLockFile;

class FileStream
{
public:
    FileStream();
    virtual ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    virtual void Process(const uint8_t* data, size_t length) = 0;
    virtual void Finish() = 0;
    virtual void Abort() = 0;
    virtual int GetKind() const = 0;
    virtual uint64_t GetExpectedLength() const = 0;
    virtual uint64_t GetProcessedLength() const = 0;
    virtual void AddFile(const std::string& name, uint64_t start, uint64_t end) = 0;

    bool IsInMemory() const { return GetKind() == kFileStreamCompressedMemory || GetKind() == kFileStreamUncompressedMemory; }

    // The error text; empty when none. Another thread may read it while the
    // stream works.
    std::string GetError() const;
    bool HasError() const;
    void SetError(const std::string& error);

    // Held while the directory is read and while another thread walks the
    // entries.
    Mutex& GetEntryLock() { return m_EntryLock; }
    const std::vector<FileStreamEntry>& GetEntries() const { return m_Entries; }
    std::vector<FileStreamEntry> CopyEntries() const;

    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }
    // The folder the files go into (the working folder for the cache kinds).
    const std::string& GetFolderPath() const { return m_FolderPath; }
    // Where a committed cache stream put its files.
    const std::string& GetCommittedPath() const { return m_CommittedPath; }

protected:
    // Writes a piece of the data stream that begins `position` bytes into it:
    // collects the directory first, then writes every entry the piece
    // overlaps. `limit` cuts what lies beyond the data stream's length.
    void WritePiece(uint64_t position, const uint8_t* data, size_t length);
    virtual bool CreateFolder() = 0;
    virtual bool Commit() = 0;
    // The in-memory uncompressed kind makes the file before it is opened.
    virtual bool CreateMemoryFile(const FileStreamEntry& entry);
    // CRC check and commit, shared by the kinds' Finish.
    bool CheckAndCommit();
    // The shared parts of the folder kinds.
    bool CreateMemoryFolder();
    bool CreateCacheFolder(const std::string& url, const uint64_t versionHash[2], uint64_t expectedBytes);
    bool CommitToCache(const std::string& url, const uint64_t versionHash[2]);
    void CloseOutput();

    std::vector<FileStreamEntry> m_Entries;
    mutable Mutex m_EntryLock;
    std::string m_Error;
    uint32_t m_ExpectedCRC = 0;
    uint32_t m_RunningCRC = 0;

    std::string m_FolderPath;
    std::string m_CommittedPath;
    std::string m_OpenEntryName;
    std::unique_ptr<File> m_OpenEntryFile;
    std::unique_ptr<File> m_MemoryLockFile;
    std::unique_ptr<CacheLockFile> m_CacheLockFile;
    uint64_t m_BytesWritten = 0;
    std::vector<uint8_t> m_DirectoryBuffer;
    bool m_DirectoryRead = false;
};

// Frees the decoder's shared 8 MiB dictionary buffer (engine shutdown).
void ReleaseSharedDecoderBuffer();

struct FileStreamDecoder;

class CompressedFileStream : public FileStream
{
public:
    CompressedFileStream();
    ~CompressedFileStream() override;

    void Process(const uint8_t* data, size_t length) override;
    void Finish() override;
    void Abort() override;
    uint64_t GetExpectedLength() const override { return m_UncompressedTotal; }
    uint64_t GetProcessedLength() const override { return m_BytesDecoded.load(std::memory_order_acquire); }

    virtual void ProcessDecompressed(const uint8_t* data, size_t length) = 0;

protected:
    void ReleaseDecoder();

    bool m_DecoderActive = false;
    std::unique_ptr<FileStreamDecoder> m_Decoder;
    uint64_t m_UncompressedTotal = 0;
    std::atomic<uint64_t> m_BytesDecoded{0};
    std::vector<uint8_t> m_OutputBuffer;
    std::atomic<bool> m_Aborted{false};
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    void Finish() override;
    int GetKind() const override { return kFileStreamCompressedMemory; }
    void AddFile(const std::string& name, uint64_t start, uint64_t end) override;
    void ProcessDecompressed(const uint8_t* data, size_t length) override;

protected:
    bool Commit() override { return true; }
    bool CreateFolder() override { return CreateMemoryFolder(); }
};

class CompressedFileStreamDiskCache : public CompressedFileStreamMemory
{
public:
    CompressedFileStreamDiskCache(const std::string& url, const uint64_t versionHash[2]);
    int GetKind() const override { return kFileStreamCompressedDiskCache; }

protected:
    bool Commit() override { return CommitToCache(m_Url, m_VersionHash); }
    bool CreateFolder() override { return CreateCacheFolder(m_Url, m_VersionHash, m_UncompressedTotal); }

private:
    std::string m_Url;
    uint64_t m_VersionHash[2];
};

class UncompressedFileStream : public FileStream
{
public:
    explicit UncompressedFileStream(uint64_t expectedLength) : m_ExpectedLength(expectedLength) {}

    void Process(const uint8_t* data, size_t length) override;
    void Finish() override;
    void Abort() override { m_Aborted.store(true); }
    int GetKind() const override { return kFileStreamUncompressedMemory; }
    uint64_t GetExpectedLength() const override { return m_ExpectedLength; }
    uint64_t GetProcessedLength() const override { return m_BytesTaken.load(std::memory_order_acquire); }
    void AddFile(const std::string& name, uint64_t start, uint64_t end) override;

protected:
    bool Commit() override { return true; }
    bool CreateFolder() override { return CreateMemoryFolder(); }
    virtual void ProcessData(const uint8_t* data, size_t length);
    bool CreateMemoryFile(const FileStreamEntry& entry) override;

    uint64_t m_ExpectedLength;
    std::atomic<uint64_t> m_BytesTaken{0};
    std::atomic<bool> m_Aborted{false};
};

class UncompressedFileStreamDiskCache : public UncompressedFileStream
{
public:
    UncompressedFileStreamDiskCache(const std::string& url, const uint64_t versionHash[2], uint64_t expectedLength);
    int GetKind() const override { return kFileStreamUncompressedDiskCache; }

protected:
    bool Commit() override { return CommitToCache(m_Url, m_VersionHash); }
    bool CreateFolder() override { return CreateCacheFolder(m_Url, m_VersionHash, m_ExpectedLength); }
    bool CreateMemoryFile(const FileStreamEntry&) override { return true; }

private:
    std::string m_Url;
    uint64_t m_VersionHash[2];
};

// The container's CRC of the bytes given ("abc" gives 0xD9D5C2DB).
uint32_t WebStreamCRC(const void* data, size_t length);
