/*
 * Keeps whole files and directories in memory and serves them through the file system handler
 * interface. A path becomes a lower-case key, the key finds a node in one sorted map, and a node
 * without data is a directory. Opening a node puts a file object on the entry, holding its own
 * reference to the data, so the bytes outlive deletion or replacement of the node while the file
 * is open. Reads and writes then go from the entry to that object and on to the data, which is
 * either one contiguous buffer or a list of blocks. The map mutex is taken before a data mutex,
 * and that order must be kept.
 */
#include "Core/Files/MemoryFileSystem.h"

#include <algorithm>
#include <cstring>

#include "Core/Allocator/MemoryManager.h"
#include "Core/Files/FileSystemEntry.h"
#include "Core/Strings/PathUtilities.h"

namespace
{
void* TryAllocate(uint64_t size, MemLabelIdentifier label)
{
    // Callers get null for zero bytes and for sizes above half the address range, so the cast to
    // size_t below cannot cut off high bits on a 32-bit platform.
    if (size == 0 || size > SIZE_MAX / 2)
        return nullptr;
    return AllocateWithLabel(static_cast<size_t>(size), 16, label, kAllocateOptionsAllowFailure, __FILE__, __LINE__);
}

// position + size when it does not wrap.
bool RangeEnd(uint64_t position, uint64_t size, uint64_t& end)
{
    end = position + size;
    // Unsigned addition wraps around instead of failing, so a wrapped sum is smaller than
    // position: position 2^64 - 1 with size 2 gives end 1, and the result is false.
    return end >= position;
}

// The count outputs are optional; callers may pass null for them.
void StoreCount(uint64_t* out, uint64_t count)
{
    if (out != nullptr)
        *out = count;
}
} // namespace

// ---------------------------------------------------------------------------

SingleBlockMemoryFileData::SingleBlockMemoryFileData(MemLabelIdentifier label, void* buffer, uint64_t size, bool takeOwnership)
    : MemoryFileData(label)
{
    // A caller's buffer counts as full from the start: size and capacity are equal. With no buffer
    // only capacity is reserved, and the file length stays 0 until something is written.
    if (buffer != nullptr && size != 0)
    {
        m_Bytes = static_cast<uint8_t*>(buffer);
        m_Size = size;
        m_Capacity = size;
        m_Owned = takeOwnership;
    }
    else if (buffer == nullptr && size != 0)
    {
        Reserve(size);
    }
}

SingleBlockMemoryFileData::~SingleBlockMemoryFileData()
{
    if (m_Owned && m_Bytes != nullptr)
        FreeWithLabel(m_Bytes, m_Label);
}

// Moves the content into a new owned buffer. The caller must hold the mutex and must ask for at
// least m_Size bytes, as that many are copied. On failure the old buffer and all fields stay as
// they were.
bool SingleBlockMemoryFileData::Reserve(uint64_t capacity)
{
    // A borrowed buffer goes on to the copy even when it is large enough, because SetLength uses
    // this call to turn borrowed storage into owned storage.
    if (capacity <= m_Capacity && m_Owned)
        return true;
    uint8_t* bytes = static_cast<uint8_t*>(TryAllocate(capacity, m_Label));
    if (bytes == nullptr)
        return false;
    if (m_Size != 0)
        std::memcpy(bytes, m_Bytes, static_cast<size_t>(m_Size));
    // Only after the copy may the old buffer go, and a borrowed one is left to its owner.
    if (m_Owned && m_Bytes != nullptr)
        FreeWithLabel(m_Bytes, m_Label);
    m_Bytes = bytes;
    m_Capacity = capacity;
    m_Owned = true;
    return true;
}

void* SingleBlockMemoryFileData::LockData()
{
    // The mutex is held even when null is returned for an empty file, so each call needs its
    // UnlockData.
    m_Mutex.Lock();
    return m_Size != 0 ? m_Bytes : nullptr;
}

void SingleBlockMemoryFileData::UnlockData(void*)
{
    m_Mutex.Unlock();
}

