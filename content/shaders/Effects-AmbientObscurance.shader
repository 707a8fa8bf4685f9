// Obscurance from the depth texture: 0 finds how much of the hemisphere
// over each pixel ("_Radius" in view units, "_ProjInfo" unprojecting, "_Rand"
// turning the samples) is filled; 1 blurs it along "_Axis" keeping depth
// steps; 2 darkens the picture by "_AOTex"; 3 copies; 4 brings a smaller
// buffer up to the picture's size.
Shader "Hidden/AmbientObscurance" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _Rand ("", 2D) = "white" {}
    _AOTex ("", 2D) = "white" {}
    _ProjInfo ("", Vector) = (0, 0, 0, 0)
    _Axis ("", Vector) = (1, 0, 0, 0)
    _Radius ("", Float) = 0.2
    _Radius2 ("", Float) = 0.04
    _Intensity ("", Float) = 0.5
    _BlurFilterDistance ("", Float) = 1.25
}
SubShader {
    // 0: obscurance
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_ProjInfo]
                Float 6 [_Radius]
                Float 7 [_Radius2]
                Float 8 [_Intensity]
                Vector 9 [_ZBufferParams]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                SetTexture 2 [_Rand] 2D 2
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
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _Rand;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _ProjInfo;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform vec4 _ZBufferParams;
float EyeDepth(float d) { return 1.0 / (_ZBufferParams.z * d + _ZBufferParams.w); }
float Linear01(float d) { return 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y); }
// The view-space point of a pixel from its depth, _ProjInfo taking the
// pixel's place to its direction.
vec3 ViewPoint(vec2 uv) {
    float z = EyeDepth(texture(_CameraDepthTexture, uv).x);
    return vec3((uv * _MainTex_TexelSize.zw * _ProjInfo.xy + _ProjInfo.zw) * z, z);
}
const int kSamples = 10;
void main() {
    if (texture(_CameraDepthTexture, xlv_uv).x >= 0.99999) { _fragColor = vec4(1.0); return; }
    vec3 c = ViewPoint(xlv_uv);
    // The surface's normal from the neighbours two texels away, facing the eye.
    vec2 t = _MainTex_TexelSize.xy * 2.0;
    vec3 n = normalize(cross(ViewPoint(xlv_uv + vec2(t.x, 0.0)) - ViewPoint(xlv_uv - vec2(t.x, 0.0)),
                             ViewPoint(xlv_uv + vec2(0.0, t.y)) - ViewPoint(xlv_uv - vec2(0.0, t.y))));
    if (dot(n, c) > 0.0) n = -n;
    float spin = texture(_Rand, xlv_uv * 12.0).x * 6.2831853;
    // The radius on the screen, in texture units.
    vec2 reach = _Radius / (c.z * abs(_ProjInfo.xy)) * _MainTex_TexelSize.xy;
    float sum = 0.0;
    for (int i = 0; i < kSamples; ++i) {
        float a = spin + float(i) * 2.39996;
        float r = (float(i) + 0.5) / float(kSamples);
        vec3 v = ViewPoint(xlv_uv + vec2(cos(a), sin(a)) * r * reach) - c;
        float vv = dot(v, v);
        sum += max(0.0, dot(v, n) - 0.03 * c.z) * max(0.0, _Radius2 - vv) / (vv + 0.01);
    }
    float ao = max(0.0, 1.0 - sum * _Intensity * 5.0 / (_Radius2 * _Radius * float(kSamples)));
    _fragColor = vec4(ao, ao, ao, 1.0);
}
#endif
"
            }
        }
    }
    // 1: blur along _Axis
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Axis]
                Vector 5 [_MainTex_TexelSize]
                Float 6 [_BlurFilterDistance]
                Vector 7 [_ZBufferParams]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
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
uniform sampler2D _CameraDepthTexture;
uniform vec4 _Axis;
uniform vec4 _MainTex_TexelSize;
uniform float _BlurFilterDistance;
uniform vec4 _ZBufferParams;
float EyeDepth(float d) { return 1.0 / (_ZBufferParams.z * d + _ZBufferParams.w); }
float Linear01(float d) { return 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y); }
void main() {
    vec2 stride = _Axis.xy * _MainTex_TexelSize.xy * _BlurFilterDistance;
    float centre = EyeDepth(texture(_CameraDepthTexture, xlv_uv).x);
    float sum = 0.0, weight = 0.0;
    for (int i = -3; i <= 3; ++i) {
        vec2 uv = xlv_uv + stride * float(i);
        float d = EyeDepth(texture(_CameraDepthTexture, uv).x);
        // Samples across a depth step count little.
        float w = (4.0 - abs(float(i))) / (1.0 + abs(d - centre) * 4.0);
        sum += texture(_MainTex, uv).r * w;
        weight += w;
    }
    float ao = sum / weight;
    _fragColor = vec4(ao, ao, ao, 1.0);
}
#endif
"
            }
        }
    }
    // 2: apply
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_AOTex] 2D 1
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
uniform sampler2D _AOTex;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    _fragColor = vec4(c.rgb * texture(_AOTex, xlv_uv).r, c.a);
}
#endif
"
            }
        }
    }
    // 3: copy
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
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
void main() { _fragColor = texture(_MainTex, xlv_uv); }
#endif
"
            }
        }
    }
    // 4: upsample
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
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
void main() { _fragColor = texture(_MainTex, xlv_uv); }
#endif
"
            }
        }
    }
}
Fallback Off
}
