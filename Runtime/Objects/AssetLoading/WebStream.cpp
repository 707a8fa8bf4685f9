/*
 * Turns the bytes of a web stream into files and registers them as the stream's levels complete.
 * The feeder copies data into fixed-size chunks on a queue; the stream's own thread takes them
 * off, parses the header from the first and passes the rest to a FileStream on disk or in memory.
 * A whole uncompressed container fed in one call skips the queue. Update then compares the
 * processed length with the level ends, registers files and marks the stream ready. One list lock
 * guards the active list, the reference counts and the replacing of the file stream.
 */
#include "Runtime/Objects/AssetLoading/WebStream.h"

#include <vector>

#include "Runtime/Objects/AssetLoading/AssetBundle.h"
#include "Runtime/Objects/AssetLoading/FileStream.h"
#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/ArchiveRedirectFileSystem.h"

namespace
{
// The shared pool of chunk buffers ("CacheDownloadBuffer").
struct CacheDownloadBuffer
{
    Mutex lock;
    std::vector<uint8_t*> freeBuffers;
};

CacheDownloadBuffer& GetCacheDownloadBuffer()
{
    // Allocated once and never deleted, so streams destroyed late in the shutdown can still hand
    // buffers back.
    static CacheDownloadBuffer* pool = new CacheDownloadBuffer();
    return *pool;
}

} // namespace

// The active list: a circular list through a head node, under one lock.
struct WebStreamList
{
    static Mutex& Lock()
    {
        static Mutex* lock = new Mutex();
        return *lock;
    }
    static WebStreamLink*& Head()
    {
        static WebStreamLink* head = nullptr;
        return head;
    }
    // The caller must hold Lock(). An empty list is a head linked to itself, so Append and Unlink
    // need no special case for the first or last stream.
    static WebStreamLink* EnsureHead()
    {
        WebStreamLink*& head = Head();
        if (head == nullptr)
        {
            head = VELKO_NEW(WebStreamLink, kMemFile);
            head->m_Next = head;
            head->m_Previous = head;
        }
        return head;
    }
    // Valid for any link but the head, which is a bare WebStreamLink.
    static WebStream* StreamOf(WebStreamLink* link) { return static_cast<WebStream*>(link); }
    static void Append(WebStream* stream)
    {
        WebStreamLink* head = EnsureHead();
        stream->m_Previous = head->m_Previous;
        stream->m_Next = head;
        head->m_Previous->m_Next = stream;
        head->m_Previous = stream;
    }
    static void Unlink(WebStream* stream)
    {
        // A null m_Next marks a stream that is off the list, so unlinking twice does nothing:
        // Update may do it long before Release does.
        if (stream->m_Next == nullptr)
            return;
        stream->m_Previous->m_Next = stream->m_Next;
        stream->m_Next->m_Previous = stream->m_Previous;
        stream->m_Next = nullptr;
        stream->m_Previous = nullptr;
    }
};

void InitializeWebStreams()
{
    MutexAutoLock lock(WebStreamList::Lock());
    WebStreamList::EnsureHead();
}

// Stops and unlinks the listed streams without deleting them; that is still left to Release.
void CleanupWebStreams()
{
    std::vector<WebStream*> stopped;
    {
        MutexAutoLock lock(WebStreamList::Lock());
        WebStreamLink* head = WebStreamList::Head();
        if (head == nullptr)
            return;
        while (head->m_Next != head)
        {
            WebStream* stream = WebStreamList::StreamOf(head->m_Next);
            stream->m_StopRequested.store(true);
            WebStreamList::Unlink(stream);
            stopped.push_back(stream);
        }
        VELKO_DELETE(head, kMemFile);
        WebStreamList::Head() = nullptr;
    }
    // The lock is given up before waiting: a decompression thread takes the same lock in
    // CreateFileStream and could not exit while it was held here.
    for (WebStream* stream : stopped)
    {
        if (stream->m_Thread.IsRunning())
            stream->m_Thread.WaitForExit(false);
    }
}

// A stream whose levels are all done was unlinked by Update and is not counted; a failed one still
// is.
int GetActiveWebStreamCount()
{
    MutexAutoLock lock(WebStreamList::Lock());
    WebStreamLink* head = WebStreamList::Head();
    int count = 0;
    if (head != nullptr)
    {
        for (WebStreamLink* link = head->m_Next; link != head; link = link->m_Next)
            ++count;
    }
    return count;
}

