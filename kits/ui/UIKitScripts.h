#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Resources/Resources.h"
#include "scripting-api/Text/Text.h"

class GameObject;

// The UI kit's script components: what a scene holds of the kit.
namespace UI
{
struct UIStoredButton;

// Links the kit's script classes into a program (the module calls it).
void RegisterUIKitScripts();
// What keeps each of the kit's script units in the program.
void RegisterUIKitFrameScript();
void RegisterUIDemoScreenScript();

// The assembly of the kits' script classes, as stored scripts name it.
inline constexpr const char* kUIKitAssemblyName = "KitScripts.dll";

// The kit's frame in the engine's: its components' enabling, Start, Update
// and LateUpdate run from this component's LateUpdate, once an engine frame
// however many of these a scene holds; their FixedUpdate from this one's,
// once an engine fixed step.
struct UIKitFrame : VelkoEngine::TrellisBehaviour
{
    void Awake();
    void FixedUpdate();
    void LateUpdate();
    // The engine's pause notification reaches the kit's components.
    void OnApplicationPause(bool paused);
};

// The demonstration screen's own part; its widgets come from the scene:
// the localization table loaded and `language` shown, the dynamic font
// drawn with the kit's text shader, and the language button stepping
// through the table's languages.
struct UIDemoScreen : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Font* font = nullptr;
    VelkoEngine::TextAsset* localization = nullptr;
    Trellis::ScriptString* language = nullptr;
    UIStoredButton* languageButton = nullptr;

    void Awake();
};
} // namespace UI
