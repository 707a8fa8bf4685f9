// Normal-filter antialiasing: the luminance gradient gives an edge normal;
// 0 blurs along it by "_BlurRadius", 1 shows the normals themselves.
Shader "Hidden/NFAA" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _OffsetScale ("", Float) = 0.2
    _BlurRadius ("", Float) = 18
}
SubShader {
    // 0: blur along the edge
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Float 5 [_OffsetScale]
                Float 6 [_BlurRadius]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
out vec4 _fragColor;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _OffsetScale;
uniform float _BlurRadius;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec2 EdgeNormal() {
    vec2 t = _MainTex_TexelSize.xy * _OffsetScale * 5.0;
    float up = Luma(texture(_MainTex, xlv_uv + vec2(0.0, t.y)).rgb), down = Luma(texture(_MainTex, xlv_uv - vec2(0.0, t.y)).rgb);
    float right = Luma(texture(_MainTex, xlv_uv + vec2(t.x, 0.0)).rgb), left = Luma(texture(_MainTex, xlv_uv - vec2(t.x, 0.0)).rgb);
    return vec2(up - down, right - left);
}
void main() {
    vec2 n = EdgeNormal() * _MainTex_TexelSize.xy * _BlurRadius * 0.1;
    vec4 c = texture(_MainTex, xlv_uv);
    c += texture(_MainTex, xlv_uv + n) + texture(_MainTex, xlv_uv - n);
    c += texture(_MainTex, xlv_uv + n * 0.5) + texture(_MainTex, xlv_uv - n * 0.5);
    _fragColor = c * 0.2;
}
#endif
"
            }
        }
    }
    // 1: the normals
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Float 5 [_OffsetScale]
                Float 6 [_BlurRadius]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
out vec4 _fragColor;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _OffsetScale;
uniform float _BlurRadius;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec2 EdgeNormal() {
    vec2 t = _MainTex_TexelSize.xy * _OffsetScale * 5.0;
    float up = Luma(texture(_MainTex, xlv_uv + vec2(0.0, t.y)).rgb), down = Luma(texture(_MainTex, xlv_uv - vec2(0.0, t.y)).rgb);
    float right = Luma(texture(_MainTex, xlv_uv + vec2(t.x, 0.0)).rgb), left = Luma(texture(_MainTex, xlv_uv - vec2(t.x, 0.0)).rgb);
    return vec2(up - down, right - left);
}
void main() {
    vec2 n = EdgeNormal();
    _fragColor = vec4(n * 0.5 + 0.5, 1.0, 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
