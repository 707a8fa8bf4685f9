/*
 * Shows debug text on screen through one script component, created on demand in play mode.
 * AddLine, also used by Log, stores text in a shared static list, and OnGUI draws whatever
 * OverlayText picks: that list, or the path of the hovered object while raycast debugging is on.
 * The component is remembered by instance ID, which CreateInstance sets and OnDestroy or Reset
 * sets back to zero.
 */
#include "kits/ui/WexelDebug.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/ui/UIBehaviour.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/gui/GUILayout.h"

namespace UI
{
bool WexelDebug::mRayDebug = false;
std::vector<std::string> WexelDebug::mLines;
int32_t WexelDebug::mInstance = 0;

void WexelDebug::set_debugRaycast(bool value)
{
    // Outside play mode the call is ignored in both directions, so the flag keeps its earlier
    // value.
    if (!UIBehaviour::isPlaying())
        return;
    mRayDebug = value;
    if (value)
        CreateInstance();
}

namespace
{
// The kit's script classes live in the first-pass assembly, as stored
// scripts name it.
const ScriptBehaviourRegistration<WexelDebug> s_WexelDebugScript("KitScripts.dll", "", "WexelDebug", [](auto&) {});
const VelkoEngine::ClassAttributes<WexelDebug> s_WexelDebugScriptAttributes{VelkoEngine::ComponentMenu("Wexel/Internal/Debug")};

::TrellisBehaviour* WexelDebugComponent(int32_t instanceID)
{
    // Zero means no instance; the cast also gives null when the ID resolves to an object of
    // another type.
    return instanceID != 0 ? dynamic_cast<::TrellisBehaviour*>(::Object::IDToPointer(instanceID)) : nullptr;
}
} // namespace

void WexelDebug::CreateInstance()
{
    if (WexelDebugComponent(mInstance) != nullptr)
        return;
    VelkoEngine::GameObject* holder = VelkoEngine::GameObject::New(Trellis::NewString("_Wexel Debug"));
    auto* made = static_cast<WexelDebug*>(holder->AddComponent(Trellis::GetSystemType(Trellis::ClassOf<WexelDebug>())));
    // It lives until the application ends.
    VelkoEngine::Object::DontDestroyOnLoad(holder);
    auto* native = made != nullptr ? static_cast<::Object*>(ScriptingObjectGetCachedPtr(made)) : nullptr;
    // If the component could not be added the ID stays 0, so the next CreateInstance tries again.
    mInstance = native != nullptr ? native->GetInstanceID() : 0;
}

GameObject* WexelDebug::instanceObject()
{
    ::TrellisBehaviour* component = WexelDebugComponent(mInstance);
    return component != nullptr ? component->GetGameObjectPtr() : nullptr;
}

void WexelDebug::OnGUI()
{
    for (const std::string& line : OverlayText(UICamera::hoveredObject))
        VelkoEngine::GUILayout::Label(Trellis::NewString(line.c_str()));
}

void WexelDebug::OnDestroy()
{
    auto* native = static_cast<::Object*>(ScriptingObjectGetCachedPtr(this));
    // Destroying another copy of the component leaves the recorded instance in place.
    if (native != nullptr && native->GetInstanceID() == mInstance)
        mInstance = 0;
}

void WexelDebug::AddLine(const std::string& text)
{
    if (!UIBehaviour::isPlaying())
    {
        UIKitLog(text);
        return;
    }
    // The check runs before the push, so the list levels off at kMaxLines + 1 entries, losing its
    // oldest each time.
    if (int(mLines.size()) > kMaxLines)
        mLines.erase(mLines.begin());
    mLines.push_back(text);
    CreateInstance();
}

void WexelDebug::Log(const std::vector<std::string>& parts)
{
    std::string text;
    // The parts "a", "b" become the single line "a, b".
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : ", ") + parts[i];
    AddLine(text);
}

// Draws a flat rectangle at the centre's z: centre (0, 0, 5) with extents (2, 1, 3) spans (-2, -1)
// to (2, 1) at z 5.
void WexelDebug::DrawBounds(const Bounds& b)
{
    const Vector3 c = b.center();
    const Vector3 min = c - b.extents();
    const Vector3 max = c + b.extents();
    const Color red(1, 0, 0, 1);
    using VelkoEngine::Debug;
    Debug::DrawLine(Vector3(min.x, min.y, c.z), Vector3(max.x, min.y, c.z), red);
    Debug::DrawLine(Vector3(min.x, min.y, c.z), Vector3(min.x, max.y, c.z), red);
    Debug::DrawLine(Vector3(max.x, min.y, c.z), Vector3(max.x, max.y, c.z), red);
    Debug::DrawLine(Vector3(min.x, max.y, c.z), Vector3(max.x, max.y, c.z), red);
}

std::vector<std::string> WexelDebug::OverlayText(const GameObject* hovered)
{
    // Stored lines take precedence, so the last hit stays hidden until Reset empties the list.
    if (!mLines.empty())
        return mLines;
    if (mRayDebug && hovered != nullptr && UIBehaviour::isPlaying())
    {
        std::string path = WexelTools::GetHierarchy(hovered);
        std::string clean;
        for (char ch : path)
            if (ch != '"')
                clean += ch;
        return {"Last Hit: " + clean};
    }
    return {};
}

void WexelDebug::Reset()
{
    mLines.clear();
    mRayDebug = false;
    // The object is found through mInstance, so this must come before the ID is cleared.
    if (GameObject* go = instanceObject())
        UIBehaviour::DestroyHierarchy(*go);
    mInstance = 0;
}
} // namespace UI
