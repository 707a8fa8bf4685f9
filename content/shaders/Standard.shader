// The engine's default surface: what a primitive made from code is drawn
// with. Albedo from the texture times the colour, lit per pixel by the main
// directional light and the scene's ambient, with the scene's linear fog.
Shader "Standard" {
Properties {
    _Color ("Color", Color) = (1, 1, 1, 1)
    _MainTex ("Albedo", 2D) = "white" {}
    _EmissionColor ("Emission", Color) = (0, 0, 0, 1)
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    LOD 300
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
                Vector 9 [_WorldSpaceLightPos0]
                Vector 10 [_LightColor0]
                Vector 11 [glstate_lightmodel_ambient]
                Vector 12 [velko_FogParams]
                Vector 13 [_Color]
                Vector 14 [velko_FogColor]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _MainTex_ST;
uniform vec4 velko_FogParams;
out vec2 xlv_texcoord;
out vec3 xlv_normal;
out float xlv_fogFactor;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_texcoord = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    xlv_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    xlv_fogFactor = clamp(gl_Position.z * velko_FogParams.z + velko_FogParams.w, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_texcoord;
in vec3 xlv_normal;
in float xlv_fogFactor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 velko_FogColor;
out vec4 _fragColor;
void main() {
    vec4 albedo = texture(_MainTex, xlv_texcoord) * _Color;
    // No light: its direction is zero, and only the ambient lights.
    vec3 towardsLight = _WorldSpaceLightPos0.xyz;
    float facing = dot(towardsLight, towardsLight) > 0.0 ? max(0.0, dot(normalize(xlv_normal), normalize(towardsLight))) : 0.0;
    vec3 lit = albedo.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * facing);
    _fragColor = vec4(mix(velko_FogColor.rgb, lit, xlv_fogFactor), albedo.a);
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
Fallback Off
}
