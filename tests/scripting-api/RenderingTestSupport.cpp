/*
 * Defines a renderer of kind kRendererMesh that adds nothing to its Renderer base.
 */
#include "tests/scripting-api/RenderingTestSupport.h"

ScriptTestRenderer::ScriptTestRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Renderer(kRendererMesh, label, mode) {}

ScriptTestRenderer::~ScriptTestRenderer() = default;

VELKO_IMPLEMENT_CLASS(ScriptTestRenderer)