uint64_t SingleBlockMemoryFileData::Read(uint64_t position, uint64_t size, void* destination)
{
    MutexAutoLock lock(m_Mutex);
    if (position >= m_Size)
        return 0;
    // The read is cut at the end of the file: with 10 bytes stored, reading 8 from position 6
    // returns 4. The subtraction cannot wrap because position is below m_Size here.
    const uint64_t count = std::min(size, m_Size - position);
    std::memcpy(destination, m_Bytes + position, static_cast<size_t>(count));
    return count;
}

uint64_t SingleBlockMemoryFileData::Write(uint64_t position, uint64_t size, const void* source)
{
    MutexAutoLock lock(m_Mutex);
    // Writes to borrowed storage land directly in the caller's buffer and are cut at its end: with
    // capacity 10, writing 8 bytes at position 6 stores 4. As end then never exceeds the capacity,
    // Reserve is not reached for such a buffer.
    if (!m_Owned)
    {
        if (position >= m_Capacity)
            return 0;
        size = std::min(size, m_Capacity - position);
    }
    uint64_t end = 0;
    if (size == 0 || !RangeEnd(position, size, end))
        return 0;
    // Doubling keeps a run of small appends from copying the content each time. With capacity 100,
    // a write ending at 120 reserves 200, while one ending at 500 reserves 500.
    if (end > m_Capacity && !Reserve(std::max(end, m_Capacity * 2)))
        return 0;
    // A write beyond the end leaves a gap that may hold old bytes from before a shrink, so it is
    // cleared first.
    if (position > m_Size)
        std::memset(m_Bytes + m_Size, 0, static_cast<size_t>(position - m_Size));
    std::memcpy(m_Bytes + position, source, static_cast<size_t>(size));
    m_Size = std::max(m_Size, end);
    return size;
}

bool SingleBlockMemoryFileData::SetLength(uint64_t length)
{
    MutexAutoLock lock(m_Mutex);
    // The caller's buffer is never changed in length: work on an owned copy.
    if (!m_Owned || length > m_Capacity)
    {
        // Never asks for less than the present capacity, so the whole old content fits the copy
        // even when the file gets shorter. A borrowed buffer of 10 bytes set to length 4 is copied
        // in full, and then only m_Size drops to 4.
        if (!Reserve(std::max<uint64_t>(std::max(length, m_Capacity), 1)))
            return false;
    }
    // Shrinking does not clear the tail, so growing has to: going from 10 to 4 and then to 8
    // clears bytes 4 to 7.
    if (length > m_Size)
        std::memset(m_Bytes + m_Size, 0, static_cast<size_t>(length - m_Size));
    m_Size = length;
    return true;
}

uint64_t SingleBlockMemoryFileData::Size()
{
    MutexAutoLock lock(m_Mutex);
    return m_Size;
}

// ---------------------------------------------------------------------------

MultiBlocksMemoryFileData::MultiBlocksMemoryFileData(MemLabelIdentifier label, uint64_t blockSize)
    : MemoryFileData(label), m_BlockSize(blockSize != 0 ? blockSize : uint64_t(kDefaultBlockSize))
{
    // A failed allocation here is not final: the list stays null with capacity 0, and
    // ResizeBlockList tries again when the first entries are needed.
    m_Blocks = static_cast<uint8_t**>(TryAllocate(kReservedBlockEntries * sizeof(uint8_t*), m_Label));
    if (m_Blocks != nullptr)
        m_BlockCapacity = kReservedBlockEntries;
}

MultiBlocksMemoryFileData::~MultiBlocksMemoryFileData()
{
    for (uint64_t i = 0; i < m_BlockCount; ++i)
    {
        if (m_Blocks[i] != nullptr)
            FreeWithLabel(m_Blocks[i], m_Label);
    }
    if (m_Blocks != nullptr)
        FreeWithLabel(m_Blocks, m_Label);
}

