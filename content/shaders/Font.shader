// Draws text: the glyph texture's coverage (its alpha) times the vertex
// colour, blended over what is behind.
Shader "GUI/Text Shader" {
Properties { _MainTex ("Font Texture", 2D) = "white" {} _Color ("Text Color", Color) = (1,1,1,1) }
SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Pass {
        ZTest Always ZWrite Off Cull Off
        Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_ST]
                Vector 5 [_Color]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
out vec2 xlv_uv;
out vec4 xlv_color;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_color = _glesColor * _Color;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec4 xlv_color;
uniform sampler2D _MainTex;
out vec4 _fragColor;
void main() { _fragColor = vec4(xlv_color.rgb, xlv_color.a * texture(_MainTex, xlv_uv).a); }
#endif
"
            }
        }
    }
}
Fallback Off
}
