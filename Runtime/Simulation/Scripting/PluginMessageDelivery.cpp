#include "Runtime/Simulation/Scripting/PluginMessageDelivery.h"

#include <vector>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Misc/PluginMessageQueue.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"

void DeliverPluginSendMessages()
{
    // A snapshot, delivered with the queue unlocked: a receiver that queues a
    // message per call would otherwise keep the pass going for ever, and
    // plug-in threads would wait on the lock while scripts run.
    std::vector<PluginMessage> messages;
    TakePluginMessages(messages);
    for (const PluginMessage& message : messages)
    {
        Transform* transform = Transform::FindTransformWithPath(message.m_ObjectName.c_str());
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
        {
            PrintConsole("SendMessage: object %s not found!\n", message.m_ObjectName.c_str());
            continue;
        }
        ScriptingStringPtr argument = ScriptingStringNewLen(message.m_Argument.c_str(), message.m_Argument.size());
        if (!SendScriptingMessage(*gameObject, message.m_MethodName.c_str(), argument, 0))
            PrintConsole("SendMessage: object %s does not have receiver for function %s!\n", message.m_ObjectName.c_str(),
                         message.m_MethodName.c_str());
    }
}
