/*
 * Delivers animation events to script methods and picks the events that a time window crosses.
 * FireAnimationEvent looks up the event's function on the script behaviours of a game object,
 * turns the event into the one argument the method takes, if any, and invokes it.
 * ForEachEventInWindow calls no script itself: it hands the chosen events to a callback in play
 * order.
 */
#include "Runtime/Simulation/Animation/AnimationEventFiring.h"

#include <cstring>
#include <string>

#include "Platform/Trellis/TrellisClass.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"

namespace
{
ScriptingClassPtr EngineScriptClass(const char* name)
{
    return FindScriptingClass(kEngineImageName, "VelkoEngine", name);
}

// Where the event came from and what it carries, for a method that takes the
// whole event.
struct EventSender
{
    AnimationState* legacyState;
    const AnimatorStateRecord* stateInfo;
    const AnimatorClipRecord* clipInfo;
};

ScriptingObjectPtr NewScriptAnimationEvent(ScriptingClassPtr klass, const AnimationEvent& event, const EventSender& sender)
{
    // With no sender at all, the record's defaults stay: no source, a null state and zeroed
    // animator fields.
    AnimationEventScriptRecord record;
    record.time = event.time;
    record.functionName = ScriptingStringNew(event.functionName.c_str());
    record.stringParameter = ScriptingStringNew(event.data.c_str());
    record.objectReferenceParameter = ScriptingWrapperFor(event.objectReferenceParameter.Get());
    record.floatParameter = event.floatParameter;
    record.intParameter = event.intParameter;
    record.messageOptions = event.messageOptions;
    // The legacy state wins: when it is given, the animator records are not looked at. Either
    // animator record alone marks the event as the animator's.
    if (sender.legacyState != nullptr)
    {
        record.source = kAnimationEventLegacy;
        record.stateSender = NewScriptAnimationState(*sender.legacyState);
    }
    else if (sender.stateInfo != nullptr || sender.clipInfo != nullptr)
    {
        record.source = kAnimationEventAnimator;
        if (sender.stateInfo != nullptr)
            record.animatorStateInfo = *sender.stateInfo;
        if (sender.clipInfo != nullptr)
            record.animatorClipInfo = *sender.clipInfo;
    }
    ScriptingObjectPtr object = ScriptingObjectNew(klass);
    // This overwrites sizeof(record) bytes after the header, so klass must be the script's
    // AnimationEvent class, which AddEventArgument checks before it calls here. A field added on
    // one side only would shift those after it.
    std::memcpy(reinterpret_cast<char*>(object) + sizeof(Trellis::ScriptObject), &record, sizeof(record));
    return object;
}

// Adds the event's argument in the form of the method's one parameter;
// false when no argument form fits.
bool AddEventArgument(ScriptingInvocation& invocation, ScriptingTypePtr parameter, AnimationEvent& event, const EventSender& sender)
{
    // Primitive type codes are tested before classes; klass stays in scope for the branches after
    // the one that declares it. An enum parameter is given the address of the event's int.
    ScriptingArguments& arguments = invocation.Arguments();
    const int code = ScriptingTypeGetTypeCode(parameter);
    if (code == Trellis::kTypeR4)
        arguments.AddFloat(event.floatParameter);
    else if (code == Trellis::kTypeI4)
        arguments.AddInt(event.intParameter);
    else if (code == Trellis::kTypeString)
        arguments.AddStringFromCoreString(event.data);
    else if (ScriptingClassPtr klass = ScriptingClassFromType(parameter);
             klass != nullptr && GetCommonScriptingClasses().engineObject != nullptr &&
             ScriptingClassIsSubclassOf(klass, GetCommonScriptingClasses().engineObject))
        arguments.AddObject(ScriptingWrapperFor(event.objectReferenceParameter.Get()));
    else if (klass != nullptr && ScriptingClassIsEnum(klass))
        arguments.AddStruct(&event.intParameter);
    else if (klass != nullptr && klass == EngineScriptClass("AnimationEvent"))
        arguments.AddObject(NewScriptAnimationEvent(klass, event, sender));
    else
        return false;
    return true;
}
} // namespace

ScriptingObjectPtr NewScriptAnimationState(AnimationState& state)
{
    const ScriptingClassPtr stateClass = EngineScriptClass("AnimationState");
    if (stateClass == nullptr)
        return nullptr;
    // A tracked reference: the state's address right after the header.
    ScriptingObjectPtr object = ScriptingObjectNew(stateClass);
    // The address is copied, not the state's contents, so the script object refers to the live
    // state.
    AnimationState* address = &state;
    std::memcpy(reinterpret_cast<char*>(object) + sizeof(Trellis::ScriptObject), &address, sizeof(address));
    return object;
}