// Sets the number of list entries, not of blocks: new entries are null, and dropped ones have
// their blocks freed. The caller must hold the mutex. Allocation happens only when the list has to
// grow, before anything is changed, so a failure leaves the file intact and shrinking cannot fail.
bool MultiBlocksMemoryFileData::ResizeBlockList(uint64_t count)
{
    if (count > m_BlockCapacity)
    {
        // Grows at least twofold: 65 entries in a list with room for 64 give a capacity of 128.
        // The check that follows keeps the byte size of the list from overflowing.
        const uint64_t capacity = std::max(m_BlockCapacity * 2, count);
        if (capacity > SIZE_MAX / sizeof(uint8_t*))
            return false;
        uint8_t** blocks = static_cast<uint8_t**>(TryAllocate(capacity * sizeof(uint8_t*), m_Label));
        if (blocks == nullptr)
            return false;
        if (m_BlockCount != 0)
            std::memcpy(blocks, m_Blocks, static_cast<size_t>(m_BlockCount * sizeof(uint8_t*)));
        if (m_Blocks != nullptr)
            FreeWithLabel(m_Blocks, m_Label);
        m_Blocks = blocks;
        m_BlockCapacity = capacity;
    }
    for (uint64_t i = count; i < m_BlockCount; ++i)
    {
        if (m_Blocks[i] != nullptr)
            FreeWithLabel(m_Blocks[i], m_Label);
    }
    // The list memory is not cleared when allocated, and entries beyond the count may hold stale
    // pointers, so each new entry must be set to null. Null marks a block not yet written.
    for (uint64_t i = m_BlockCount; i < count; ++i)
        m_Blocks[i] = nullptr;
    m_BlockCount = count;
    return true;
}

void* MultiBlocksMemoryFileData::LockData()
{
    m_Mutex.Lock();
    if (m_Size == 0)
        return nullptr;
    // Content that fits in the first block is handed out directly, so changes through the pointer
    // reach the file. Otherwise the caller gets a temporary contiguous copy, and changes to that
    // are not written back.
    if (m_Size <= m_BlockSize && m_BlockCount != 0 && m_Blocks[0] != nullptr)
        return m_Blocks[0];
    void* copy = TryAllocate(m_Size, m_Label);
    // Read takes m_Mutex again on the same thread, so this path depends on Mutex allowing nested
    // locking.
    if (copy != nullptr)
        Read(0, m_Size, copy);
    return copy;
}

void MultiBlocksMemoryFileData::UnlockData(void* data)
{
    // A pointer other than the first block must be the temporary copy from LockData and is freed
    // here. The comparison holds because the mutex has been kept since LockData, so other threads
    // cannot have replaced the first block. It must therefore come before the unlock.
    if (data != nullptr && (m_BlockCount == 0 || data != m_Blocks[0]))
        FreeWithLabel(data, m_Label);
    m_Mutex.Unlock();
}

uint64_t MultiBlocksMemoryFileData::Read(uint64_t position, uint64_t size, void* destination)
{
    MutexAutoLock lock(m_Mutex);
    if (position >= m_Size)
        return 0;
    const uint64_t count = std::min(size, m_Size - position);
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint64_t done = 0;
    while (done < count)
    {
        const uint64_t at = position + done;
        const uint64_t block = at / m_BlockSize;
        const uint64_t offset = at % m_BlockSize;
        // Each piece ends at a block border or at the end of the request. With 4096-byte blocks,
        // reading 100 bytes at 4090 takes 6 bytes from block 0 and 94 from the start of block 1.
        const uint64_t piece = std::min(count - done, m_BlockSize - offset);
        if (block < m_BlockCount && m_Blocks[block] != nullptr)
            std::memcpy(out + done, m_Blocks[block] + offset, static_cast<size_t>(piece));
        else
            std::memset(out + done, 0, static_cast<size_t>(piece));
        done += piece;
    }
    return count;
}

