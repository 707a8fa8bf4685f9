// The near curves ("_RgbTex") and the far ones ("_RgbDepthTex") mixed by
// the depth curve "_ZCurve" of the pixel's linear depth, then the
// saturation "_Saturation".
Shader "Hidden/ColorCorrectionCurves" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _RgbTex ("", 2D) = "white" {}
    _RgbDepthTex ("", 2D) = "white" {}
    _ZCurve ("", 2D) = "white" {}
    _Saturation ("", Float) = 1
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_Saturation]
                Vector 5 [_ZBufferParams]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_RgbTex] 2D 1
                SetTexture 2 [_RgbDepthTex] 2D 2
                SetTexture 3 [_ZCurve] 2D 3
                SetTexture 4 [_CameraDepthTexture] 2D 4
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
uniform sampler2D _RgbTex;
uniform sampler2D _RgbDepthTex;
uniform sampler2D _ZCurve;
uniform sampler2D _CameraDepthTexture;
uniform float _Saturation;
uniform vec4 _ZBufferParams;
in vec2 xlv_uv;
out vec4 _fragColor;
// Row 0, 1, 2 of a 256 x 4 lookup: red, green, blue.
vec3 Curves(sampler2D tex, vec3 c) {
    vec3 t = clamp(c, 0.0, 1.0) * (255.0 / 256.0) + 0.5 / 256.0;
    return vec3(texture(tex, vec2(t.r, 0.125)).r, texture(tex, vec2(t.g, 0.375)).r, texture(tex, vec2(t.b, 0.625)).r);
}
vec3 Saturate(vec3 c) {
    float lum = dot(c, vec3(0.2126, 0.7152, 0.0722));
    return mix(vec3(lum), c, _Saturation);
}
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    float d = texture(_CameraDepthTexture, xlv_uv).x;
    float depth = clamp(1.0 / (_ZBufferParams.x * d + _ZBufferParams.y), 0.0, 1.0);
    float far = texture(_ZCurve, vec2(depth * (255.0 / 256.0) + 0.5 / 256.0, 0.5)).r;
    vec3 graded = mix(Curves(_RgbTex, c.rgb), Curves(_RgbDepthTex, c.rgb), far);
    _fragColor = vec4(Saturate(graded), c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
