// A terrain's mesh trees: scaled per tree, bent by the wind through the
// tree renderer's bend matrix and, in the fade band, squashed towards the
// plane of its billboard; lit by the terrain's tree lights. Its far trees
// are drawn by the billboard shader below.
Shader "Nature/Terrain Tree" {
Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _Cutoff ("Alpha cutoff", Float) = 0.3
    _TreeInstanceColor ("Tree colour", Vector) = (1, 1, 1, 1)
    _TreeInstanceScale ("Tree scale", Vector) = (1, 1, 1, 1)
    _SquashAmount ("Squash", Float) = 1
}
SubShader {
    Tags { "RenderType" = "TreeOpaque" }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Matrix 8 [_TerrainEngineBendTree]
                Vector 12 [_MainTex_ST]
                Vector 13 [_TreeInstanceScale]
                Vector 14 [_TreeInstanceColor]
                Vector 15 [_SquashPlaneNormal]
                Float 16 [_SquashAmount]
                Vector 17 [_TerrainTreeLightDirections0]
                Vector 18 [_TerrainTreeLightColors0]
                Vector 19 [glstate_lightmodel_ambient]
                Vector 20 [velko_FogParams]
                Vector 21 [_Color]
                Vector 22 [velko_FogColor]
                Float 23 [_Cutoff]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _TerrainEngineBendTree;
uniform vec4 _MainTex_ST;
uniform vec4 _TreeInstanceScale;
uniform vec4 _TreeInstanceColor;
uniform vec4 _SquashPlaneNormal;
uniform float _SquashAmount;
uniform vec4 _TerrainTreeLightDirections0;
uniform vec4 _TerrainTreeLightColors0;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 velko_FogParams;
out vec2 xlv_uv;
out vec3 xlv_light;
out float xlv_fog;
void main() {
    vec4 p = vec4(_glesVertex.xyz * _TreeInstanceScale.xyz, 1.0);
    p = _TerrainEngineBendTree * p;
    // Towards the billboard's plane through the trunk, as far as the squash says.
    vec3 n = _SquashPlaneNormal.xyz;
    float side = dot(p.xyz, n);
    p.xyz -= n * side * (1.0 - _SquashAmount);
    gl_Position = glstate_matrix_mvp * p;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    vec3 normal = normalize((_Object2World * (_TerrainEngineBendTree * vec4(_glesNormal, 0.0))).xyz);
    float d = max(0.0, dot(normal, normalize(_TerrainTreeLightDirections0.xyz + vec3(0.0, 1e-4, 0.0))));
    xlv_light = (glstate_lightmodel_ambient.rgb * 2.0 + _TerrainTreeLightColors0.rgb * d) * _TreeInstanceColor.rgb;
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
uniform float _Cutoff;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    if (c.a < _Cutoff)
        discard;
    c.rgb *= xlv_light;
    c.rgb = mix(velko_FogColor.rgb, c.rgb, xlv_fog);
    _fragColor = vec4(c.rgb, 1.0);
}
#endif
"
            }
        }
    }
}
Dependency "BillboardShader" = "Hidden/TerrainEngine/BillboardTree"
}