uint64_t MultiBlocksMemoryFileData::Write(uint64_t position, uint64_t size, const void* source)
{
    MutexAutoLock lock(m_Mutex);
    uint64_t end = 0;
    if (size == 0 || !RangeEnd(position, size, end))
        return 0;
    // One entry past the last full block: an end of 4190 needs entries 0 and 1, and an end of
    // exactly 4096 also gives 2, the second staying null until it is written. Entries skipped by a
    // write far beyond the end stay null too and cost no block.
    const uint64_t needed = end / m_BlockSize + 1;
    if (needed > m_BlockCount && !ResizeBlockList(needed))
        return 0;
    const uint8_t* in = static_cast<const uint8_t*>(source);
    uint64_t done = 0;
    while (done < size)
    {
        const uint64_t at = position + done;
        const uint64_t block = at / m_BlockSize;
        const uint64_t offset = at % m_BlockSize;
        const uint64_t piece = std::min(size - done, m_BlockSize - offset);
        if (m_Blocks[block] == nullptr)
        {
            // Zeroed: the parts of the block not written yet read as zeros.
            m_Blocks[block] = static_cast<uint8_t*>(TryAllocate(m_BlockSize, m_Label));
            // Out of memory ends the write early, and the return value tells how many bytes were
            // stored before that.
            if (m_Blocks[block] == nullptr)
                break;
            std::memset(m_Blocks[block], 0, static_cast<size_t>(m_BlockSize));
        }
        std::memcpy(m_Blocks[block] + offset, in + done, static_cast<size_t>(piece));
        done += piece;
    }
    m_Size = std::max(m_Size, position + done);
    return done;
}

bool MultiBlocksMemoryFileData::SetLength(uint64_t length)
{
    MutexAutoLock lock(m_Mutex);
    // Rounds up to whole blocks: length 5000 with 4096-byte blocks keeps 2, length 8192 also keeps
    // 2, and length 0 frees them all. Growing adds only null entries, so it allocates no blocks.
    const uint64_t keep = length / m_BlockSize + (length % m_BlockSize != 0 ? 1 : 0);
    if (!ResizeBlockList(keep))
        return false;
    // Bytes cut off in the last kept block must read as zeros if the file grows again.
    if (length < m_Size && length % m_BlockSize != 0 && m_Blocks[keep - 1] != nullptr)
    {
        // For length 5000 the offset is 904, so bytes 904 to 4095 of the second block are cleared.
        const uint64_t offset = length % m_BlockSize;
        std::memset(m_Blocks[keep - 1] + offset, 0, static_cast<size_t>(m_BlockSize - offset));
    }
    m_Size = length;
    return true;
}

uint64_t MultiBlocksMemoryFileData::Size()
{
    MutexAutoLock lock(m_Mutex);
    return m_Size;
}

uint64_t MultiBlocksMemoryFileData::GetBlockEntryCount()
{
    MutexAutoLock lock(m_Mutex);
    return m_BlockCount;
}

uint64_t MultiBlocksMemoryFileData::GetAllocatedBlockCount()
{
    MutexAutoLock lock(m_Mutex);
    uint64_t count = 0;
    for (uint64_t i = 0; i < m_BlockCount; ++i)
        count += m_Blocks[i] != nullptr ? 1 : 0;
    return count;
}

// ---------------------------------------------------------------------------

MemoryFile::MemoryFile(MemoryFileData* data, int mode, MemLabelIdentifier label) : m_Mode(mode)
{
    // Shared data gets an extra reference for this file. Data made here already carries the one
    // that Close gives back, so it gets no AddRef.
    if (data != nullptr)
    {
        data->AddRef();
        m_Data = data;
    }
    else
    {
        m_Data = VELKO_NEW(MultiBlocksMemoryFileData, label)(label);
    }
}

MemoryFile::~MemoryFile()
{
    Close();
}

bool MemoryFile::Close()
{
    // Dropping the pointer makes a second Close harmless, which matters because the destructor
    // calls it as well. Reads and writes after Close return false.
    if (m_Data != nullptr)
        m_Data->Release();
    m_Data = nullptr;
    return true;
}

bool MemoryFile::Read(uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    StoreCount(bytesRead, 0);
    // Files opened for writing or appending cannot be read; only the read and read-write modes
    // can.
    if (m_Data == nullptr || (m_Mode != kFileOpenRead && m_Mode != kFileOpenReadWrite))
        return false;
    const uint64_t count = m_Data->Read(position, size, buffer);
    // A read at a given position moves the current position as well: 5 bytes read at 10 leave it
    // at 15. Reaching the end of the file is not a failure; the result is true with a smaller
    // count, so callers must look at bytesRead.
    m_Position = position + count;
    StoreCount(bytesRead, count);
    return true;
}

