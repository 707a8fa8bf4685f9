// A shaft of light: the texture added to what is behind, brighter as the
// tint's alpha grows, warmed a little by the tint's colour.
Shader "Sky/Light Ray" {
Properties {
    _MainTex ("Ray", 2D) = "white" {}
    _TintColor ("Tint", Color) = (0.5, 0.5, 0.5, 0.5)
}
SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Cull Off
    Lighting Off
    ZWrite Off
    Blend One One
    Pass {
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_ST]
                Vector 5 [_TintColor]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _TintColor;
out vec2 xlv_uv;
flat out vec4 xlv_tint;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    // The tint's share and strength are the same for every pixel.
    xlv_tint = vec4(_TintColor.rgb * 4.0, 1.2 * _TintColor.a);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
flat in vec4 xlv_tint;
uniform sampler2D _MainTex;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    _fragColor = vec4((c.rgb + xlv_tint.rgb) * (xlv_tint.a * c.a), 0.0);
}
#endif
"
            }
        }
    }
}
}
