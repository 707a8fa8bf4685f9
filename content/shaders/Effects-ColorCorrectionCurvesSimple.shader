// Each channel through its curve, baked as rows of "_RgbTex", then the
// saturation "_Saturation" around the luminance.
Shader "Hidden/ColorCorrectionCurvesSimple" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _RgbTex ("", 2D) = "white" {}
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
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_RgbTex] 2D 1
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
uniform float _Saturation;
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
    _fragColor = vec4(Saturate(Curves(_RgbTex, c.rgb)), c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
