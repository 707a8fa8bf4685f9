// Realtime GI's debug overlay: one of a system's textures (albedo, emission,
// irradiance, directionality, input lighting) over a quad, the RGBM ones
// decoded with their range (x of _Decode_HDR, none when below 0) and linear
// data brought to the screen's gamma when _ConvertToLinearSpace is set.
Shader "Hidden/GIDebug/TextureUV" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
    _StaticUV1 ("Baked lightmap coordinates", Float) = 0
    _Decode_HDR ("Decode", Vector) = (-1, 1, 0, 0)
    _ConvertToLinearSpace ("Convert", Float) = 0
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [velko_LightmapST]
                Vector 5 [velko_DynamicLightmapST]
                Float 6 [_StaticUV1]
                Vector 7 [_Decode_HDR]
                Float 8 [_ConvertToLinearSpace]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 velko_LightmapST;
uniform vec4 velko_DynamicLightmapST;
uniform float _StaticUV1;
out vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec4 st = _StaticUV1 > 0.0 ? velko_LightmapST : velko_DynamicLightmapST;
    xlv_uv = _glesMultiTexCoord0.xy * st.xy + st.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
uniform sampler2D _MainTex;
uniform vec4 _Decode_HDR;
uniform float _ConvertToLinearSpace;
out vec4 _fragColor;
void main() {
    vec4 t = texture(_MainTex, xlv_uv);
    vec3 c = _Decode_HDR.x > 0.0 ? t.rgb * t.a * _Decode_HDR.x : t.rgb;
    c = _ConvertToLinearSpace > 0.0 ? pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)) : c;
    _fragColor = vec4(c, 1.0);
}
#endif
"
            }
        }
    }
}
}
