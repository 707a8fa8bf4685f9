// The UI kit's labels: the vertex colour with the glyph texture's coverage
// (its alpha), blended over the scene.
Shader "Unlit/Text" {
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
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
out vec4 xlv_color;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
    xlv_color = _glesColor;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec4 xlv_color;
uniform sampler2D _MainTex;
out vec4 _fragColor;
void main() {
    vec4 col = vec4(xlv_color.rgb, xlv_color.a * texture(_MainTex, xlv_uv).a);
    _fragColor = col;
}
#endif
"
            }
        }
    }
}
}
