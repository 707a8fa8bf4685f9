/*
 * Passes object instance IDs from one pushing thread to one popping thread through a linked list
 * of rings, and keeps the load progress whose per-object callback fills that queue. Push copies an
 * entry and then advances the write position; Pop copies it out and then advances the read
 * position, so each side sees only finished slots. The atomic positions and chunk links are the
 * only coordination, so a second producer or consumer would break it. FreeChunks needs both sides
 * to have stopped.
 */
#include "Runtime/Objects/AssetLoading/IntegrationQueue.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Core/Allocator/MemoryManager.h"

namespace
{
const uint32_t kEntrySize = sizeof(int32_t);

// Rounds up, so 12288 gives 16384 and 4096 stays 4096. The loop stops at 0x80000000 because one
// more shift would give 0 and never end.
uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t size = 1;
    while (size < value && size < 0x80000000u)
        size <<= 1;
    return size;
}
} // namespace

IntegrationQueue::IntegrationQueue(MemLabelIdentifier label) : m_Label(label)
{
    Chunk* first = CreateChunk(m_InitialChunkSize);
    m_ReadChunk.store(first);
    m_WriteChunk.store(first);
    m_Capacity.store(int32_t(m_InitialChunkSize));
}

IntegrationQueue::~IntegrationQueue()
{
    FreeChunks();
}

// `size` must be a power of two, since offsets are taken with size - 1 as a mask.
IntegrationQueue::Chunk* IntegrationQueue::CreateChunk(uint32_t size)
{
    Chunk* chunk = VELKO_NEW(Chunk, m_Label)();
    chunk->data = static_cast<uint8_t*>(VELKO_MALLOC_ALIGNED(m_Label, size, 16));
    chunk->ownsData = true;
    chunk->label = m_Label;
    chunk->size = size;
    return chunk;
}

void IntegrationQueue::FreeChunk(Chunk* chunk)
{
    if (chunk->ownsData)
        VELKO_FREE(chunk->label, chunk->data);
    const MemLabelIdentifier label = chunk->label;
    VELKO_DELETE(chunk, label);
}

void IntegrationQueue::Push(int32_t instanceID)
{
    Chunk* write = m_WriteChunk.load();
    if (write == nullptr)
        return;
    const uint32_t writePosition = write->writePosition.load();
    const uint32_t readPosition = write->readPosition.load();
    const uint32_t offset = writePosition & (write->size - 1);
    // Room is the smaller of the run up to the ring's end and the unread remainder. With size
    // 4096, write 4100 and read 8, the offset is 4, the run is 4092 and the free space is 4, so
    // one entry fits.
    const uint32_t freeSpace = std::min(write->size - offset, write->size + readPosition - writePosition);
    const uint32_t allowed = std::min(m_Limit - uint32_t(m_QueuedBytes.load()), kEntrySize);
    if (std::min(freeSpace, allowed) == kEntrySize)
    {
        std::memcpy(write->data + offset, &instanceID, kEntrySize);
        write->writePosition.fetch_add(kEntrySize);
        m_QueuedBytes.fetch_add(int32_t(kEntrySize));
    }

    // Link the next chunk as soon as this one is full, so a push never finds
    // the write chunk without room.
    if (write->size + write->readPosition.load() == write->writePosition.load() && uint32_t(m_QueuedBytes.load()) != m_Limit)
    {
        // The new chunk matches the capacity still linked: 4096 gets another 4096, then 8192 gets
        // 8192. If the consumer has freed the first chunk of 16384, the remaining 12288 rounds up
        // to 16384.
        Chunk* next = CreateChunk(NextPowerOfTwo(uint32_t(m_Capacity.load())));
        write->next.store(next);
        m_WriteChunk.store(next);
        m_Capacity.fetch_add(int32_t(next->size));
    }
}

bool IntegrationQueue::Pop(int32_t& outInstanceID)
{
    for (;;)
    {
        Chunk* read = m_ReadChunk.load();
        if (read == nullptr)
            return false;
        const uint32_t readPosition = read->readPosition.load();
        const uint32_t offset = readPosition & (read->size - 1);
        const uint32_t readable = std::min(read->size - offset, read->writePosition.load() - readPosition);
        if (readable >= kEntrySize)
        {
            std::memcpy(&outInstanceID, read->data + offset, kEntrySize);
            read->readPosition.fetch_add(kEntrySize);
            m_QueuedBytes.fetch_sub(int32_t(kEntrySize));
            AdvanceIfDrained(read);
            return true;
        }
        // The producer may link the successor only after we drained this
        // chunk, so an empty chunk is checked again here; without it the
        // consumer would wait on a chunk that never gets another entry.
        if (!AdvanceIfDrained(read))
            return false;
    }
}

bool IntegrationQueue::AdvanceIfDrained(Chunk* read)
{
    // The successor is read first: once it is linked the producer never
    // writes this chunk again, so an equal read and write position is final.
    Chunk* next = read->next.load();
    if (next == nullptr || read->writePosition.load() != read->readPosition.load())
        return false;
    m_Capacity.fetch_sub(int32_t(read->size));
    // The read pointer moves on before the free, so it never points at a released chunk.
    m_ReadChunk.store(next);
    FreeChunk(read);
    return true;
}

void IntegrationQueue::FreeChunks()
{
    // The exchange leaves null behind, so a repeated call finds nothing to free, Pop returns false
    // and Push returns early.
    Chunk* chunk = m_ReadChunk.exchange(nullptr);
    m_WriteChunk.store(nullptr);
    while (chunk != nullptr)
    {
        Chunk* next = chunk->next.load();
        FreeChunk(chunk);
        chunk = next;
    }
    m_Capacity.store(0);
    m_QueuedBytes.store(0);
}

void LoadProgress::Step(Object* object)
{
    // Clamping keeps extra steps from passing `maximum`. With a total of 4 and a maximum of 0.9,
    // the first step gives 0.225 and the fourth 0.9; a total of 0 gives 1.
    done = std::min(done + 1.0f, total);
    const float value = total == 0.0f ? 1.0f : done * maximum / total;
    if (progress != nullptr)
        progress->store(value);
    if (object != nullptr && callback != nullptr)
        callback(object, userData);
}

bool IsTimeSlicedIntegrationClass(int32_t classID)
{
    return Object::IsDerivedFrom(classID, ClassID::AnimationClip) || Object::IsDerivedFrom(classID, ClassID::Texture) ||
           Object::IsDerivedFrom(classID, ClassID::Mesh);
}

void QueueForTimeSlicedIntegration(Object* object, void* integrationQueue)
{
    if (object != nullptr && integrationQueue != nullptr && IsTimeSlicedIntegrationClass(object->GetClassID()))
        static_cast<IntegrationQueue*>(integrationQueue)->Push(object->GetInstanceID());
}
