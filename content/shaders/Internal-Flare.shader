// A lens flare's elements: the flare texture's sub-image times the vertex
// colour, added onto the image.
Shader "Hidden/Internal-Flare" {
SubShader {
    Tags { "Queue" = "Transparent" }
    Pass {
        ZWrite Off ZTest Always Cull Off
        Blend One One
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_FlareTexture] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
out vec4 xlv_color;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
    xlv_color = _glesColor;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in vec2 xlv_uv;
in vec4 xlv_color;
uniform sampler2D _FlareTexture;
out vec4 _fragColor;
void main() {
    _fragColor = texture(_FlareTexture, xlv_uv) * xlv_color;
}
#endif
"
            }
        }
    }
}
}
