#pragma once

// What the on-screen controls' scripts share: the tracker's records, the
// screen, the GUI textures they draw with, and the name registry of each
// control family.
#include <cmath>
#include <map>
#include <memory>

#include "Platform/Trellis/TrellisGCAllocator.h"
#include "game/GameScripts.h"
#include "game/ScriptInstanceSlot.h"
#include "game/controls/VirtualControlRegistry.h"
#include "game/controls/VirtualControls.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/gui/GUI.h"

namespace UI
{
class UISprite;
}

namespace VirtualControlScripts
{
using namespace WorldScripts;
using namespace VirtualControls;
using VelkoEngine::GUITexture;
using VelkoEngine::Input;
using VelkoEngine::Vector2;

// The records of the scene's tracker; without a live tracker, records that
// hold no touch.
VCTouchPool& CurrentTouchPool();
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

// A name registry of one control family (the family's class-wide
// `_instancesByVcName`, made at the first registration); the controls are
// held where the collector sees them.
template <class T> using VCRegistry = std::map<std::string, T*, std::less<>, Trellis::gc_allocator<std::pair<const std::string, T*>>>;

template <class T> void AddInstance(T* control, Trellis::ScriptString*& vcName)
{
    std::string name = ToText(vcName);
    if (name.empty())
        return;
    VCRegistry<T>*& registry = T::_instancesByVcName;
    if (registry == nullptr)
        registry = new VCRegistry<T>();
    AddVCInstance(
        *registry, name, control, [](Ref<T> held) { return !held; },
        [](const std::string& warning) { VelkoEngine::Debug::LogWarning(Text(warning)); });
    vcName = Text(name);
}

template <class T> T* GetInstance(const char* name)
{
    VCRegistry<T>* registry = T::_instancesByVcName;
    if (registry == nullptr)
        return nullptr;
    const auto found = registry->find(name);
    return found != registry->end() ? found->second : nullptr;
}

// A control's logic, made on first need over its settings and the view its
// subclass gave; null once the control is gone.
template <class Logic, class Settings, class View>
Logic* LogicOf(VelkoEngine::TrellisBehaviour* control, Settings& settings, View* view, std::unique_ptr<Logic>& logic)
{
    if (!Ref(control) || view == nullptr)
        return nullptr;
    if (logic == nullptr)
        logic = std::make_unique<Logic>(settings, *view);
    return logic.get();
}

// A control's start: the immediate-mode GUI's layout pass off, and a
// tracker in the scene.
void EnsureTouchController(VelkoEngine::TrellisBehaviour* control);

// A UI kit component that is not a script object, held by its object's
// instance id: it reads as null once the kit or the engine has destroyed
// either.
void* LiveKitComponent(int32_t objectID, const void* component);
template <class T> struct VCKitComponent
{
    int32_t objectID = 0;
    T* component = nullptr;
    T* Get() const { return static_cast<T*>(LiveKitComponent(objectID, component)); }
};
// The UI kit's sprite on an object, or else on the first of its children
// that has one; and every sprite in an object and its children.
VCKitComponent<UI::UISprite> KitSpriteOf(GameObject* object, bool orInChildren);
std::vector<VCKitComponent<UI::UISprite>> KitSpritesIn(GameObject* object);
void EnableKitSprite(const VCKitComponent<UI::UISprite>& sprite, bool enabled);
// Redraws the sprite's panel when its widgets are static.
void RefreshStaticPanel(const VCKitComponent<UI::UISprite>& sprite);

void DrawLabels(const std::vector<VCLabel>& labels);
} // namespace VirtualControlScripts