bool MemoryFile::ReadAtCurrent(uint64_t size, void* buffer, uint64_t* bytesRead)
{
    return Read(m_Position, size, buffer, bytesRead);
}

bool MemoryFile::Write(uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    StoreCount(bytesWritten, 0);
    if (m_Data == nullptr || m_Mode == kFileOpenRead)
        return false;
    // The data may store fewer bytes than asked for, and the result is still true. Callers that
    // need the whole write must compare bytesWritten with size.
    const uint64_t count = m_Data->Write(position, size, data);
    m_Position = position + count;
    StoreCount(bytesWritten, count);
    return true;
}

bool MemoryFile::WriteAtCurrent(uint64_t size, const void* data, uint64_t* bytesWritten)
{
    return Write(m_Position, size, data, bytesWritten);
}

bool MemoryFile::Seek(uint64_t offset, int origin)
{
    if (m_Data == nullptr)
        return false;
    const uint64_t size = m_Data->Size();
    uint64_t target;
    // Wrapping arithmetic: an offset that stands for a negative number moves back.
    if (origin == kFileSeekEnd)
        target = size - offset;
    else if (origin == kFileSeekCurrent)
        target = m_Position + offset;
    else
        target = offset;
    // From the end, the offset is subtracted: size 100 and offset 10 give 90. From the current
    // position 50, an offset standing for -10 gives 40, but from 5 it wraps to a huge value and
    // fails this test. A target equal to the size is allowed, which appending needs.
    if (target > size)
        return false;
    m_Position = target;
    return true;
}

bool MemoryFile::SetLength(uint64_t length)
{
    if (m_Data == nullptr || m_Mode == kFileOpenRead)
        return false;
    return m_Data->SetLength(length);
}

uint64_t MemoryFile::Size() const
{
    return m_Data != nullptr ? m_Data->Size() : 0;
}

// ---------------------------------------------------------------------------

namespace
{
MemoryFile* OpenFileOf(const FileSystemEntry& entry)
{
    // The cast is valid only for an entry whose open file was set by this class's Open.
    return static_cast<MemoryFile*>(entry.OpenFile());
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}
} // namespace

MemoryFileSystem::MemoryFileSystem(const char* prefix) : m_Prefix(prefix != nullptr ? prefix : "")
{
    if (!m_Prefix.empty() && m_Prefix.back() == '/')
        m_Prefix.pop_back();
    // The root directory has the empty key. Delete and SetFileData refuse that key, so it exists
    // as a directory for the whole life of the object.
    AddNode(std::string(), nullptr);
}

MemoryFileSystem::~MemoryFileSystem()
{
    while (!m_Nodes.empty())
        EraseNode(m_Nodes.begin());
}

