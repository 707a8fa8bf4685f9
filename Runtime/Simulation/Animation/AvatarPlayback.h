#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Simulation/Animation/kinemo/Allocator.h"

// Keeps time-stamped snapshots of an animator's evaluation memory so that it
// can be rewound or replayed: a ring of a fixed number of frames, a list that
// grows without bound, or (the start) no storage at all.
class AvatarPlayback
{
public:
    explicit AvatarPlayback(MemLabelIdentifier label = kMemAnimation);
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Copies `size` bytes of `memory` as the next frame, `deltaTime` after the
    // cursor's frame (the first frame is at 0). Without storage it warns and
    // keeps nothing.
    void RecordFrame(const void* memory, size_t size, float deltaTime);
    // The snapshot of the last frame at or before `time` (the oldest for an
    // earlier time, the newest for a later one), now the cursor; null, with
    // `frameTime` untouched, when nothing is recorded. The recorder owns it.
    const void* SeekFrame(float time, float& frameTime);
    float GetCursorTime() const;
    float GetStopTime() const;
    // Frees the snapshots; the indices stay as they are.
    void Clear();

    // Storage for a recording: n > 0 a ring of n frames, 0 unbounded, -1 none.
    void SetFrameCount(int32_t frameCount);
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetStartIndex() const { return m_StartIndex; }
    int32_t GetStopIndex() const { return m_StopIndex; }
    int32_t GetCursorIndex() const { return m_CursorIndex; }
    size_t GetStoredFrameCount() const { return m_Frames.size(); }
    const void* GetSnapshot(size_t index) const { return index < m_Frames.size() ? m_Frames[index].memory : nullptr; }

private:
    struct Frame
    {
        void* memory = nullptr;
        float time = 0.0f;
    };
    // -1 (nothing recorded) or a frame still stored.
    bool HasFrame(int32_t index) const { return index >= -1 && (index == -1 || size_t(index) < m_Frames.size()); }
    int32_t Next(int32_t index) const { return m_FrameCount > 0 ? (index + 1) % m_FrameCount : index + 1; }

    std::vector<Frame> m_Frames;
    int32_t m_FrameCount = -1;
    int32_t m_StartIndex = -1;
    int32_t m_StopIndex = -1;
    int32_t m_CursorIndex = -1;
    kinemo::memory::KinemoAllocator m_Allocator;
};
