// The next four metallic and smooth splat layers of a terrain, added onto
// the first pass.
Shader "Hidden/TerrainEngine/Splatmap/Standard-AddPass" {
Properties {
    _Control ("Control (RGBA)", 2D) = "red" {}
    _Splat3 ("Layer 3 (A)", 2D) = "white" {}
    _Splat2 ("Layer 2 (B)", 2D) = "white" {}
    _Splat1 ("Layer 1 (G)", 2D) = "white" {}
    _Splat0 ("Layer 0 (R)", 2D) = "white" {}
    _MainTex ("BaseMap (RGB)", 2D) = "white" {}
    _Metallic0 ("Metallic 0", Range(0, 1)) = 0
    _Smoothness0 ("Smoothness 0", Range(0, 1)) = 0
    _Metallic1 ("Metallic 1", Range(0, 1)) = 0
    _Smoothness1 ("Smoothness 1", Range(0, 1)) = 0
    _Metallic2 ("Metallic 2", Range(0, 1)) = 0
    _Smoothness2 ("Smoothness 2", Range(0, 1)) = 0
    _Metallic3 ("Metallic 3", Range(0, 1)) = 0
    _Smoothness3 ("Smoothness 3", Range(0, 1)) = 0
}
SubShader {
    Tags { "SplatCount" = "4" "Queue" = "Geometry-99" "IgnoreProjector" = "True" "RenderType" = "Opaque" }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Blend One One ZWrite Off ZTest LEqual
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
                Vector 13 [_Splat0_ST]
                Vector 14 [_Splat1_ST]
                Vector 15 [_Splat2_ST]
                Vector 16 [_Splat3_ST]
                Vector 17 [_WorldSpaceCameraPos]
                Float 18 [_Metallic0]
                Float 19 [_Smoothness0]
                Float 20 [_Metallic1]
                Float 21 [_Smoothness1]
                Float 22 [_Metallic2]
                Float 23 [_Smoothness2]
                Float 24 [_Metallic3]
                Float 25 [_Smoothness3]
                SetTexture 0 [_Control] 2D 0
                SetTexture 1 [_Splat0] 2D 1
                SetTexture 2 [_Splat1] 2D 2
                SetTexture 3 [_Splat2] 2D 3
                SetTexture 4 [_Splat3] 2D 4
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
uniform vec4 _Splat0_ST;
uniform vec4 _Splat1_ST;
uniform vec4 _Splat2_ST;
uniform vec4 _Splat3_ST;
out vec2 xlv_uv;
out vec4 xlv_uv01;
out vec4 xlv_uv23;
out vec3 xlv_light;
out float xlv_fog;
uniform vec4 _WorldSpaceCameraPos;
out vec3 xlv_normal;
out vec3 xlv_view;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
    xlv_uv01 = vec4(xlv_uv * _Splat0_ST.xy + _Splat0_ST.zw, xlv_uv * _Splat1_ST.xy + _Splat1_ST.zw);
    xlv_uv23 = vec4(xlv_uv * _Splat2_ST.xy + _Splat2_ST.zw, xlv_uv * _Splat3_ST.xy + _Splat3_ST.zw);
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
in vec4 xlv_uv01;
in vec4 xlv_uv23;
in vec3 xlv_light;
in float xlv_fog;
in vec3 xlv_normal;
in vec3 xlv_view;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform float _Metallic0;
uniform float _Smoothness0;
uniform float _Metallic1;
uniform float _Smoothness1;
uniform float _Metallic2;
uniform float _Smoothness2;
uniform float _Metallic3;
uniform float _Smoothness3;
uniform sampler2D _Control;
uniform sampler2D _Splat0;
uniform sampler2D _Splat1;
uniform sampler2D _Splat2;
uniform sampler2D _Splat3;
uniform vec4 velko_FogColor;
out vec4 _fragColor;
void main() {
    vec4 w = texture(_Control, xlv_uv);
    vec4 t0 = texture(_Splat0, xlv_uv01.xy), t1 = texture(_Splat1, xlv_uv01.zw);
    vec4 t2 = texture(_Splat2, xlv_uv23.xy), t3 = texture(_Splat3, xlv_uv23.zw);
    vec3 albedo = t0.rgb * w.r + t1.rgb * w.g + t2.rgb * w.b + t3.rgb * w.a;
    vec3 n = normalize(xlv_normal);
    vec3 h = normalize(normalize(_WorldSpaceLightPos0.xyz) + normalize(xlv_view));
    float nh = max(0.0, dot(n, h));
    // Metallic layers darken their diffuse share and tint their highlight;
    // smooth ones sharpen it.
    float metallic = _Metallic0 * w.r + _Metallic1 * w.g + _Metallic2 * w.b + _Metallic3 * w.a;
    float smoothness = _Smoothness0 * w.r + _Smoothness1 * w.g + _Smoothness2 * w.b + _Smoothness3 * w.a;
    float power = exp2(1.0 + 10.0 * smoothness);
    vec3 specular = mix(vec3(0.04), albedo, metallic) * pow(nh, power) * smoothness * _LightColor0.rgb;
    vec3 c = albedo * (1.0 - metallic * 0.8) * xlv_light + specular * (w.r + w.g + w.b + w.a);
    // Fog fades each pass's share: the passes add up to the fogged colour.
    float total = w.r + w.g + w.b + w.a;
    c = mix(velko_FogColor.rgb * total, c, xlv_fog);
    _fragColor = vec4(c, 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
