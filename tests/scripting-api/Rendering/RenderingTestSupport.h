#pragma once

#include "Runtime/Rendering/Renderers/Renderer.h"

enum
{
    kScriptTestRendererClassID = 287,
};

// A renderer with no material slots, for the renderer script calls.
class ScriptTestRenderer : public Renderer
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(ScriptTestRenderer, Renderer, kScriptTestRendererClassID)

public:
    ScriptTestRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ScriptTestRenderer() override;
};

VELKO_DECLARE_CLASS_CALLBACKS(ScriptTestRenderer)

// One pass drawing "_Color" through the model-view-projection matrix, for
// GLES tests of script drawing.
extern const char kScriptSolidShader[];
