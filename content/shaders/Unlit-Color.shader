// One plain colour, no lighting, no texture.
Shader "Unlit/Color" {
Properties { _Color ("Main Color", Color) = (1, 1, 1, 1) }
SubShader {
    Tags { "RenderType" = "Opaque" }
    LOD 100
    Pass {
        ZTest Always ZWrite Off Cull Off
        Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
out vec4 _fragColor;
void main() {
    _fragColor = _Color;
}
#endif
"
            }
        }
    }
}
}
