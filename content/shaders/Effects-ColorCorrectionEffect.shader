// Each channel looked up in its channel of "_RampTex".
Shader "Hidden/Color Correction Effect" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _RampTex ("", 2D) = "white" {}
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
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
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    _fragColor = vec4(texture(_RampTex, vec2(c.r, 0.5)).r, texture(_RampTex, vec2(c.g, 0.5)).g, texture(_RampTex, vec2(c.b, 0.5)).b, c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