// Makes the map key for a path: with the prefix "mem:", "mem:/Dir/A.TXT" becomes "dir/a.txt". A
// null path gives the empty key, which is the root. Only ASCII letters are changed; other bytes
// must match exactly.
std::string MemoryFileSystem::KeyOf(const char* path) const
{
    if (path == nullptr)
        return std::string();
    std::string key = SkipPathPrefix(path, m_Prefix.c_str(), m_Prefix.size(), false);
    for (char& c : key)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

MemoryFileSystem::Node* MemoryFileSystem::FindNode(const std::string& key) const
{
    auto it = m_Nodes.find(key);
    return it != m_Nodes.end() ? it->second : nullptr;
}

// Takes over the caller's reference to data instead of adding one; null data makes a directory.
// The key must not be in the map yet, or the old node would be lost. Parent nodes are not created.
MemoryFileSystem::Node* MemoryFileSystem::AddNode(const std::string& key, MemoryFileData* data)
{
    Node* node = VELKO_NEW(Node, kMemFile)();
    node->data = data;
    m_Nodes[key] = node;
    return node;
}

void MemoryFileSystem::EraseNode(NodeMap::iterator it)
{
    Node* node = it->second;
    // Drops only the node's reference, so files still open on this data go on working.
    if (node->data != nullptr)
        node->data->Release();
    VELKO_DELETE(node, kMemFile);
    m_Nodes.erase(it);
}

bool MemoryFileSystem::Open(FileSystemEntry& entry, int mode, int)
{
    MemoryFile* file = nullptr;
    {
        // Held until the new MemoryFile has taken its reference; otherwise another thread could
        // delete the node and its data in between.
        MutexAutoLock lock(m_Lock);
        const std::string key = KeyOf(entry.Path());
        if (mode == kFileOpenRead)
        {
            Node* node = FindNode(key);
            // One writer shuts out later readers and writers. Readers do not shut out each other
            // or a later writer.
            if (node == nullptr || (node->data != nullptr && node->state == kNodeOpenForWriting))
                return false;
            node->state = kNodeOpenForReading;
            file = VELKO_NEW(MemoryFile, kMemFile)(node->data, kFileOpenRead, kMemFile);
        }
        else if (mode == kFileOpenWrite || mode == kFileOpenReadWrite || mode == kFileOpenAppend)
        {
            Node* node = FindNode(key);
            if (node == nullptr)
                node = AddNode(key, VELKO_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile));
            // Directories cannot be opened for writing, and a file can have only one writer at a
            // time.
            if (node->data == nullptr || node->state == kNodeOpenForWriting)
                return false;
            node->state = kNodeOpenForWriting;
            file = VELKO_NEW(MemoryFile, kMemFile)(node->data, mode, kMemFile);
            // Plain write mode empties the shared data at once, while read-write mode keeps the
            // content and starts at position 0. Append starts at the end; if that fails, the file
            // is closed so that the IsValid test below reports the error.
            if (mode == kFileOpenWrite)
                file->SetLength(0);
            else if (mode == kFileOpenAppend && !file->Seek(0, kFileSeekEnd))
                file->Close();
        }
        else
        {
            return false;
        }
    }

    if (file->IsValid())
    {
        entry.SetOpenFile(file);
        entry.SetHandlers(this, this);
        return true;
    }
    VELKO_DELETE(file, kMemFile);
    entry.SetError(-1);
    return false;
}

bool MemoryFileSystem::Close(FileSystemEntry& entry)
{
    MemoryFile* file = OpenFileOf(entry);
    if (file == nullptr)
        return false;
    // The file must be destroyed before the count is tested below, since it holds a reference
    // itself.
    VELKO_DELETE(file, kMemFile);
    entry.SetOpenFile(nullptr);
    entry.SetError(0);

    MutexAutoLock lock(m_Lock);
    Node* node = FindNode(KeyOf(entry.Path()));
    // A count of 1 means that only the node still refers to the data. While other files are open
    // on it the state stays, so the last one closed resets it.
    if (node != nullptr && (node->data == nullptr || node->data->GetRefCount() == 1))
        node->state = kNodeNotOpen;
    return true;
}

bool MemoryFileSystem::Read(FileSystemEntry& entry, uint64_t position, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    MemoryFile* file = OpenFileOf(entry);
    if (file == nullptr)
    {
        StoreCount(bytesRead, 0);
        return false;
    }
    return file->Read(position, size, buffer, bytesRead);
}

bool MemoryFileSystem::ReadAtCurrent(FileSystemEntry& entry, uint64_t size, void* buffer, uint64_t* bytesRead)
{
    MemoryFile* file = OpenFileOf(entry);
    if (file == nullptr)
    {
        StoreCount(bytesRead, 0);
        return false;
    }
    return file->ReadAtCurrent(size, buffer, bytesRead);
}

bool MemoryFileSystem::Write(FileSystemEntry& entry, uint64_t position, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    MemoryFile* file = OpenFileOf(entry);
    if (file == nullptr)
    {
        StoreCount(bytesWritten, 0);
        return false;
    }
    return file->Write(position, size, data, bytesWritten);
}

bool MemoryFileSystem::WriteAtCurrent(FileSystemEntry& entry, uint64_t size, const void* data, uint64_t* bytesWritten)
{
    MemoryFile* file = OpenFileOf(entry);
    if (file == nullptr)
    {
        StoreCount(bytesWritten, 0);
        return false;
    }
    return file->WriteAtCurrent(size, data, bytesWritten);
}

bool MemoryFileSystem::Seek(FileSystemEntry& entry, uint64_t offset, int origin)
{
    MemoryFile* file = OpenFileOf(entry);
    return file != nullptr && file->Seek(offset, origin);
}

