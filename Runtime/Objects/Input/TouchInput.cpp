/*
 * Collects platform touch events into a fixed pool of records and publishes one consistent
 * snapshot per frame. The Send functions feed ProcessTouches, which frees old records, merges the
 * changed touches and cancels those the platform no longer lists. UpdateTouches closes the frame:
 * it delivers postponed ends, marks silent touches stationary, copies the pool, advances the frame
 * counter and then runs the mouse emulation. The counting and reading functions use the snapshot,
 * so events arriving later do not alter what a frame sees. InitTouches has to run first, because
 * it sets the finger ids and the counter.
 */
#include "Runtime/Objects/Input/TouchInput.h"

#include <algorithm>
#include <vector>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Objects/Input/GameControllers.h"
#include "Runtime/Objects/Input/MouseEmulation.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"

namespace
{
// A slot is free while its platformTouch is null. The slot index is the finger id, so a touch
// keeps its id for as long as it keeps its slot.
TouchRecord s_Pool[kMaxTouchCount];
// One past the highest used slot, not the number of touches: slots below it may be free.
int s_PoolCount = 0;
TouchRecord s_Snapshot[kMaxTouchCount];
int s_SnapshotCount = 0;
// Compared with each record's lastFrame to tell whether the record was already updated in the
// frame being collected.
uint32_t s_FrameCounter = 0;

std::shared_ptr<const TouchView> s_GameView;
bool s_MultipleTouchEnabled = true;
// Views change policy only when they register; a short list serves.
std::vector<std::shared_ptr<const TouchView>> s_IgnoredViews;
std::vector<std::shared_ptr<const TouchView>> s_GameViewCoordinateViews;

bool IsFinished(int phase)
{
    return phase == kTouchEnded || phase == kTouchCanceled;
}

bool Contains(const std::vector<std::shared_ptr<const TouchView>>& views, const TouchView* view)
{
    return view != nullptr &&
           std::any_of(views.begin(), views.end(), [view](const std::shared_ptr<const TouchView>& v) { return v.get() == view; });
}

void Remove(std::vector<std::shared_ptr<const TouchView>>& views, const TouchView* view)
{
    std::erase_if(views, [view](const std::shared_ptr<const TouchView>& v) { return v.get() == view; });
}

void RecomputePoolCount()
{
    s_PoolCount = 0;
    for (int i = kMaxTouchCount - 1; i >= 0; --i)
    {
        if (s_Pool[i].platformTouch != nullptr)
        {
            s_PoolCount = i + 1;
            break;
        }
    }
}

// Passes over a record whose end is already noted, even for the same handle. If a touch begins and
// ends in slot 0 and the handle begins again in that frame, the second touch gets another slot and
// finger id.
TouchRecord* FindRecord(const TouchHandle& touch, uint32_t frame)
{
    for (int i = 0; i < s_PoolCount; ++i)
    {
        TouchRecord& record = s_Pool[i];
        if (record.platformTouch == touch && (record.lastFrame < frame || !IsFinished(record.touch.m_Phase)) &&
            !IsFinished(record.pendingPhase))
            return &record;
    }
    return nullptr;
}

// Takes the lowest free slot, or answers null when all kMaxTouchCount are in use.
TouchRecord* TakeFreeRecord(const TouchHandle& touch)
{
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        if (s_Pool[i].platformTouch == nullptr)
        {
            s_Pool[i].platformTouch = touch;
            s_PoolCount = std::max(s_PoolCount, i + 1);
            return &s_Pool[i];
        }
    }
    return nullptr;
}

// Merges one event into the record. A begin, or the first event of a frame, clears the deltas and
// sets the phase; later events in the frame keep the deltas, and ProcessOne adds to them. A begin
// followed by a move in one frame therefore still reads as Began, with the movement in its delta.
void ApplyPhase(TouchRecord& record, const PlatformTouch& touch, uint32_t frame)
{
    Touch& t = record.touch;
    const int phase = touch.phase;
    if (phase == kTouchBegan)
    {
        record.lastTimestamp = float(touch.timestamp);
        t.m_TimeDelta = 0.0f;
        t.m_TapCount = 0;
        t.m_PositionDelta = Vector2f(0.0f, 0.0f);
        t.m_Phase = kTouchBegan;
        record.pendingPhase = 0;
    }
    else if (record.lastFrame < frame)
    {
        t.m_TimeDelta = 0.0f;
        t.m_TapCount = 0;
        t.m_PositionDelta = Vector2f(0.0f, 0.0f);
        t.m_Phase = phase;
        record.pendingPhase = 0;
    }
    else if (phase == kTouchMoved)
    {
        if (t.m_Phase == kTouchStationary)
            t.m_Phase = kTouchMoved;
    }
    else if (IsFinished(phase))
    {
        // A touch that began this frame is seen as Began first; its end
        // waits for the next frame.
        if (t.m_Phase == kTouchBegan)
            record.pendingPhase = phase;
        else
            t.m_Phase = phase;
    }
}

