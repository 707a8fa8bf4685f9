// Water that mirrors and shows through: "_ReflectionTex" and "_RefractionTex"
// are what the water's cameras rendered, sampled where the surface lies on
// the screen and rippled by two wave layers ("_WaveScale4", "_WaveOffset");
// "WATER_REFRACTIVE", "WATER_REFLECTIVE" and "WATER_SIMPLE" pick the variant,
// the "WATERMODE" tag the best the material allows.
Shader "FX/Water" {
Properties {
    _WaveScale ("Wave scale", Range(0.02, 0.15)) = 0.063
    _ReflDistort ("Reflection distort", Range(0, 1.5)) = 0.44
    _RefrDistort ("Refraction distort", Range(0, 1.5)) = 0.4
    _RefrColor ("Refraction color", Color) = (0.34, 0.85, 0.92, 1)
    _HorizonColor ("Simple water horizon color", Color) = (0.172, 0.463, 0.435, 1)
    WaveSpeed ("Wave speed (map1 x,y; map2 x,y)", Vector) = (19, 9, -16, -7)
    _ReflectionTex ("", 2D) = "white" {}
    _RefractionTex ("", 2D) = "white" {}
}
SubShader {
    Tags { "WATERMODE" = "Refractive" "RenderType" = "Opaque" }
    Pass {
        Program "vp" {
            SubProgram "gles3 " {
                Keywords { "WATER_REFRACTIVE" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_WorldSpaceCameraPos]
                Vector 9 [_WaveScale4]
                Vector 10 [_WaveOffset]
                Float 11 [_ReflDistort]
                Float 12 [_RefrDistort]
                Vector 13 [_RefrColor]
                Vector 14 [_HorizonColor]
                SetTexture 0 [_ReflectionTex] 2D 0
                SetTexture 1 [_RefractionTex] 2D 1
                "!!GLES3#version 300 es
#define WATER_REFRACTIVE 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _WaveScale4;
uniform vec4 _WaveOffset;
out vec4 xlv_bumpuv;
out vec3 xlv_view;
out vec4 xlv_screen;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec3 world = (_Object2World * _glesVertex).xyz;
    xlv_bumpuv = world.xzxz * _WaveScale4 + _WaveOffset;
    xlv_view = world - _WorldSpaceCameraPos.xyz;
    xlv_screen = gl_Position;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_bumpuv;
in vec3 xlv_view;
in vec4 xlv_screen;
uniform sampler2D _ReflectionTex;
uniform sampler2D _RefractionTex;
uniform float _ReflDistort;
uniform float _RefrDistort;
uniform vec4 _RefrColor;
uniform vec4 _HorizonColor;
out vec4 _fragColor;

// The slopes of a few crossing sines over one wave layer's coordinates.
vec2 Slope(vec2 p) {
    p *= 4.0;
    float a = 6.2831853;
    return vec2(cos(a * (p.x + 0.3 * p.y)) + 0.5 * cos(a * (2.1 * p.y - 0.7 * p.x + 0.2)),
                cos(a * (p.y - 0.2 * p.x + 0.5)) + 0.5 * cos(a * (1.7 * p.x + 1.3 * p.y)));
}

void main() {
    vec2 slope = (Slope(xlv_bumpuv.xy) + Slope(xlv_bumpuv.zw)) * 0.12;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 v = normalize(-xlv_view);
    // Looking straight down shows what lies under the surface, grazing
    // angles what it mirrors.
    float facing = clamp(dot(v, n), 0.0, 1.0);
    vec2 screen = xlv_screen.xy / xlv_screen.w * 0.5 + 0.5;
    vec2 ripple = vec2(n.x, n.z);
#if defined(WATER_REFRACTIVE)
    vec3 refl = texture(_ReflectionTex, screen + ripple * _ReflDistort * 0.1).rgb;
    vec3 refr = texture(_RefractionTex, screen - ripple * _RefrDistort * 0.1).rgb * _RefrColor.rgb;
    vec3 color = mix(refl, refr, facing * facing);
#elif defined(WATER_REFLECTIVE)
    vec3 refl = texture(_ReflectionTex, screen + ripple * _ReflDistort * 0.1).rgb;
    vec3 color = mix(refl, _HorizonColor.rgb, facing * 0.6);
#else
    vec3 deep = _HorizonColor.rgb * 0.45;
    vec3 color = mix(_HorizonColor.rgb, deep, facing) + vec3(0.25) * pow(clamp(1.0 - facing, 0.0, 1.0), 4.0);
#endif
    _fragColor = vec4(color, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "WATER_REFLECTIVE" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_WorldSpaceCameraPos]
                Vector 9 [_WaveScale4]
                Vector 10 [_WaveOffset]
                Float 11 [_ReflDistort]
                Float 12 [_RefrDistort]
                Vector 13 [_RefrColor]
                Vector 14 [_HorizonColor]
                SetTexture 0 [_ReflectionTex] 2D 0
                SetTexture 1 [_RefractionTex] 2D 1
                "!!GLES3#version 300 es
#define WATER_REFLECTIVE 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _WaveScale4;
uniform vec4 _WaveOffset;
out vec4 xlv_bumpuv;
out vec3 xlv_view;
out vec4 xlv_screen;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec3 world = (_Object2World * _glesVertex).xyz;
    xlv_bumpuv = world.xzxz * _WaveScale4 + _WaveOffset;
    xlv_view = world - _WorldSpaceCameraPos.xyz;
    xlv_screen = gl_Position;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_bumpuv;
in vec3 xlv_view;
in vec4 xlv_screen;
uniform sampler2D _ReflectionTex;
uniform sampler2D _RefractionTex;
uniform float _ReflDistort;
uniform float _RefrDistort;
uniform vec4 _RefrColor;
uniform vec4 _HorizonColor;
out vec4 _fragColor;

// The slopes of a few crossing sines over one wave layer's coordinates.
vec2 Slope(vec2 p) {
    p *= 4.0;
    float a = 6.2831853;
    return vec2(cos(a * (p.x + 0.3 * p.y)) + 0.5 * cos(a * (2.1 * p.y - 0.7 * p.x + 0.2)),
                cos(a * (p.y - 0.2 * p.x + 0.5)) + 0.5 * cos(a * (1.7 * p.x + 1.3 * p.y)));
}

void main() {
    vec2 slope = (Slope(xlv_bumpuv.xy) + Slope(xlv_bumpuv.zw)) * 0.12;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 v = normalize(-xlv_view);
    // Looking straight down shows what lies under the surface, grazing
    // angles what it mirrors.
    float facing = clamp(dot(v, n), 0.0, 1.0);
    vec2 screen = xlv_screen.xy / xlv_screen.w * 0.5 + 0.5;
    vec2 ripple = vec2(n.x, n.z);
#if defined(WATER_REFRACTIVE)
    vec3 refl = texture(_ReflectionTex, screen + ripple * _ReflDistort * 0.1).rgb;
    vec3 refr = texture(_RefractionTex, screen - ripple * _RefrDistort * 0.1).rgb * _RefrColor.rgb;
    vec3 color = mix(refl, refr, facing * facing);
#elif defined(WATER_REFLECTIVE)
    vec3 refl = texture(_ReflectionTex, screen + ripple * _ReflDistort * 0.1).rgb;
    vec3 color = mix(refl, _HorizonColor.rgb, facing * 0.6);
#else
    vec3 deep = _HorizonColor.rgb * 0.45;
    vec3 color = mix(_HorizonColor.rgb, deep, facing) + vec3(0.25) * pow(clamp(1.0 - facing, 0.0, 1.0), 4.0);
#endif
    _fragColor = vec4(color, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "WATER_SIMPLE" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_WorldSpaceCameraPos]
                Vector 9 [_WaveScale4]
                Vector 10 [_WaveOffset]
                Float 11 [_ReflDistort]
                Float 12 [_RefrDistort]
                Vector 13 [_RefrColor]
                Vector 14 [_HorizonColor]
                SetTexture 0 [_ReflectionTex] 2D 0
                SetTexture 1 [_RefractionTex] 2D 1
                "!!GLES3#version 300 es
#define WATER_SIMPLE 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceCameraPos;
uniform vec4 _WaveScale4;
uniform vec4 _WaveOffset;
out vec4 xlv_bumpuv;
out vec3 xlv_view;
out vec4 xlv_screen;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec3 world = (_Object2World * _glesVertex).xyz;
    xlv_bumpuv = world.xzxz * _WaveScale4 + _WaveOffset;
    xlv_view = world - _WorldSpaceCameraPos.xyz;
    xlv_screen = gl_Position;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_bumpuv;
in vec3 xlv_view;
in vec4 xlv_screen;
uniform sampler2D _ReflectionTex;
uniform sampler2D _RefractionTex;
uniform float _ReflDistort;
uniform float _RefrDistort;
uniform vec4 _RefrColor;
uniform vec4 _HorizonColor;
out vec4 _fragColor;

// The slopes of a few crossing sines over one wave layer's coordinates.
vec2 Slope(vec2 p) {
    p *= 4.0;
    float a = 6.2831853;
    return vec2(cos(a * (p.x + 0.3 * p.y)) + 0.5 * cos(a * (2.1 * p.y - 0.7 * p.x + 0.2)),
                cos(a * (p.y - 0.2 * p.x + 0.5)) + 0.5 * cos(a * (1.7 * p.x + 1.3 * p.y)));
}

void main() {
    vec2 slope = (Slope(xlv_bumpuv.xy) + Slope(xlv_bumpuv.zw)) * 0.12;
    vec3 n = normalize(vec3(slope.x, 1.0, slope.y));
    vec3 v = normalize(-xlv_view);
    // Looking straight down shows what lies under the surface, grazing
    // angles what it mirrors.
    float facing = clamp(dot(v, n), 0.0, 1.0);
    vec2 screen = xlv_screen.xy / xlv_screen.w * 0.5 + 0.5;
    vec2 ripple = vec2(n.x, n.z);
#if defined(WATER_REFRACTIVE)
    vec3 refl = texture(_ReflectionTex, screen + ripple * _ReflDistort * 0.1).rgb;
    vec3 refr = texture(_RefractionTex, screen - ripple * _RefrDistort * 0.1).rgb * _RefrColor.rgb;
    vec3 color = mix(refl, refr, facing * facing);
#elif defined(WATER_REFLECTIVE)
    vec3 refl = texture(_ReflectionTex, screen + ripple * _ReflDistort * 0.1).rgb;
    vec3 color = mix(refl, _HorizonColor.rgb, facing * 0.6);
#else
    vec3 deep = _HorizonColor.rgb * 0.45;
    vec3 color = mix(_HorizonColor.rgb, deep, facing) + vec3(0.25) * pow(clamp(1.0 - facing, 0.0, 1.0), 4.0);
#endif
    _fragColor = vec4(color, 1.0);
}
#endif
"
            }
        }
    }
}
}
