#include "Application/Shell/TouchTracker.h"

#include "Application/Shell/KeyboardEditView.h"
#include "Application/Shell/MoviePlayback.h"

#include <vector>

void TouchTracker::Send(const TouchHandle& touch)
{
    // A movie over the game takes every touch; an ended one may cancel it.
    if (MPVideoContext* movie = GetCurrentMovieContext())
    {
        if (touch->phase == kTouchEnded && movie->GetHolderView() != nullptr)
            movie->GetHolderView()->touchesEnded();
        return;
    }
    std::vector<TouchHandle> all;
    all.reserve(m_Down.size());
    for (const auto& [finger, handle] : m_Down)
        all.push_back(handle);
    const TouchHandle changed[] = {touch};
    switch (touch->phase)
    {
    case kTouchBegan:
        SendTouchesBegan(changed, all);
        break;
    case kTouchMoved:
        SendTouchesMoved(changed, all);
        break;
    case kTouchEnded:
        SendTouchesEnded(changed, all);
        break;
    default:
        SendTouchesCancelled(changed, all);
        break;
    }
}

void TouchTracker::Began(int finger, float x, float y, double time, int tapCount)
{
    // A finger that begins again without an end first ends its old touch.
    if (IsDown(finger))
        Finished(finger, kTouchCanceled, time);
    // The keyboard's text view takes its own touches; those on its toolbar
    // go to the toolbar's view, whose touches the game ignores.
    if (HitKeyboardEditView(x, y) == kEditViewText)
        return;
    std::shared_ptr<const TouchView> toolbar = KeyboardToolbarViewAt(x, y);
    TouchHandle touch = std::make_shared<PlatformTouch>();
    touch->view = toolbar != nullptr ? toolbar : m_View;
    touch->location = touch->previousLocation = Vector2f(x, y);
    touch->phase = kTouchBegan;
    touch->tapCount = tapCount;
    touch->timestamp = time;
    m_Down[finger] = touch;
    Send(touch);
}

void TouchTracker::Moved(int finger, float x, float y, double time)
{
    auto it = m_Down.find(finger);
    if (it == m_Down.end())
        return;
    PlatformTouch& touch = *it->second;
    touch.previousLocation = touch.location;
    touch.location = Vector2f(x, y);
    touch.phase = kTouchMoved;
    touch.timestamp = time;
    Send(it->second);
}

void TouchTracker::Finished(int finger, int phase, double time)
{
    auto it = m_Down.find(finger);
    if (it == m_Down.end())
        return;
    TouchHandle touch = it->second;
    touch->previousLocation = touch->location;
    touch->phase = phase;
    touch->timestamp = time;
    Send(touch);
    m_Down.erase(it);
    // A tap on the toolbar's Done or Cancel.
    if (phase == kTouchEnded && touch->view != m_View)
        KeyboardToolbarTouchEnded(touch->location.x, touch->location.y);
}
