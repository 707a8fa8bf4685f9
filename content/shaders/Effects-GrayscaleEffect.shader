// The luminance plus "_RampOffset", looked up in "_RampTex".
Shader "Hidden/Grayscale Effect" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _RampTex ("", 2D) = "white" {}
    _RampOffset ("", Float) = 0
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_RampOffset]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_RampTex] 2D 1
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
uniform sampler2D _RampTex;
uniform float _RampOffset;
in vec2 xlv_uv;
out vec4 _fragColor;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 g = texture(_RampTex, vec2(Luminance(c.rgb) + _RampOffset, 0.5));
    _fragColor = vec4(g.rgb, c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
