// Grass billboards of a terrain: each quad turns to the camera from its
// corner offsets, sways at its top, fades out towards the view distance.
Shader "Hidden/TerrainEngine/Details/BillboardWavingDoublePass" {
Properties {
    _WavingTint ("Fade Color", Color) = (0.7, 0.6, 0.5, 0)
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
    _WaveAndDistance ("Wave and distance", Vector) = (12, 3.6, 1, 1)
    _Cutoff ("Cutoff", Float) = 0.5
}
SubShader {
    Tags { "Queue" = "Geometry+200" "IgnoreProjector" = "True" "RenderType" = "Grass" }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Bind "tangent" TexCoord2
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_WorldSpaceLightPos0]
                Vector 9 [_LightColor0]
                Vector 10 [glstate_lightmodel_ambient]
                Vector 11 [velko_FogParams]
                Vector 12 [velko_FogColor]
                Vector 13 [_CameraPosition]
                Vector 14 [_WaveAndDistance]
                Vector 15 [_WavingTint]
                Vector 16 [_CameraRight]
                Vector 17 [_CameraUp]
                Float 18 [_Cutoff]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesTANGENT;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 velko_FogParams;
uniform vec4 _CameraPosition;
uniform vec4 _WaveAndDistance;
uniform vec4 _WavingTint;
uniform vec4 _CameraRight;
uniform vec4 _CameraUp;
out vec2 xlv_uv;
out vec4 xlv_color;
out float xlv_fog;
void main() {
    vec4 p = _glesVertex;
    p.xyz += _CameraRight.xyz * _glesTANGENT.x + _CameraUp.xyz * _glesTANGENT.y;
    // The tops sway: the vertex colour's alpha says how much.
    float phase = _WaveAndDistance.x * 2.0 + dot(p.xz, vec2(0.12, 0.09)) * _WaveAndDistance.y * 10.0;
    float sway = sin(phase) * 0.5 + sin(phase * 1.7 + 1.3) * 0.25;
    p.xz += vec2(sway, sway * 0.6) * _glesColor.a * _WaveAndDistance.z * 0.08;
    gl_Position = glstate_matrix_mvp * p;
    xlv_uv = _glesMultiTexCoord0.xy;
    vec3 n = normalize((_Object2World * vec4(_glesNormal, 0.0)).xyz);
    float d = max(0.0, dot(n, normalize(_WorldSpaceLightPos0.xyz)));
    vec3 light = glstate_lightmodel_ambient.rgb * 2.0 + _LightColor0.rgb * d;
    // Faded out towards the view distance.
    vec3 offset = p.xyz - _CameraPosition.xyz;
    float fade = clamp(2.0 * (1.0 - dot(offset, offset) * _CameraPosition.w), 0.0, 1.0);
    xlv_color = vec4(_glesColor.rgb * 2.0 * light * mix(vec3(1.0), _WavingTint.rgb * 2.0, _glesColor.a * 0.3), fade);
    xlv_fog = clamp(gl_Position.z * velko_FogParams.z + velko_FogParams.w, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec4 xlv_color;
in float xlv_fog;
uniform sampler2D _MainTex;
uniform float _Cutoff;
uniform vec4 velko_FogColor;
out vec4 _fragColor;
void main() {
    vec4 t = texture(_MainTex, xlv_uv);
    if (t.a * xlv_color.a < _Cutoff)
        discard;
    _fragColor = vec4(mix(velko_FogColor.rgb, t.rgb * xlv_color.rgb, xlv_fog), 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
