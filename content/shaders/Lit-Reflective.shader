// A shiny surface: diffuse light from the main directional light (its
// shadow from the screen-space texture) and the ambient, mixed with what the
// two reflection probes the renderer blends show along the reflected view
// ray, read at a level of the probes' blurred chains by the glossiness.
Shader "Lighting/Reflective" {
Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _Reflectivity ("Reflectivity", Float) = 0.7
    _Glossiness ("Glossiness", Float) = 0.85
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
                Vector 8 [_MainTex_ST]
                Vector 9 [_WorldSpaceLightPos0]
                Vector 10 [_LightColor0]
                Vector 11 [glstate_lightmodel_ambient]
                Vector 12 [_Color]
                Vector 13 [_WorldSpaceCameraPos]
                Float 14 [_Reflectivity]
                Float 15 [_Glossiness]
                Vector 16 [velko_SpecCube0_BoxMin]
                Vector 17 [velko_SpecCube0_BoxMax]
                Vector 18 [velko_SpecCube0_ProbePosition]
                Vector 19 [velko_SpecCube0_HDR]
                Vector 20 [velko_SpecCube1_BoxMin]
                Vector 21 [velko_SpecCube1_BoxMax]
                Vector 22 [velko_SpecCube1_ProbePosition]
                Vector 23 [velko_SpecCube1_HDR]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [velko_SpecCube0] Cube 1
                SetTexture 2 [velko_SpecCube1] Cube 2
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
out vec2 xlv_uv;
out vec3 xlv_normal;
out vec3 xlv_world;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec3 xlv_normal;
in vec3 xlv_world;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Reflectivity;
uniform float _Glossiness;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceCameraPos;
uniform highp samplerCube velko_SpecCube0;
uniform highp samplerCube velko_SpecCube1;
uniform vec4 velko_SpecCube0_BoxMin;
uniform vec4 velko_SpecCube0_BoxMax;
uniform vec4 velko_SpecCube0_ProbePosition;
uniform vec4 velko_SpecCube0_HDR;
uniform vec4 velko_SpecCube1_BoxMin;
uniform vec4 velko_SpecCube1_BoxMax;
uniform vec4 velko_SpecCube1_ProbePosition;
uniform vec4 velko_SpecCube1_HDR;
out vec4 _fragColor;
// A box-projected probe is read where the ray leaves its box.
vec3 ProbeDirection(vec3 dir, vec3 worldPos, vec4 probePos, vec4 boxMin, vec4 boxMax) {
    if (probePos.w <= 0.0)
        return dir;
    vec3 n = normalize(dir);
    vec3 toMax = (boxMax.xyz - worldPos) / n;
    vec3 toMin = (boxMin.xyz - worldPos) / n;
    vec3 far = max(toMax, toMin);
    float t = min(min(far.x, far.y), far.z);
    return worldPos + n * t - probePos.xyz;
}
void main() {
    vec3 n = normalize(xlv_normal);
    vec3 view = normalize(xlv_world - _WorldSpaceCameraPos.xyz);
    vec3 r = reflect(view, n);
    float lod = (1.0 - _Glossiness) * 6.0;
    vec3 first = textureLod(velko_SpecCube0, ProbeDirection(r, xlv_world, velko_SpecCube0_ProbePosition, velko_SpecCube0_BoxMin, velko_SpecCube0_BoxMax), lod).rgb * velko_SpecCube0_HDR.x;
    vec3 second = textureLod(velko_SpecCube1, ProbeDirection(r, xlv_world, velko_SpecCube1_ProbePosition, velko_SpecCube1_BoxMin, velko_SpecCube1_BoxMax), lod).rgb * velko_SpecCube1_HDR.x;
    // The first probe's weight rides in its box minimum.
    vec3 reflection = mix(second, first, velko_SpecCube0_BoxMin.w);
    vec4 albedo = texture(_MainTex, xlv_uv) * _Color;
    float shadow = 1.0;
    vec3 towardsLight = _WorldSpaceLightPos0.xyz;
    float facing = dot(towardsLight, towardsLight) > 0.0 ? max(0.0, dot(n, normalize(towardsLight))) : 0.0;
    vec3 diffuse = albedo.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * facing * shadow);
    _fragColor = vec4(mix(diffuse, reflection, _Reflectivity), albedo.a);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SHADOWS_SCREEN" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_MainTex_ST]
                Vector 9 [_WorldSpaceLightPos0]
                Vector 10 [_LightColor0]
                Vector 11 [glstate_lightmodel_ambient]
                Vector 12 [_Color]
                Vector 13 [_WorldSpaceCameraPos]
                Float 14 [_Reflectivity]
                Float 15 [_Glossiness]
                Vector 16 [velko_SpecCube0_BoxMin]
                Vector 17 [velko_SpecCube0_BoxMax]
                Vector 18 [velko_SpecCube0_ProbePosition]
                Vector 19 [velko_SpecCube0_HDR]
                Vector 20 [velko_SpecCube1_BoxMin]
                Vector 21 [velko_SpecCube1_BoxMax]
                Vector 22 [velko_SpecCube1_ProbePosition]
                Vector 23 [velko_SpecCube1_HDR]
                Vector 27 [_ScreenParams]
                SetTexture 3 [_ShadowMapTexture] 2D 3
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [velko_SpecCube0] Cube 1
                SetTexture 2 [velko_SpecCube1] Cube 2
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
out vec2 xlv_uv;
out vec3 xlv_normal;
out vec3 xlv_world;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec3 xlv_normal;
in vec3 xlv_world;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Reflectivity;
uniform float _Glossiness;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 _WorldSpaceCameraPos;
uniform highp samplerCube velko_SpecCube0;
uniform highp samplerCube velko_SpecCube1;
uniform vec4 velko_SpecCube0_BoxMin;
uniform vec4 velko_SpecCube0_BoxMax;
uniform vec4 velko_SpecCube0_ProbePosition;
uniform vec4 velko_SpecCube0_HDR;
uniform vec4 velko_SpecCube1_BoxMin;
uniform vec4 velko_SpecCube1_BoxMax;
uniform vec4 velko_SpecCube1_ProbePosition;
uniform vec4 velko_SpecCube1_HDR;
uniform vec4 _ScreenParams;
uniform highp sampler2D _ShadowMapTexture;
out vec4 _fragColor;
// A box-projected probe is read where the ray leaves its box.
vec3 ProbeDirection(vec3 dir, vec3 worldPos, vec4 probePos, vec4 boxMin, vec4 boxMax) {
    if (probePos.w <= 0.0)
        return dir;
    vec3 n = normalize(dir);
    vec3 toMax = (boxMax.xyz - worldPos) / n;
    vec3 toMin = (boxMin.xyz - worldPos) / n;
    vec3 far = max(toMax, toMin);
    float t = min(min(far.x, far.y), far.z);
    return worldPos + n * t - probePos.xyz;
}
void main() {
    vec3 n = normalize(xlv_normal);
    vec3 view = normalize(xlv_world - _WorldSpaceCameraPos.xyz);
    vec3 r = reflect(view, n);
    float lod = (1.0 - _Glossiness) * 6.0;
    vec3 first = textureLod(velko_SpecCube0, ProbeDirection(r, xlv_world, velko_SpecCube0_ProbePosition, velko_SpecCube0_BoxMin, velko_SpecCube0_BoxMax), lod).rgb * velko_SpecCube0_HDR.x;
    vec3 second = textureLod(velko_SpecCube1, ProbeDirection(r, xlv_world, velko_SpecCube1_ProbePosition, velko_SpecCube1_BoxMin, velko_SpecCube1_BoxMax), lod).rgb * velko_SpecCube1_HDR.x;
    // The first probe's weight rides in its box minimum.
    vec3 reflection = mix(second, first, velko_SpecCube0_BoxMin.w);
    vec4 albedo = texture(_MainTex, xlv_uv) * _Color;
    float shadow = texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r;
    vec3 towardsLight = _WorldSpaceLightPos0.xyz;
    float facing = dot(towardsLight, towardsLight) > 0.0 ? max(0.0, dot(n, normalize(towardsLight))) : 0.0;
    vec3 diffuse = albedo.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * facing * shadow);
    _fragColor = vec4(mix(diffuse, reflection, _Reflectivity), albedo.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