void AimAtBehaviour(ScriptingInvocation& invocation, TrellisBehaviour& behaviour)
{
    invocation.object = behaviour.GetInstance();
    invocation.logContext = behaviour.GetInstanceID();
    invocation.logException = true;
}

bool FireAnimationEvent(AnimationEvent& event, Component& component, AnimationState* legacyState, const AnimatorStateRecord* stateInfo,
                        const AnimatorClipRecord* clipInfo)
{
    const EventSender sender{legacyState, stateInfo, clipInfo};
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    // The component count is read again on each pass, because a handler can add components while
    // the loop runs.
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* target = gameObject->GetComponentPtrAtIndex(i);
        TrellisBehaviour* behaviour = dynamic_cast<TrellisBehaviour*>(target);
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        ScriptingMethodPtr method = behaviour->FindMethod(event.functionName.c_str());
        if (method == nullptr)
            continue;
        ScriptingInvocation invocation(method);
        AimAtBehaviour(invocation, *behaviour);
        const int parameters = ScriptingMethodGetParamCount(method);
        // The condition also does the work: for a one-parameter method, AddEventArgument either
        // fills the invocation or refuses the type. A refusal skips this behaviour alone.
        if (parameters > 1 || (parameters == 1 && !AddEventArgument(invocation, ScriptingMethodGetParamType(method, 0), event, sender)))
        {
            const std::string message = "Failed to call AnimationEvent " + event.functionName + " of class " + behaviour->GetScriptClassName() +
                                        ".\nThe function must have either 0 or 1 parameters and the parameter can only be: string, float, int, "
                                        "enum, Object and AnimationEvent.";
            ErrorStringObject(message.c_str(), behaviour->GetInstanceID());
            continue;
        }
        // The firing state and component are read again after the call (and
        // after the first step of a coroutine it starts): a handler destroys
        // objects through the deferred path only.
        const bool disabled = GetDisableImmediateDestruction();
        // The earlier value is put back afterwards, not plain false, so a nested event leaves the
        // outer call's setting in place.
        SetDisableImmediateDestruction(true);
        ScriptingExceptionPtr exception = nullptr;
        ScriptingObjectPtr result = invocation.Invoke(&exception);
        if (exception == nullptr && result != nullptr)
            behaviour->StartCoroutineIfEnumerator(method, result);
        SetDisableImmediateDestruction(disabled);
    }
    // True says only that the game object was active; it is returned even when no behaviour has
    // the method.
    return true;
}

void ForEachEventInWindow(std::vector<AnimationEvent>& events, bool includeFrom, bool reverse, float from, float to,
                          const std::function<void(AnimationEvent&)>& fire)
{
    const size_t count = events.size();
    // Equal ends are an empty window, even with includeFrom. The events must be sorted by rising
    // time, since the walks fire in index order and may stop early.
    if (from == to || count == 0)
        return;
    if (!reverse && from < to)
    {
        for (size_t i = 0; i < count; ++i)
        {
            const float t = events[i].time;
            if (t > to)
                break;
            // A window from 0.2 to 0.5 fires an event at 0.5 but, without includeFrom, not one at
            // 0.2, so adjoining windows do not fire their shared end twice.
            if (includeFrom ? t >= from : t > from)
                fire(events[i]);
        }
    }
    else if (!reverse)
    {
        // Play ran past the end: from 0.9 to 0.1, an event at 0.95 fires in the first pass and one
        // at 0.05 in the second.
        for (size_t i = 0; i < count; ++i)
            if (events[i].time > from)
                fire(events[i]);
        for (size_t i = 0; i < count; ++i)
            if (events[i].time < to)
                fire(events[i]);
    }
    else if (to < from)
    {
        // The index is tested before it is decremented, so the unsigned counter ends the loop at 0
        // without a wrapped index reaching the body.
        for (size_t i = count; i-- > 0;)
        {
            const float t = events[i].time;
            if (t >= to && (includeFrom ? t <= from : t < from))
                fire(events[i]);
            if (t <= to)
                break;
        }
    }
    else
    {
        for (size_t i = count; i-- > 0;)
            if (events[i].time < from)
                fire(events[i]);
        for (size_t i = count; i-- > 0;)
            if (events[i].time > to)
                fire(events[i]);
    }
}
