#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Objects/AssetLoading/WebStreamFile.h"
#include "Core/Threads/Mutex.h"
#include "Core/Threads/Thread.h"

class FileStream;

// Links of the list of active streams; the list's head is one of its own.
struct WebStreamLink
{
    WebStreamLink* m_Next = nullptr;
    WebStreamLink* m_Previous = nullptr;
};

// The download side of a container: the download feeds it every new byte on
// the main thread; it copies them into 128 KiB chunks that a thread of its
// own ("WebStreamDecompression") hands to a file stream. Once per frame
// UpdateWebStreams counts the container's levels that are complete.
class WebStream : private WebStreamLink
{
public:
    static constexpr size_t kChunkSize = 0x20000;
    static constexpr int kMaxChunksInFlight = 9;
    static constexpr int kMaxPooledBuffers = 4;
    static constexpr double kWaitStep = 0.05;

    // Starts the thread and joins the active list; the stream has one
    // reference for its creator. An empty URL keeps the files in memory.
    static WebStream* Create(const std::string& cacheUrl, const uint64_t versionHash[2], uint32_t expectedCRC);

    void Feed(const uint8_t* data, size_t length, bool final);
    // As Feed, but never waits for a chunk buffer: what does not fit while
    // nine chunks wait for the thread stays with the caller for its next
    // call (`final` counts only once everything is taken). The bytes taken.
    // The frame's download feeding uses it, so a download faster than its
    // decompression never stalls the main thread.
    size_t FeedWithoutWaiting(const uint8_t* data, size_t length, bool final);
    bool IsDone() const;
    void Retain();
    void Release();
    // Joins the thread without stopping it, then updates once.
    void WaitForDecompression();
    // Tells the thread to quit, joins it, then integrates what it finished.
    void Stop();
    void Update();
    void SetThreadPriority(int priority);

    std::string GetError() const;
    bool IsFailed() const { return m_Failed.load(std::memory_order_acquire); }
    bool IsFinished() const { return m_Finished.load(std::memory_order_acquire); }
    bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
    uint32_t GetLevelsDone() const { return m_LevelsDone; }
    std::string GetCacheUrl() const;
    uint64_t GetBytesProcessed() const { return m_BytesProcessed.load(std::memory_order_acquire); }
    const WebStreamHeader& GetHeader() const { return m_Header; }
    // Null until the thread has parsed the header. Read its entries under
    // its entry lock.
    FileStream* GetFileStream() const { return m_FileStream.get(); }
    // Whether the container's files are opened and registered as the levels
    // complete (the bundles the player opens).
    void SetRegisterFiles(bool on) { m_RegisterFiles = on; }
    bool IsLinked() const { return m_Next != nullptr; }

private:
    struct Chunk
    {
        Chunk* next = nullptr;
        Chunk* previous = nullptr;
        size_t length = 0;
        uint8_t* buffer = nullptr;
    };

    WebStream(const std::string& cacheUrl, const uint64_t versionHash[2], uint32_t expectedCRC);
    ~WebStream();
    friend void UpdateWebStreams();
    friend void CleanupWebStreams();
    friend int GetActiveWebStreamCount();
    friend struct WebStreamList;

    static void* DecompressionThread(void* self);
    void RunDecompression();
    bool ProcessChunk(const uint8_t* data, size_t length);
    void CreateFileStream();
    bool CheckLength();
    void Finish();
    void Fail(const std::string& error);
    uint8_t* AcquireDownloadBuffer(bool wait = true);
    size_t FeedChunks(const uint8_t* data, size_t length, bool final, bool wait);
    void ReleaseDownloadBuffer(uint8_t* buffer);
    void PushChunk(Chunk* chunk);
    Chunk* PopFirstChunk();
    void RegisterFiles();

    std::atomic<int32_t> m_ChunksInFlight{0};
    std::string m_CacheUrl;
    uint64_t m_VersionHash[2] = {0, 0};
    uint32_t m_LevelsDone = 0;
    uint32_t m_RefCount = 1;
    std::atomic<uint64_t> m_BytesProcessed{0};
    uint32_t m_ExpectedCRC = 0;
    bool m_RegisterFiles = false;
    std::atomic<bool> m_Ready{false};
    std::atomic<bool> m_HeaderSkipped{false};
    // Main thread only: whether Feed ever queued a chunk.
    bool m_AnyChunkQueued = false;
    std::atomic<bool> m_StopRequested{false};
    std::atomic<bool> m_DownloadComplete{false};
    std::atomic<bool> m_Finished{false};
    std::atomic<bool> m_Failed{false};
    std::string m_Error;
    mutable Mutex m_ErrorLock;
    WebStreamHeader m_Header;
    Thread m_Thread;
    std::unique_ptr<FileStream> m_FileStream;
    Chunk m_QueueHead;
    int m_QueueCount = 0;
    Mutex m_QueueLock;
};

// Once per frame on the main thread: every active stream's Update.
void UpdateWebStreams();
// The active list's head is made at engine start; at shutdown every stream
// still active is stopped and taken off the list, and its thread joined.
void InitializeWebStreams();
void CleanupWebStreams();
int GetActiveWebStreamCount();
