// Edges: 0 and 1 compare neighbours of the depth-normals texture (a
// triangle of three, a Roberts cross), 2 and 3 run a Sobel filter over the
// depth (3 draws only the nearer side), 4 compares the picture's luminance
// against "_Threshold". "_Sensitivity" weighs depth (x) and normals (y),
// "_BgFade" blends the picture towards "_BgColor" so the edges stand alone.
Shader "Hidden/EdgeDetect" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _Sensitivity ("", Vector) = (1, 1, 1, 1)
    _BgColor ("", Vector) = (1, 1, 1, 1)
    _BgFade ("", Float) = 0
    _SampleDistance ("", Float) = 1
    _Exponent ("", Float) = 1
    _Threshold ("", Float) = 0.2
}
SubShader {
    // 0: triangle of depth and normals
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Sensitivity]
                Vector 6 [_BgColor]
                Float 7 [_BgFade]
                Float 8 [_SampleDistance]
                Float 9 [_Exponent]
                Float 10 [_Threshold]
                Vector 11 [_ZBufferParams]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthNormalsTexture] 2D 1
                SetTexture 2 [_CameraDepthTexture] 2D 2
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform vec4 _BgColor;
uniform float _BgFade;
uniform float _SampleDistance;
uniform float _Exponent;
uniform float _Threshold;
uniform vec4 _ZBufferParams;
float EyeDepth(float d) { return 1.0 / (_ZBufferParams.z * d + _ZBufferParams.w); }
float Linear01(float d) { return 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y); }
vec4 Background(vec4 c) { return mix(c, _BgColor, _BgFade); }
// Whether two depth-normals samples belong to one surface.
float Same(vec4 a, vec4 b) {
    vec2 dn = abs(a.xy - b.xy) * _Sensitivity.y;
    float normalSame = (dn.x + dn.y) * _Sensitivity.y < 0.1 ? 1.0 : 0.0;
    float da = dot(a.zw, vec2(1.0, 1.0 / 255.0));
    float db = dot(b.zw, vec2(1.0, 1.0 / 255.0));
    float depthSame = abs(da - db) * _Sensitivity.x < 0.09 * da ? 1.0 : 0.0;
    return normalSame * depthSame;
}
void main() {
    vec2 t = _MainTex_TexelSize.xy * _SampleDistance;
    vec4 centre = texture(_CameraDepthNormalsTexture, xlv_uv);
    float e = Same(centre, texture(_CameraDepthNormalsTexture, xlv_uv + vec2(t.x, 0.0)));
    e *= Same(centre, texture(_CameraDepthNormalsTexture, xlv_uv + vec2(-t.x, -t.y)));
    e *= Same(centre, texture(_CameraDepthNormalsTexture, xlv_uv + vec2(-t.x, t.y)));
    _fragColor = e * Background(texture(_MainTex, xlv_uv));
}
#endif
"
            }
        }
    }
    // 1: Roberts cross of depth and normals
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Sensitivity]
                Vector 6 [_BgColor]
                Float 7 [_BgFade]
                Float 8 [_SampleDistance]
                Float 9 [_Exponent]
                Float 10 [_Threshold]
                Vector 11 [_ZBufferParams]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthNormalsTexture] 2D 1
                SetTexture 2 [_CameraDepthTexture] 2D 2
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform vec4 _BgColor;
uniform float _BgFade;
uniform float _SampleDistance;
uniform float _Exponent;
uniform float _Threshold;
uniform vec4 _ZBufferParams;
float EyeDepth(float d) { return 1.0 / (_ZBufferParams.z * d + _ZBufferParams.w); }
float Linear01(float d) { return 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y); }
vec4 Background(vec4 c) { return mix(c, _BgColor, _BgFade); }
// Whether two depth-normals samples belong to one surface.
float Same(vec4 a, vec4 b) {
    vec2 dn = abs(a.xy - b.xy) * _Sensitivity.y;
    float normalSame = (dn.x + dn.y) * _Sensitivity.y < 0.1 ? 1.0 : 0.0;
    float da = dot(a.zw, vec2(1.0, 1.0 / 255.0));
    float db = dot(b.zw, vec2(1.0, 1.0 / 255.0));
    float depthSame = abs(da - db) * _Sensitivity.x < 0.09 * da ? 1.0 : 0.0;
    return normalSame * depthSame;
}
void main() {
    vec2 t = _MainTex_TexelSize.xy * _SampleDistance;
    float e = Same(texture(_CameraDepthNormalsTexture, xlv_uv + t), texture(_CameraDepthNormalsTexture, xlv_uv - t));
    e *= Same(texture(_CameraDepthNormalsTexture, xlv_uv + vec2(t.x, -t.y)), texture(_CameraDepthNormalsTexture, xlv_uv + vec2(-t.x, t.y)));
    _fragColor = e * Background(texture(_MainTex, xlv_uv));
}
#endif
"
            }
        }
    }
    // 2: Sobel of depth
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Sensitivity]
                Vector 6 [_BgColor]
                Float 7 [_BgFade]
                Float 8 [_SampleDistance]
                Float 9 [_Exponent]
                Float 10 [_Threshold]
                Vector 11 [_ZBufferParams]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthNormalsTexture] 2D 1
                SetTexture 2 [_CameraDepthTexture] 2D 2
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform vec4 _BgColor;
uniform float _BgFade;
uniform float _SampleDistance;
uniform float _Exponent;
uniform float _Threshold;
uniform vec4 _ZBufferParams;
float EyeDepth(float d) { return 1.0 / (_ZBufferParams.z * d + _ZBufferParams.w); }
float Linear01(float d) { return 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y); }
vec4 Background(vec4 c) { return mix(c, _BgColor, _BgFade); }
// Whether two depth-normals samples belong to one surface.
float Same(vec4 a, vec4 b) {
    vec2 dn = abs(a.xy - b.xy) * _Sensitivity.y;
    float normalSame = (dn.x + dn.y) * _Sensitivity.y < 0.1 ? 1.0 : 0.0;
    float da = dot(a.zw, vec2(1.0, 1.0 / 255.0));
    float db = dot(b.zw, vec2(1.0, 1.0 / 255.0));
    float depthSame = abs(da - db) * _Sensitivity.x < 0.09 * da ? 1.0 : 0.0;
    return normalSame * depthSame;
}
float D(vec2 uv) { return Linear01(texture(_CameraDepthTexture, uv).x); }
float Sobel(vec2 t, float centre) {
    float tl = D(xlv_uv + vec2(-t.x, t.y)), tc = D(xlv_uv + vec2(0.0, t.y)), tr = D(xlv_uv + t);
    float ml = D(xlv_uv - vec2(t.x, 0.0)), mr = D(xlv_uv + vec2(t.x, 0.0));
    float bl = D(xlv_uv - t), bc = D(xlv_uv - vec2(0.0, t.y)), br = D(xlv_uv + vec2(t.x, -t.y));
    float gx = tl + 2.0 * ml + bl - tr - 2.0 * mr - br;
    float gy = tl + 2.0 * tc + tr - bl - 2.0 * bc - br;
    return sqrt(gx * gx + gy * gy) / max(centre, 0.0001);
}
void main() {
    vec2 t = _MainTex_TexelSize.xy * _SampleDistance;
    float centre = D(xlv_uv);
    float edge = 1.0 - clamp(pow(Sobel(t, centre) * _Sensitivity.x, _Exponent), 0.0, 1.0);
    _fragColor = edge * Background(texture(_MainTex, xlv_uv));
}
#endif
"
            }
        }
    }
    // 3: thin Sobel of depth
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Sensitivity]
                Vector 6 [_BgColor]
                Float 7 [_BgFade]
                Float 8 [_SampleDistance]
                Float 9 [_Exponent]
                Float 10 [_Threshold]
                Vector 11 [_ZBufferParams]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthNormalsTexture] 2D 1
                SetTexture 2 [_CameraDepthTexture] 2D 2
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform vec4 _BgColor;
uniform float _BgFade;
uniform float _SampleDistance;
uniform float _Exponent;
uniform float _Threshold;
uniform vec4 _ZBufferParams;
float EyeDepth(float d) { return 1.0 / (_ZBufferParams.z * d + _ZBufferParams.w); }
float Linear01(float d) { return 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y); }
vec4 Background(vec4 c) { return mix(c, _BgColor, _BgFade); }
// Whether two depth-normals samples belong to one surface.
float Same(vec4 a, vec4 b) {
    vec2 dn = abs(a.xy - b.xy) * _Sensitivity.y;
    float normalSame = (dn.x + dn.y) * _Sensitivity.y < 0.1 ? 1.0 : 0.0;
    float da = dot(a.zw, vec2(1.0, 1.0 / 255.0));
    float db = dot(b.zw, vec2(1.0, 1.0 / 255.0));
    float depthSame = abs(da - db) * _Sensitivity.x < 0.09 * da ? 1.0 : 0.0;
    return normalSame * depthSame;
}
float D(vec2 uv) { return Linear01(texture(_CameraDepthTexture, uv).x); }
float Sobel(vec2 t, float centre) {
    float tl = D(xlv_uv + vec2(-t.x, t.y)), tc = D(xlv_uv + vec2(0.0, t.y)), tr = D(xlv_uv + t);
    float ml = D(xlv_uv - vec2(t.x, 0.0)), mr = D(xlv_uv + vec2(t.x, 0.0));
    float bl = D(xlv_uv - t), bc = D(xlv_uv - vec2(0.0, t.y)), br = D(xlv_uv + vec2(t.x, -t.y));
    float gx = tl + 2.0 * ml + bl - tr - 2.0 * mr - br;
    float gy = tl + 2.0 * tc + tr - bl - 2.0 * bc - br;
    return sqrt(gx * gx + gy * gy) / max(centre, 0.0001);
}
void main() {
    vec2 t = _MainTex_TexelSize.xy * _SampleDistance;
    float centre = D(xlv_uv);
    // Thin: only the nearer side of a step is drawn.
    float nearest = min(min(D(xlv_uv + vec2(t.x, 0.0)), D(xlv_uv - vec2(t.x, 0.0))), min(D(xlv_uv + vec2(0.0, t.y)), D(xlv_uv - vec2(0.0, t.y))));
    float s = centre <= nearest + 0.0001 ? Sobel(t, centre) : 0.0;
    float edge = 1.0 - clamp(pow(s * _Sensitivity.x, _Exponent), 0.0, 1.0);
    _fragColor = edge * Background(texture(_MainTex, xlv_uv));
}
#endif
"
            }
        }
    }
    // 4: triangle of luminance
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Sensitivity]
                Vector 6 [_BgColor]
                Float 7 [_BgFade]
                Float 8 [_SampleDistance]
                Float 9 [_Exponent]
                Float 10 [_Threshold]
                Vector 11 [_ZBufferParams]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthNormalsTexture] 2D 1
                SetTexture 2 [_CameraDepthTexture] 2D 2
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
uniform sampler2D _CameraDepthNormalsTexture;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform vec4 _BgColor;
uniform float _BgFade;
uniform float _SampleDistance;
uniform float _Exponent;
uniform float _Threshold;
uniform vec4 _ZBufferParams;
float EyeDepth(float d) { return 1.0 / (_ZBufferParams.z * d + _ZBufferParams.w); }
float Linear01(float d) { return 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y); }
vec4 Background(vec4 c) { return mix(c, _BgColor, _BgFade); }
// Whether two depth-normals samples belong to one surface.
float Same(vec4 a, vec4 b) {
    vec2 dn = abs(a.xy - b.xy) * _Sensitivity.y;
    float normalSame = (dn.x + dn.y) * _Sensitivity.y < 0.1 ? 1.0 : 0.0;
    float da = dot(a.zw, vec2(1.0, 1.0 / 255.0));
    float db = dot(b.zw, vec2(1.0, 1.0 / 255.0));
    float depthSame = abs(da - db) * _Sensitivity.x < 0.09 * da ? 1.0 : 0.0;
    return normalSame * depthSame;
}
float L(vec2 uv) { return dot(texture(_MainTex, uv).rgb, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec2 t = _MainTex_TexelSize.xy * _SampleDistance;
    float c = L(xlv_uv);
    float diff = abs(c - L(xlv_uv + vec2(t.x, 0.0))) + abs(c - L(xlv_uv + vec2(-t.x, -t.y))) + abs(c - L(xlv_uv + vec2(-t.x, t.y)));
    float edge = diff > _Threshold ? 0.0 : 1.0;
    _fragColor = edge * Background(texture(_MainTex, xlv_uv));
}
#endif
"
            }
        }
    }
}
Fallback Off
}
