/*
 * Unpacks a web container into separate files while it is still downloading. Process takes the raw
 * bytes, through LZMA or as they are, and hands them on in order to WritePiece, which gathers the
 * directory first, then makes a folder and writes each entry's bytes to its own file. After the
 * last Process call, Finish checks the CRC and commits in the streams that route it through
 * CheckAndCommit. The entries and the error text are read by other callers through m_EntryLock,
 * and a recorded error stops the commit. Decoders share one large buffer under a lock of its own.
 */
#include "Runtime/Objects/AssetLoading/FileStream.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <lzma.h>
#include <mutex>

#include "Runtime/Objects/AssetLoading/CachingManager.h"
#include "Runtime/Objects/AssetLoading/WebStreamFile.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/File.h"
#include "Core/Files/FileOperations.h"
#include "Core/Files/FileSystem.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Utilities/Checksum.h"
#include "Core/Utilities/GUID.h"

namespace
{
// The size of the decoder's output buffer, and the largest slice an uncompressed stream hands to
// ProcessData at once.
constexpr size_t kFileStreamPieceSize = 256 * 1024;
// A directory longer than this is not one a writer makes.
constexpr size_t kFileStreamMaxDirectoryBytes = 16u << 20;
// Requests are matched against this size exactly; any other size goes to the general allocator.
constexpr size_t kSharedDecoderBufferSize = 0x800000;
// Tested after the dictionary has been cut to the stated data size, so a header asking for 1 GiB
// over 10 MiB of data still passes with a 10 MiB dictionary.
constexpr uint32_t kFileStreamMaxDictionary = 256u << 20;
// A download expands into memory files only up to this: a small container
// may state gigabytes of data.
constexpr uint64_t kFileStreamMaxInMemoryBytes = uint64_t(1) << 30;

// The decoder's 8 MiB dictionary comes from one buffer kept between streams.
std::mutex s_SharedDecoderBufferLock;
// Null until the first request of the matching size; read and changed under
// s_SharedDecoderBufferLock.
void* s_SharedDecoderBuffer = nullptr;
// True while one decoder has the buffer. A second decoder running at the same time gets its own
// memory.
bool s_SharedDecoderBufferInUse = false;

// The allocation callback for liblzma. A null result is allowed: liblzma turns it into
// LZMA_MEM_ERROR, which Process reports as error 2.
void* DecoderAllocate(void*, size_t count, size_t size)
{
    const size_t bytes = count * size;
    if (bytes == kSharedDecoderBufferSize)
    {
        std::lock_guard<std::mutex> lock(s_SharedDecoderBufferLock);
        if (!s_SharedDecoderBufferInUse)
        {
            if (s_SharedDecoderBuffer == nullptr)
                s_SharedDecoderBuffer = VELKO_MALLOC_ALIGNED(kMemFile, kSharedDecoderBufferSize, 16);
            // When the allocation failed the flag stays false, so this request falls through to
            // the general allocator and a later one tries the shared buffer again.
            s_SharedDecoderBufferInUse = s_SharedDecoderBuffer != nullptr;
            if (s_SharedDecoderBufferInUse)
                return s_SharedDecoderBuffer;
        }
    }
    return AllocateWithLabel(bytes, 16, kMemFile, kAllocateOptionsAllowFailure, __FILE__, __LINE__);
}

// Tells the shared buffer from ordinary memory by its address. The comparison needs the lock
// because ReleaseSharedDecoderBuffer may free the buffer and clear the pointer.
void DecoderFree(void*, void* pointer)
{
    if (pointer == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(s_SharedDecoderBufferLock);
        if (pointer == s_SharedDecoderBuffer)
        {
            // The memory itself is kept for the next stream; ReleaseSharedDecoderBuffer is what
            // gives it back.
            s_SharedDecoderBufferInUse = false;
            return;
        }
    }
    VELKO_FREE(kMemFile, pointer);
}

// Used for the decoded properties as well as the stream, so whatever liblzma allocates through it
// has to go back through DecoderFree.
const lzma_allocator kDecoderAllocator = {&DecoderAllocate, &DecoderFree, nullptr};

std::string FormatFileStreamError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 255 characters is cut off; vsnprintf still ends it with a zero.
std::string FormatFileStreamError(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

std::string JoinFileStreamPath(const std::string& folder, const std::string& name)
{
    return folder.empty() ? name : folder + "/" + name;
}

// "a/b/c" gives "a/b"; a name without a slash gives the empty string.
std::string ParentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Trailing slashes are dropped first, so "x/CAB-1/" gives "CAB-1" rather than an empty name.
std::string LastComponentOf(const std::string& path)
{
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}
} // namespace

// The liblzma state of one stream. The options are allocated by lzma_properties_decode and owned
// here until ReleaseDecoder frees them; LZMA_STREAM_INIT makes lzma_end harmless on a stream that
// was never started.
struct FileStreamDecoder
{
    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_options_lzma* options = nullptr;
};

// The same three steps that m_RunningCRC goes through piece by piece, so both ways give one value
// for the same bytes.
uint32_t WebStreamCRC(const void* data, size_t length)
{
    return CRCDone(CRCFeed(CRCBegin(), data, length));
}

// Does nothing while a decoder has the buffer. After a release the next matching request allocates
// it anew.
void ReleaseSharedDecoderBuffer()
{
    std::lock_guard<std::mutex> lock(s_SharedDecoderBufferLock);
    if (s_SharedDecoderBuffer != nullptr && !s_SharedDecoderBufferInUse)
    {
        VELKO_FREE(kMemFile, s_SharedDecoderBuffer);
        s_SharedDecoderBuffer = nullptr;
    }
}

// ---- The base ---------------------------------------------------------------

FileStream::FileStream() = default;

// Removes what an unfinished or failed download left behind. After CommitToCache has moved the
// folder away, m_FolderPath names nothing that exists, so the cached copy is not touched.
FileStream::~FileStream()
{
    CloseOutput();
    if (!m_FolderPath.empty() && IsDirectoryCreated(m_FolderPath))
    {
        DeleteFileOrDirectory(m_FolderPath.c_str());
        if (FileSystem* fileSystem = GetFileSystemPtr())
            fileSystem->UnmountMemoryFileSystemIfEmpty();
    }
}

// Closes the entry file before letting go of the folder's lock. Everything is reset, so a second
// call, as from the destructor after a commit, does nothing.
void FileStream::CloseOutput()
{
    if (m_OpenEntryFile != nullptr)
        m_OpenEntryFile->Close();
    m_OpenEntryFile.reset();
    m_OpenEntryName.clear();
    if (m_MemoryLockFile != nullptr)
    {
        m_MemoryLockFile->Close();
        m_MemoryLockFile.reset();
        // The memory lock is a plain file and has to be deleted by hand; CacheLockFile deletes its
        // own when it is released.
        DeleteFileOrDirectory(JoinFileStreamPath(m_FolderPath, "__lock").c_str());
    }
    m_CacheLockFile.reset();
}

std::string FileStream::GetError() const
{
    MutexAutoLock lock(m_EntryLock);
    return m_Error;
}

// The text is the error state itself: an empty string means no error.
bool FileStream::HasError() const
{
    MutexAutoLock lock(m_EntryLock);
    return !m_Error.empty();
}

// A later error replaces an earlier one, and nothing here clears it, so a stream that failed once
// never commits.
void FileStream::SetError(const std::string& error)
{
    MutexAutoLock lock(m_EntryLock);
    m_Error = error;
}

// A copy, so the caller can go through it while WritePiece fills in paths.
std::vector<FileStreamEntry> FileStream::CopyEntries() const
{
    MutexAutoLock lock(m_EntryLock);
    return m_Entries;
}

// Nothing to prepare by default; UncompressedFileStream overrides this to give the file its full
// size first.
bool FileStream::CreateMemoryFile(const FileStreamEntry&)
{
    return true;
}

// The position counts from the start of the uncompressed container, directory included, as the
// entries' start and end do. Pieces must come in order. Until the directory is complete they are
// only buffered; the piece that completes it goes on to be written as well.
void FileStream::WritePiece(uint64_t position, const uint8_t* data, size_t length)
{
    if (!m_DirectoryRead)
    {
        // Tested before the insert, so the buffer never grows past the limit.
        if (m_DirectoryBuffer.size() + length > kFileStreamMaxDirectoryBytes)
        {
            SetError(kWebStreamDamagedDirectoryError);
            return;
        }
        m_DirectoryBuffer.insert(m_DirectoryBuffer.end(), data, data + length);
        std::vector<WebStreamDirectoryEntry> entries;
        // Parses again from the first byte each time, as the buffer holds all that has arrived so
        // far.
        const int result = ReadWebStreamDirectory(m_DirectoryBuffer.data(), m_DirectoryBuffer.size(), entries);
        // Incomplete: the error of the attempt is not kept; more data comes.
        if (result == kWebStreamDirectoryIncomplete)
            return;
        if (IsInMemory() && GetExpectedLength() > kFileStreamMaxInMemoryBytes)
        {
            SetError("Invalid Velko Web File (too large to unpack in memory).");
            return;
        }
        // An entry reaching past the stated length could never be completed, so it counts as
        // damage before any file is made.
        bool damaged = result == kWebStreamDirectoryDamaged;
        for (const WebStreamDirectoryEntry& entry : entries)
            damaged |= entry.end > GetExpectedLength();
        if (damaged)
        {
            SetError(kWebStreamDamagedDirectoryError);
            return;
        }
        {
            // Both AddFile overrides here take m_EntryLock again, so this relies on Mutex letting
            // one thread lock it twice.
            MutexAutoLock lock(m_EntryLock);
            m_Entries.clear();
            for (const WebStreamDirectoryEntry& entry : entries)
                AddFile(entry.name, entry.start, entry.end);
        }
        // Set before the folder is made, so a failure there does not send later pieces back to
        // parsing.
        m_DirectoryRead = true;
        // Swapping with an empty vector frees the memory; clear() would keep the capacity.
        std::vector<uint8_t>().swap(m_DirectoryBuffer);
        if (!CreateFolder())
            return;
        SetFileFlags(m_FolderPath.c_str(), 3, 3);
        // In the disk cache the lock marks the working folder as in progress, which keeps
        // CleanWorkingFolders from removing it.
        if (IsInMemory())
        {
            m_MemoryLockFile = std::make_unique<File>();
            m_MemoryLockFile->Open(JoinFileStreamPath(m_FolderPath, "__lock").c_str(), kFileOpenWrite);
        }
        else
        {
            m_CacheLockFile = std::make_unique<CacheLockFile>();
            m_CacheLockFile->Acquire(m_FolderPath);
        }
        // Starts after the directory, so the CRC covers the bytes of the files alone.
        m_RunningCRC = CRCBegin();
        // Empty files have no byte that a piece would bring.
        for (FileStreamEntry& entry : m_Entries)
        {
            // Setting the path of an empty entry here also keeps the write loop below from opening
            // it.
            if (entry.start != entry.end)
                continue;
            const std::string path = JoinFileStreamPath(m_FolderPath, entry.name);
            GetFileSystem().CreateDirectoryPath(ParentOf(path).c_str());
            File file;
            if (!file.Open(path.c_str(), kFileOpenWrite))
            {
                SetError("Couldn't open the cache file!");
                continue;
            }
            file.Close();
            MutexAutoLock lock(m_EntryLock);
            entry.path = path;
        }
    }
    // Still empty when no folder could be made; the rest of the data is then dropped.
    if (m_FolderPath.empty())
        return;
    const uint64_t total = GetExpectedLength();
    // Decoded data past the stated size is cut: with a total of 1000, a piece of 200 bytes at 900
    // keeps 100.
    if (GetKind() == kFileStreamCompressedMemory || GetKind() == kFileStreamCompressedDiskCache)
    {
        if (position >= total)
            return;
        length = size_t(std::min<uint64_t>(length, total - position));
    }
    const uint64_t pieceEnd = position + length;

    // One output file is open at a time, so an entry met while another's file is open waits for
    // the next pass. Say the directory lists B [300,400) before A [100,300), A is open and the
    // piece is [256,512): the first pass puts B off and finishes A, the second writes B.
    bool again = true;
    while (again)
    {
        again = false;
        for (size_t i = 0; i < m_Entries.size(); ++i)
        {
            FileStreamEntry& entry = m_Entries[i];
            // Ranges are half-open, and a path that is set marks an entry as finished.
            if (entry.end <= position || entry.start >= pieceEnd || !entry.path.empty())
                continue;
            if (entry.name != m_OpenEntryName && m_OpenEntryFile != nullptr)
            {
                again = true;
                continue;
            }
            const std::string path = JoinFileStreamPath(m_FolderPath, entry.name);
            if (m_OpenEntryFile == nullptr)
            {
                // Entry names may contain folders, which must exist before the file is opened.
                GetFileSystem().CreateDirectoryPath(ParentOf(path).c_str());
                if (!CreateMemoryFile(entry))
                {
                    SetError("Couldn't create cache file in memory!");
                    continue;
                }
                auto file = std::make_unique<File>();
                // Read-write keeps what CreateMemoryFile made; the folder is new.
                if (!file->Open(path.c_str(), kFileOpenReadWrite))
                {
                    SetError("Couldn't open the cache file!");
                    continue;
                }
                m_OpenEntryFile = std::move(file);
                m_OpenEntryName = entry.name;
            }
            // For an entry [100,400), the piece [0,256) writes 156 bytes from data + 100 at file
            // offset 0. The piece [256,512) then writes 144 bytes at offset 156 and completes the
            // entry.
            const uint64_t from = std::max(position, entry.start);
            const uint64_t to = std::min(pieceEnd, entry.end);
            const uint8_t* bytes = data + (from - position);
            if (!m_OpenEntryFile->WriteAt(from - entry.start, bytes, to - from))
            {
                SetError("Couldn't write to the cache file!");
                m_OpenEntryFile->Close();
                m_OpenEntryFile.reset();
                m_OpenEntryName.clear();
                continue;
            }
            m_BytesWritten += to - from;
            // An expected CRC of zero means none was given; the sum is then neither kept nor
            // compared.
            if (m_ExpectedCRC != 0)
                m_RunningCRC = CRCFeed(m_RunningCRC, bytes, size_t(to - from));
            // The file is closed before its path is set, so a path seen through CopyEntries names
            // a complete file.
            if (to == entry.end)
            {
                m_OpenEntryFile->Close();
                m_OpenEntryFile.reset();
                m_OpenEntryName.clear();
                MutexAutoLock lock(m_EntryLock);
                entry.path = path;
            }
        }
    }
}

// The common end of a stream: an earlier error or a CRC mismatch returns before Commit, leaving
// the folder for the destructor to delete.
bool FileStream::CheckAndCommit()
{
    if (HasError())
        return false;
    if (m_ExpectedCRC != 0)
    {
        const uint32_t calculated = CRCDone(m_RunningCRC);
        if (calculated != m_ExpectedCRC)
        {
            SetError(FormatFileStreamError("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
                                           m_ExpectedCRC, calculated));
            return false;
        }
    }
    return Commit();
}

// Takes the first name that is free as both folder and file. A first entry "x/CAB-abc" tries
// "mem:/CAB-abc", then "mem:/VelkoWebStream-1" and so on up to 9999.
bool FileStream::CreateMemoryFolder()
{
    FileSystem& fileSystem = GetFileSystem();
    fileSystem.MountMemoryFileSystem();
    std::vector<std::string> candidates;
    if (!m_Entries.empty())
    {
        const std::string first = LastComponentOf(m_Entries.front().name);
        if (first.find("CAB-") != std::string::npos || first.find("BuildPlayer-") != std::string::npos ||
            first.find("CustomAssetBundle-") != std::string::npos)
            candidates.push_back("mem:/" + first);
    }
    for (int i = 1; i <= 9999; ++i)
        candidates.push_back("mem:/VelkoWebStream-" + std::to_string(i));
    for (const std::string& candidate : candidates)
    {
        if (IsDirectoryCreated(candidate) || IsFileCreated(candidate))
            continue;
        fileSystem.CreateDirectoryPath(candidate.c_str());
        m_FolderPath = candidate;
        return true;
    }
    SetError("Couldn't create cache directory!");
    return false;
}

bool FileStream::CreateCacheFolder(const std::string& url, const uint64_t versionHash[2], uint64_t expectedBytes)
{
    // A cached copy already in place stays until the new one is complete.
    Cache& cache = GetCachingManager().GetCurrentCache();
    const std::string working = NewCacheWorkingFolder();
    if (working.empty())
    {
        SetError("Couldn't create cache directory!");
        return false;
    }
    // Recorded before the space check, so the destructor removes the folder when that check fails.
    m_FolderPath = working;
    (void)url;
    (void)versionHash;
    // Asks the cache to make room only when it is short: with a maximum of 1000 and 900 used, 200
    // expected bytes exceed the 100 left and FreeSpace(200) decides.
    if (cache.GetMaximumBytes() - cache.GetUsedBytes() < int64_t(expectedBytes) && !cache.FreeSpace(int64_t(expectedBytes)))
    {
        SetError("Not enough space in cache to write file.");
        return false;
    }
    return true;
}

// Turns the working folder into a cache item. The info file is written first, then the files are
// closed, any old copy is moved aside, and the new folder takes its place in one move, so a
// half-written item never stands under the final name.
bool FileStream::CommitToCache(const std::string& url, const uint64_t versionHash[2])
{
    Cache& cache = GetCachingManager().GetCurrentCache();
    cache.GetFolder("", true);
    std::vector<std::string> names;
    for (const FileStreamEntry& entry : m_Entries)
        names.push_back(entry.name);
    const size_t infoBytes = WriteCacheInfoFile(m_FolderPath, names);
    if (infoBytes == 0)
    {
        SetError("Couldn't write cache header file.");
        return false;
    }
    m_BytesWritten += infoBytes;
    // Drops "__lock" before the move, so it does not travel into the finished item.
    CloseOutput();

    const std::string finalPath = cache.GetFolder(Cache::GetItemFolderName(url, versionHash), false);
    // The old copy is moved aside only now, so a failed download keeps it;
    // one a bundle still reads stays aside until no one holds it.
    std::string aside;
    if (IsDirectoryCreated(finalPath))
    {
        uint32_t guid[4];
        GenerateGUID(guid);
        // The GUID makes the name unique. Under "Temp", a copy that cannot be deleted yet is left
        // where CleanWorkingFolders looks.
        aside = GetCacheRootFolder("Temp", true) + "/" + GUIDToString(guid) + "-replaced";
        if (!MoveEntry(finalPath.c_str(), aside.c_str()))
        {
            SetError("Couldn't remove existing cached file.");
            return false;
        }
        // The index entry goes with the old folder; AddItem below enters the new one.
        cache.RemoveItem(finalPath);
    }
    if (!MoveCacheFolder(m_FolderPath, finalPath))
    {
        if (!aside.empty())
            MoveEntry(aside.c_str(), finalPath.c_str());
        SetError("Couldn't move cache data into place.");
        return false;
    }
    if (!aside.empty() && !cache.IsInUse(finalPath) && !IsFileLocked(aside.c_str()))
        DeleteFileOrDirectory(aside.c_str());
    for (const std::string& name : names)
        SetFileFlags(JoinFileStreamPath(finalPath, name).c_str(), 1, 1);
    {
        // The recorded paths pointed into the working folder, which no longer exists after the
        // move.
        MutexAutoLock lock(m_EntryLock);
        for (FileStreamEntry& entry : m_Entries)
            entry.path = JoinFileStreamPath(finalPath, entry.name);
    }
    m_CommittedPath = finalPath;
    PrintConsole("%s cached to %s\n", url.c_str(), finalPath.c_str());
    // The size counts the files and the info file but not the container's directory: files of 400
    // and 600 bytes with 50 bytes of info give 1050.
    cache.AddItem(finalPath, int64_t(m_BytesWritten));
    return true;
}

// ---- Compressed -------------------------------------------------------------

CompressedFileStream::CompressedFileStream() : m_Decoder(std::make_unique<FileStreamDecoder>()) {}

CompressedFileStream::~CompressedFileStream()
{
    ReleaseDecoder();
}

// May run more than once: Finish, Abort and the destructor all come here, and each step leaves a
// state that the next call can pass over.
void CompressedFileStream::ReleaseDecoder()
{
    if (m_Decoder == nullptr)
        return;
    // Has to come before the reset below: lzma_end returns the decoder's memory through the
    // allocator in the stream, and that also frees the shared buffer for the next one.
    lzma_end(&m_Decoder->stream);
    m_Decoder->stream = LZMA_STREAM_INIT;
    if (m_Decoder->options != nullptr)
    {
        DecoderFree(nullptr, m_Decoder->options);
        m_Decoder->options = nullptr;
    }
    m_DecoderActive = false;
    std::vector<uint8_t>().swap(m_OutputBuffer);
}

// The first call sets up the decoder from the header, then decodes the rest of its bytes; later
// calls go straight to decoding. Output goes on in pieces, so the whole container is never held
// here.
void CompressedFileStream::Process(const uint8_t* data, size_t length)
{
    if (m_Aborted.load() || HasError())
        return;
    if (!m_DecoderActive)
    {
        // The header is not gathered across calls, so the first chunk must hold all of it.
        if (length < kWebStreamLZMAHeaderSize)
        {
            SetError(FormatFileStreamError("Invalid Velko Web File (LZMA header to short, got %d, needed %d).", int(length),
                                           int(kWebStreamLZMAHeaderSize)));
            return;
        }
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
        lzma_ret result = lzma_properties_decode(&filters[0], &kDecoderAllocator, data, kWebStreamLZMAPropertiesSize);
        if (result != LZMA_OK)
        {
            const int error = result == LZMA_MEM_ERROR ? 2 : 4;
            SetError(FormatFileStreamError("Invalid Velko Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)",
                                           error, data[0], data[1], data[2], data[3], data[4]));
            return;
        }
        lzma_options_lzma* options = static_cast<lzma_options_lzma*>(filters[0].options);
        // Stored at once, so the error returns below leave the options where ReleaseDecoder finds
        // them.
        m_Decoder->options = options;
        // The uncompressed size, four bytes with the lowest first: 00 00 10 00 gives 0x100000, or
        // 1048576 bytes.
        m_UncompressedTotal = uint64_t(data[5]) | uint64_t(data[6]) << 8 | uint64_t(data[7]) << 16 | uint64_t(data[8]) << 24;
        // No match reaches further back than the data before it: a
        // dictionary beyond the stated size is never used, and one beyond
        // what any container needs is refused rather than allocated.
        options->dict_size = uint32_t(std::clamp<uint64_t>(std::min<uint64_t>(options->dict_size, m_UncompressedTotal), 4096, UINT32_MAX));
        if (options->dict_size > kFileStreamMaxDictionary)
        {
            SetError(FormatFileStreamError("Invalid Velko Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)", 2,
                                           data[0], data[1], data[2], data[3], data[4]));
            return;
        }
        // The size is known, so the stream may end with or without its marker.
        options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        // With the size given, the decoder can tell the end of the data even when no end marker
        // follows.
        options->ext_size_low = uint32_t(m_UncompressedTotal);
        options->ext_size_high = 0;
        // Set before the decoder is created, as its allocations already go through this allocator.
        m_Decoder->stream.allocator = &kDecoderAllocator;
        result = lzma_raw_decoder(&m_Decoder->stream, filters);
        if (result != LZMA_OK)
        {
            SetError(FormatFileStreamError("Invalid Velko Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)",
                                           result == LZMA_MEM_ERROR ? 2 : 4, data[0], data[1], data[2], data[3], data[4]));
            return;
        }
        m_OutputBuffer.resize(kFileStreamPieceSize);
        m_DecoderActive = true;
        data += kWebStreamLZMAHeaderSize;
        length -= kWebStreamLZMAHeaderSize;
    }
    lzma_stream& stream = m_Decoder->stream;
    for (;;)
    {
        const uint64_t decoded = m_BytesDecoded.load(std::memory_order_relaxed);
        // Never asks for more than the stated size: a total of 600000 is decoded as at most
        // 262144, 262144 and 75712 bytes when each buffer fills.
        const size_t room = size_t(std::min<uint64_t>(kFileStreamPieceSize, m_UncompressedTotal - decoded));
        // All stated bytes are out; input that still follows is ignored.
        if (room == 0)
            break;
        stream.next_in = data;
        stream.avail_in = length;
        stream.next_out = m_OutputBuffer.data();
        stream.avail_out = room;
        const lzma_ret result = lzma_code(&stream, LZMA_RUN);
        const size_t produced = room - stream.avail_out;
        const size_t consumed = length - stream.avail_in;
        data += consumed;
        length -= consumed;
        if (result != LZMA_OK && result != LZMA_STREAM_END)
        {
            SetError(kWebStreamDecompressionError);
            break;
        }
        // Output alone keeps the loop going, since the decoder may hold more after the input is
        // used up. It must stop at the first call without progress: liblzma lets one pass with
        // LZMA_OK but reports a second in a row as LZMA_BUF_ERROR.
        if (produced == 0 && (consumed == 0 || length == 0))
            break;
        // Runs before m_BytesDecoded moves on, because ProcessDecompressed takes that count as the
        // piece's position. The release store then shows the progress only after the piece has
        // been handled.
        ProcessDecompressed(m_OutputBuffer.data(), produced);
        m_BytesDecoded.store(decoded + produced, std::memory_order_release);
        if (result == LZMA_STREAM_END)
            break;
    }
}

// Only frees the decoder; the check and the commit are in the memory stream's override.
void CompressedFileStream::Finish()
{
    if (m_Aborted.load() || HasError())
        return;
    ReleaseDecoder();
}

// The flag goes up first, so later calls to Process and Finish return at once.
void CompressedFileStream::Abort()
{
    m_Aborted.store(true);
    ReleaseDecoder();
}

void CompressedFileStreamMemory::Finish()
{
    if (m_Aborted.load() || HasError())
        return;
    // After a failed commit the decoder stays until Abort or the destructor releases it.
    if (CheckAndCommit())
        ReleaseDecoder();
}

void CompressedFileStreamMemory::AddFile(const std::string& name, uint64_t start, uint64_t end)
{
    MutexAutoLock lock(m_EntryLock);
    // The empty path marks the entry as not yet written.
    m_Entries.push_back(FileStreamEntry{name, std::string(), start, end});
}

void CompressedFileStreamMemory::ProcessDecompressed(const uint8_t* data, size_t length)
{
    WritePiece(m_BytesDecoded.load(std::memory_order_relaxed), data, length);
}

CompressedFileStreamDiskCache::CompressedFileStreamDiskCache(const std::string& url, const uint64_t versionHash[2]) : m_Url(url)
{
    // A null hash is stored as two zeros, the value for which GetItemFolderName names the item by
    // its URL alone.
    m_VersionHash[0] = versionHash != nullptr ? versionHash[0] : 0;
    m_VersionHash[1] = versionHash != nullptr ? versionHash[1] : 0;
}

// ---- Uncompressed -----------------------------------------------------------

void UncompressedFileStream::Process(const uint8_t* data, size_t length)
{
    if (m_Aborted.load())
        return;
    const uint64_t taken = m_BytesTaken.load(std::memory_order_relaxed);
    if (taken > m_ExpectedLength)
    {
        char message[128];
        std::snprintf(message, sizeof(message), "Processing more than expected, %llu < %llu", (unsigned long long)m_ExpectedLength,
                      (unsigned long long)taken);
        ErrorString(message);
        return;
    }
    // Large chunks are cut so that m_BytesTaken moves on with each slice: 600000 bytes go as
    // 262144, 262144 and 75712.
    while (length > 0)
    {
        const size_t piece = std::min(length, kFileStreamPieceSize);
        ProcessData(data, piece);
        m_BytesTaken.fetch_add(piece, std::memory_order_release);
        data += piece;
        length -= piece;
    }
}

void UncompressedFileStream::ProcessData(const uint8_t* data, size_t length)
{
    // The count has not moved yet, so it is the offset of this slice's first byte.
    WritePiece(m_BytesTaken.load(std::memory_order_relaxed), data, length);
}

void UncompressedFileStream::Finish()
{
    if (m_Aborted.load() || HasError())
        return;
    CheckAndCommit();
}

void UncompressedFileStream::AddFile(const std::string& name, uint64_t start, uint64_t end)
{
    MutexAutoLock lock(m_EntryLock);
    m_Entries.push_back(FileStreamEntry{name, std::string(), start, end});
}

bool UncompressedFileStream::CreateMemoryFile(const FileStreamEntry& entry)
{
    // The memory file takes its whole size at once (its last byte written),
    // so the pieces that follow never grow it.
    const std::string path = JoinFileStreamPath(m_FolderPath, entry.name);
    if (!EnsureFile(path.c_str()))
        return false;
    // EnsureFile is enough for an empty entry, and the unsigned offset below would wrap around for
    // it.
    if (entry.end <= entry.start)
        return true;
    File file;
    const uint8_t zero = 0;
    // For an entry [100,400) one zero byte at offset 299 makes the file 300 bytes long; the real
    // data later overwrites it.
    return file.Open(path.c_str(), kFileOpenReadWrite) && file.WriteAt(entry.end - entry.start - 1, &zero, 1) && file.Close();
}

UncompressedFileStreamDiskCache::UncompressedFileStreamDiskCache(const std::string& url, const uint64_t versionHash[2],
                                                                 uint64_t expectedLength)
    : UncompressedFileStream(expectedLength), m_Url(url)
{
    m_VersionHash[0] = versionHash != nullptr ? versionHash[0] : 0;
    m_VersionHash[1] = versionHash != nullptr ? versionHash[1] : 0;
}
