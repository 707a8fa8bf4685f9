// Darkens towards the borders by "_Intensity" and fades in the blurred
// copy "_VignetteTex" there by "_Blur".
Shader "Hidden/VignetteBlur" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _VignetteTex ("", 2D) = "white" {}
    _Intensity ("", Float) = 0.375
    _Blur ("", Float) = 0
}
SubShader {
    // Pass 0: the vignette
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_Intensity]
                Float 5 [_Blur]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_VignetteTex] 2D 1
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
uniform float _Intensity;
uniform float _Blur;
uniform sampler2D _VignetteTex;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec2 d = (xlv_uv - 0.5) * 2.0;
    float edge = dot(d, d);
    vec3 blurred = texture(_VignetteTex, xlv_uv).rgb;
    vec3 mixed = mix(c.rgb, blurred, clamp(edge * _Blur, 0.0, 1.0));
    _fragColor = vec4(mixed * (1.0 - clamp(edge * _Intensity, 0.0, 1.0)), c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
