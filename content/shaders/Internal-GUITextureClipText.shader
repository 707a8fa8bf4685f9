// Draws GUI text inside the GUI's clip: the vertex colour with the glyph
// texture's coverage, times the clip texture's alpha at the fragment's GUI
// position (the text mesh is placed by the view matrix).
Shader "Hidden/Internal-GUITextureClipText" {
Properties { _MainTex ("Font Texture", 2D) = "white" {} _Color ("Text Color", Color) = (1,1,1,1) }
SubShader {
    Tags { "Queue" = "Overlay" "IgnoreProjector" = "True" }
    Pass {
        ZTest Always ZWrite Off Cull Off
        Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Matrix 8 [_GUIClipTextureMatrix]
                Vector 12 [_MainTex_ST]
                Vector 13 [_Color]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_GUIClipTexture] 2D 1
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _GUIClipTextureMatrix;
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
out vec2 xlv_uv;
out vec2 xlv_clip;
out vec4 xlv_color;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_clip = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy;
    xlv_color = _glesColor * _Color;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec2 xlv_clip;
in vec4 xlv_color;
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
out vec4 _fragColor;
void main() {
    bool inside = xlv_clip.x >= 0.0 && xlv_clip.x <= 1.0 && xlv_clip.y >= 0.0 && xlv_clip.y <= 1.0;
    float clip = inside ? texture(_GUIClipTexture, xlv_clip).a : 0.0;
    _fragColor = vec4(xlv_color.rgb, xlv_color.a * texture(_MainTex, xlv_uv).a * clip);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
