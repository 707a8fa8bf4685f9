#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "kits/sprite/components/vexoUIItem.h"

namespace VexoScripts
{
// The base of the controls that listen to one item.
struct vexoUIBaseItemControl : VelkoEngine::TrellisBehaviour
{
    vexoUIItem* uiItem = nullptr;

    VelkoEngine::GameObject* SendMessageTarget();
    void set_SendMessageTarget(VelkoEngine::GameObject* target);
    static void ChangeGameObjectActiveState(VelkoEngine::GameObject* gameObject, bool active);
    static void ChangeGameObjectActiveStateWithNullCheck(VelkoEngine::GameObject* gameObject, bool active);
    void DoSendMessage(Trellis::ScriptString* methodName, Trellis::ScriptObject* param);
    // The item exists (neither none nor destroyed).
    bool HasItem();
};
} // namespace VexoScripts
