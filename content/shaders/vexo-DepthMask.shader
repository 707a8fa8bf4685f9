// The sprite UI's masks: depth only, drawn before the sprites, so that the
// sprites behind a mask are not drawn where it lies.
Shader "vexo/DepthMask" {
Properties {
    _MainTex ("Base (RGB) Trans (A)", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Geometry" "IgnoreProjector" = "True" }
    Cull Off
    Lighting Off
    ZWrite On
    ColorMask 0
    Pass {
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_MainTex] 2D 0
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
precision highp float;
in vec2 xlv_uv;
in vec4 xlv_color;
uniform sampler2D _MainTex;
out vec4 _fragColor;
void main() {
    _fragColor = texture(_MainTex, xlv_uv) * xlv_color;
}
#endif
"
            }
        }
    }
}
}
