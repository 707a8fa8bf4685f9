#pragma once

// What the on-screen controls' scripts share: the tracker's records, the
// screen, the GUI textures they draw with, and the name registry of each
// control family.
#include <cmath>
#include <map>
#include <memory>

#include "game/GameScripts.h"
#include "game/ScriptInstanceSlot.h"
#include "game/controls/VirtualControlRegistry.h"
#include "game/controls/VirtualControls.h"
#include "game/world/WorldScriptSupport.h"
#include "Platform/Trellis/TrellisGCAllocator.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/gui/GUI.h"

namespace VirtualControlScripts
{
using namespace WorldScripts;
using namespace VirtualControls;
using VelkoEngine::GUITexture;
using VelkoEngine::Input;
using VelkoEngine::Vector2;

// The tracker's records live for the process: controls keep pointers to
// them across a scene change, when the scene's tracker goes.
VCTouchPool& SharedTouchPool();
VCVec2 ScreenSize();

struct VCTouchController;

// What every control uses: the tracker added to an object, the refusal that
// destroys a control's object, the camera that sees an object, its own
// active flag, and two small sums (not every control file uses each).
namespace VCUtils
{
VCTouchController* AddTouchController(GameObject* go);
// Logs the error and destroys the object (the tracker's too, giving up its
// place as the scene's tracker).
void DestroyWithError(GameObject* go, const std::string& message);
VelkoEngine::Camera* GetCamera(GameObject* go);
[[maybe_unused]] inline bool GetActive(GameObject* go)
{
    return go->activeSelf();
}
[[maybe_unused]] inline void SetActive(GameObject* go, bool active)
{
    go->SetActive(active);
}
inline void ScaleRect(VelkoEngine::Rect& rect, float sx, float sy)
{
    VirtualControls::ScaleRect(rect, sx, sy);
}
[[maybe_unused]] inline void ScaleRect(VelkoEngine::Rect& rect, VCVec2 scale)
{
    ScaleRect(rect, scale.x, scale.y);
}
[[maybe_unused]] inline float GetSign(float value)
{
    return VirtualControls::GetSign(value);
}
} // namespace VCUtils
using VCUtils::DestroyWithError;

// A control's GUI texture; whether a point on the screen is on it; showing
// or hiding it.
GUITexture* TextureOf(GameObject* object);
bool TextureContains(GameObject* object, VCVec2 point);
void ShowTexture(GameObject* object, bool shown);

// A name registry of one control family; the controls are held where the
// collector sees them.
template <class T> using VCRegistry = std::map<std::string, T*, std::less<>, Trellis::gc_allocator<std::pair<const std::string, T*>>>;

template <class T> VCRegistry<T>*& RegistryOf()
{
    static VCRegistry<T>* s_Registry = nullptr;
    return s_Registry;
}

template <class T> void AddInstance(T* control, Trellis::ScriptString*& vcName)
{
    std::string name = ToText(vcName);
    if (name.empty())
        return;
    VCRegistry<T>*& registry = RegistryOf<T>();
    if (registry == nullptr)
        registry = new VCRegistry<T>();
    AddVCInstance(
        *registry, name, control, [](Ref<T> held) { return !held; },
        [](const std::string& warning) { VelkoEngine::Debug::LogWarning(Text(warning)); });
    vcName = Text(name);
}

template <class T> T* GetInstance(const char* name)
{
    VCRegistry<T>* registry = RegistryOf<T>();
    if (registry == nullptr)
        return nullptr;
    const auto found = registry->find(name);
    return found != registry->end() ? found->second : nullptr;
}

// A control's start: a tracker must be in the scene.
void EnsureTouchController(GameObject* object);

void DrawLabels(const std::vector<VCLabel>& labels);
} // namespace VirtualControlScripts
