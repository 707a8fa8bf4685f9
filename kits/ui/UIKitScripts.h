#pragma once

#include <memory>

#include "Runtime/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Resources/Resources.h"
#include "scripting-api/Text/Text.h"

class GameObject;

// The UI kit's script components: what a scene holds of the kit.
namespace UI
{
class UIAtlas;
class UIFont;

// Links the kit's script classes into a program (the module calls it).
void RegisterUIKitScripts();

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

// The demonstration screen, built when it wakes from the content's atlas
// (its material and sprite list), bitmap font, dynamic font and
// localization table: a window with a title strip, a progress bar, a
// radial clock, a note in markup, and a list scrolled inside a soft-clipped
// panel, the texts in `language`.
struct UIDemoScreen : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Material* atlasMaterial = nullptr;
    VelkoEngine::TextAsset* atlasSprites = nullptr;
    VelkoEngine::TextAsset* bitmapFont = nullptr;
    VelkoEngine::Font* font = nullptr;
    VelkoEngine::TextAsset* localization = nullptr;
    Trellis::ScriptString* language = nullptr;

    void Awake();
    void OnDestroy();

    std::unique_ptr<UIAtlas> m_Atlas;
    std::unique_ptr<UIFont> m_Glyphs;
    GameObject* m_Root = nullptr;
    int32_t m_RootID = 0;
};
} // namespace UI
