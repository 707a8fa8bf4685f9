// A terrain's distant patches for the glossy splat shader: the base map,
// lit by the main directional light with a highlight in the terrain's
// specular colour, the base map's alpha its gloss, in linear fog.
Shader "Hidden/TerrainEngine/Splatmap/Specular-Base" {
Properties {
    _SpecColor ("Specular Color", Color) = (0.5, 0.5, 0.5, 1)
    _Shininess ("Shininess", Range(0.03, 1)) = 0.078125
    _MainTex ("Base (RGB) Gloss (A)", 2D) = "white" {}
    _SpecularTex ("Specular map", 2D) = "black" {}
}
SubShader {
    Tags { "Queue" = "Geometry-100" "RenderType" = "Opaque" }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_MainTex_ST]
                Vector 9 [_WorldSpaceLightPos0]
                Vector 10 [_LightColor0]
                Vector 11 [glstate_lightmodel_ambient]
                Vector 12 [velko_FogParams]
                Vector 13 [velko_FogColor]
                Vector 14 [_WorldSpaceCameraPos]
                Vector 15 [_SpecColor]
                Float 16 [_Shininess]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 velko_FogParams;
uniform vec4 _WorldSpaceCameraPos;
out vec2 xlv_uv;
out vec3 xlv_light;
out vec3 xlv_normal;
out vec3 xlv_view;
out float xlv_fog;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    float d = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));
    xlv_light = glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * d;
    xlv_normal = n;
    xlv_view = _WorldSpaceCameraPos.xyz - (_Object2World * _glesVertex).xyz;
    xlv_fog = clamp(gl_Position.z * velko_FogParams.z + velko_FogParams.w, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec3 xlv_light;
in vec3 xlv_normal;
in vec3 xlv_view;
in float xlv_fog;
uniform sampler2D _MainTex;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 _SpecColor;
uniform float _Shininess;
uniform vec4 velko_FogColor;
out vec4 _fragColor;
void main() {
    vec4 t = texture(_MainTex, xlv_uv);
    vec3 n = normalize(xlv_normal);
    vec3 h = normalize(normalize(_WorldSpaceLightPos0.xyz) + normalize(xlv_view));
    vec3 c = t.rgb * xlv_light + _LightColor0.rgb * _SpecColor.rgb * pow(max(0.0, dot(n, h)), _Shininess * 128.0) * t.a;
    c = mix(velko_FogColor.rgb, c, xlv_fog);
    _fragColor = vec4(c, 1.0);
}
#endif
"
            }
        }
    }
}
Fallback "Diffuse"
}
