// Darkens towards the edges by "vignetteIntensity".
Shader "Hidden/Vignetting" {
Properties {
    _MainTex ("", 2D) = "white" {}
    vignetteIntensity ("", Float) = 0
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [vignetteIntensity]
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
uniform float vignetteIntensity;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 d = xlv_uv - 0.5;
    float v = clamp(1.0 - dot(d, d) * 4.0 * vignetteIntensity, 0.0, 1.0);
    _fragColor = texture(_MainTex, xlv_uv) * v;
}
#endif
"
            }
        }
    }
}
Fallback Off
}
