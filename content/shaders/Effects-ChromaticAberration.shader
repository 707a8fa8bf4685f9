// Pass 0 copies; 1 shifts red and blue apart towards the borders by
// "_ChromaticAberration"; 2 also smears the bright parts along the axis by
// "_AxialAberration" over "_BlurDistance", by "_Luminance".
Shader "Hidden/ChromaticAberration" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _BlurDistance ("", Vector) = (-2.5, 2.5, 0, 0)
    _ChromaticAberration ("", Float) = 0.2
    _AxialAberration ("", Float) = 0.5
    _Luminance ("", Float) = 4
}
SubShader {
    // Pass 0: a plain copy
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_BlurDistance]
                Float 5 [_ChromaticAberration]
                Float 6 [_AxialAberration]
                Float 7 [_Luminance]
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
uniform sampler2D _MainTex;
uniform vec4 _BlurDistance;
uniform float _ChromaticAberration;
uniform float _AxialAberration;
uniform float _Luminance;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    _fragColor = texture(_MainTex, xlv_uv);
}
#endif
"
            }
        }
    }
    // Pass 1: the lateral split
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_BlurDistance]
                Float 5 [_ChromaticAberration]
                Float 6 [_AxialAberration]
                Float 7 [_Luminance]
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
uniform sampler2D _MainTex;
uniform vec4 _BlurDistance;
uniform float _ChromaticAberration;
uniform float _AxialAberration;
uniform float _Luminance;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 d = xlv_uv - 0.5;
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    vec2 shift = d * dot(d, d) * _ChromaticAberration * texel * 64.0;
    vec4 c = texture(_MainTex, xlv_uv);
    _fragColor = vec4(texture(_MainTex, xlv_uv - shift).r, c.g, texture(_MainTex, xlv_uv + shift).b, c.a);
}
#endif
"
            }
        }
    }
    // Pass 2: the split with the axial smear of the bright parts
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_BlurDistance]
                Float 5 [_ChromaticAberration]
                Float 6 [_AxialAberration]
                Float 7 [_Luminance]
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
uniform sampler2D _MainTex;
uniform vec4 _BlurDistance;
uniform float _ChromaticAberration;
uniform float _AxialAberration;
uniform float _Luminance;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 d = xlv_uv - 0.5;
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    vec2 shift = d * dot(d, d) * _ChromaticAberration * texel * 64.0;
    vec4 c = texture(_MainTex, xlv_uv);
    vec3 split = vec3(texture(_MainTex, xlv_uv - shift).r, c.g, texture(_MainTex, xlv_uv + shift).b);
    vec3 smear = vec3(0.0);
    for (int i = 0; i < 6; ++i) {
        float t = mix(_BlurDistance.x, _BlurDistance.y, float(i) / 5.0);
        smear += texture(_MainTex, xlv_uv + d * texel * t * 8.0).rgb;
    }
    smear /= 6.0;
    float bright = clamp(dot(smear, vec3(0.2126, 0.7152, 0.0722)) * _Luminance - 1.0, 0.0, 1.0);
    _fragColor = vec4(mix(split, smear, bright * _AxialAberration), c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
