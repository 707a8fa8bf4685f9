// The tiled water: a base colour mixed by the fresnel term with the planar
// reflection ("_ReflectionTex", "WATER_REFLECTIVE"; "WATER_SIMPLE" without
// it), the light's highlight along "_WorldLightDir", a fade where the
// ground is near ("WATER_EDGEBLEND_ON", from the camera's depth) and rolling
// swells ("WATER_VERTEX_DISPLACEMENT_ON"). Quality takes the subshader: LOD
// 500 has everything, 300 the reflection alone, 200 neither.
Shader "FX/WaterTiled" {
Properties {
    _BaseColor ("Base color", Color) = (0.12, 0.3, 0.35, 0.85)
    _ReflectionColor ("Reflection color", Color) = (0.55, 0.68, 0.78, 0.6)
    _SpecularColor ("Specular color", Color) = (0.9, 0.9, 0.8, 1)
    _Shininess ("Shininess", Range(2, 500)) = 200
    _InvFadeParemeter ("Edge fade (x)", Vector) = (2.5, 0, 0, 0)
    _BumpTiling ("Bump tiling", Vector) = (0.06, 0.05, -0.04, 0.07)
    _BumpDirection ("Bump direction and speed", Vector) = (1, 0.6, -0.8, 0.5)
    _Displacement ("Swell height (x) and frequency (y)", Vector) = (0.12, 0.6, 0, 0)
    _WorldLightDir ("", Vector) = (0, -0.5, 1, 0)
    _ReflectionTex ("", 2D) = "white" {}
}
SubShader {
    Tags { "RenderType" = "Transparent" "Queue" = "Transparent" }
    LOD 500
    Pass {
        Blend SrcAlpha OneMinusSrcAlpha
        ZWrite Off
        Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Keywords { "WATER_REFLECTIVE" "WATER_EDGEBLEND_ON" "WATER_VERTEX_DISPLACEMENT_ON" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Matrix 8 [_Object2World]
                Matrix 12 [_World2Object]
                Vector 16 [_WorldSpaceCameraPos]
                Vector 17 [_BumpTiling]
                Vector 18 [_BumpDirection]
                Vector 19 [_Displacement]
                Vector 20 [_Time]
                Vector 21 [_ZBufferParams]
                Vector 22 [_WorldLightDir]
                Vector 23 [_BaseColor]
                Vector 24 [_ReflectionColor]
                Vector 25 [_SpecularColor]
                Vector 26 [_InvFadeParemeter]
                Float 27 [_Shininess]
                SetTexture 0 [_ReflectionTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                "!!GLES3#version 300 es
#define WATER_REFLECTIVE 1
#define WATER_EDGEBLEND_ON 1
#define WATER_VERTEX_DISPLACEMENT_ON 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _BumpTiling;
uniform vec4 _BumpDirection;
uniform vec4 _Displacement;
uniform vec4 _Time;
out vec4 xlv_bumpuv;
out vec3 xlv_view;
out vec4 xlv_screen;
out float xlv_eyeDepth;
void main() {
    vec3 world = (_Object2World * _glesVertex).xyz;
    vec4 local = _glesVertex;
#if defined(WATER_VERTEX_DISPLACEMENT_ON)
    // Two rolling swells lift the surface.
    float t = _Time.y;
    float lift = _Displacement.x * (sin(world.x * _Displacement.y + t * 1.3) + 0.6 * sin(world.z * _Displacement.y * 1.7 - t * 0.9));
    local = _World2Object * vec4(world + vec3(0.0, lift, 0.0), 1.0);
    world.y += lift;
#endif
    gl_Position = glstate_matrix_mvp * local;
    xlv_bumpuv = world.xzxz * _BumpTiling + _BumpDirection * _Time.x;
    xlv_view = world - _WorldSpaceCameraPos.xyz;
    xlv_screen = gl_Position;
    xlv_eyeDepth = -(glstate_matrix_modelview0 * local).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_bumpuv;
in vec3 xlv_view;
in vec4 xlv_screen;
in float xlv_eyeDepth;
uniform sampler2D _ReflectionTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldLightDir;
uniform vec4 _BaseColor;
uniform vec4 _ReflectionColor;
uniform vec4 _SpecularColor;
uniform vec4 _InvFadeParemeter;
uniform float _Shininess;
out vec4 _fragColor;

// The slopes of a few crossing sines over one wave layer's coordinates.
vec2 Slope(vec2 p) {
    p *= 4.0;
    float a = 6.2831853;
    return vec2(cos(a * (p.x + 0.3 * p.y)) + 0.5 * cos(a * (2.1 * p.y - 0.7 * p.x + 0.2)),
                cos(a * (p.y - 0.2 * p.x + 0.5)) + 0.5 * cos(a * (1.7 * p.x + 1.3 * p.y)));
}

void main() {
    vec2 slope = (Slope(xlv_bumpuv.xy) + Slope(xlv_bumpuv.zw)) * 0.1;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 v = normalize(-xlv_view);
    float facing = clamp(dot(v, n), 0.0, 1.0);
    vec2 screen = xlv_screen.xy / xlv_screen.w * 0.5 + 0.5;
#if defined(WATER_REFLECTIVE)
    vec3 mirrored = texture(_ReflectionTex, screen + vec2(n.x, n.z) * 0.05).rgb;
    vec3 reflection = mix(_ReflectionColor.rgb, mirrored, _ReflectionColor.a);
#else
    vec3 reflection = _ReflectionColor.rgb;
#endif
    float fresnel = pow(1.0 - facing, 3.0) * 0.8 + 0.2;
    vec3 color = mix(_BaseColor.rgb, reflection, fresnel);
    // The light's highlight off the rippled surface.
    vec3 h = normalize(-_WorldLightDir.xyz + v);
    color += _SpecularColor.rgb * pow(max(dot(n, h), 0.0), _Shininess);
    float alpha = _BaseColor.a;
#if defined(WATER_EDGEBLEND_ON)
    // Shallow where the ground behind comes close to the surface.
    float sceneDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, screen).r + _ZBufferParams.w);
    alpha *= clamp(_InvFadeParemeter.x * (sceneDepth - xlv_eyeDepth), 0.0, 1.0);
#endif
    _fragColor = vec4(color, alpha);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "WATER_REFLECTIVE" "WATER_EDGEBLEND_ON" "WATER_VERTEX_DISPLACEMENT_OFF" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Matrix 8 [_Object2World]
                Matrix 12 [_World2Object]
                Vector 16 [_WorldSpaceCameraPos]
                Vector 17 [_BumpTiling]
                Vector 18 [_BumpDirection]
                Vector 19 [_Displacement]
                Vector 20 [_Time]
                Vector 21 [_ZBufferParams]
                Vector 22 [_WorldLightDir]
                Vector 23 [_BaseColor]
                Vector 24 [_ReflectionColor]
                Vector 25 [_SpecularColor]
                Vector 26 [_InvFadeParemeter]
                Float 27 [_Shininess]
                SetTexture 0 [_ReflectionTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                "!!GLES3#version 300 es
#define WATER_REFLECTIVE 1
#define WATER_EDGEBLEND_ON 1
#define WATER_VERTEX_DISPLACEMENT_OFF 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _BumpTiling;
uniform vec4 _BumpDirection;
uniform vec4 _Displacement;
uniform vec4 _Time;
out vec4 xlv_bumpuv;
out vec3 xlv_view;
out vec4 xlv_screen;
out float xlv_eyeDepth;
void main() {
    vec3 world = (_Object2World * _glesVertex).xyz;
    vec4 local = _glesVertex;
#if defined(WATER_VERTEX_DISPLACEMENT_ON)
    // Two rolling swells lift the surface.
    float t = _Time.y;
    float lift = _Displacement.x * (sin(world.x * _Displacement.y + t * 1.3) + 0.6 * sin(world.z * _Displacement.y * 1.7 - t * 0.9));
    local = _World2Object * vec4(world + vec3(0.0, lift, 0.0), 1.0);
    world.y += lift;
#endif
    gl_Position = glstate_matrix_mvp * local;
    xlv_bumpuv = world.xzxz * _BumpTiling + _BumpDirection * _Time.x;
    xlv_view = world - _WorldSpaceCameraPos.xyz;
    xlv_screen = gl_Position;
    xlv_eyeDepth = -(glstate_matrix_modelview0 * local).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_bumpuv;
in vec3 xlv_view;
in vec4 xlv_screen;
in float xlv_eyeDepth;
uniform sampler2D _ReflectionTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldLightDir;
uniform vec4 _BaseColor;
uniform vec4 _ReflectionColor;
uniform vec4 _SpecularColor;
uniform vec4 _InvFadeParemeter;
uniform float _Shininess;
out vec4 _fragColor;

// The slopes of a few crossing sines over one wave layer's coordinates.
vec2 Slope(vec2 p) {
    p *= 4.0;
    float a = 6.2831853;
    return vec2(cos(a * (p.x + 0.3 * p.y)) + 0.5 * cos(a * (2.1 * p.y - 0.7 * p.x + 0.2)),
                cos(a * (p.y - 0.2 * p.x + 0.5)) + 0.5 * cos(a * (1.7 * p.x + 1.3 * p.y)));
}

void main() {
    vec2 slope = (Slope(xlv_bumpuv.xy) + Slope(xlv_bumpuv.zw)) * 0.1;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 v = normalize(-xlv_view);
    float facing = clamp(dot(v, n), 0.0, 1.0);
    vec2 screen = xlv_screen.xy / xlv_screen.w * 0.5 + 0.5;
#if defined(WATER_REFLECTIVE)
    vec3 mirrored = texture(_ReflectionTex, screen + vec2(n.x, n.z) * 0.05).rgb;
    vec3 reflection = mix(_ReflectionColor.rgb, mirrored, _ReflectionColor.a);
#else
    vec3 reflection = _ReflectionColor.rgb;
#endif
    float fresnel = pow(1.0 - facing, 3.0) * 0.8 + 0.2;
    vec3 color = mix(_BaseColor.rgb, reflection, fresnel);
    // The light's highlight off the rippled surface.
    vec3 h = normalize(-_WorldLightDir.xyz + v);
    color += _SpecularColor.rgb * pow(max(dot(n, h), 0.0), _Shininess);
    float alpha = _BaseColor.a;
#if defined(WATER_EDGEBLEND_ON)
    // Shallow where the ground behind comes close to the surface.
    float sceneDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, screen).r + _ZBufferParams.w);
    alpha *= clamp(_InvFadeParemeter.x * (sceneDepth - xlv_eyeDepth), 0.0, 1.0);
#endif
    _fragColor = vec4(color, alpha);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "WATER_REFLECTIVE" "WATER_EDGEBLEND_OFF" "WATER_VERTEX_DISPLACEMENT_ON" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Matrix 8 [_Object2World]
                Matrix 12 [_World2Object]
                Vector 16 [_WorldSpaceCameraPos]
                Vector 17 [_BumpTiling]
                Vector 18 [_BumpDirection]
                Vector 19 [_Displacement]
                Vector 20 [_Time]
                Vector 21 [_ZBufferParams]
                Vector 22 [_WorldLightDir]
                Vector 23 [_BaseColor]
                Vector 24 [_ReflectionColor]
                Vector 25 [_SpecularColor]
                Vector 26 [_InvFadeParemeter]
                Float 27 [_Shininess]
                SetTexture 0 [_ReflectionTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                "!!GLES3#version 300 es
#define WATER_REFLECTIVE 1
#define WATER_EDGEBLEND_OFF 1
#define WATER_VERTEX_DISPLACEMENT_ON 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _BumpTiling;
uniform vec4 _BumpDirection;
uniform vec4 _Displacement;
uniform vec4 _Time;
out vec4 xlv_bumpuv;
out vec3 xlv_view;
out vec4 xlv_screen;
out float xlv_eyeDepth;
void main() {
    vec3 world = (_Object2World * _glesVertex).xyz;
    vec4 local = _glesVertex;
#if defined(WATER_VERTEX_DISPLACEMENT_ON)
    // Two rolling swells lift the surface.
    float t = _Time.y;
    float lift = _Displacement.x * (sin(world.x * _Displacement.y + t * 1.3) + 0.6 * sin(world.z * _Displacement.y * 1.7 - t * 0.9));
    local = _World2Object * vec4(world + vec3(0.0, lift, 0.0), 1.0);
    world.y += lift;
#endif
    gl_Position = glstate_matrix_mvp * local;
    xlv_bumpuv = world.xzxz * _BumpTiling + _BumpDirection * _Time.x;
    xlv_view = world - _WorldSpaceCameraPos.xyz;
    xlv_screen = gl_Position;
    xlv_eyeDepth = -(glstate_matrix_modelview0 * local).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_bumpuv;
in vec3 xlv_view;
in vec4 xlv_screen;
in float xlv_eyeDepth;
uniform sampler2D _ReflectionTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldLightDir;
uniform vec4 _BaseColor;
uniform vec4 _ReflectionColor;
uniform vec4 _SpecularColor;
uniform vec4 _InvFadeParemeter;
uniform float _Shininess;
out vec4 _fragColor;

// The slopes of a few crossing sines over one wave layer's coordinates.
vec2 Slope(vec2 p) {
    p *= 4.0;
    float a = 6.2831853;
    return vec2(cos(a * (p.x + 0.3 * p.y)) + 0.5 * cos(a * (2.1 * p.y - 0.7 * p.x + 0.2)),
                cos(a * (p.y - 0.2 * p.x + 0.5)) + 0.5 * cos(a * (1.7 * p.x + 1.3 * p.y)));
}

void main() {
    vec2 slope = (Slope(xlv_bumpuv.xy) + Slope(xlv_bumpuv.zw)) * 0.1;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 v = normalize(-xlv_view);
    float facing = clamp(dot(v, n), 0.0, 1.0);
    vec2 screen = xlv_screen.xy / xlv_screen.w * 0.5 + 0.5;
#if defined(WATER_REFLECTIVE)
    vec3 mirrored = texture(_ReflectionTex, screen + vec2(n.x, n.z) * 0.05).rgb;
    vec3 reflection = mix(_ReflectionColor.rgb, mirrored, _ReflectionColor.a);
#else
    vec3 reflection = _ReflectionColor.rgb;
#endif
    float fresnel = pow(1.0 - facing, 3.0) * 0.8 + 0.2;
    vec3 color = mix(_BaseColor.rgb, reflection, fresnel);
    // The light's highlight off the rippled surface.
    vec3 h = normalize(-_WorldLightDir.xyz + v);
    color += _SpecularColor.rgb * pow(max(dot(n, h), 0.0), _Shininess);
    float alpha = _BaseColor.a;
#if defined(WATER_EDGEBLEND_ON)
    // Shallow where the ground behind comes close to the surface.
    float sceneDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, screen).r + _ZBufferParams.w);
    alpha *= clamp(_InvFadeParemeter.x * (sceneDepth - xlv_eyeDepth), 0.0, 1.0);
#endif
    _fragColor = vec4(color, alpha);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "WATER_REFLECTIVE" "WATER_EDGEBLEND_OFF" "WATER_VERTEX_DISPLACEMENT_OFF" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Matrix 8 [_Object2World]
                Matrix 12 [_World2Object]
                Vector 16 [_WorldSpaceCameraPos]
                Vector 17 [_BumpTiling]
                Vector 18 [_BumpDirection]
                Vector 19 [_Displacement]
                Vector 20 [_Time]
                Vector 21 [_ZBufferParams]
                Vector 22 [_WorldLightDir]
                Vector 23 [_BaseColor]
                Vector 24 [_ReflectionColor]
                Vector 25 [_SpecularColor]
                Vector 26 [_InvFadeParemeter]
                Float 27 [_Shininess]
                SetTexture 0 [_ReflectionTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                "!!GLES3#version 300 es
#define WATER_REFLECTIVE 1
#define WATER_EDGEBLEND_OFF 1
#define WATER_VERTEX_DISPLACEMENT_OFF 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _BumpTiling;
uniform vec4 _BumpDirection;
uniform vec4 _Displacement;
uniform vec4 _Time;
out vec4 xlv_bumpuv;
out vec3 xlv_view;
out vec4 xlv_screen;
out float xlv_eyeDepth;
void main() {
    vec3 world = (_Object2World * _glesVertex).xyz;
    vec4 local = _glesVertex;
#if defined(WATER_VERTEX_DISPLACEMENT_ON)
    // Two rolling swells lift the surface.
    float t = _Time.y;
    float lift = _Displacement.x * (sin(world.x * _Displacement.y + t * 1.3) + 0.6 * sin(world.z * _Displacement.y * 1.7 - t * 0.9));
    local = _World2Object * vec4(world + vec3(0.0, lift, 0.0), 1.0);
    world.y += lift;
#endif
    gl_Position = glstate_matrix_mvp * local;
    xlv_bumpuv = world.xzxz * _BumpTiling + _BumpDirection * _Time.x;
    xlv_view = world - _WorldSpaceCameraPos.xyz;
    xlv_screen = gl_Position;
    xlv_eyeDepth = -(glstate_matrix_modelview0 * local).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_bumpuv;
in vec3 xlv_view;
in vec4 xlv_screen;
in float xlv_eyeDepth;
uniform sampler2D _ReflectionTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldLightDir;
uniform vec4 _BaseColor;
uniform vec4 _ReflectionColor;
uniform vec4 _SpecularColor;
uniform vec4 _InvFadeParemeter;
uniform float _Shininess;
out vec4 _fragColor;

// The slopes of a few crossing sines over one wave layer's coordinates.
vec2 Slope(vec2 p) {
    p *= 4.0;
    float a = 6.2831853;
    return vec2(cos(a * (p.x + 0.3 * p.y)) + 0.5 * cos(a * (2.1 * p.y - 0.7 * p.x + 0.2)),
                cos(a * (p.y - 0.2 * p.x + 0.5)) + 0.5 * cos(a * (1.7 * p.x + 1.3 * p.y)));
}

void main() {
    vec2 slope = (Slope(xlv_bumpuv.xy) + Slope(xlv_bumpuv.zw)) * 0.1;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 v = normalize(-xlv_view);
    float facing = clamp(dot(v, n), 0.0, 1.0);
    vec2 screen = xlv_screen.xy / xlv_screen.w * 0.5 + 0.5;
#if defined(WATER_REFLECTIVE)
    vec3 mirrored = texture(_ReflectionTex, screen + vec2(n.x, n.z) * 0.05).rgb;
    vec3 reflection = mix(_ReflectionColor.rgb, mirrored, _ReflectionColor.a);
#else
    vec3 reflection = _ReflectionColor.rgb;
#endif
    float fresnel = pow(1.0 - facing, 3.0) * 0.8 + 0.2;
    vec3 color = mix(_BaseColor.rgb, reflection, fresnel);
    // The light's highlight off the rippled surface.
    vec3 h = normalize(-_WorldLightDir.xyz + v);
    color += _SpecularColor.rgb * pow(max(dot(n, h), 0.0), _Shininess);
    float alpha = _BaseColor.a;
#if defined(WATER_EDGEBLEND_ON)
    // Shallow where the ground behind comes close to the surface.
    float sceneDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, screen).r + _ZBufferParams.w);
    alpha *= clamp(_InvFadeParemeter.x * (sceneDepth - xlv_eyeDepth), 0.0, 1.0);
#endif
    _fragColor = vec4(color, alpha);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "WATER_SIMPLE" "WATER_EDGEBLEND_ON" "WATER_VERTEX_DISPLACEMENT_ON" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Matrix 8 [_Object2World]
                Matrix 12 [_World2Object]
                Vector 16 [_WorldSpaceCameraPos]
                Vector 17 [_BumpTiling]
                Vector 18 [_BumpDirection]
                Vector 19 [_Displacement]
                Vector 20 [_Time]
                Vector 21 [_ZBufferParams]
                Vector 22 [_WorldLightDir]
                Vector 23 [_BaseColor]
                Vector 24 [_ReflectionColor]
                Vector 25 [_SpecularColor]
                Vector 26 [_InvFadeParemeter]
                Float 27 [_Shininess]
                SetTexture 0 [_ReflectionTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                "!!GLES3#version 300 es
#define WATER_SIMPLE 1
#define WATER_EDGEBLEND_ON 1
#define WATER_VERTEX_DISPLACEMENT_ON 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _BumpTiling;
uniform vec4 _BumpDirection;
uniform vec4 _Displacement;
uniform vec4 _Time;
out vec4 xlv_bumpuv;
out vec3 xlv_view;
out vec4 xlv_screen;
out float xlv_eyeDepth;
void main() {
    vec3 world = (_Object2World * _glesVertex).xyz;
    vec4 local = _glesVertex;
#if defined(WATER_VERTEX_DISPLACEMENT_ON)
    // Two rolling swells lift the surface.
    float t = _Time.y;
    float lift = _Displacement.x * (sin(world.x * _Displacement.y + t * 1.3) + 0.6 * sin(world.z * _Displacement.y * 1.7 - t * 0.9));
    local = _World2Object * vec4(world + vec3(0.0, lift, 0.0), 1.0);
    world.y += lift;
#endif
    gl_Position = glstate_matrix_mvp * local;
    xlv_bumpuv = world.xzxz * _BumpTiling + _BumpDirection * _Time.x;
    xlv_view = world - _WorldSpaceCameraPos.xyz;
    xlv_screen = gl_Position;
    xlv_eyeDepth = -(glstate_matrix_modelview0 * local).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_bumpuv;
in vec3 xlv_view;
in vec4 xlv_screen;
in float xlv_eyeDepth;
uniform sampler2D _ReflectionTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldLightDir;
uniform vec4 _BaseColor;
uniform vec4 _ReflectionColor;
uniform vec4 _SpecularColor;
uniform vec4 _InvFadeParemeter;
uniform float _Shininess;
out vec4 _fragColor;

// The slopes of a few crossing sines over one wave layer's coordinates.
vec2 Slope(vec2 p) {
    p *= 4.0;
    float a = 6.2831853;
    return vec2(cos(a * (p.x + 0.3 * p.y)) + 0.5 * cos(a * (2.1 * p.y - 0.7 * p.x + 0.2)),
                cos(a * (p.y - 0.2 * p.x + 0.5)) + 0.5 * cos(a * (1.7 * p.x + 1.3 * p.y)));
}

void main() {
    vec2 slope = (Slope(xlv_bumpuv.xy) + Slope(xlv_bumpuv.zw)) * 0.1;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 v = normalize(-xlv_view);
    float facing = clamp(dot(v, n), 0.0, 1.0);
    vec2 screen = xlv_screen.xy / xlv_screen.w * 0.5 + 0.5;
#if defined(WATER_REFLECTIVE)
    vec3 mirrored = texture(_ReflectionTex, screen + vec2(n.x, n.z) * 0.05).rgb;
    vec3 reflection = mix(_ReflectionColor.rgb, mirrored, _ReflectionColor.a);
#else
    vec3 reflection = _ReflectionColor.rgb;
#endif
    float fresnel = pow(1.0 - facing, 3.0) * 0.8 + 0.2;
    vec3 color = mix(_BaseColor.rgb, reflection, fresnel);
    // The light's highlight off the rippled surface.
    vec3 h = normalize(-_WorldLightDir.xyz + v);
    color += _SpecularColor.rgb * pow(max(dot(n, h), 0.0), _Shininess);
    float alpha = _BaseColor.a;
#if defined(WATER_EDGEBLEND_ON)
    // Shallow where the ground behind comes close to the surface.
    float sceneDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, screen).r + _ZBufferParams.w);
    alpha *= clamp(_InvFadeParemeter.x * (sceneDepth - xlv_eyeDepth), 0.0, 1.0);
#endif
    _fragColor = vec4(color, alpha);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "WATER_SIMPLE" "WATER_EDGEBLEND_ON" "WATER_VERTEX_DISPLACEMENT_OFF" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Matrix 8 [_Object2World]
                Matrix 12 [_World2Object]
                Vector 16 [_WorldSpaceCameraPos]
                Vector 17 [_BumpTiling]
                Vector 18 [_BumpDirection]
                Vector 19 [_Displacement]
                Vector 20 [_Time]
                Vector 21 [_ZBufferParams]
                Vector 22 [_WorldLightDir]
                Vector 23 [_BaseColor]
                Vector 24 [_ReflectionColor]
                Vector 25 [_SpecularColor]
                Vector 26 [_InvFadeParemeter]
                Float 27 [_Shininess]
                SetTexture 0 [_ReflectionTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                "!!GLES3#version 300 es
#define WATER_SIMPLE 1
#define WATER_EDGEBLEND_ON 1
#define WATER_VERTEX_DISPLACEMENT_OFF 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _BumpTiling;
uniform vec4 _BumpDirection;
uniform vec4 _Displacement;
uniform vec4 _Time;
out vec4 xlv_bumpuv;
out vec3 xlv_view;
out vec4 xlv_screen;
out float xlv_eyeDepth;
void main() {
    vec3 world = (_Object2World * _glesVertex).xyz;
    vec4 local = _glesVertex;
#if defined(WATER_VERTEX_DISPLACEMENT_ON)
    // Two rolling swells lift the surface.
    float t = _Time.y;
    float lift = _Displacement.x * (sin(world.x * _Displacement.y + t * 1.3) + 0.6 * sin(world.z * _Displacement.y * 1.7 - t * 0.9));
    local = _World2Object * vec4(world + vec3(0.0, lift, 0.0), 1.0);
    world.y += lift;
#endif
    gl_Position = glstate_matrix_mvp * local;
    xlv_bumpuv = world.xzxz * _BumpTiling + _BumpDirection * _Time.x;
    xlv_view = world - _WorldSpaceCameraPos.xyz;
    xlv_screen = gl_Position;
    xlv_eyeDepth = -(glstate_matrix_modelview0 * local).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_bumpuv;
in vec3 xlv_view;
in vec4 xlv_screen;
in float xlv_eyeDepth;
uniform sampler2D _ReflectionTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldLightDir;
uniform vec4 _BaseColor;
uniform vec4 _ReflectionColor;
uniform vec4 _SpecularColor;
uniform vec4 _InvFadeParemeter;
uniform float _Shininess;
out vec4 _fragColor;

// The slopes of a few crossing sines over one wave layer's coordinates.
vec2 Slope(vec2 p) {
    p *= 4.0;
    float a = 6.2831853;
    return vec2(cos(a * (p.x + 0.3 * p.y)) + 0.5 * cos(a * (2.1 * p.y - 0.7 * p.x + 0.2)),
                cos(a * (p.y - 0.2 * p.x + 0.5)) + 0.5 * cos(a * (1.7 * p.x + 1.3 * p.y)));
}

void main() {
    vec2 slope = (Slope(xlv_bumpuv.xy) + Slope(xlv_bumpuv.zw)) * 0.1;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 v = normalize(-xlv_view);
    float facing = clamp(dot(v, n), 0.0, 1.0);
    vec2 screen = xlv_screen.xy / xlv_screen.w * 0.5 + 0.5;
#if defined(WATER_REFLECTIVE)
    vec3 mirrored = texture(_ReflectionTex, screen + vec2(n.x, n.z) * 0.05).rgb;
    vec3 reflection = mix(_ReflectionColor.rgb, mirrored, _ReflectionColor.a);
#else
    vec3 reflection = _ReflectionColor.rgb;
#endif
    float fresnel = pow(1.0 - facing, 3.0) * 0.8 + 0.2;
    vec3 color = mix(_BaseColor.rgb, reflection, fresnel);
    // The light's highlight off the rippled surface.
    vec3 h = normalize(-_WorldLightDir.xyz + v);
    color += _SpecularColor.rgb * pow(max(dot(n, h), 0.0), _Shininess);
    float alpha = _BaseColor.a;
#if defined(WATER_EDGEBLEND_ON)
    // Shallow where the ground behind comes close to the surface.
    float sceneDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, screen).r + _ZBufferParams.w);
    alpha *= clamp(_InvFadeParemeter.x * (sceneDepth - xlv_eyeDepth), 0.0, 1.0);
#endif
    _fragColor = vec4(color, alpha);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "WATER_SIMPLE" "WATER_EDGEBLEND_OFF" "WATER_VERTEX_DISPLACEMENT_ON" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Matrix 8 [_Object2World]
                Matrix 12 [_World2Object]
                Vector 16 [_WorldSpaceCameraPos]
                Vector 17 [_BumpTiling]
                Vector 18 [_BumpDirection]
                Vector 19 [_Displacement]
                Vector 20 [_Time]
                Vector 21 [_ZBufferParams]
                Vector 22 [_WorldLightDir]
                Vector 23 [_BaseColor]
                Vector 24 [_ReflectionColor]
                Vector 25 [_SpecularColor]
                Vector 26 [_InvFadeParemeter]
                Float 27 [_Shininess]
                SetTexture 0 [_ReflectionTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                "!!GLES3#version 300 es
#define WATER_SIMPLE 1
#define WATER_EDGEBLEND_OFF 1
#define WATER_VERTEX_DISPLACEMENT_ON 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _BumpTiling;
uniform vec4 _BumpDirection;
uniform vec4 _Displacement;
uniform vec4 _Time;
out vec4 xlv_bumpuv;
out vec3 xlv_view;
out vec4 xlv_screen;
out float xlv_eyeDepth;
void main() {
    vec3 world = (_Object2World * _glesVertex).xyz;
    vec4 local = _glesVertex;
#if defined(WATER_VERTEX_DISPLACEMENT_ON)
    // Two rolling swells lift the surface.
    float t = _Time.y;
    float lift = _Displacement.x * (sin(world.x * _Displacement.y + t * 1.3) + 0.6 * sin(world.z * _Displacement.y * 1.7 - t * 0.9));
    local = _World2Object * vec4(world + vec3(0.0, lift, 0.0), 1.0);
    world.y += lift;
#endif
    gl_Position = glstate_matrix_mvp * local;
    xlv_bumpuv = world.xzxz * _BumpTiling + _BumpDirection * _Time.x;
    xlv_view = world - _WorldSpaceCameraPos.xyz;
    xlv_screen = gl_Position;
    xlv_eyeDepth = -(glstate_matrix_modelview0 * local).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_bumpuv;
in vec3 xlv_view;
in vec4 xlv_screen;
in float xlv_eyeDepth;
uniform sampler2D _ReflectionTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldLightDir;
uniform vec4 _BaseColor;
uniform vec4 _ReflectionColor;
uniform vec4 _SpecularColor;
uniform vec4 _InvFadeParemeter;
uniform float _Shininess;
out vec4 _fragColor;

// The slopes of a few crossing sines over one wave layer's coordinates.
vec2 Slope(vec2 p) {
    p *= 4.0;
    float a = 6.2831853;
    return vec2(cos(a * (p.x + 0.3 * p.y)) + 0.5 * cos(a * (2.1 * p.y - 0.7 * p.x + 0.2)),
                cos(a * (p.y - 0.2 * p.x + 0.5)) + 0.5 * cos(a * (1.7 * p.x + 1.3 * p.y)));
}

void main() {
    vec2 slope = (Slope(xlv_bumpuv.xy) + Slope(xlv_bumpuv.zw)) * 0.1;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 v = normalize(-xlv_view);
    float facing = clamp(dot(v, n), 0.0, 1.0);
    vec2 screen = xlv_screen.xy / xlv_screen.w * 0.5 + 0.5;
#if defined(WATER_REFLECTIVE)
    vec3 mirrored = texture(_ReflectionTex, screen + vec2(n.x, n.z) * 0.05).rgb;
    vec3 reflection = mix(_ReflectionColor.rgb, mirrored, _ReflectionColor.a);
#else
    vec3 reflection = _ReflectionColor.rgb;
#endif
    float fresnel = pow(1.0 - facing, 3.0) * 0.8 + 0.2;
    vec3 color = mix(_BaseColor.rgb, reflection, fresnel);
    // The light's highlight off the rippled surface.
    vec3 h = normalize(-_WorldLightDir.xyz + v);
    color += _SpecularColor.rgb * pow(max(dot(n, h), 0.0), _Shininess);
    float alpha = _BaseColor.a;
#if defined(WATER_EDGEBLEND_ON)
    // Shallow where the ground behind comes close to the surface.
    float sceneDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, screen).r + _ZBufferParams.w);
    alpha *= clamp(_InvFadeParemeter.x * (sceneDepth - xlv_eyeDepth), 0.0, 1.0);
#endif
    _fragColor = vec4(color, alpha);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "WATER_SIMPLE" "WATER_EDGEBLEND_OFF" "WATER_VERTEX_DISPLACEMENT_OFF" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Matrix 8 [_Object2World]
                Matrix 12 [_World2Object]
                Vector 16 [_WorldSpaceCameraPos]
                Vector 17 [_BumpTiling]
                Vector 18 [_BumpDirection]
                Vector 19 [_Displacement]
                Vector 20 [_Time]
                Vector 21 [_ZBufferParams]
                Vector 22 [_WorldLightDir]
                Vector 23 [_BaseColor]
                Vector 24 [_ReflectionColor]
                Vector 25 [_SpecularColor]
                Vector 26 [_InvFadeParemeter]
                Float 27 [_Shininess]
                SetTexture 0 [_ReflectionTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                "!!GLES3#version 300 es
#define WATER_SIMPLE 1
#define WATER_EDGEBLEND_OFF 1
#define WATER_VERTEX_DISPLACEMENT_OFF 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _BumpTiling;
uniform vec4 _BumpDirection;
uniform vec4 _Displacement;
uniform vec4 _Time;
out vec4 xlv_bumpuv;
out vec3 xlv_view;
out vec4 xlv_screen;
out float xlv_eyeDepth;
void main() {
    vec3 world = (_Object2World * _glesVertex).xyz;
    vec4 local = _glesVertex;
#if defined(WATER_VERTEX_DISPLACEMENT_ON)
    // Two rolling swells lift the surface.
    float t = _Time.y;
    float lift = _Displacement.x * (sin(world.x * _Displacement.y + t * 1.3) + 0.6 * sin(world.z * _Displacement.y * 1.7 - t * 0.9));
    local = _World2Object * vec4(world + vec3(0.0, lift, 0.0), 1.0);
    world.y += lift;
#endif
    gl_Position = glstate_matrix_mvp * local;
    xlv_bumpuv = world.xzxz * _BumpTiling + _BumpDirection * _Time.x;
    xlv_view = world - _WorldSpaceCameraPos.xyz;
    xlv_screen = gl_Position;
    xlv_eyeDepth = -(glstate_matrix_modelview0 * local).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_bumpuv;
in vec3 xlv_view;
in vec4 xlv_screen;
in float xlv_eyeDepth;
uniform sampler2D _ReflectionTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldLightDir;
uniform vec4 _BaseColor;
uniform vec4 _ReflectionColor;
uniform vec4 _SpecularColor;
uniform vec4 _InvFadeParemeter;
uniform float _Shininess;
out vec4 _fragColor;

// The slopes of a few crossing sines over one wave layer's coordinates.
vec2 Slope(vec2 p) {
    p *= 4.0;
    float a = 6.2831853;
    return vec2(cos(a * (p.x + 0.3 * p.y)) + 0.5 * cos(a * (2.1 * p.y - 0.7 * p.x + 0.2)),
                cos(a * (p.y - 0.2 * p.x + 0.5)) + 0.5 * cos(a * (1.7 * p.x + 1.3 * p.y)));
}

void main() {
    vec2 slope = (Slope(xlv_bumpuv.xy) + Slope(xlv_bumpuv.zw)) * 0.1;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 v = normalize(-xlv_view);
    float facing = clamp(dot(v, n), 0.0, 1.0);
    vec2 screen = xlv_screen.xy / xlv_screen.w * 0.5 + 0.5;
#if defined(WATER_REFLECTIVE)
    vec3 mirrored = texture(_ReflectionTex, screen + vec2(n.x, n.z) * 0.05).rgb;
    vec3 reflection = mix(_ReflectionColor.rgb, mirrored, _ReflectionColor.a);
#else
    vec3 reflection = _ReflectionColor.rgb;
#endif
    float fresnel = pow(1.0 - facing, 3.0) * 0.8 + 0.2;
    vec3 color = mix(_BaseColor.rgb, reflection, fresnel);
    // The light's highlight off the rippled surface.
    vec3 h = normalize(-_WorldLightDir.xyz + v);
    color += _SpecularColor.rgb * pow(max(dot(n, h), 0.0), _Shininess);
    float alpha = _BaseColor.a;
#if defined(WATER_EDGEBLEND_ON)
    // Shallow where the ground behind comes close to the surface.
    float sceneDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, screen).r + _ZBufferParams.w);
    alpha *= clamp(_InvFadeParemeter.x * (sceneDepth - xlv_eyeDepth), 0.0, 1.0);
#endif
    _fragColor = vec4(color, alpha);
}
#endif
"
            }
        }
    }
}
SubShader {
    Tags { "RenderType" = "Transparent" "Queue" = "Transparent" }
    LOD 300
    Pass {
        Blend SrcAlpha OneMinusSrcAlpha
        ZWrite Off
        Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Keywords { "WATER_REFLECTIVE" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Matrix 8 [_Object2World]
                Matrix 12 [_World2Object]
                Vector 16 [_WorldSpaceCameraPos]
                Vector 17 [_BumpTiling]
                Vector 18 [_BumpDirection]
                Vector 19 [_Displacement]
                Vector 20 [_Time]
                Vector 21 [_ZBufferParams]
                Vector 22 [_WorldLightDir]
                Vector 23 [_BaseColor]
                Vector 24 [_ReflectionColor]
                Vector 25 [_SpecularColor]
                Vector 26 [_InvFadeParemeter]
                Float 27 [_Shininess]
                SetTexture 0 [_ReflectionTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                "!!GLES3#version 300 es
#define WATER_REFLECTIVE 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _BumpTiling;
uniform vec4 _BumpDirection;
uniform vec4 _Displacement;
uniform vec4 _Time;
out vec4 xlv_bumpuv;
out vec3 xlv_view;
out vec4 xlv_screen;
out float xlv_eyeDepth;
void main() {
    vec3 world = (_Object2World * _glesVertex).xyz;
    vec4 local = _glesVertex;
#if defined(WATER_VERTEX_DISPLACEMENT_ON)
    // Two rolling swells lift the surface.
    float t = _Time.y;
    float lift = _Displacement.x * (sin(world.x * _Displacement.y + t * 1.3) + 0.6 * sin(world.z * _Displacement.y * 1.7 - t * 0.9));
    local = _World2Object * vec4(world + vec3(0.0, lift, 0.0), 1.0);
    world.y += lift;
#endif
    gl_Position = glstate_matrix_mvp * local;
    xlv_bumpuv = world.xzxz * _BumpTiling + _BumpDirection * _Time.x;
    xlv_view = world - _WorldSpaceCameraPos.xyz;
    xlv_screen = gl_Position;
    xlv_eyeDepth = -(glstate_matrix_modelview0 * local).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_bumpuv;
in vec3 xlv_view;
in vec4 xlv_screen;
in float xlv_eyeDepth;
uniform sampler2D _ReflectionTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldLightDir;
uniform vec4 _BaseColor;
uniform vec4 _ReflectionColor;
uniform vec4 _SpecularColor;
uniform vec4 _InvFadeParemeter;
uniform float _Shininess;
out vec4 _fragColor;

// The slopes of a few crossing sines over one wave layer's coordinates.
vec2 Slope(vec2 p) {
    p *= 4.0;
    float a = 6.2831853;
    return vec2(cos(a * (p.x + 0.3 * p.y)) + 0.5 * cos(a * (2.1 * p.y - 0.7 * p.x + 0.2)),
                cos(a * (p.y - 0.2 * p.x + 0.5)) + 0.5 * cos(a * (1.7 * p.x + 1.3 * p.y)));
}

void main() {
    vec2 slope = (Slope(xlv_bumpuv.xy) + Slope(xlv_bumpuv.zw)) * 0.1;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 v = normalize(-xlv_view);
    float facing = clamp(dot(v, n), 0.0, 1.0);
    vec2 screen = xlv_screen.xy / xlv_screen.w * 0.5 + 0.5;
#if defined(WATER_REFLECTIVE)
    vec3 mirrored = texture(_ReflectionTex, screen + vec2(n.x, n.z) * 0.05).rgb;
    vec3 reflection = mix(_ReflectionColor.rgb, mirrored, _ReflectionColor.a);
#else
    vec3 reflection = _ReflectionColor.rgb;
#endif
    float fresnel = pow(1.0 - facing, 3.0) * 0.8 + 0.2;
    vec3 color = mix(_BaseColor.rgb, reflection, fresnel);
    // The light's highlight off the rippled surface.
    vec3 h = normalize(-_WorldLightDir.xyz + v);
    color += _SpecularColor.rgb * pow(max(dot(n, h), 0.0), _Shininess);
    float alpha = _BaseColor.a;
#if defined(WATER_EDGEBLEND_ON)
    // Shallow where the ground behind comes close to the surface.
    float sceneDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, screen).r + _ZBufferParams.w);
    alpha *= clamp(_InvFadeParemeter.x * (sceneDepth - xlv_eyeDepth), 0.0, 1.0);
#endif
    _fragColor = vec4(color, alpha);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "WATER_SIMPLE" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Matrix 8 [_Object2World]
                Matrix 12 [_World2Object]
                Vector 16 [_WorldSpaceCameraPos]
                Vector 17 [_BumpTiling]
                Vector 18 [_BumpDirection]
                Vector 19 [_Displacement]
                Vector 20 [_Time]
                Vector 21 [_ZBufferParams]
                Vector 22 [_WorldLightDir]
                Vector 23 [_BaseColor]
                Vector 24 [_ReflectionColor]
                Vector 25 [_SpecularColor]
                Vector 26 [_InvFadeParemeter]
                Float 27 [_Shininess]
                SetTexture 0 [_ReflectionTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                "!!GLES3#version 300 es
#define WATER_SIMPLE 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _BumpTiling;
uniform vec4 _BumpDirection;
uniform vec4 _Displacement;
uniform vec4 _Time;
out vec4 xlv_bumpuv;
out vec3 xlv_view;
out vec4 xlv_screen;
out float xlv_eyeDepth;
void main() {
    vec3 world = (_Object2World * _glesVertex).xyz;
    vec4 local = _glesVertex;
#if defined(WATER_VERTEX_DISPLACEMENT_ON)
    // Two rolling swells lift the surface.
    float t = _Time.y;
    float lift = _Displacement.x * (sin(world.x * _Displacement.y + t * 1.3) + 0.6 * sin(world.z * _Displacement.y * 1.7 - t * 0.9));
    local = _World2Object * vec4(world + vec3(0.0, lift, 0.0), 1.0);
    world.y += lift;
#endif
    gl_Position = glstate_matrix_mvp * local;
    xlv_bumpuv = world.xzxz * _BumpTiling + _BumpDirection * _Time.x;
    xlv_view = world - _WorldSpaceCameraPos.xyz;
    xlv_screen = gl_Position;
    xlv_eyeDepth = -(glstate_matrix_modelview0 * local).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_bumpuv;
in vec3 xlv_view;
in vec4 xlv_screen;
in float xlv_eyeDepth;
uniform sampler2D _ReflectionTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldLightDir;
uniform vec4 _BaseColor;
uniform vec4 _ReflectionColor;
uniform vec4 _SpecularColor;
uniform vec4 _InvFadeParemeter;
uniform float _Shininess;
out vec4 _fragColor;

// The slopes of a few crossing sines over one wave layer's coordinates.
vec2 Slope(vec2 p) {
    p *= 4.0;
    float a = 6.2831853;
    return vec2(cos(a * (p.x + 0.3 * p.y)) + 0.5 * cos(a * (2.1 * p.y - 0.7 * p.x + 0.2)),
                cos(a * (p.y - 0.2 * p.x + 0.5)) + 0.5 * cos(a * (1.7 * p.x + 1.3 * p.y)));
}

void main() {
    vec2 slope = (Slope(xlv_bumpuv.xy) + Slope(xlv_bumpuv.zw)) * 0.1;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 v = normalize(-xlv_view);
    float facing = clamp(dot(v, n), 0.0, 1.0);
    vec2 screen = xlv_screen.xy / xlv_screen.w * 0.5 + 0.5;
#if defined(WATER_REFLECTIVE)
    vec3 mirrored = texture(_ReflectionTex, screen + vec2(n.x, n.z) * 0.05).rgb;
    vec3 reflection = mix(_ReflectionColor.rgb, mirrored, _ReflectionColor.a);
#else
    vec3 reflection = _ReflectionColor.rgb;
#endif
    float fresnel = pow(1.0 - facing, 3.0) * 0.8 + 0.2;
    vec3 color = mix(_BaseColor.rgb, reflection, fresnel);
    // The light's highlight off the rippled surface.
    vec3 h = normalize(-_WorldLightDir.xyz + v);
    color += _SpecularColor.rgb * pow(max(dot(n, h), 0.0), _Shininess);
    float alpha = _BaseColor.a;
#if defined(WATER_EDGEBLEND_ON)
    // Shallow where the ground behind comes close to the surface.
    float sceneDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, screen).r + _ZBufferParams.w);
    alpha *= clamp(_InvFadeParemeter.x * (sceneDepth - xlv_eyeDepth), 0.0, 1.0);
#endif
    _fragColor = vec4(color, alpha);
}
#endif
"
            }
        }
    }
}
SubShader {
    Tags { "RenderType" = "Transparent" "Queue" = "Transparent" }
    LOD 200
    Pass {
        Blend SrcAlpha OneMinusSrcAlpha
        ZWrite Off
        Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Keywords { "WATER_SIMPLE" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Matrix 8 [_Object2World]
                Matrix 12 [_World2Object]
                Vector 16 [_WorldSpaceCameraPos]
                Vector 17 [_BumpTiling]
                Vector 18 [_BumpDirection]
                Vector 19 [_Displacement]
                Vector 20 [_Time]
                Vector 21 [_ZBufferParams]
                Vector 22 [_WorldLightDir]
                Vector 23 [_BaseColor]
                Vector 24 [_ReflectionColor]
                Vector 25 [_SpecularColor]
                Vector 26 [_InvFadeParemeter]
                Float 27 [_Shininess]
                SetTexture 0 [_ReflectionTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                "!!GLES3#version 300 es
#define WATER_SIMPLE 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 _Object2World;
uniform mat4 _World2Object;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _BumpTiling;
uniform vec4 _BumpDirection;
uniform vec4 _Displacement;
uniform vec4 _Time;
out vec4 xlv_bumpuv;
out vec3 xlv_view;
out vec4 xlv_screen;
out float xlv_eyeDepth;
void main() {
    vec3 world = (_Object2World * _glesVertex).xyz;
    vec4 local = _glesVertex;
#if defined(WATER_VERTEX_DISPLACEMENT_ON)
    // Two rolling swells lift the surface.
    float t = _Time.y;
    float lift = _Displacement.x * (sin(world.x * _Displacement.y + t * 1.3) + 0.6 * sin(world.z * _Displacement.y * 1.7 - t * 0.9));
    local = _World2Object * vec4(world + vec3(0.0, lift, 0.0), 1.0);
    world.y += lift;
#endif
    gl_Position = glstate_matrix_mvp * local;
    xlv_bumpuv = world.xzxz * _BumpTiling + _BumpDirection * _Time.x;
    xlv_view = world - _WorldSpaceCameraPos.xyz;
    xlv_screen = gl_Position;
    xlv_eyeDepth = -(glstate_matrix_modelview0 * local).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_bumpuv;
in vec3 xlv_view;
in vec4 xlv_screen;
in float xlv_eyeDepth;
uniform sampler2D _ReflectionTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldLightDir;
uniform vec4 _BaseColor;
uniform vec4 _ReflectionColor;
uniform vec4 _SpecularColor;
uniform vec4 _InvFadeParemeter;
uniform float _Shininess;
out vec4 _fragColor;

// The slopes of a few crossing sines over one wave layer's coordinates.
vec2 Slope(vec2 p) {
    p *= 4.0;
    float a = 6.2831853;
    return vec2(cos(a * (p.x + 0.3 * p.y)) + 0.5 * cos(a * (2.1 * p.y - 0.7 * p.x + 0.2)),
                cos(a * (p.y - 0.2 * p.x + 0.5)) + 0.5 * cos(a * (1.7 * p.x + 1.3 * p.y)));
}

void main() {
    vec2 slope = (Slope(xlv_bumpuv.xy) + Slope(xlv_bumpuv.zw)) * 0.1;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 v = normalize(-xlv_view);
    float facing = clamp(dot(v, n), 0.0, 1.0);
    vec2 screen = xlv_screen.xy / xlv_screen.w * 0.5 + 0.5;
#if defined(WATER_REFLECTIVE)
    vec3 mirrored = texture(_ReflectionTex, screen + vec2(n.x, n.z) * 0.05).rgb;
    vec3 reflection = mix(_ReflectionColor.rgb, mirrored, _ReflectionColor.a);
#else
    vec3 reflection = _ReflectionColor.rgb;
#endif
    float fresnel = pow(1.0 - facing, 3.0) * 0.8 + 0.2;
    vec3 color = mix(_BaseColor.rgb, reflection, fresnel);
    // The light's highlight off the rippled surface.
    vec3 h = normalize(-_WorldLightDir.xyz + v);
    color += _SpecularColor.rgb * pow(max(dot(n, h), 0.0), _Shininess);
    float alpha = _BaseColor.a;
#if defined(WATER_EDGEBLEND_ON)
    // Shallow where the ground behind comes close to the surface.
    float sceneDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, screen).r + _ZBufferParams.w);
    alpha *= clamp(_InvFadeParemeter.x * (sceneDepth - xlv_eyeDepth), 0.0, 1.0);
#endif
    _fragColor = vec4(color, alpha);
}
#endif
"
            }
        }
    }
}
}
