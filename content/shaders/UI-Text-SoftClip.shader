// The UI kit's labels on a panel that fades them out at its region's soft
// edges: the vertex colour with the glyph texture's coverage.
Shader "Unlit/Text (SoftClip)" {
Properties {
    _MainTex ("Base (RGB), Alpha (A)", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Cull Off
    Lighting Off
    ZWrite Off
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_ST]
                Vector 5 [_ClipSharpness]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
out vec2 xlv_uv;
out vec4 xlv_color;
out vec2 xlv_clip;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
    xlv_color = _glesColor;
    // The panel's clip region maps to -1..1 (the draw call's texture offset and scale).
    xlv_clip = _glesVertex.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec4 xlv_color;
in vec2 xlv_clip;
uniform vec4 _ClipSharpness;
uniform sampler2D _MainTex;
out vec4 _fragColor;
void main() {
    vec4 col = vec4(xlv_color.rgb, xlv_color.a * texture(_MainTex, xlv_uv).a);
    vec2 factor = (vec2(1.0, 1.0) - abs(xlv_clip)) * _ClipSharpness.xy;
    col.a *= clamp(min(factor.x, factor.y), 0.0, 1.0);
    _fragColor = col;
}
#endif
"
            }
        }
    }
}
}
