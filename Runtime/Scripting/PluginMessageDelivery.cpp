#include "Runtime/Scripting/PluginMessageDelivery.h"

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/PluginMessageQueue.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"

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