uint64_t MemoryFileSystem::Position(FileSystemEntry& entry)
{
    MemoryFile* file = OpenFileOf(entry);
    return file != nullptr ? file->Position() : 0;
}

bool MemoryFileSystem::SetLength(FileSystemEntry& entry, uint64_t length)
{
    MemoryFile* file = OpenFileOf(entry);
    return file != nullptr && file->SetLength(length);
}

uint64_t MemoryFileSystem::Size(FileSystemEntry& entry)
{
    // An open file answers from its own data, which may differ from the node's after a delete or
    // SetFileData. Only entries that are not open are looked up by path.
    if (MemoryFile* file = OpenFileOf(entry))
        return file->Size();
    MutexAutoLock lock(m_Lock);
    Node* node = FindNode(KeyOf(entry.Path()));
    return node != nullptr && node->data != nullptr ? node->data->Size() : 0;
}

bool MemoryFileSystem::HandlesPath(const char* path) const
{
    // The prefix may stand anywhere in the path, whereas IsAbsolutePath wants it at the start. An
    // empty prefix matches every path that is not null.
    return path != nullptr && std::strstr(path, m_Prefix.c_str()) != nullptr;
}

std::string MemoryFileSystem::ToAbsolutePath(const char* path) const
{
    if (path == nullptr)
        return m_Prefix;
    // Joining the prefix again would name a different file.
    if (IsAbsolutePath(path))
        return path;
    return AppendPathName(m_Prefix, path);
}

bool MemoryFileSystem::IsAbsolutePath(const char* path) const
{
    return path != nullptr && std::strncmp(path, m_Prefix.c_str(), m_Prefix.size()) == 0;
}

bool MemoryFileSystem::GetParent(const char* path, std::string& parent) const
{
    parent = DeleteLastPathNameComponent(path != nullptr ? path : "");
    MutexAutoLock lock(m_Lock);
    // The parent text is filled in even when the result is false, which means only that no node
    // exists under that key.
    return FindNode(KeyOf(parent.c_str())) != nullptr;
}

bool MemoryFileSystem::IsDirectory(const FileSystemEntry& entry) const
{
    MutexAutoLock lock(m_Lock);
    Node* node = FindNode(KeyOf(entry.Path()));
    return node != nullptr && node->data == nullptr;
}

DateTime MemoryFileSystem::LastModified(const FileSystemEntry& entry) const
{
    MutexAutoLock lock(m_Lock);
    Node* node = FindNode(KeyOf(entry.Path()));
    return node != nullptr ? node->lastModified : DateTime();
}

bool MemoryFileSystem::IsLocked(const FileSystemEntry& entry) const
{
    MutexAutoLock lock(m_Lock);
    Node* node = FindNode(KeyOf(entry.Path()));
    return node != nullptr && node->data != nullptr && node->state == kNodeOpenForWriting;
}

bool MemoryFileSystem::CreateAsFile(const FileSystemEntry& entry)
{
    MutexAutoLock lock(m_Lock);
    const std::string key = KeyOf(entry.Path());
    if (FindNode(key) != nullptr)
        return false;
    AddNode(key, VELKO_NEW(MultiBlocksMemoryFileData, kMemFile)(kMemFile));
    return true;
}

bool MemoryFileSystem::CreateAsDirectory(const FileSystemEntry& entry)
{
    MutexAutoLock lock(m_Lock);
    const std::string key = KeyOf(entry.Path());
    if (FindNode(key) != nullptr)
        return false;
    AddNode(key, nullptr);
    return true;
}

