#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "Core/Math/Vector2.h"

// Touches: the platform hands the game view its touch objects any number of
// times between frames; a fixed pool of 128 records folds them into one record
// per finger, and once per frame the pool is frozen into the snapshot that
// scripts and the emulated mouse read. Main thread only; no allocation per
// touch or per frame.

// Script values; the platform's phases use the same numbers.
enum TouchPhase
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

// A view touches are measured in: its frame in the window's points, origin at
// the top left.
struct TouchView
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// One platform touch: the same object for the life of a finger, updated by
// the back-end with every event. Locations are in the window's points.
struct PlatformTouch
{
    std::shared_ptr<const TouchView> view;
    Vector2f location;
    Vector2f previousLocation;
    int phase = kTouchBegan;
    int tapCount = 1;
    double timestamp = 0.0;

    Vector2f LocationIn(const TouchView& in) const { return Vector2f(location.x - in.x, location.y - in.y); }
    Vector2f PreviousLocationIn(const TouchView& in) const { return Vector2f(previousLocation.x - in.x, previousLocation.y - in.y); }
};
typedef std::shared_ptr<PlatformTouch> TouchHandle;

// The script Touch value: 40 bytes, in this order.
#pragma pack(push, 4)
struct Touch
{
    int32_t m_FingerId;
    Vector2f m_Position;
    Vector2f m_RawPosition;
    Vector2f m_PositionDelta;
    float m_TimeDelta;
    int32_t m_TapCount;
    int32_t m_Phase;
};
#pragma pack(pop)
static_assert(sizeof(Touch) == 40, "the script Touch layout");

struct TouchRecord
{
    Touch touch;
    TouchHandle platformTouch;
    uint32_t lastFrame;
    float lastTimestamp;
    int32_t pendingPhase;
};

enum
{
    kMaxTouchCount = 128
};

// The four handlers of the game view; each processes the changed touches
// against all touches of the event.
void SendTouchesBegan(std::span<const TouchHandle> touches, std::span<const TouchHandle> allTouches);
void SendTouchesEnded(std::span<const TouchHandle> touches, std::span<const TouchHandle> allTouches);
void SendTouchesCancelled(std::span<const TouchHandle> touches, std::span<const TouchHandle> allTouches);
void SendTouchesMoved(std::span<const TouchHandle> touches, std::span<const TouchHandle> allTouches);
void ProcessTouches(std::span<const TouchHandle> changed, std::span<const TouchHandle> all);

// Once per frame before the player loop: pending ends, stationary marking,
// snapshot, next touch frame, then the emulated mouse and the controllers.
void UpdateTouches();
// Graphics start: frame counter 1, the pool reset, acceleration cleared.
void InitTouches();
void ResetTouchPool();
// Player shutdown: the touch pool, the acceleration samples and the
// device's orientation notifications.
void CleanupInput();
// Ends the device's orientation notifications while it generates them. A
// desktop has no orientation sensor: nothing starts them, and the window's
// shape gives the content orientation.
void StopOrientationNotifications();

uint32_t GetTouchFrameCounter();
// Snapshot records updated during the frame the last UpdateTouches closed.
int GetFrameTouchCount();
bool GetFrameTouch(int index, Touch& outTouch);
// Snapshot records holding a touch that neither ended nor was cancelled.
int GetActiveTouchCount();
// The pool as it stands (tests and diagnostics).
const TouchRecord& GetPoolTouchRecord(int index);

// The game view: touches of views with the GameViewCoordinates policy are
// measured in it; its size converts points to screen pixels.
void SetTouchGameView(std::shared_ptr<const TouchView> gameView);
const std::shared_ptr<const TouchView>& GetTouchGameView();
bool GetMultipleTouchEnabled();
void SetMultipleTouchEnabled(bool enabled);

enum ViewTouchPolicy
{
    kViewTouchIgnore = 0,
    kViewTouchGameViewCoordinates = 1,
};
void SetViewTouchPolicy(const std::shared_ptr<const TouchView>& view, int policy);
void ClearViewTouchPolicy(const TouchView* view);

// Points of the view (origin top left) to screen pixels (origin bottom left)
// with the screen manager's current size.
Vector2f ViewPointToScreenPixels(const TouchView& view, const Vector2f& point);
