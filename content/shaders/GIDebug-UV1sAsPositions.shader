// Realtime GI's chart overlay: a renderer's mesh laid out at its lightmap
// coordinates (baked with _StaticUV1, else realtime) in one colour, drawn
// in wireframe over the debug texture.
Shader "Hidden/GIDebug/UV1sAsPositions" {
Properties {
    _Color ("Color", Color) = (1, 1, 1, 1)
    _StaticUV1 ("Baked lightmap coordinates", Float) = 0
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [velko_LightmapST]
                Vector 5 [velko_DynamicLightmapST]
                Float 6 [_StaticUV1]
                Vector 7 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 velko_LightmapST;
uniform vec4 velko_DynamicLightmapST;
uniform float _StaticUV1;
void main() {
    vec4 st = _StaticUV1 > 0.0 ? velko_LightmapST : velko_DynamicLightmapST;
    gl_Position = glstate_matrix_mvp * vec4(_glesMultiTexCoord0.xy * st.xy + st.zw, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
out vec4 _fragColor;
void main() {
    _fragColor = _Color;
}
#endif
"
            }
        }
    }
}
}
