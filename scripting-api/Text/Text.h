#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "scripting-api/Math/Color.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Text/TextTypes.h"

namespace TextRenderingPrivate
{
class Font;
}

// The script face of the text: GUI texts whose text and colour the HUD and
// menus change, and fonts with their glyph texture. Called on a dead object
// the members raise the null-reference error (empty message) before anything
// changes. Main thread.
namespace VelkoEngine
{
// GUIElement, the base of the GUI texts and textures, is declared with the
// rendering classes.
struct GUIText : GUIElement
{
    ScriptingStringPtr text();
    // Null sets an empty text.
    void set_text(ScriptingStringPtr value);
    Color color();
    // Each component clamped to 0..1, times 255, plus 0.5, truncated.
    void set_color(const Color& value);
};

struct Font : Object
{
    // Called after a font's glyph texture was rebuilt: first the static
    // listener, then the font's own callback.
    using TextureRebuilt = void (*)(Font* font);
    using FontTextureRebuildCallback = void (*)();
    static TextureRebuilt textureRebuilt;
    FontTextureRebuildCallback m_FontTextureRebuildCallback;

    ScriptingObjectPtr material();
    ScriptingArrayPtr fontNames();
    bool dynamic();
    void RequestCharactersInTexture(ScriptingStringPtr characters, int32_t size, FontStyle style);
    void RequestCharactersInTexture(ScriptingStringPtr characters) { RequestCharactersInTexture(characters, 0, FontStyle::Normal); }
    // False, with info unchanged, for a character the font does not have.
    bool GetCharacterInfo(char16_t ch, CharacterInfo& info, int32_t size, FontStyle style);
    void set_textureRebuildCallback(FontTextureRebuildCallback callback) { m_FontTextureRebuildCallback = callback; }
    static void InvokeTextureRebuilt_Internal(Font* font);
};

// The script side of the UI canvases: the engine calls
// SendWillRenderCanvases before canvases render.
struct Canvas : Behaviour
{
    using WillRenderCanvases = void (*)();
    static WillRenderCanvases willRenderCanvases;
    // Calls the listener when one is set.
    static void SendWillRenderCanvases();
};

void LinkTextClasses();

// Areas above the script API that follow rebuilt glyph textures: each is
// called once per rebuild, after the font's script event, in the order
// added (a second add of the same listener changes nothing).
using FontTextureRebuiltListener = void (*)(TextRenderingPrivate::Font& font);
void AddFontTextureRebuiltListener(FontTextureRebuiltListener listener);
} // namespace VelkoEngine
