#include "Runtime/Interface/Text/TextModule.h"

#include "Runtime/Device/Settings/GfxDeviceResetCallbacks.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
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

void InstallTextFrameSteps()
{
    // A loaded level starts with no text meshes (the player loop lets the
    // unused ones go once per frame).
    GetGlobalCallbackLists().levelLoadEnd.Register(&TextRenderingPrivate::FlushTextMeshGenerators);
    // Text meshes and glyph textures belong to the device they were made on.
    GetGfxDeviceResetCallbacks().beforeReset.Register(&TextRenderingPrivate::FlushTextMeshGenerators);
    GetGfxDeviceResetCallbacks().afterReset.Register(&TextRenderingPrivate::RebuildAllDynamicFontTextures);
}

void CleanupText()
{
    TextRenderingPrivate::FlushTextMeshGenerators();
    GetGlobalCallbackLists().levelLoadEnd.Unregister(&TextRenderingPrivate::FlushTextMeshGenerators);
    GetGfxDeviceResetCallbacks().beforeReset.Unregister(&TextRenderingPrivate::FlushTextMeshGenerators);
    GetGfxDeviceResetCallbacks().afterReset.Unregister(&TextRenderingPrivate::RebuildAllDynamicFontTextures);
}
} // namespace

const EngineModule* const kTextModuleNeeds[] = {&kShadersModule, &kTexturesModule};

const EngineModule kTextModule = {.name = "Text",
                                  .needs = kTextModuleNeeds,
                                  .registerClasses = &RegisterTextClasses,
                                  .installFrameSteps = &InstallTextFrameSteps,
                                  .cleanup = &CleanupText};
