#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Core/Files/AsyncReadManager.h"
#include "Core/Files/File.h"
#include "Core/Serialize/CacheReaderBase.h"

// A file read in blocks through two cache slots: locking block b also starts
// loading block b + 1 into the other slot, so parsing one block overlaps
// loading the next. Serialized files use blocks of 7,168 bytes.
//
// The reads go to the asynchronous read manager when it exists at
// construction; without it they are carried out on the calling thread when
// they are waited for, with the same slot logic.
class FileCacherRead : public CacheReaderBase
{
public:
    enum
    {
        kSerializedFileCacheSize = 7168
    };

    FileCacherRead(const char* path, size_t cacheSize);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(size_t block, const uint8_t** begin, const uint8_t** end) override;
    void UnlockCacheBlock(size_t block) override;
    size_t GetCacheSize() const override { return m_CacheSize; }
    std::string GetPathName() const override { return m_Path; }
    size_t GetFileLength() const override { return m_FileSize; }

    // Block reads issued so far, read-ahead included (direct reads excluded).
    int GetIssuedBlockReadCount() const { return m_IssuedBlockReads; }

private:
    // One read of a byte range into a buffer.
    struct ReadRequest
    {
        AsyncReadCommand command;
        // Without the manager: issued, to be read when waited for.
        bool pending = false;
        size_t bytesRead = 0;
    };
    struct CacheSlot
    {
        uint8_t* buffer = nullptr;
        size_t block = kNoBlock;
        bool locked = false;
        ReadRequest request;
    };

    void IssueRead(size_t block, int slot);
    void ReadAheadPast(size_t begin, size_t end);
    void QueueRequest(ReadRequest& request, uint64_t offset, size_t size, void* buffer);
    bool IsQueued(const ReadRequest& request) const;
    bool ReadHereIfNotStarted(ReadRequest& request);
    bool OpenOwnFile();
    size_t ReadWhole(uint64_t offset, void* buffer, size_t size);
    void WaitForRequest(ReadRequest& request);

    std::string m_Path;
    size_t m_FileSize = 0;
    size_t m_CacheSize;
    AsyncReadManager* m_Manager;
    // Without the manager every read uses it; with the manager, the reads
    // taken back from its queue (opened on the first).
    File m_File;
    bool m_Opened = false;
    bool m_OpenFailed = false;
    CacheSlot m_Slots[2];
    ReadRequest m_DirectRequest;
    int m_IssuedBlockReads = 0;

    static constexpr size_t kNoBlock = ~size_t(0);
};
