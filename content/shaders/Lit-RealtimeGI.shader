// Lit/Diffuse with realtime global illumination: the base pass adds the
// light bounced onto the surface, read from the scene's realtime lightmap
// (RGBM over 5) at the first UV set placed by the renderer's realtime
// lightmap scale and offset.
Shader "Lit/Realtime GI" {
Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _EmissionColor ("Emission", Color) = (0, 0, 0, 1)
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Name "FORWARD"
        Tags { "LightMode" = "ForwardBase" }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_MainTex_ST]
                Vector 9 [_Color]
                Vector 10 [_WorldSpaceLightPos0]
                Vector 11 [_LightColor0]
                Vector 12 [glstate_lightmodel_ambient]
                Vector 13 [velko_DynamicLightmapST]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [velko_DynamicLightmap] 2D 1
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
uniform vec4 velko_DynamicLightmapST;
out vec2 xlv_uv;
out vec2 xlv_lightmap;
out vec3 xlv_normal;
out vec3 xlv_world;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_lightmap = _glesMultiTexCoord0.xy * velko_DynamicLightmapST.xy + velko_DynamicLightmapST.zw;
    xlv_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_world = (_Object2World * _glesVertex).xyz;
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec2 xlv_lightmap;
in vec3 xlv_normal;
in vec3 xlv_world;
uniform sampler2D _MainTex;
uniform sampler2D velko_DynamicLightmap;
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    vec3 n = normalize(xlv_normal);
    float d = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));
    vec4 rgbm = texture(velko_DynamicLightmap, xlv_lightmap);
    vec3 bounced = rgbm.rgb * rgbm.a * 5.0;
    _fragColor = vec4(c.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * d + bounced), c.a);
}
#endif
"
            }
        }
    }
    Pass {
        Name "FORWARD_ADD"
        Tags { "LightMode" = "ForwardAdd" }
        ZWrite Off Blend One One
        Program "vp" {
            SubProgram "gles3 " {
                Keywords { "POINT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_MainTex_ST]
                Vector 9 [_Color]
                Vector 10 [_WorldSpaceLightPos0]
                Vector 11 [_LightColor0]
                Matrix 12 [_LightMatrix0]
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

void main() {
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    vec3 n = normalize(xlv_normal);
    vec3 lp = (_LightMatrix0 * vec4(xlv_world, 1.0)).xyz;
    vec3 l = normalize(_WorldSpaceLightPos0.xyz - xlv_world);
    float atten = LightFalloff(dot(lp, lp));
    _fragColor = vec4(c.rgb * _LightColor0.rgb * max(0.0, dot(n, l)) * atten, 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SPOT" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_MainTex_ST]
                Vector 9 [_Color]
                Vector 10 [_WorldSpaceLightPos0]
                Vector 11 [_LightColor0]
                Matrix 12 [_LightMatrix0]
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

void main() {
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    vec3 n = normalize(xlv_normal);
    vec4 lp = _LightMatrix0 * vec4(xlv_world, 1.0);
    vec3 l = normalize(_WorldSpaceLightPos0.xyz - xlv_world);
    float atten = lp.w > 0.0 ? LightFalloff(dot(lp.xyz, lp.xyz)) * SpotMask(lp.xy / lp.w) : 0.0;
    _fragColor = vec4(c.rgb * _LightColor0.rgb * max(0.0, dot(n, l)) * atten, 0.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_MainTex_ST]
                Vector 9 [_Color]
                Vector 10 [_WorldSpaceLightPos0]
                Vector 11 [_LightColor0]
                Matrix 12 [_LightMatrix0]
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

void main() {
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    vec3 n = normalize(xlv_normal);
    vec3 l = normalize(_WorldSpaceLightPos0.xyz);
    float atten = 1.0;
    _fragColor = vec4(c.rgb * _LightColor0.rgb * max(0.0, dot(n, l)) * atten, 0.0);
}
#endif
"
            }
        }
    }
    Pass {
        Name "PREPASS"
        Tags { "LightMode" = "PrePassBase" }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_MainTex_ST]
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
out vec4 _fragColor;
void main() {
    _fragColor = vec4(normalize(xlv_normal) * 0.5 + 0.5, 0.0);
}
#endif
"
            }
        }
    }
    Pass {
        Name "PREPASS"
        Tags { "LightMode" = "PrePassFinal" }
        ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_MainTex_ST]
                Vector 9 [_Color]
                Vector 10 [velko_Ambient]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_LightBuffer] 2D 1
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
uniform sampler2D _LightBuffer;
uniform vec4 _Color;
uniform vec4 velko_Ambient;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    // The light buffer keeps exp2(-light): lights multiply into it.
    vec3 light = -log2(max(texture(_LightBuffer, gl_FragCoord.xy / vec2(textureSize(_LightBuffer, 0))).rgb, vec3(1.0 / 1024.0)));
    _fragColor = vec4(c.rgb * (velko_Ambient.rgb + light), c.a);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "VELKO_HDR_ON" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_MainTex_ST]
                Vector 9 [_Color]
                Vector 10 [velko_Ambient]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_LightBuffer] 2D 1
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
uniform sampler2D _LightBuffer;
uniform vec4 _Color;
uniform vec4 velko_Ambient;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    vec3 light = texture(_LightBuffer, gl_FragCoord.xy / vec2(textureSize(_LightBuffer, 0))).rgb;
    _fragColor = vec4(c.rgb * (velko_Ambient.rgb + light), c.a);
}
#endif
"
            }
        }
    }
    Pass {
        Name "DEFERRED"
        Tags { "LightMode" = "Deferred" }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_MainTex_ST]
                Vector 9 [_Color]
                Vector 10 [velko_Ambient]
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
uniform vec4 velko_Ambient;
layout(location = 0) out vec4 _gbuffer0;
layout(location = 1) out vec4 _gbuffer1;
layout(location = 2) out vec4 _gbuffer2;
layout(location = 3) out vec4 _gbuffer3;
void main() {
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    _gbuffer0 = vec4(c.rgb, 1.0);
    _gbuffer1 = vec4(0.0);
    _gbuffer2 = vec4(normalize(xlv_normal) * 0.5 + 0.5, 1.0);
    // The light target keeps exp2(-light) without HDR: lights multiply into it.
    _gbuffer3 = vec4(exp2(-(c.rgb * velko_Ambient.rgb)), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "VELKO_HDR_ON" }
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_MainTex_ST]
                Vector 9 [_Color]
                Vector 10 [velko_Ambient]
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
uniform vec4 velko_Ambient;
layout(location = 0) out vec4 _gbuffer0;
layout(location = 1) out vec4 _gbuffer1;
layout(location = 2) out vec4 _gbuffer2;
layout(location = 3) out vec4 _gbuffer3;
void main() {
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    _gbuffer0 = vec4(c.rgb, 1.0);
    _gbuffer1 = vec4(0.0);
    _gbuffer2 = vec4(normalize(xlv_normal) * 0.5 + 0.5, 1.0);
    _gbuffer3 = vec4(c.rgb * velko_Ambient.rgb, 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Name "META"
        Tags { "LightMode" = "Meta" }
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [velko_LightmapST]
                Vector 5 [velko_DynamicLightmapST]
                Vector 6 [velko_MetaVertexControl]
                Vector 7 [velko_MetaFragmentControl]
                Float 8 [velko_OneOverOutputBoost]
                Float 9 [velko_MaxOutputValue]
                Float 10 [velko_UseLinearSpace]
                Vector 11 [_MainTex_ST]
                Vector 12 [_Color]
                Vector 13 [_EmissionColor]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 velko_LightmapST;
uniform vec4 velko_DynamicLightmapST;
uniform vec4 velko_MetaVertexControl;
uniform vec4 _MainTex_ST;
out vec2 xlv_uv;
void main() {
    // The surface laid out in its lightmap: the baked or the realtime placement.
    vec2 st = velko_MetaVertexControl.x > 0.0 ? _glesMultiTexCoord0.xy * velko_LightmapST.xy + velko_LightmapST.zw
                                              : _glesMultiTexCoord0.xy * velko_DynamicLightmapST.xy + velko_DynamicLightmapST.zw;
    gl_Position = glstate_matrix_mvp * vec4(st, 0.0, 1.0);
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform vec4 velko_MetaFragmentControl;
uniform float velko_OneOverOutputBoost;
uniform float velko_MaxOutputValue;
uniform float velko_UseLinearSpace;
out vec4 _fragColor;
void main() {
    if (velko_MetaFragmentControl.x > 0.0) {
        // Albedo, brightened by the boost and kept below full reflectance.
        vec3 albedo = (texture(_MainTex, xlv_uv) * _Color).rgb;
        albedo = pow(max(albedo, vec3(0.0)), vec3(clamp(velko_OneOverOutputBoost, 0.0, 1.0)));
        _fragColor = vec4(clamp(albedo, 0.0, velko_MaxOutputValue), 1.0);
        return;
    }
    // Emission in linear colour, RGBM over 97.
    vec3 e = max(_EmissionColor.rgb, vec3(0.0));
    e = velko_UseLinearSpace > 0.0 ? e : pow(e, vec3(2.2));
    float m = clamp(max(max(e.r, e.g), max(e.b, 1e-6)) / 97.0, 0.0, 1.0);
    m = ceil(m * 255.0) / 255.0;
    _fragColor = velko_MetaFragmentControl.y > 0.0 ? vec4(clamp(e / (m * 97.0), 0.0, 1.0), m) : vec4(0.0);
}
#endif
"
            }
        }
    }
}
}