void UpdateWebStreams()
{
    MutexAutoLock lock(WebStreamList::Lock());
    WebStreamLink* head = WebStreamList::Head();
    if (head == nullptr)
        return;
    for (WebStreamLink* link = head->m_Next; link != head;)
    {
        // Update may take the stream off the list.
        WebStreamLink* next = link->m_Next;
        WebStreamList::StreamOf(link)->Update();
        link = next;
    }
}

WebStream* WebStream::Create(const std::string& cacheUrl, const uint64_t versionHash[2], uint32_t expectedCRC)
{
    WebStream* stream = new WebStream(cacheUrl, versionHash, expectedCRC);
    stream->m_Thread.SetName("WebStreamDecompression");
    stream->m_Thread.Run(&WebStream::DecompressionThread, stream);
    // The thread already runs, but only polls an empty queue until the caller has the returned
    // pointer and feeds it.
    MutexAutoLock lock(WebStreamList::Lock());
    WebStreamList::Append(stream);
    return stream;
}

WebStream::WebStream(const std::string& cacheUrl, const uint64_t versionHash[2], uint32_t expectedCRC)
    : m_CacheUrl(cacheUrl), m_ExpectedCRC(expectedCRC)
{
    if (versionHash != nullptr)
    {
        m_VersionHash[0] = versionHash[0];
        m_VersionHash[1] = versionHash[1];
    }
    m_QueueHead.next = &m_QueueHead;
    m_QueueHead.previous = &m_QueueHead;
}

WebStream::~WebStream()
{
    // The thread uses m_FileStream and the queue, so it has to end before either is taken apart.
    m_StopRequested.store(true);
    if (m_Thread.IsRunning())
        m_Thread.WaitForExit(false);
    {
        MutexAutoLock lock(WebStreamList::Lock());
        m_FileStream.reset();
    }
    while (Chunk* chunk = PopFirstChunk())
    {
        ReleaseDownloadBuffer(chunk->buffer);
        delete chunk;
    }
}

void WebStream::Retain()
{
    MutexAutoLock lock(WebStreamList::Lock());
    ++m_RefCount;
}

void WebStream::Release()
{
    {
        MutexAutoLock lock(WebStreamList::Lock());
        if (--m_RefCount > 0)
            return;
        // Unlinked under the same lock as the count, so UpdateWebStreams cannot come across a
        // stream that is about to be deleted.
        WebStreamList::Unlink(this);
    }
    // Outside the lock, since the destructor waits for the thread, which may itself be waiting for
    // that lock.
    delete this;
}

void WebStream::SetThreadPriority(int priority)
{
    m_Thread.SetPriority(priority);
}

std::string WebStream::GetError() const
{
    MutexAutoLock lock(m_ErrorLock);
    return m_Error;
}

std::string WebStream::GetCacheUrl() const
{
    // ProcessChunk clears the URL on another thread when it falls back to memory, hence the lock
    // and the copy.
    MutexAutoLock lock(m_ErrorLock);
    return m_CacheUrl;
}

void WebStream::Fail(const std::string& error)
{
    {
        MutexAutoLock lock(m_ErrorLock);
        m_Error = error;
    }
    // Set after the text is in place, so a caller that sees the failure can also read its reason.
    m_Failed.store(true, std::memory_order_release);
}

bool WebStream::IsDone() const
{
    if (IsFailed())
        return true;
    // With an expected CRC, ready levels are not enough: the stream must also be finished, as
    // finishing can still report an error.
    if (m_ExpectedCRC == 0 || IsFinished())
        return IsReady();
    return false;
}

// ---- Feeding ----------------------------------------------------------------

uint8_t* WebStream::AcquireDownloadBuffer(bool wait)
{
    for (;;)
    {
        // Takes a slot first and gives it back if that was one too many, so two callers cannot
        // both claim the last one. With a limit of 4, a count of 3 becomes 4 and passes; 4 becomes
        // 5 and is undone.
        if (m_ChunksInFlight.fetch_add(1, std::memory_order_seq_cst) + 1 < kMaxChunksInFlight + 1)
            break;
        m_ChunksInFlight.fetch_sub(1, std::memory_order_seq_cst);
        // After a failure or a stop the thread no longer frees slots, so waiting on might never
        // end.
        if (IsFailed() || m_StopRequested.load() || !wait)
            return nullptr;
        Thread::Sleep(kWaitStep);
    }
    CacheDownloadBuffer& pool = GetCacheDownloadBuffer();
    {
        MutexAutoLock lock(pool.lock);
        if (!pool.freeBuffers.empty())
        {
            uint8_t* buffer = pool.freeBuffers.back();
            pool.freeBuffers.pop_back();
            return buffer;
        }
    }
    return static_cast<uint8_t*>(VELKO_MALLOC_ALIGNED(kMemFile, kChunkSize, 16));
}

