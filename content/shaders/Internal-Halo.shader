// The glow of a halo: the vertex colour, strongest at the centre (texture
// coordinate 0.5, 0.5) and gone at the octagon's ring, added onto the scene.
Shader "Hidden/Internal-Halo" {
SubShader {
    Tags { "Queue" = "Transparent" }
    Pass {
        ZWrite Off Cull Off
        Blend One One
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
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
out vec4 _fragColor;
void main() {
    float d = clamp(1.0 - length(xlv_uv - vec2(0.5)) * 2.0, 0.0, 1.0);
    float glow = d * d;
    _fragColor = vec4(xlv_color.rgb * glow * xlv_color.a, 0.0);
}
#endif
"
            }
        }
    }
}
}
