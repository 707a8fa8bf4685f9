// Diffuse lighting whose ambient part is the renderer's spherical
// harmonics: the light probes' lighting at the renderer where the scene has
// probes, else the scene's ambient. The main directional light and its
// screen-space shadow in the base pass, spot and point lights (with their
// shadow maps) added, as the shadowed diffuse shader draws them.
Shader "Lighting/Probe-Lit Diffuse" {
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
                Vector 8 [_MainTex_ST]
                Vector 9 [_WorldSpaceLightPos0]
                Vector 10 [_LightColor0]
                Vector 11 [glstate_lightmodel_ambient]
                Vector 12 [_Color]
                Vector 14 [velko_SHAr]
                Vector 15 [velko_SHAg]
                Vector 16 [velko_SHAb]
                Vector 17 [velko_SHBr]
                Vector 18 [velko_SHBg]
                Vector 19 [velko_SHBb]
                Vector 20 [velko_SHC]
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
uniform vec4 velko_SHAr;
uniform vec4 velko_SHAg;
uniform vec4 velko_SHAb;
uniform vec4 velko_SHBr;
uniform vec4 velko_SHBg;
uniform vec4 velko_SHBb;
uniform vec4 velko_SHC;
out vec2 xlv_uv;
out vec3 xlv_ambient;
out vec3 xlv_direct;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    vec4 n1 = vec4(n, 1.0);
    vec4 nb = n.xyzz * n.yzzx;
    vec3 sh = vec3(dot(velko_SHAr, n1), dot(velko_SHAg, n1), dot(velko_SHAb, n1));
    sh += vec3(dot(velko_SHBr, nb), dot(velko_SHBg, nb), dot(velko_SHBb, nb));
    sh += velko_SHC.rgb * (n.x * n.x - n.y * n.y);
    xlv_ambient = max(sh, vec3(0.0));
    xlv_direct = _LightColor0.rgb * max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec3 xlv_ambient;
in vec3 xlv_direct;
uniform sampler2D _MainTex;
uniform vec4 _Color;
out vec4 _fragColor;
void main() {
    float shadow = 1.0;
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    c.rgb *= xlv_ambient + xlv_direct * shadow;
    _fragColor = c;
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
                Vector 14 [velko_SHAr]
                Vector 15 [velko_SHAg]
                Vector 16 [velko_SHAb]
                Vector 17 [velko_SHBr]
                Vector 18 [velko_SHBg]
                Vector 19 [velko_SHBb]
                Vector 20 [velko_SHC]
                Vector 13 [_ScreenParams]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_ShadowMapTexture] 2D 1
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
uniform vec4 velko_SHAr;
uniform vec4 velko_SHAg;
uniform vec4 velko_SHAb;
uniform vec4 velko_SHBr;
uniform vec4 velko_SHBg;
uniform vec4 velko_SHBb;
uniform vec4 velko_SHC;
out vec2 xlv_uv;
out vec3 xlv_ambient;
out vec3 xlv_direct;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    vec4 n1 = vec4(n, 1.0);
    vec4 nb = n.xyzz * n.yzzx;
    vec3 sh = vec3(dot(velko_SHAr, n1), dot(velko_SHAg, n1), dot(velko_SHAb, n1));
    sh += vec3(dot(velko_SHBr, nb), dot(velko_SHBg, nb), dot(velko_SHBb, nb));
    sh += velko_SHC.rgb * (n.x * n.x - n.y * n.y);
    xlv_ambient = max(sh, vec3(0.0));
    xlv_direct = _LightColor0.rgb * max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec3 xlv_ambient;
in vec3 xlv_direct;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _ScreenParams;
uniform highp sampler2D _ShadowMapTexture;
out vec4 _fragColor;
void main() {
    float shadow = texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r;
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    c.rgb *= xlv_ambient + xlv_direct * shadow;
    _fragColor = c;
}
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode" = "ForwardAdd" }
        ZWrite Off
        Blend One One
        Program "vp" {
            SubProgram "gles3 " {
                Keywords { "SPOT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Matrix 8 [_LightMatrix0]
                Vector 12 [_MainTex_ST]
                Vector 13 [_WorldSpaceLightPos0]
                Vector 14 [_LightColor0]
                Vector 15 [_Color]
                SetTexture 0 [_MainTex] 2D 0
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
out vec4 xlv_world;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_world = _Object2World * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec3 xlv_normal;
in vec4 xlv_world;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
out vec4 _fragColor;
void main() {
    vec4 lc = _LightMatrix0 * xlv_world;
    vec2 cone = lc.xy / max(lc.w, 0.00001);
    float atten = lc.z > 0.0 ? clamp((1.0 - lc.z * lc.z) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * lc.z * lc.z) * clamp((0.5 - length(cone)) * 20.0, 0.0, 1.0) : 0.0;
    float shadow = 1.0;
    vec3 n = normalize(xlv_normal);
    float d = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - xlv_world.xyz)));
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    _fragColor = vec4(c.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SPOT" "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Matrix 8 [_LightMatrix0]
                Vector 12 [_MainTex_ST]
                Vector 13 [_WorldSpaceLightPos0]
                Vector 14 [_LightColor0]
                Vector 15 [_Color]
                Matrix 16 [_World2Shadow]
                Vector 20 [_LightShadowData]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_ShadowMapTexture] 2D 1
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
out vec4 xlv_world;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_world = _Object2World * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec3 xlv_normal;
in vec4 xlv_world;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
out vec4 _fragColor;
void main() {
    vec4 lc = _LightMatrix0 * xlv_world;
    vec2 cone = lc.xy / max(lc.w, 0.00001);
    float atten = lc.z > 0.0 ? clamp((1.0 - lc.z * lc.z) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * lc.z * lc.z) * clamp((0.5 - length(cone)) * 20.0, 0.0, 1.0) : 0.0;
    vec4 coord = _World2Shadow * xlv_world;
    coord.xyz /= coord.w;
    float shadow = coord.z - 0.002 > texture(_ShadowMapTexture, coord.xy).r ? _LightShadowData.x : 1.0;
    vec3 n = normalize(xlv_normal);
    float d = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - xlv_world.xyz)));
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    _fragColor = vec4(c.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Matrix 8 [_LightMatrix0]
                Vector 12 [_MainTex_ST]
                Vector 13 [_WorldSpaceLightPos0]
                Vector 14 [_LightColor0]
                Vector 15 [_Color]
                Matrix 16 [_World2Shadow]
                Vector 20 [_LightShadowData]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_ShadowMapTexture] 2D 1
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
out vec4 xlv_world;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_world = _Object2World * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec3 xlv_normal;
in vec4 xlv_world;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2DShadow _ShadowMapTexture;
out vec4 _fragColor;
void main() {
    vec4 lc = _LightMatrix0 * xlv_world;
    vec2 cone = lc.xy / max(lc.w, 0.00001);
    float atten = lc.z > 0.0 ? clamp((1.0 - lc.z * lc.z) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * lc.z * lc.z) * clamp((0.5 - length(cone)) * 20.0, 0.0, 1.0) : 0.0;
    vec4 coord = _World2Shadow * xlv_world;
    float shadow = mix(_LightShadowData.x, 1.0, textureProj(_ShadowMapTexture, coord));
    vec3 n = normalize(xlv_normal);
    float d = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - xlv_world.xyz)));
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    _fragColor = vec4(c.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "POINT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Matrix 8 [_LightMatrix0]
                Vector 12 [_MainTex_ST]
                Vector 13 [_WorldSpaceLightPos0]
                Vector 14 [_LightColor0]
                Vector 15 [_Color]
                SetTexture 0 [_MainTex] 2D 0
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
out vec4 xlv_world;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_world = _Object2World * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec3 xlv_normal;
in vec4 xlv_world;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
out vec4 _fragColor;
void main() {
    vec3 lc = (_LightMatrix0 * xlv_world).xyz;
    float d2 = dot(lc, lc);
    // Fades to nothing over the outer part of the range, as the deferred
    // lights do, so the range leaves no edge where it cuts a surface.
    float atten = d2 < 1.0 ? min(1.0, (1.0 - d2) / 0.36) / (1.0 + 25.0 * d2) : 0.0;
    float shadow = 1.0;
    vec3 n = normalize(xlv_normal);
    float d = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - xlv_world.xyz)));
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    _fragColor = vec4(c.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "POINT" "SHADOWS_CUBE" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Matrix 8 [_LightMatrix0]
                Vector 12 [_MainTex_ST]
                Vector 13 [_WorldSpaceLightPos0]
                Vector 14 [_LightColor0]
                Vector 15 [_Color]
                Vector 16 [_LightPositionRange]
                Vector 17 [_LightShadowData]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_ShadowMapTexture] Cube 1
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
out vec4 xlv_world;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_world = _Object2World * _glesVertex;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec3 xlv_normal;
in vec4 xlv_world;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
uniform highp samplerCube _ShadowMapTexture;
out vec4 _fragColor;
void main() {
    vec3 lc = (_LightMatrix0 * xlv_world).xyz;
    float d2 = dot(lc, lc);
    // Fades to nothing over the outer part of the range, as the deferred
    // lights do, so the range leaves no edge where it cuts a surface.
    float atten = d2 < 1.0 ? min(1.0, (1.0 - d2) / 0.36) / (1.0 + 25.0 * d2) : 0.0;
    vec3 toLight = xlv_world.xyz - _LightPositionRange.xyz;
    float stored = dot(texture(_ShadowMapTexture, toLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    float shadow = length(toLight) * _LightPositionRange.w * 0.97 > stored ? _LightShadowData.x : 1.0;
    vec3 n = normalize(xlv_normal);
    float d = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz - xlv_world.xyz)));
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    _fragColor = vec4(c.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
}
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode" = "ShadowCaster" }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_LightPositionRange]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
out vec3 xlv_world;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_world;
uniform vec4 _LightPositionRange;
out vec4 _fragColor;
void main() {
#ifdef CUBE_DISTANCE
    float v = min(length(xlv_world - _LightPositionRange.xyz) * _LightPositionRange.w, 0.999);
    vec4 enc = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * v);
    enc -= enc.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
    _fragColor = enc;
#else
    _fragColor = vec4(1.0);
#endif
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SHADOWS_CUBE" }
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_LightPositionRange]
                "!!GLES3#version 300 es
#define CUBE_DISTANCE 1
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
out vec3 xlv_world;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_world;
uniform vec4 _LightPositionRange;
out vec4 _fragColor;
void main() {
#ifdef CUBE_DISTANCE
    float v = min(length(xlv_world - _LightPositionRange.xyz) * _LightPositionRange.w, 0.999);
    vec4 enc = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * v);
    enc -= enc.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
    _fragColor = enc;
#else
    _fragColor = vec4(1.0);
#endif
}
#endif
"
            }
        }
    }
}
Fallback Off
}
