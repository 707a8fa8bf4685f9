/*
 * Checks which animation events fire when time moves from one point to another, forward or in
 * reverse, and in which order they are visited.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Simulation/Animation/AnimationEventFiring.h"

namespace
{
std::vector<AnimationEvent> EventsAt(const std::vector<float>& times)
{
    std::vector<AnimationEvent> events;
    for (float time : times)
    {
        events.emplace_back();
        events.back().time = time;
    }
    return events;
}
} // namespace

TEST(EventWindow, WhichEventsAWindowFiresAndInWhatOrder)
{
    struct Case
    {
        const char* what;
        std::vector<float> events;
        bool includeFrom, reverse;
        float from, to;
        std::vector<float> fired;
    };
    // The end of an unwrapped window fires, so 0 to 0.5 includes 0.5. A window wraps when its
    // bounds run against its direction: forward from 0.9 to 0.1 fires 0.95, then 0.05, while
    // events exactly at 0.9 and 0.1 stay out even with includeFrom set.
    const Case cases[] = {
        {"an empty window", {0.5f}, true, false, 0.5f, 0.5f, {}},
        {"forward from 0 with the start", {0.0f, 0.5f, 0.7f}, true, false, 0.0f, 0.5f, {0.0f, 0.5f}},
        {"forward from 0 without the start", {0.0f, 0.5f, 0.7f}, false, false, 0.0f, 0.5f, {0.5f}},
        {"forward wrapped past the end", {0.05f, 0.1f, 0.9f, 0.95f}, true, false, 0.9f, 0.1f, {0.95f, 0.05f}},
        {"reverse with the start", {0.2f, 0.4f, 0.5f}, true, true, 0.5f, 0.2f, {0.5f, 0.4f, 0.2f}},
        {"reverse without the start", {0.2f, 0.4f, 0.5f}, false, true, 0.5f, 0.2f, {0.4f, 0.2f}},
        {"reverse wrapped past the start", {0.05f, 0.5f, 0.95f}, true, true, 0.1f, 0.9f, {0.05f, 0.95f}},
    };
    for (const Case& c : cases)
    {
        std::vector<AnimationEvent> events = EventsAt(c.events);
        std::vector<float> fired;
        ForEachEventInWindow(events, c.includeFrom, c.reverse, c.from, c.to, [&](AnimationEvent& event) { fired.push_back(event.time); });
        // Exact float comparison works because the times are copied, never computed.
        EXPECT_EQ(fired, c.fired) << c.what;
    }
}