void WebStream::ReleaseDownloadBuffer(uint8_t* buffer)
{
    m_ChunksInFlight.fetch_sub(1, std::memory_order_seq_cst);
    CacheDownloadBuffer& pool = GetCacheDownloadBuffer();
    MutexAutoLock lock(pool.lock);
    // With kMaxPooledBuffers already pooled the buffer is freed, which bounds the memory kept when
    // streams are idle.
    if (int(pool.freeBuffers.size()) > kMaxPooledBuffers - 1)
        VELKO_FREE(kMemFile, buffer);
    else
        pool.freeBuffers.push_back(buffer);
}

void WebStream::PushChunk(Chunk* chunk)
{
    MutexAutoLock lock(m_QueueLock);
    chunk->previous = m_QueueHead.previous;
    chunk->next = &m_QueueHead;
    m_QueueHead.previous->next = chunk;
    m_QueueHead.previous = chunk;
    ++m_QueueCount;
}

// Only unlinks: the caller takes over the chunk and has to release its buffer and delete it.
WebStream::Chunk* WebStream::PopFirstChunk()
{
    MutexAutoLock lock(m_QueueLock);
    if (m_QueueHead.next == &m_QueueHead)
        return nullptr;
    Chunk* chunk = m_QueueHead.next;
    m_QueueHead.next = chunk->next;
    chunk->next->previous = &m_QueueHead;
    --m_QueueCount;
    return chunk;
}

// Blocks while too many chunks are in flight. The count is dropped because it falls short only
// when the stream failed or is stopping.
void WebStream::Feed(const uint8_t* data, size_t length, bool final)
{
    FeedChunks(data, length, final, true);
}

// Returns the number of bytes taken. After a short count the caller offers the rest again,
// repeating `final`, because the download is marked complete only once everything is queued.
size_t WebStream::FeedWithoutWaiting(const uint8_t* data, size_t length, bool final)
{
    return FeedChunks(data, length, final, false);
}

size_t WebStream::FeedChunks(const uint8_t* data, size_t length, bool final, bool wait)
{
    const size_t requested = length;
    // A whole stored container in one call is written here at once: the
    // thread, which was never given a chunk, finds the stream finished.
    if (final && !m_AnyChunkQueued)
    {
        WebStreamHeader header;
        if (ParseWebStreamHeader(header, data, data + length) == kWebStreamHeaderComplete && !header.compressed)
        {
            ProcessChunk(data, length);
            if (!IsFailed() && CheckLength())
                Finish();
            // Set after a failure too, so that the thread ends. m_Finished goes first because
            // RunDecompression reads the two flags in the opposite order.
            m_Finished.store(true, std::memory_order_release);
            m_DownloadComplete.store(true, std::memory_order_release);
            return requested;
        }
    }
    while (length > 0)
    {
        Chunk* chunk = nullptr;
        {
            // Takes a partly filled last chunk back off the queue, so the thread cannot process it
            // while bytes are appended. It keeps its buffer and slot, and PushChunk returns it to
            // the tail, so the byte order holds.
            MutexAutoLock lock(m_QueueLock);
            Chunk* last = m_QueueHead.previous;
            if (last != &m_QueueHead && last->length < kChunkSize)
            {
                last->previous->next = &m_QueueHead;
                m_QueueHead.previous = last->previous;
                --m_QueueCount;
                chunk = last;
            }
        }
        if (chunk == nullptr)
        {
            uint8_t* buffer = AcquireDownloadBuffer(wait);
            if (buffer == nullptr)
                return requested - length;
            chunk = new Chunk();
            chunk->buffer = buffer;
        }
        // With 100 bytes of room and 250 to feed, this pass copies 100 and the next one starts a
        // new chunk for the other 150.
        const size_t room = kChunkSize - chunk->length;
        const size_t count = length < room ? length : room;
        std::memcpy(chunk->buffer + chunk->length, data, count);
        chunk->length += count;
        data += count;
        length -= count;
        PushChunk(chunk);
        m_AnyChunkQueued = true;
    }
    if (final)
        m_DownloadComplete.store(true, std::memory_order_release);
    return requested;
}

// ---- The decompression thread -------------------------------------------

void* WebStream::DecompressionThread(void* self)
{
    static_cast<WebStream*>(self)->RunDecompression();
    return nullptr;
}

