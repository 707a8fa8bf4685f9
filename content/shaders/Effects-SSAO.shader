// Ambient occlusion from the camera's depth-normals: 0 to 2 by 8, 12 and
// 16 samples within "_Params".x (minimum depth difference y and attenuation
// z, in world units),
// 3 blurs "_SSAO" along "_TexelOffsetScale" keeping depth edges, 4 darkens
// the picture by "_SSAO" to the power of "_Params".w.
Shader "Hidden/SSAO" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _RandomTexture ("", 2D) = "white" {}
    _SSAO ("", 2D) = "white" {}
    _FarCorner ("", Vector) = (0, 0, 0, 0)
    _NoiseScale ("", Vector) = (0, 0, 0, 0)
    _Params ("", Vector) = (0, 0, 0, 0)
    _TexelOffsetScale ("", Vector) = (0, 0, 0, 0)
}
SubShader {
    // 0: few samples
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Params]
                Vector 5 [_NoiseScale]
                Vector 6 [_FarCorner]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthNormalsTexture] 2D 1
                SetTexture 2 [_RandomTexture] 2D 2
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
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform vec4 _Params;
uniform vec4 _NoiseScale;
uniform vec4 _FarCorner;
in vec2 xlv_uv;
out vec4 _fragColor;
float DepthAt(vec2 uv) { vec4 e = texture(_CameraDepthNormalsTexture, uv); return dot(e.zw, vec2(1.0, 1.0 / 255.0)); }
vec3 NormalAt(vec2 uv) {
    vec4 e = texture(_CameraDepthNormalsTexture, uv);
    vec3 n = vec3(e.xy * 3.5554 - 1.7777, 1.0);
    float g = 2.0 / dot(n, n);
    return vec3(g * n.xy, g - 1.0);
}
const int kSamples = 8;
void main() {
    float depth = DepthAt(xlv_uv);
    if (depth > 0.999) { _fragColor = vec4(1.0); return; }
    vec3 n = NormalAt(xlv_uv);
    vec2 random = texture(_RandomTexture, xlv_uv * _NoiseScale.xy).xy * 2.0 - 1.0;
    float radius = _Params.x / (depth * _FarCorner.z);
    float occlusion = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float a = float(i) * 2.39996 + random.x * 3.14159;
        float r = (float(i) + 0.5) / float(kSamples);
        vec2 dir = vec2(cos(a), sin(a)) * r;
        if (dot(vec3(dir, 0.0), n) < 0.0) dir = -dir;
        float sampleDepth = DepthAt(xlv_uv + dir * radius * vec2(1.0, _FarCorner.x / _FarCorner.y));
        // In world units: closer than the minimum counts nothing, and the
        // occlusion fades with the distance by the attenuation.
        float diff = (depth - sampleDepth) * _FarCorner.z;
        occlusion += diff > _Params.y ? clamp(1.0 - diff * _Params.z * 0.25, 0.0, 1.0) : 0.0;
    }
    _fragColor = vec4(1.0 - occlusion / float(kSamples));
}
#endif
"
            }
        }
    }
    // 1: more samples
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Params]
                Vector 5 [_NoiseScale]
                Vector 6 [_FarCorner]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthNormalsTexture] 2D 1
                SetTexture 2 [_RandomTexture] 2D 2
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
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform vec4 _Params;
uniform vec4 _NoiseScale;
uniform vec4 _FarCorner;
in vec2 xlv_uv;
out vec4 _fragColor;
float DepthAt(vec2 uv) { vec4 e = texture(_CameraDepthNormalsTexture, uv); return dot(e.zw, vec2(1.0, 1.0 / 255.0)); }
vec3 NormalAt(vec2 uv) {
    vec4 e = texture(_CameraDepthNormalsTexture, uv);
    vec3 n = vec3(e.xy * 3.5554 - 1.7777, 1.0);
    float g = 2.0 / dot(n, n);
    return vec3(g * n.xy, g - 1.0);
}
const int kSamples = 12;
void main() {
    float depth = DepthAt(xlv_uv);
    if (depth > 0.999) { _fragColor = vec4(1.0); return; }
    vec3 n = NormalAt(xlv_uv);
    vec2 random = texture(_RandomTexture, xlv_uv * _NoiseScale.xy).xy * 2.0 - 1.0;
    float radius = _Params.x / (depth * _FarCorner.z);
    float occlusion = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float a = float(i) * 2.39996 + random.x * 3.14159;
        float r = (float(i) + 0.5) / float(kSamples);
        vec2 dir = vec2(cos(a), sin(a)) * r;
        if (dot(vec3(dir, 0.0), n) < 0.0) dir = -dir;
        float sampleDepth = DepthAt(xlv_uv + dir * radius * vec2(1.0, _FarCorner.x / _FarCorner.y));
        // In world units: closer than the minimum counts nothing, and the
        // occlusion fades with the distance by the attenuation.
        float diff = (depth - sampleDepth) * _FarCorner.z;
        occlusion += diff > _Params.y ? clamp(1.0 - diff * _Params.z * 0.25, 0.0, 1.0) : 0.0;
    }
    _fragColor = vec4(1.0 - occlusion / float(kSamples));
}
#endif
"
            }
        }
    }
    // 2: most samples
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Params]
                Vector 5 [_NoiseScale]
                Vector 6 [_FarCorner]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthNormalsTexture] 2D 1
                SetTexture 2 [_RandomTexture] 2D 2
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
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _RandomTexture;
uniform vec4 _Params;
uniform vec4 _NoiseScale;
uniform vec4 _FarCorner;
in vec2 xlv_uv;
out vec4 _fragColor;
float DepthAt(vec2 uv) { vec4 e = texture(_CameraDepthNormalsTexture, uv); return dot(e.zw, vec2(1.0, 1.0 / 255.0)); }
vec3 NormalAt(vec2 uv) {
    vec4 e = texture(_CameraDepthNormalsTexture, uv);
    vec3 n = vec3(e.xy * 3.5554 - 1.7777, 1.0);
    float g = 2.0 / dot(n, n);
    return vec3(g * n.xy, g - 1.0);
}
const int kSamples = 16;
void main() {
    float depth = DepthAt(xlv_uv);
    if (depth > 0.999) { _fragColor = vec4(1.0); return; }
    vec3 n = NormalAt(xlv_uv);
    vec2 random = texture(_RandomTexture, xlv_uv * _NoiseScale.xy).xy * 2.0 - 1.0;
    float radius = _Params.x / (depth * _FarCorner.z);
    float occlusion = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float a = float(i) * 2.39996 + random.x * 3.14159;
        float r = (float(i) + 0.5) / float(kSamples);
        vec2 dir = vec2(cos(a), sin(a)) * r;
        if (dot(vec3(dir, 0.0), n) < 0.0) dir = -dir;
        float sampleDepth = DepthAt(xlv_uv + dir * radius * vec2(1.0, _FarCorner.x / _FarCorner.y));
        // In world units: closer than the minimum counts nothing, and the
        // occlusion fades with the distance by the attenuation.
        float diff = (depth - sampleDepth) * _FarCorner.z;
        occlusion += diff > _Params.y ? clamp(1.0 - diff * _Params.z * 0.25, 0.0, 1.0) : 0.0;
    }
    _fragColor = vec4(1.0 - occlusion / float(kSamples));
}
#endif
"
            }
        }
    }
    // 3: blur along the offset
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_TexelOffsetScale]
                SetTexture 0 [_CameraDepthNormalsTexture] 2D 0
                SetTexture 1 [_SSAO] 2D 1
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _SSAO;
uniform vec4 _TexelOffsetScale;
in vec2 xlv_uv;
out vec4 _fragColor;
float DepthAt(vec2 uv) { vec4 e = texture(_CameraDepthNormalsTexture, uv); return dot(e.zw, vec2(1.0, 1.0 / 255.0)); }
vec3 NormalAt(vec2 uv) {
    vec4 e = texture(_CameraDepthNormalsTexture, uv);
    vec3 n = vec3(e.xy * 3.5554 - 1.7777, 1.0);
    float g = 2.0 / dot(n, n);
    return vec3(g * n.xy, g - 1.0);
}
void main() {
    float depth = DepthAt(xlv_uv);
    float sum = 0.0, weight = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec2 uv = xlv_uv + _TexelOffsetScale.xy * float(i);
        float w = (1.0 - abs(float(i)) / 4.0) * clamp(1.0 - abs(DepthAt(uv) - depth) * 50.0, 0.0, 1.0);
        sum += texture(_SSAO, uv).r * w;
        weight += w;
    }
    _fragColor = vec4(sum / max(weight, 0.0001));
}
#endif
"
            }
        }
    }
    // 4: the picture darkened
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Params]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_SSAO] 2D 1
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
uniform sampler2D _MainTex;
uniform sampler2D _SSAO;
uniform vec4 _Params;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    float ao = pow(texture(_SSAO, xlv_uv).r, _Params.w);
    _fragColor = vec4(c.rgb * ao, c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
