#pragma once

#include <string>
#include <vector>

#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Physics/Physics.h"

// What the story's scripts share: line arrays, the deer, the talk input.
namespace StoryScripts
{
using namespace MenuScripts;

inline size_t LineCount(StringArray* lines)
{
    return lines != nullptr ? lines->Length() : 0;
}

inline VelkoEngine::GameObject* FindTagged(const char* tag)
{
    return VelkoEngine::GameObject::FindGameObjectWithTag(Text(tag));
}

// The deer's collider's object, or null for anything else.
inline VelkoEngine::GameObject* DeerOf(Ref<VelkoEngine::Collider> other)
{
    if (!other)
        return nullptr;
    VelkoEngine::GameObject* object = other->gameObject();
    const std::string tag = ToText(object->tag());
    return tag == "Player" || tag == "invisible" ? object : nullptr;
}

// The three vertical axes the talk and advance input reads.
struct VerticalAxes
{
    float p1 = 0.0f, win = 0.0f, lin = 0.0f;
    bool AnyAbove(float limit) const { return p1 > limit || win > limit || lin > limit; }
};

inline VerticalAxes ReadVerticalAxes()
{
    return {Input::GetAxis("p1vertical"), Input::GetAxis("win-dpad-vert"), Input::GetAxis("lin-dpad-vert")};
}

inline constexpr int32_t kJoystick1Button6 = 356;

// A touch that acts: every touch of a frame inside the zone, while `latch`
// is clear, calls `act`, which tells whether it acted (and latches); with
// no finger on the screen the latch clears.
template <class Act> void TouchesInZone(bool& latch, bool (*inZone)(float, int32_t), Act act)
{
    const int32_t touches = Input::touchCount();
    if (touches < 1)
    {
        latch = false;
        return;
    }
    if (latch)
        return;
    const int32_t width = VelkoEngine::Screen::width();
    for (int32_t i = 0; i < touches; ++i)
        if (inZone(Input::GetTouch(i).position().x, width) && act())
            latch = true;
}
} // namespace StoryScripts