void WebStream::RunDecompression()
{
    while (!m_StopRequested.load())
    {
        // Loaded before the queue is looked at: if true, all chunks were pushed already, and an
        // empty queue means the end of the data.
        const bool complete = m_DownloadComplete.load(std::memory_order_acquire);
        // True when FeedChunks wrote the whole container itself; the length check and Finish must
        // not run again here.
        if (m_Finished.load(std::memory_order_acquire))
            return;
        Chunk* chunk = nullptr;
        {
            MutexAutoLock lock(m_QueueLock);
            Chunk* first = m_QueueHead.next;
            if (first != &m_QueueHead)
            {
                // A partial chunk waits: the feeder may still fill it.
                if (!complete && first->length < kChunkSize)
                    first = nullptr;
                else
                {
                    m_QueueHead.next = first->next;
                    first->next->previous = &m_QueueHead;
                    --m_QueueCount;
                    chunk = first;
                }
            }
            else
                first = nullptr;
        }
        if (chunk != nullptr)
        {
            const bool processed = ProcessChunk(chunk->buffer, chunk->length);
            ReleaseDownloadBuffer(chunk->buffer);
            delete chunk;
            if (!processed)
                return;
            continue;
        }
        bool queueEmpty;
        {
            MutexAutoLock lock(m_QueueLock);
            queueEmpty = m_QueueHead.next == &m_QueueHead;
        }
        // Until the download is complete, an empty queue only means that the feeder is behind or
        // has taken the last chunk back to fill it.
        if (!queueEmpty || !complete)
        {
            Thread::Sleep(kWaitStep);
            continue;
        }
        if (!m_Finished.load(std::memory_order_acquire) && CheckLength())
            Finish();
        return;
    }
    // Reached only by a stop request, which can leave a partly written file stream.
    if (m_FileStream != nullptr)
        m_FileStream->Abort();
}

bool WebStream::ProcessChunk(const uint8_t* data, size_t length)
{
    // The header must lie whole in the first data passed in: nothing is kept for another try, so
    // an incomplete one fails the stream.
    if (!m_HeaderSkipped.load(std::memory_order_acquire))
    {
        WebStreamHeader header;
        if (ParseWebStreamHeader(header, data, data + length) != kWebStreamHeaderComplete)
        {
            Fail(kWebStreamCantParseHeaderError);
            m_StopRequested.store(true);
            return false;
        }
        m_Header = header;
        // Published after m_Header is filled, because Update reads the levels once it sees this
        // flag.
        m_HeaderSkipped.store(true, std::memory_order_release);
        data += header.headerSize;
        length -= header.headerSize;
    }
    bool created = false;
    if (m_FileStream == nullptr)
    {
        CreateFileStream();
        created = true;
    }
    m_FileStream->Process(data, length);
    if (m_FileStream->HasError())
    {
        // Only the first data can be tried again, as the buffers of earlier chunks are already
        // released. `data` is past the header here, so both tries get the same bytes.
        if (created && !GetCacheUrl().empty())
        {
            // The first data of a cache stream failed (no room, say): once,
            // the files go to memory instead.
            m_FileStream->Abort();
            {
                MutexAutoLock lock(WebStreamList::Lock());
                m_FileStream.reset();
            }
            {
                // The empty URL is what makes CreateFileStream choose memory.
                MutexAutoLock lock(m_ErrorLock);
                m_CacheUrl.clear();
            }
            CreateFileStream();
            m_FileStream->Process(data, length);
        }
        if (m_FileStream->HasError())
        {
            Fail(m_FileStream->GetError());
            m_FileStream->Abort();
            return false;
        }
    }
    m_BytesProcessed.fetch_add(length, std::memory_order_release);
    return true;
}

void WebStream::CreateFileStream()
{
    // Update uses m_FileStream under this lock, so the pointer may change only while it is held.
    MutexAutoLock lock(WebStreamList::Lock());
    const std::string url = GetCacheUrl();
    // The size without the header, such as 1000 - 60 = 940, or 0 when the stated total is no
    // larger than the header. Only the uncompressed streams are given it.
    const uint64_t body =
        uint64_t(m_Header.completeFileSize) > m_Header.headerSize ? uint64_t(m_Header.completeFileSize) - m_Header.headerSize : 0;
    if (m_Header.compressed)
    {
        if (!url.empty())
            m_FileStream = std::make_unique<CompressedFileStreamDiskCache>(url, m_VersionHash);
        else
            m_FileStream = std::make_unique<CompressedFileStreamMemory>();
    }
    else if (!url.empty())
        m_FileStream = std::make_unique<UncompressedFileStreamDiskCache>(url, m_VersionHash, body);
    else
        m_FileStream = std::make_unique<UncompressedFileStream>(body);
    m_FileStream->SetExpectedCRC(m_ExpectedCRC);
}

