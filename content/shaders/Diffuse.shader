// A texture lit by the main directional light and ambient, in linear fog:
// distant terrain draws its base map with it.
Shader "Diffuse" {
Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_WorldSpaceLightPos0]
                Vector 9 [_LightColor0]
                Vector 10 [glstate_lightmodel_ambient]
                Vector 11 [velko_FogParams]
                Vector 12 [velko_FogColor]
                Vector 13 [_MainTex_ST]
                Vector 14 [_Color]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 velko_FogParams;
uniform vec4 _MainTex_ST;
out vec2 xlv_uv;

out vec3 xlv_light;
out float xlv_fog;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
    xlv_uv = xlv_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    float d = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));
    xlv_light = glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * d;
    xlv_fog = clamp(gl_Position.z * velko_FogParams.z + velko_FogParams.w, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec3 xlv_light;
in float xlv_fog;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 velko_FogColor;
out vec4 _fragColor;
void main() {
    vec3 c = texture(_MainTex, xlv_uv).rgb * _Color.rgb * xlv_light;
    _fragColor = vec4(mix(velko_FogColor.rgb, c, xlv_fog), 1.0);
}
#endif
"
            }
        }
    }
}
}
