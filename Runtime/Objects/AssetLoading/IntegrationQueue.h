#pragma once

#include <atomic>
#include <cstdint>

#include "Core/Allocator/MemoryLabels.h"

class Object;

// One ring of the integration queue: positions grow without bound, the
// offset inside the chunk is position AND (size - 1).
struct IntegrationQueueChunk
{
    uint8_t* data = nullptr;
    bool ownsData = true;
    MemLabelIdentifier label = kMemSerialization;
    uint32_t size = 0;
    std::atomic<uint32_t> readPosition{0};
    std::atomic<uint32_t> writePosition{0};
    std::atomic<IntegrationQueueChunk*> next{nullptr};
};

// Instance IDs handed from the loading thread (the one producer) to the main
// thread (the one consumer) without a lock. Chunks are rings that are only
// appended and freed, never moved: a full write chunk gets a successor twice
// the size of everything linked so far, and the consumer frees a chunk once
// it is drained and has a successor, so it never frees the producer's chunk.
class IntegrationQueue
{
public:
    explicit IntegrationQueue(MemLabelIdentifier label = kMemSerialization);
    ~IntegrationQueue();
    IntegrationQueue(const IntegrationQueue&) = delete;
    IntegrationQueue& operator=(const IntegrationQueue&) = delete;

    // Producer side.
    void Push(int32_t instanceID);
    // Consumer side; false when no whole entry is readable.
    bool Pop(int32_t& outInstanceID);
    int32_t QueuedBytes() const { return m_QueuedBytes.load(); }
    int32_t Capacity() const { return m_Capacity.load(); }
    // Frees every chunk; the queue then holds none. Neither side may use it
    // afterwards except through FreeChunks again.
    void FreeChunks();
    bool HasChunks() const { return m_ReadChunk.load() != nullptr; }

private:
    using Chunk = IntegrationQueueChunk;

    Chunk* CreateChunk(uint32_t size);
    void FreeChunk(Chunk* chunk);
    // Consumer side: moves to the successor of a drained chunk and frees it.
    bool AdvanceIfDrained(Chunk* read);

    uint32_t m_Limit = 0xFFFFFFFFu;
    uint32_t m_InitialChunkSize = 4096;
    MemLabelIdentifier m_Label;
    std::atomic<int32_t> m_Capacity{0};
    std::atomic<int32_t> m_QueuedBytes{0};
    std::atomic<Chunk*> m_ReadChunk{nullptr};
    std::atomic<Chunk*> m_WriteChunk{nullptr};
};

// The progress record a threaded load updates per object position. Only the
// loading thread touches it; the value it writes is read by any thread.
struct LoadProgress
{
    typedef void (*ObjectCallback)(Object* object, void* userData);

    std::atomic<float>* progress = nullptr;
    // The value reached when every expected object is done.
    float maximum = 0.9f;
    float total = 0.0f;
    float done = 0.0f;
    void* userData = nullptr;
    ObjectCallback callback = nullptr;

    LoadProgress() = default;
    LoadProgress(std::atomic<float>* target, float maximumValue, int totalItems, void* data, ObjectCallback objectCallback)
        : progress(target), maximum(maximumValue), total(float(totalItems)), userData(data), callback(objectCallback)
    {
    }

    void AddTotal(int items) { total += float(items); }
    // One object position processed; `object` is null when nothing was read.
    void Step(Object* object);
};

// The per-object callback of the loading operations: textures, meshes and
// animation clips are integrated time-sliced while the load goes on.
void QueueForTimeSlicedIntegration(Object* object, void* integrationQueue);
bool IsTimeSlicedIntegrationClass(int32_t classID);