// True also for a stream that failed earlier, which keeps its first error. A download completed
// without any data has no file stream and fails here.
bool WebStream::CheckLength()
{
    if (IsFailed())
        return true;
    if (m_FileStream != nullptr && m_FileStream->GetProcessedLength() == m_FileStream->GetExpectedLength())
        return true;
    Fail(kWebStreamBadLengthError);
    m_Finished.store(true, std::memory_order_release);
    if (m_FileStream != nullptr)
        m_FileStream->Abort();
    return false;
}

void WebStream::Finish()
{
    if (m_FileStream != nullptr)
    {
        // Runs before m_Finished is set, because Update registers the files of a disk stream once
        // it sees that flag.
        m_FileStream->Finish();
        if (m_FileStream->HasError())
            Fail(m_FileStream->GetError());
    }
    m_Finished.store(true, std::memory_order_release);
}

// The thread ends only when the stream is finished, failed or stopped, so the final data must be
// fed before this is called. The wait comes before the lock, which the thread may need; the update
// then spares the caller a frame's delay.
void WebStream::WaitForDecompression()
{
    if (m_Thread.IsRunning())
        m_Thread.WaitForExit(false);
    MutexAutoLock lock(WebStreamList::Lock());
    Update();
}

// ---- The frame's update -------------------------------------------------------

void WebStream::RegisterFiles()
{
    PathNamePersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return;
    // Update's caller already holds the list lock, so the order is list, manager, entries. Taking
    // the list lock while holding the manager's could deadlock.
    manager->Lock();
    {
        MutexAutoLock entries(m_FileStream->GetEntryLock());
        const std::vector<FileStreamEntry>& list = m_FileStream->GetEntries();
        // The whole list is walked on each call, and an in-memory stream calls again as further
        // levels complete; the IsStreamLoaded test keeps earlier files from being loaded twice.
        for (const FileStreamEntry& entry : list)
        {
            if (entry.path.empty())
                continue;
            // Inside the archive folder named from the first file, where the
            // scene lookup looks and the files' references to each other point.
            const std::string name = GetContainerFileRegisteredName(list.front().name, entry.name);
            if (IsSerializedFileName(entry.name))
            {
                if (!manager->IsStreamLoaded(name))
                    manager->LoadExternalStream(name, entry.path, 0x100, 0, -1);
            }
            else
                GetArchiveFileSystem().AddRedirect(name.c_str(), entry.path.c_str());
        }
    }
    manager->Unlock();
}

void WebStream::Stop()
{
    m_StopRequested.store(true);
    WaitForDecompression();
}

// The caller must hold the list lock, which keeps m_FileStream in place and is needed for the
// unlink at the end.
void WebStream::Update()
{
    if (IsFailed() || !m_HeaderSkipped.load(std::memory_order_acquire) || m_FileStream == nullptr)
        return;
    const std::vector<WebStreamLevel>& levels = m_Header.levels;
    if (m_LevelsDone >= levels.size())
        return;
    const uint64_t processed = m_FileStream->GetProcessedLength();
    uint32_t done = m_LevelsDone;
    // Counts the levels whose data has fully arrived: with ends at 100 and 250 and 180 bytes
    // processed, one is done. A negative end stops the count.
    while (done < levels.size() && levels[done].levelDataEnd >= 0 && processed >= uint64_t(levels[done].levelDataEnd))
        ++done;
    if (done == m_LevelsDone)
        return;
    if (m_FileStream->IsInMemory())
    {
        if (m_RegisterFiles)
            RegisterFiles();
        m_LevelsDone = done;
    }
    else
    {
        // Disk files wait for the whole stream. m_LevelsDone stays unchanged until then, so the
        // next update counts the same levels again.
        if (!IsFinished())
            return;
        if (m_RegisterFiles)
            RegisterFiles();
        m_LevelsDone = done;
    }
    // Ready can come before the last level; the stream stays listed until the remaining ones are
    // done.
    if (m_LevelsDone >= m_Header.readyLevelCount)
        m_Ready.store(true, std::memory_order_release);
    if (m_LevelsDone >= levels.size())
        WebStreamList::Unlink(this);
}