bool MemoryFileSystem::Delete(const FileSystemEntry& entry, bool recursive)
{
    MutexAutoLock lock(m_Lock);
    const std::string key = KeyOf(entry.Path());
    if (key.empty())
        return false;
    auto it = m_Nodes.find(key);
    if (it == m_Nodes.end())
        return false;
    if (it->second->data == nullptr)
    {
        // The added slash keeps siblings out: for "dir" it matches "dir/a" but not "dir2" or
        // "dir.txt". Keys sharing a prefix lie next to each other in the sorted map, so one range
        // from lower_bound covers everything below the directory.
        const std::string inside = key + "/";
        auto first = m_Nodes.lower_bound(inside);
        auto last = first;
        while (last != m_Nodes.end() && StartsWith(last->first, inside))
            ++last;
        if (first != last && !recursive)
            return false;
        // The iterator has to step on before its node is erased, because erasing makes only the
        // erased iterator invalid.
        while (first != last)
            EraseNode(first++);
    }
    EraseNode(m_Nodes.find(key));
    return true;
}

bool MemoryFileSystem::DeleteRecursively(const FileSystemEntry&)
{
    return false;
}

bool MemoryFileSystem::Enumerate(const FileSystemEntry& entry, FileEntryInfoList& items, bool recursive, uint32_t flags)
{
    std::string key = KeyOf(entry.Path());
    if (!key.empty() && key.back() == '/')
        key.pop_back();
    // Results follow the form of the question: a path given with the prefix gets prefixed paths
    // back, any other gets bare keys. Names come back in lower case, since the keys are all that
    // is stored.
    const bool absolute = IsAbsolutePath(entry.Path());

    MutexAutoLock lock(m_Lock);
    auto it = m_Nodes.find(key);
    if (it == m_Nodes.end() || it->second->data != nullptr)
        return false;
    const std::string inside = key.empty() ? std::string() : key + "/";
    for (it = m_Nodes.lower_bound(inside); it != m_Nodes.end() && StartsWith(it->first, inside); ++it)
    {
        if (it->first.empty())
            continue; // the root itself
        // Another slash after the directory part means a deeper level: listing "a" skips "a/b/c"
        // but keeps "a/b" unless recursive is set.
        if (!recursive && it->first.find('/', inside.size()) != std::string::npos)
            continue;
        FileEntryInfo item;
        const std::string path = absolute ? m_Prefix + "/" + it->first : it->first;
        // Longer paths are cut to the limit. The path array must hold that many characters plus
        // the terminator.
        const size_t length = std::min<size_t>(path.size(), kFileSystemMaxPathLength);
        std::memcpy(item.path, path.data(), length);
        item.path[length] = '\0';
        item.isDirectory = it->second->data == nullptr;
        item.lastModified = it->second->lastModified;
        // The flags filter single entries only: a directory left out here does not hide its
        // contents in a recursive listing.
        if (!FileEntryPassesFlags(item, LastPathComponent(item.path), flags))
            continue;
        items.push_back(item);
    }
    return true;
}

bool MemoryFileSystem::Exists(const FileSystemEntry& entry) const
{
    MutexAutoLock lock(m_Lock);
    return FindNode(KeyOf(entry.Path())) != nullptr;
}

bool MemoryFileSystem::EntriesOverlap(const FileSystemEntry& a, const FileSystemEntry& b) const
{
    // No lock is needed, as only the two paths and the prefix are used, not the node map.
    const std::string keyA = KeyOf(a.Path());
    const std::string keyB = KeyOf(b.Path());
    // The root holds everything.
    if (keyA.empty() || keyB.empty() || keyA == keyB)
        return true;
    return StartsWith(keyA, keyB + "/") || StartsWith(keyB, keyA + "/");
}

bool MemoryFileSystem::SetFileData(const char* path, void* buffer, uint64_t size, bool takeOwnership)
{
    const std::string key = KeyOf(path);
    // The root stays a directory.
    if (key.empty())
        return false;
    MemoryFileData* data = VELKO_NEW(SingleBlockMemoryFileData, kMemFile)(kMemFile, buffer, size, takeOwnership);
    MutexAutoLock lock(m_Lock);
    Node* node = FindNode(key);
    if (node == nullptr)
        node = AddNode(key, nullptr);
    // Files already open keep the old data through their own references and do not see the new
    // buffer; only later opens do.
    if (node->data != nullptr)
        node->data->Release();
    node->data = data;
    return true;
}

bool MemoryFileSystem::IsEmpty() const
{
    MutexAutoLock lock(m_Lock);
    // The root node is always present, so a count of 1 means that nothing else is stored.
    return m_Nodes.size() == 1;
}
