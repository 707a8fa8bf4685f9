#pragma once

// Platform events that arrive between frames and reach scripts at the next
// frame. A flag set twice before a frame is delivered once. Main thread only.
enum PendingAppEvent
{
    kPendingDisplayListChanged = 0,
    kPendingBannerClicked = 1,
    kPendingBannerLoaded = 2,
    kPendingInterstitialLoaded = 3,
    kPendingApplicationPaused = 5,
    kPendingApplicationResumed = 6,
    kPendingKeyboardShow = 7,
    kPendingAppEventCount = 8,
};

void SetPendingAppEvent(int event);
bool IsPendingAppEventSet(int event);
// "OnApplicationPause" with true (paused) or false (resumed) at the next frame.
void MarkApplicationPausePending(bool paused);
// The advertising events, each for the next frame.
void QueueBannerClicked();
void QueueBannerLoaded();
void QueueInterstitialLoaded();

// Once per frame from the player loop: events 0, 1, 2, 3, 5 and 6 in that
// order, each only when set, each cleared.
void DeliverPendingAppEvents();
// Before a repaint: shows a keyboard that was opened since the last frame.
void DeliverPendingKeyboardShow();

// Who receives the events. The script-method events call their class's static
// method (Display.FireDisplaysUpdated, ADBannerView.FireBannerWasClicked,
// ...); pause and resume send "OnApplicationPause" to every active game
// object. Null restores the defaults (the engine script class's static
// method, when the script API has it; the engine's message; the shell's
// keyboard).
struct PendingAppEventReceivers
{
    void (*callScriptMethod)(const char* className, const char* methodName);
    void (*sendApplicationPause)(bool paused);
    void (*showKeyboard)();
};
void SetPendingAppEventReceivers(const PendingAppEventReceivers* receivers);
