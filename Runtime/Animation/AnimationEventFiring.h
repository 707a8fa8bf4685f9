#pragma once

#include <functional>
#include <vector>

#include "Runtime/Animation/AnimationEvent.h"

class Component;

// Calls the event's method on every script component of the component's
// game object; false (nothing called) when that game object is inactive.
// `stateSender` is the legacy state that plays the clip, or null; the
// animator's state and clip records are its own (null here otherwise).
bool FireAnimationEvent(AnimationEvent& event, Component& component, Object* stateSender, const void* stateInfo, const void* clipInfo);

// The events a time window crosses, in the order they fire: forward or in
// reverse, wrapped past the clip's end or start when from and to say so.
void ForEachEventInWindow(std::vector<AnimationEvent>& events, bool includeFrom, bool reverse, float from, float to,
                          const std::function<void(AnimationEvent&)>& fire);
