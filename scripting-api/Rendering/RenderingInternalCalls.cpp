/*
 * Merges the internal-call tables of eight binding groups into one name-sorted list, hands that
 * list to the scripting runtime, and runs the link step of the rendering script classes.
 * Registration goes through the same getter that outside callers use, so both see one list.
 */
#include "scripting-api/Rendering/RenderingInternalCalls.h"

#include <algorithm>
#include <vector>

#include "Core/Strings/StringUtilities.h"

#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/CameraBindings.h"
#include "scripting-api/Rendering/GraphicsBindings.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Rendering/ImageEffectScripts.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
std::vector<InternalCallTable> CollectRenderingTables()
{
    std::vector<InternalCallTable> tables;
    for (const InternalCallTable* (*get)(int&) :
         {&GetCameraInternalCallTables, &GetDisplayInternalCallTables, &GetGraphicsInternalCallTables, &GetGUIElementInternalCallTables,
          &GetLightingInternalCallTables, &GetMaterialInternalCallTables, &GetRendererInternalCallTables, &GetTextureInternalCallTables})
    {
        int count = 0;
        const InternalCallTable* part = get(count);
        tables.insert(tables.end(), part, part + count);
    }
    // Letter case is ignored: Gizmos sorts before GL because i precedes l, whereas a plain byte
    // compare would put GL first.
    std::sort(tables.begin(), tables.end(),
              [](const InternalCallTable& a, const InternalCallTable& b) { return StrICmp(a.managedClassName, b.managedClassName) < 0; });
    return tables;
}
} // namespace

const InternalCallTable* GetRenderingInternalCallTables(int& outCount)
{
    // Built on the first call and kept until program exit, so the returned pointer stays valid.
    // The vector must not change afterwards, since growth would move the tables callers hold.
    static const std::vector<InternalCallTable> s_RenderingTables = CollectRenderingTables();
    outCount = int(s_RenderingTables.size());
    return s_RenderingTables.data();
}

void RegisterRenderingInternalCalls()
{
    int count = 0;
    const InternalCallTable* tables = GetRenderingInternalCallTables(count);
    RegisterInternalCallTables(tables, count);
}

void LinkRenderingScriptClasses()
{
    VelkoEngine::LinkCameraClasses();
    InstallGUILayerMouseHitTest();
    VelkoEngine::LinkRenderingAssetClasses();
    VelkoEngine::LinkGraphicsScriptClasses();
    VelkoEngine::LinkImageEffectScripts();
}
