#pragma once

#include <map>
#include <memory>

#include "Runtime/Objects/Input/TouchInput.h"

// Turns a back-end's finger events into platform touch objects handed to the
// game view's touch handlers: one object per finger for the life of its
// touch, every finger still down listed with each event. Coordinates are in
// the view's points, origin at the top left.
class TouchTracker
{
public:
    explicit TouchTracker(std::shared_ptr<const TouchView> view) : m_View(std::move(view)) {}

    void Began(int finger, float x, float y, double time, int tapCount = 1);
    void Moved(int finger, float x, float y, double time);
    // Ended or cancelled.
    void Finished(int finger, int phase, double time);
    bool IsDown(int finger) const { return m_Down.count(finger) != 0; }
    int DownCount() const { return int(m_Down.size()); }

private:
    void Send(const TouchHandle& touch);

    std::shared_ptr<const TouchView> m_View;
    std::map<int, TouchHandle> m_Down;
};
