// Sprites: the texture times the renderer's vertex colour and the tint, with
// premultiplied alpha so that edges blend cleanly.
Shader "Sprites/Default" {
Properties {
    [PerRendererData] _MainTex ("Sprite Texture", 2D) = "white" {}
    _Color ("Tint", Color) = (1, 1, 1, 1)
}
SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" "PreviewType" = "Plane" "CanUseSpriteAtlas" = "True" }
    Cull Off
    Lighting Off
    ZWrite Off
    Blend One OneMinusSrcAlpha
    Pass {
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Color;
out vec2 xlv_uv;
out vec4 xlv_color;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
    xlv_color = _glesColor * _Color;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec4 xlv_color;
uniform sampler2D _MainTex;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv) * xlv_color;
    _fragColor = vec4(c.rgb * c.a, c.a);
}
#endif
"
            }
        }
    }
}
}
