// Clears what it covers to transparent black (the sun shafts' mask border).
Shader "Hidden/SimpleClear" {
Properties {

}
SubShader {
    // black
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;

in vec2 xlv_uv;
out vec4 _fragColor;
void main() { _fragColor = vec4(0.0); }
#endif
"
            }
        }
    }
}
Fallback Off
}
