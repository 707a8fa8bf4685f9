// The glow's blur: the four taps, weighted by "_Color".a.
Shader "Hidden/GlowConeTap" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _Color ("", Vector) = (0, 0, 0, 0)
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Bind "texcoord1" TexCoord1
                Bind "texcoord2" TexCoord2
                Bind "texcoord3" TexCoord3
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
in vec4 _glesMultiTexCoord2;
in vec4 _glesMultiTexCoord3;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
out vec2 xlv_uv1;
out vec2 xlv_uv2;
out vec2 xlv_uv3;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
    xlv_uv1 = _glesMultiTexCoord1.xy;
    xlv_uv2 = _glesMultiTexCoord2.xy;
    xlv_uv3 = _glesMultiTexCoord3.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 xlv_uv;
in vec2 xlv_uv1;
in vec2 xlv_uv2;
in vec2 xlv_uv3;
out vec4 _fragColor;
void main() { vec4 c = (texture(_MainTex, xlv_uv) + texture(_MainTex, xlv_uv1) + texture(_MainTex, xlv_uv2) + texture(_MainTex, xlv_uv3)); _fragColor = vec4(c.rgb * 0.25, c.a * _Color.a); }
#endif
"
            }
        }
    }
}
Fallback Off
}