void ProcessOne(const TouchHandle& handle, uint32_t frame)
{
    const PlatformTouch& touch = *handle;
    // Dropped before a record is looked up, so touches on ignored views use no slot.
    if (Contains(s_IgnoredViews, touch.view.get()))
        return;
    TouchRecord* record = FindRecord(handle, frame);
    if (record == nullptr)
        record = TakeFreeRecord(handle);
    if (record == nullptr)
    {
        ErrorString("Out of free touches!");
        return;
    }
    ApplyPhase(*record, touch, frame);

    const TouchView* measuring = touch.view.get();
    // Touches on registered views, or on no view, are measured in the game view; others are
    // measured in their own view.
    if (Contains(s_GameViewCoordinateViews, measuring) || measuring == nullptr)
        measuring = s_GameView.get();
    static const TouchView s_NoView;
    if (measuring == nullptr)
        measuring = &s_NoView;
    const Vector2f location = touch.LocationIn(*measuring);
    const Vector2f previous = touch.PreviousLocationIn(*measuring);
    Touch& t = record->touch;
    t.m_Position = ViewPointToScreenPixels(*measuring, location);
    t.m_RawPosition = location;
    // Adds up over the frame: two moves of 3 and 4 pixels give a delta of 7.
    t.m_PositionDelta += t.m_Position - ViewPointToScreenPixels(*measuring, previous);
    t.m_TapCount = touch.tapCount;

    // A timestamp that runs backwards adds nothing instead of a negative time.
    t.m_TimeDelta += std::max(0.0f, float(touch.timestamp) - record->lastTimestamp);
    t.m_TimeDelta = std::max(0.0f, t.m_TimeDelta);
    // Set after ApplyPhase, which needs the old value to recognise the first event of the frame.
    record->lastFrame = frame;
    record->lastTimestamp = std::max(0.0f, float(touch.timestamp));
}

void Process(std::span<const TouchHandle> changed, std::span<const TouchHandle> all)
{
    ProcessTouches(changed, all);
}
} // namespace

// Scales a point in the view to screen pixels and turns y upwards. In a 320 by 568 view on a 640
// by 1136 screen, point (80, 142) becomes (160, 852). A side that is not positive counts as 1,
// which avoids dividing by zero.
Vector2f ViewPointToScreenPixels(const TouchView& view, const Vector2f& point)
{
    const ScreenManagerIPhone& screen = GetScreenManager();
    const float width = view.width > 0.0f ? view.width : 1.0f;
    const float height = view.height > 0.0f ? view.height : 1.0f;
    return Vector2f(float(screen.GetWidth()) * (point.x / width), float(screen.GetHeight()) * (1.0f - point.y / height));
}

void ProcessTouches(std::span<const TouchHandle> changed, std::span<const TouchHandle> all)
{
    const uint32_t frame = s_FrameCounter;
    for (int i = 0; i < s_PoolCount; ++i)
    {
        TouchRecord& record = s_Pool[i];
        // A finished touch keeps its slot until the frame it ended in has been published; it is
        // freed here by the first event of a later frame.
        if (record.lastFrame < frame && (record.platformTouch == nullptr || IsFinished(record.touch.m_Phase)))
            record.platformTouch.reset();
    }
    RecomputePoolCount();

    for (const TouchHandle& touch : changed)
    {
        if (touch != nullptr)
            ProcessOne(touch, frame);
    }

    for (int i = 0; i < s_PoolCount; ++i)
    {
        TouchRecord& record = s_Pool[i];
        if (record.platformTouch == nullptr || IsFinished(record.touch.m_Phase) || IsFinished(record.pendingPhase))
            continue;
        // The list has to name every touch still down. Without this check a touch whose end never
        // arrived would hold its slot and turn stationary frame after frame.
        if (std::find(all.begin(), all.end(), record.platformTouch) == all.end())
        {
            record.touch.m_Phase = kTouchCanceled;
            ErrorString("Stale touch detected!");
        }
    }
}

// The four Send functions do the same work: the phase is read from each platform touch, not from
// which function was called.
void SendTouchesBegan(std::span<const TouchHandle> touches, std::span<const TouchHandle> allTouches)
{
    Process(touches, allTouches);
}

void SendTouchesEnded(std::span<const TouchHandle> touches, std::span<const TouchHandle> allTouches)
{
    Process(touches, allTouches);
}

void SendTouchesCancelled(std::span<const TouchHandle> touches, std::span<const TouchHandle> allTouches)
{
    Process(touches, allTouches);
}

void SendTouchesMoved(std::span<const TouchHandle> touches, std::span<const TouchHandle> allTouches)
{
    Process(touches, allTouches);
}

