// Supersampling in the picture: each pixel the mean of nine taps around it,
// the centre weighed most.
Shader "Hidden/SSAA" {
Properties {
    _MainTex ("", 2D) = "white" {}
}
SubShader {
    // 0: smooth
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
in vec2 xlv_uv;
out vec4 _fragColor;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
void main() {
    vec2 t = _MainTex_TexelSize.xy * 0.5;
    vec4 c = texture(_MainTex, xlv_uv) * 0.5;
    c += (texture(_MainTex, xlv_uv + t) + texture(_MainTex, xlv_uv - t) + texture(_MainTex, xlv_uv + vec2(t.x, -t.y)) +
          texture(_MainTex, xlv_uv + vec2(-t.x, t.y))) * 0.125;
    _fragColor = c;
}
#endif
"
            }
        }
    }
}
Fallback Off
}
