/*
 * Delivers animation events to scripts. ForEachEventInWindow picks the events that playback
 * crossed between two clip times and hands them to a callback; FireAnimationEvent takes one event
 * and invokes the method it names on a game object's script components, with AddEventArgument
 * choosing the event field that becomes the argument. The window search relies on events sorted by
 * ascending time.
 */
#include "Runtime/Animation/AnimationEventFiring.h"

#include <string>

#include "Platform/Trellis/TrellisClass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/TrellisBehaviour.h"

namespace
{
// Adds the event's argument in the form of the method's one parameter;
// false when no argument form fits.
bool AddEventArgument(ScriptingInvocation& invocation, ScriptingTypePtr parameter, AnimationEvent& event)
{
    ScriptingArguments& arguments = invocation.Arguments();
    const int code = ScriptingTypeGetTypeCode(parameter);
    // The type code decides first; object references and enums are told apart by class, with klass
    // still in scope for the enum branch. An enum is passed by the address of the event's
    // intParameter, so the event must stay alive until the call is made.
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
    else
        return false;
    return true;
}
} // namespace

bool FireAnimationEvent(AnimationEvent& event, Component& component, Object*, const void*, const void*)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return false;
    // The count is read anew on each pass, as a called script may add or remove components.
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
        invocation.object = behaviour->GetInstance();
        invocation.logContext = behaviour->GetInstanceID();
        invocation.logException = true;
        const int parameters = ScriptingMethodGetParamCount(method);
        // An argument is added just for a single parameter; two or more fail at once. A mismatch
        // is logged against this behaviour and the loop goes on to the next component.
        if (parameters > 1 || (parameters == 1 && !AddEventArgument(invocation, ScriptingMethodGetParamType(method, 0), event)))
        {
            const std::string message = "Failed to call AnimationEvent " + event.functionName + " of class " + behaviour->GetScriptClassName() +
                                        ".\nThe function must have either 0 or 1 parameters and the parameter can only be: string, float, int, "
                                        "enum, Object and AnimationEvent.";
            ErrorStringObject(message.c_str(), behaviour->GetInstanceID());
            continue;
        }
        ScriptingExceptionPtr exception = nullptr;
        ScriptingObjectPtr result = invocation.Invoke(&exception);
        if (exception == nullptr && result != nullptr)
            behaviour->StartCoroutineIfEnumerator(method, result);
    }
    // True says the game object was active, even if no script had the method.
    return true;
}

void ForEachEventInWindow(std::vector<AnimationEvent>& events, bool includeFrom, bool reverse, float from, float to,
                          const std::function<void(AnimationEvent&)>& fire)
{
    // The count is taken once and fire gets references into the vector, so the callback must not
    // add or remove events.
    const size_t count = events.size();
    if (from == to || count == 0)
        return;
    if (!reverse && from < to)
    {
        // With events at 0.1, 0.5 and 0.9, a window from 0.1 to 0.5 fires 0.5, preceded by 0.1 if
        // includeFrom is set.
        for (size_t i = 0; i < count; ++i)
        {
            const float t = events[i].time;
            if (t > to)
                break;
            if (includeFrom ? t >= from : t > from)
                fire(events[i]);
        }
    }
    else if (!reverse)
    {
        // Wrapped past the end: from 0.8 to 0.2 fires 0.9 first, then 0.1.
        for (size_t i = 0; i < count; ++i)
            if (events[i].time > from)
                fire(events[i]);
        for (size_t i = 0; i < count; ++i)
            if (events[i].time < to)
                fire(events[i]);
    }
    else if (to < from)
    {
        // Testing before the decrement lets the body see the unsigned index run from count - 1
        // down to 0.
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
        // Wrapped past the start: from 0.2 to 0.8 in reverse fires 0.1 first, then 0.9.
        for (size_t i = count; i-- > 0;)
            if (events[i].time < from)
                fire(events[i]);
        for (size_t i = count; i-- > 0;)
            if (events[i].time > to)
                fire(events[i]);
    }
}