void UpdateTouches()
{
    const uint32_t frame = s_FrameCounter;
    for (int i = 0; i < s_PoolCount; ++i)
    {
        TouchRecord& record = s_Pool[i];
        // Delivers an end that was held back: a tap begun and ended in frame 5 reads as Began in 5
        // and as finished in 6. This loop has to precede the next one, which would mark the record
        // stationary and up to date, delaying the end again.
        if (record.lastFrame < frame && record.platformTouch != nullptr && !IsFinished(record.touch.m_Phase) &&
            IsFinished(record.pendingPhase))
        {
            record.touch.m_Phase = record.pendingPhase;
            record.pendingPhase = 0;
            record.touch.m_PositionDelta = Vector2f(0.0f, 0.0f);
            record.lastFrame = frame;
        }
    }
    for (int i = 0; i < s_PoolCount; ++i)
    {
        TouchRecord& record = s_Pool[i];
        if (record.lastFrame < frame && record.platformTouch != nullptr && !IsFinished(record.touch.m_Phase))
        {
            record.touch.m_Phase = kTouchStationary;
            record.touch.m_PositionDelta = Vector2f(0.0f, 0.0f);
            record.lastFrame = frame;
        }
    }
    s_SnapshotCount = s_PoolCount;
    for (int i = 0; i < s_PoolCount; ++i)
        s_Snapshot[i] = s_Pool[i];
    // Advanced before the emulation runs, since CountedInFrame expects the snapshot's records to
    // be exactly one frame behind the counter.
    ++s_FrameCounter;

    EmulateMouseFromTouches();
    PollGameControllers();
}

void ResetTouchPool()
{
    s_PoolCount = 0;
    s_SnapshotCount = 0;
    for (int i = 0; i < kMaxTouchCount; ++i)
    {
        TouchRecord& record = s_Pool[i];
        // The only place finger ids are assigned; taking or freeing a slot leaves them alone.
        record.touch.m_FingerId = i;
        record.platformTouch.reset();
        record.lastFrame = 0;
        record.lastTimestamp = 0.0f;
        record.touch.m_Phase = kTouchCanceled;
        record.pendingPhase = 0;
    }
}

void InitTouches()
{
    // Starts at 1 so that reset records, with lastFrame 0, count as older than the first frame.
    s_FrameCounter = 1;
    ResetTouchPool();
    ClearAccelerationSamples();
}

void CleanupInput()
{
    ResetTouchPool();
    ClearAccelerationSamples();
    StopOrientationNotifications();
}

void StopOrientationNotifications()
{
    // No device here generates orientation notifications: none to end.
}

uint32_t GetTouchFrameCounter()
{
    return s_FrameCounter;
}

namespace
{
// Leaves out finished records that still sit in the pool from an earlier frame because no event
// has come to free them.
bool CountedInFrame(const TouchRecord& record)
{
    return record.platformTouch != nullptr && record.lastFrame + 1 == s_FrameCounter;
}
} // namespace

int GetFrameTouchCount()
{
    int count = 0;
    for (int i = 0; i < s_SnapshotCount; ++i)
        count += CountedInFrame(s_Snapshot[i]) ? 1 : 0;
    return count;
}

// The index runs over this frame's touches and skips gaps, so it is not a finger id. On failure
// outTouch is left unchanged.
bool GetFrameTouch(int index, Touch& outTouch)
{
    int seen = 0;
    for (int i = 0; i < s_SnapshotCount; ++i)
    {
        if (!CountedInFrame(s_Snapshot[i]))
            continue;
        if (seen++ == index)
        {
            outTouch = s_Snapshot[i].touch;
            return true;
        }
    }
    return false;
}

// Unlike GetFrameTouchCount this leaves out finished touches: with one finger held and one just
// lifted, the frame count is 2 and this answers 1.
int GetActiveTouchCount()
{
    int count = 0;
    for (int i = 0; i < s_SnapshotCount; ++i)
    {
        const TouchRecord& record = s_Snapshot[i];
        count += record.platformTouch != nullptr && !IsFinished(record.touch.m_Phase) ? 1 : 0;
    }
    return count;
}

// Reads the live pool, not the snapshot. An index out of range is clamped, so -1 gives slot 0.
const TouchRecord& GetPoolTouchRecord(int index)
{
    return s_Pool[std::clamp(index, 0, kMaxTouchCount - 1)];
}

void SetTouchGameView(std::shared_ptr<const TouchView> gameView)
{
    s_GameView = std::move(gameView);
}

const std::shared_ptr<const TouchView>& GetTouchGameView()
{
    return s_GameView;
}

bool GetMultipleTouchEnabled()
{
    return s_MultipleTouchEnabled;
}

void SetMultipleTouchEnabled(bool enabled)
{
    s_MultipleTouchEnabled = enabled;
}

void SetViewTouchPolicy(const std::shared_ptr<const TouchView>& view, int policy)
{
    // Removing the old entry first keeps a view in at most one list and prevents duplicates. A
    // policy other than the two below leaves the view with the default handling.
    ClearViewTouchPolicy(view.get());
    if (policy == kViewTouchIgnore)
        s_IgnoredViews.push_back(view);
    else if (policy == kViewTouchGameViewCoordinates)
        s_GameViewCoordinateViews.push_back(view);
}

void ClearViewTouchPolicy(const TouchView* view)
{
    Remove(s_IgnoredViews, view);
    Remove(s_GameViewCoordinateViews, view);
}
