// Halves the luminance picture: red keeps the smallest, green the largest
// of the four texels under each new one.
Shader "Hidden/Contrast Stretch Reduction" {
Properties {
    _MainTex ("", 2D) = "white" {}
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                SetTexture 0 [_MainTex] 2D 0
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
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 d = _MainTex_TexelSize.xy * 0.5;
    vec4 a = texture(_MainTex, xlv_uv + vec2(-d.x, -d.y));
    vec4 b = texture(_MainTex, xlv_uv + vec2(d.x, -d.y));
    vec4 c = texture(_MainTex, xlv_uv + vec2(-d.x, d.y));
    vec4 e = texture(_MainTex, xlv_uv + vec2(d.x, d.y));
    _fragColor = vec4(min(min(a.r, b.r), min(c.r, e.r)), max(max(a.g, b.g), max(c.g, e.g)), 0.0, 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
