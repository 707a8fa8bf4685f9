#pragma once

#include <functional>
#include <vector>

#include "Runtime/Simulation/Animation/AnimationEvent.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

class Component;
class AnimationState;
class TrellisBehaviour;
class ScriptingInvocation;

// The current state of an animator layer as scripts see it; hashes are the
// CRC-32 of the names.
struct AnimatorStateRecord
{
    int32_t name = 0;
    int32_t path = 0;
    int32_t fullPath = 0;
    float normalizedTime = 0.0f;
    float length = 0.0f;
    int32_t tag = 0;
    int32_t loop = 0;
};

// What an animation event of an animator's clip carries about the clip.
struct AnimatorClipRecord
{
    int32_t clipInstanceID = 0;
    float weight = 0.0f;
};

// Where an event came from, as the script's event record says it.
enum AnimationEventSource
{
    kAnimationEventNoSource = 0,
    kAnimationEventLegacy = 1,
    kAnimationEventAnimator = 2,
};

// The fields of the script's AnimationEvent after its object header, in its
// order and widths: a method taking an AnimationEvent gets a new script
// object with this record copied in whole.
struct AnimationEventScriptRecord
{
    float time = 0.0f;
    ScriptingStringPtr functionName = nullptr;
    ScriptingStringPtr stringParameter = nullptr;
    ScriptingObjectPtr objectReferenceParameter = nullptr;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;
    int32_t source = kAnimationEventNoSource;
    ScriptingObjectPtr stateSender = nullptr;
    AnimatorStateRecord animatorStateInfo;
    AnimatorClipRecord animatorClipInfo;
};

// Calls the event's method on every script component of the component's
// game object; false (nothing called) when that game object is inactive.
// `legacyState` is the legacy state that plays the clip, or null; the
// animator's state and clip records are its own (null otherwise).
bool FireAnimationEvent(AnimationEvent& event, Component& component, AnimationState* legacyState, const AnimatorStateRecord* stateInfo,
                        const AnimatorClipRecord* clipInfo);

// Aims the invocation at the behaviour's script object; an exception is
// logged against the behaviour.
void AimAtBehaviour(ScriptingInvocation& invocation, TrellisBehaviour& behaviour);

// A new script tracked reference to the legacy state (null when the script
// classes have no AnimationState).
ScriptingObjectPtr NewScriptAnimationState(AnimationState& state);

// The events a time window crosses, in the order they fire: forward or in
// reverse, wrapped past the clip's end or start when from and to say so.
void ForEachEventInWindow(std::vector<AnimationEvent>& events, bool includeFrom, bool reverse, float from, float to,
                          const std::function<void(AnimationEvent&)>& fire);
