// The camera's depth-normals texture: the view-space normal in xy
// (stereographic, scaled) and the linear depth over the far plane in zw as two
// 8-bit halves. The clear colour (0.5, 0.5, 1, 1) reads as a normal facing
// the camera at the far plane. Objects are matched by their "RenderType".
Shader "Hidden/Camera-DepthNormalTexture" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _Cutoff ("", Float) = 0.5
    _Color ("", Color) = (1, 1, 1, 1)
}
SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Vector 8 [_ProjectionParams]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
out vec4 xlv_nz;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_nz.xyz = normalize(mat3(glstate_matrix_modelview0) * _glesNormal);
    xlv_nz.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_nz;
out vec4 _fragColor;
void main() {
    vec3 n = normalize(xlv_nz.xyz);
    vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    vec2 depth = fract(vec2(1.0, 255.0) * clamp(xlv_nz.w, 0.0, 0.999));
    depth.x -= depth.y / 255.0;
    _fragColor = vec4(enc, depth);
}
#endif
"
            }
        }
    }
}
SubShader {
    Tags { "RenderType" = "TransparentCutout" }
    Pass {
        Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "normal" Normal
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Vector 8 [_ProjectionParams]
                Vector 9 [_MainTex_ST]
                Vector 10 [_Color]
                Float 11 [_Cutoff]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform vec4 _ProjectionParams;
uniform vec4 _MainTex_ST;
out vec4 xlv_nz;
out vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_nz.xyz = normalize(mat3(glstate_matrix_modelview0) * _glesNormal);
    xlv_nz.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_nz;
in vec2 xlv_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Cutoff;
out vec4 _fragColor;
void main() {
    if (texture(_MainTex, xlv_uv).a * _Color.a < _Cutoff)
        discard;
    vec3 n = normalize(xlv_nz.xyz);
    vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    vec2 depth = fract(vec2(1.0, 255.0) * clamp(xlv_nz.w, 0.0, 0.999));
    depth.x -= depth.y / 255.0;
    _fragColor = vec4(enc, depth);
}
#endif
"
            }
        }
    }
}
}
