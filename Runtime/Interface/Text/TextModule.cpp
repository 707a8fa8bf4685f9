/*
 * Plugs text drawing into the engine: it registers the text classes, offers the text functions to
 * other areas through ITextRendering, and ties the mesh cache to level loads and device resets.
 * The entry points are the function pointers in kTextModule. InstallTextFrameSteps and CleanupText
 * mirror each other, so a callback registered in one has to be unregistered in the other.
 */
#include "Runtime/Interface/Text/TextModule.h"

#include "Core/Allocator/MemoryManager.h"
#include "Runtime/Device/Settings/GfxDeviceResetCallbacks.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Hooks/ITextRendering.h"
#include "Runtime/Device/Hooks/ModuleInterfaces.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Interface/Text/Font.h"
#include "Runtime/Interface/Text/GUIText.h"
#include "Runtime/Interface/Text/TextMesh.h"
#include "Runtime/Interface/Text/TextMeshCache.h"
#include "Runtime/Device/Textures/TexturesModule.h"

namespace
{
void RegisterTextClasses()
{
    RegisterClassCallbacks_Font();
    RegisterClassCallbacks_TextMesh();
    RegisterClassCallbacks_GUIText();
}

// The text service other areas reach through SetITextRendering: each
// operation is the text code's own.
class TextRenderingModule final : public TextRendering::ITextRendering
{
public:
    TextRenderingPrivate::TextMeshGenerator* GetTextMeshGenerator(const std::u16string& text, TextRenderingPrivate::Font* font, int anchor,
                                                                 int alignment, bool richText, bool pixelCorrect, ColorRGBA32 color,
                                                                 int fontSize, float wrapWidth, float tabSize, float lineSpacing,
                                                                 int fontStyle) override
    {
        // The namespace is needed: inside the class the plain name finds this method first and the
        // free function would not be reached. The same holds for the flush and the character count
        // below.
        return TextRenderingPrivate::GetTextMeshGenerator(text, font, anchor, alignment, richText, pixelCorrect, color, fontSize, wrapWidth,
                                                          tabSize, lineSpacing, fontStyle);
    }
    Vector2f GetCursorPosition(const TextRenderingPrivate::TextMeshGenerator& generator, const Rectf& rect, int index) override
    {
        // Both fields get a value whatever the anchor is, as GetTextOffset sets x and y in its
        // default branch too.
        Vector2f position;
        generator.GetCursorPosition(rect, index, position.x, position.y);
        return position;
    }
    int GetCursorIndexAtPosition(const TextRenderingPrivate::TextMeshGenerator& generator, const Rectf& rect, const Vector2f& point) override
    {
        return generator.GetCursorIndexAtPosition(rect, point.x, point.y);
    }
    void FlushTextMeshGenerators() override { TextRenderingPrivate::FlushTextMeshGenerators(); }
    int CountCharactersFittingWidth(TextRenderingPrivate::Font& font, const std::u16string& text, int fontSize, int fontStyle,
                                    float width) override
    {
        return TextRenderingPrivate::CountCharactersFittingWidth(font, text, fontSize, fontStyle, width);
    }
};

void InstallTextFrameSteps()
{
    // The memory label has to match the one given to DeleteWithLabel in CleanupText.
    SetITextRendering(VELKO_NEW_ALIGNED(TextRenderingModule, kMemFont, 16)());
    // A loaded level starts with no text meshes (the player loop lets the
    // unused ones go once per frame).
    GetGlobalCallbackLists().levelLoadEnd.Register(&TextRenderingPrivate::FlushTextMeshGenerators);
    // Text meshes and glyph textures belong to the device they were made on.
    GetGfxDeviceResetCallbacks().beforeReset.Register(&TextRenderingPrivate::FlushTextMeshGenerators);
    GetGfxDeviceResetCallbacks().afterReset.Register(&TextRenderingPrivate::RebuildAllDynamicFontTextures);
}

void CleanupText()
{
    // The cast gives the delete the type that was allocated. It relies on the installed service
    // still being the one from InstallTextFrameSteps.
    DeleteWithLabel(static_cast<TextRenderingModule*>(GetITextRendering()), kMemFont);
    // Cleared right after the delete, so that GetITextRendering does not hand out a dead object.
    SetITextRendering(nullptr);
    // Called directly, because the callbacks that would flush the cache are removed next.
    TextRenderingPrivate::FlushTextMeshGenerators();
    GetGlobalCallbackLists().levelLoadEnd.Unregister(&TextRenderingPrivate::FlushTextMeshGenerators);
    GetGfxDeviceResetCallbacks().beforeReset.Unregister(&TextRenderingPrivate::FlushTextMeshGenerators);
    GetGfxDeviceResetCallbacks().afterReset.Unregister(&TextRenderingPrivate::RebuildAllDynamicFontTextures);
}
} // namespace

const EngineModule* const kTextModuleNeeds[] = {&kShadersModule, &kTexturesModule};

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be local to this source. The designated initialisers have to follow the
// order in which EngineModule declares its fields.
const EngineModule kTextModule = {.name = "Text",
                                  .needs = kTextModuleNeeds,
                                  .registerClasses = &RegisterTextClasses,
                                  .installFrameSteps = &InstallTextFrameSteps,
                                  .cleanup = &CleanupText};
