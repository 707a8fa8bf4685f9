/*
 * Describes text to the engine as a module record. Its hooks register the font and text mesh
 * classes, then connect the text mesh cache to the frame loop and to the end of level loading.
 * Cleanup empties the cache and takes both connections away.
 */
#include "Runtime/Text/TextModule.h"

#include "Runtime/Player/GlobalCallbackLists.h"
#include "Runtime/Player/PlayerLoopHooks.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshCache.h"

namespace
{
void RegisterTextClasses()
{
    RegisterClassCallbacks_Font();
    RegisterClassCallbacks_TextMesh();
}

void InstallTextFrameSteps()
{
    // Unused text meshes go once per frame; a loaded level starts with none.
    GetPlayerLoopHooks().TextRenderingUpdate = &TextRenderingPrivate::CleanupTextMeshGenerators;
    GetGlobalCallbackLists().levelLoadEnd.Register(&TextRenderingPrivate::FlushTextMeshGenerators);
}

// Each connection made in InstallTextFrameSteps needs its counterpart here, or the engine would
// keep calling into the cache after cleanup.
void CleanupText()
{
    TextRenderingPrivate::FlushTextMeshGenerators();
    GetGlobalCallbackLists().levelLoadEnd.Unregister(&TextRenderingPrivate::FlushTextMeshGenerators);
    GetPlayerLoopHooks().TextRenderingUpdate = nullptr;
}
} // namespace

const EngineModule kTextModule = {
    .name = "Text", .registerClasses = &RegisterTextClasses, .installFrameSteps = &InstallTextFrameSteps, .cleanup = &CleanupText};
