/*
 * Defines a renderer that passes kRendererMesh to its Renderer base and adds no behaviour of its
 * own, and the source of a one-pass shader that fills what it draws with _Color. Both GLES stages
 * sit in one program string, told apart by the VERTEX and FRAGMENT defines.
 */
#include "tests/scripting-api/Rendering/RenderingTestSupport.h"

ScriptTestRenderer::ScriptTestRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Renderer(kRendererMesh, label, mode) {}

ScriptTestRenderer::~ScriptTestRenderer() = default;

VELKO_IMPLEMENT_CLASS(ScriptTestRenderer)

const char kScriptSolidShader[] = R"(Shader "Test/ScriptSolid" {
Properties { _Color ("Colour", Color) = (1, 1, 1, 1) }
SubShader {
    Pass {
        Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
#endif
"
            }
        }
    }
}
})";
