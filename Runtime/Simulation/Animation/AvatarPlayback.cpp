#include "Runtime/Simulation/Animation/AvatarPlayback.h"

#include <cstring>

#include "Core/Logging/LogAssert.h"

AvatarPlayback::AvatarPlayback(MemLabelIdentifier label) : m_Allocator(label) {}

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

void AvatarPlayback::SetFrameCount(int32_t frameCount)
{
    Clear();
    m_FrameCount = frameCount < -1 ? -1 : frameCount;
    m_StartIndex = m_StopIndex = m_CursorIndex = -1;
    if (m_FrameCount > 0)
        m_Frames.resize(size_t(m_FrameCount));
}

void AvatarPlayback::RecordFrame(const void* memory, size_t size, float deltaTime)
{
    if (m_FrameCount == -1)
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    // After a Clear the indices name frames that are gone: start afresh.
    if (!HasFrame(m_CursorIndex) || (m_FrameCount > 0 && m_Frames.size() != size_t(m_FrameCount)))
    {
        m_StartIndex = m_StopIndex = m_CursorIndex = -1;
        if (m_FrameCount > 0)
            m_Frames.resize(size_t(m_FrameCount));
    }
    const float time = m_StartIndex == -1 ? 0.0f : m_Frames[size_t(m_CursorIndex)].time + deltaTime;
    void* snapshot = m_Allocator.Allocate(size, 16);
    if (size != 0)
        std::memcpy(snapshot, memory, size);
    const int32_t slot = Next(m_CursorIndex);
    m_CursorIndex = slot;
    // The ring wrapped onto its oldest frame, or this is the first one.
    if (slot == m_StartIndex || m_StartIndex == -1)
        m_StartIndex = Next(m_StartIndex);
    m_StopIndex = slot;
    if (m_FrameCount <= 0)
    {
        m_Frames.push_back(Frame{snapshot, time});
        return;
    }
    Frame& frame = m_Frames[size_t(slot)];
    if (frame.memory != nullptr)
        m_Allocator.Deallocate(frame.memory);
    frame = Frame{snapshot, time};
}

const void* AvatarPlayback::SeekFrame(float time, float& frameTime)
{
    if (m_StartIndex == -1 || !HasFrame(m_StartIndex) || !HasFrame(m_StopIndex))
        return nullptr;
    int32_t found = m_StopIndex;
    int32_t previous = m_StartIndex;
    for (int32_t index = m_StartIndex;; index = Next(index))
    {
        if (time < m_Frames[size_t(index)].time)
        {
            found = previous;
            break;
        }
        if (index == m_StopIndex)
            break;
        previous = index;
    }
    frameTime = m_Frames[size_t(found)].time;
    m_CursorIndex = found;
    return m_Frames[size_t(found)].memory;
}

float AvatarPlayback::GetCursorTime() const
{
    return HasFrame(m_CursorIndex) && m_CursorIndex != -1 ? m_Frames[size_t(m_CursorIndex)].time : -1.0f;
}

float AvatarPlayback::GetStopTime() const
{
    return m_CursorIndex != -1 && HasFrame(m_StopIndex) ? m_Frames[size_t(m_StopIndex)].time : -1.0f;
}

void AvatarPlayback::Clear()
{
    for (Frame& frame : m_Frames)
        if (frame.memory != nullptr)
            m_Allocator.Deallocate(frame.memory);
    m_Frames.clear();
}
