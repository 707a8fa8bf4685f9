// Darkens where the blurred depth "_LrDepthTex" lies behind the sharp
// "_HrDepthTex": the inner side of a depth step, scaled by "intensity".
Shader "Hidden/CreaseApply" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _HrDepthTex ("", 2D) = "white" {}
    _LrDepthTex ("", 2D) = "white" {}
    intensity ("", Float) = 0.5
}
SubShader {
    // 0: apply
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [intensity]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_HrDepthTex] 2D 1
                SetTexture 2 [_LrDepthTex] 2D 2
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
uniform sampler2D _HrDepthTex;
uniform sampler2D _LrDepthTex;
uniform float intensity;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    float hr = texture(_HrDepthTex, xlv_uv).r;
    float lr = texture(_LrDepthTex, xlv_uv).r;
    float crease = clamp((hr - lr) * intensity * 12.0, 0.0, 1.0);
    _fragColor = vec4(c.rgb * (1.0 - crease), c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
