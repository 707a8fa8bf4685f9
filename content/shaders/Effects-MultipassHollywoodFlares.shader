// The older bloom's anamorphic flares: 1 stretches along "offsets"
// ("stretchWidth" of them), 2 keeps what is over "_Threshhold".x tinted by
// "tintColor", 3 smooths lightly. 0 copies.
Shader "Hidden/MultipassHollywoodFlares" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _Threshhold ("", Vector) = (0, 0, 0, 0)
    offsets ("", Vector) = (0, 0, 0, 0)
    tintColor ("", Vector) = (0, 0, 0, 0)
    stretchWidth ("", Float) = 0
}
SubShader {
    // 0: copy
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
uniform sampler2D _MainTex;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() { _fragColor = texture(_MainTex, xlv_uv); }
#endif
"
            }
        }
    }
    // 1: stretch
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [offsets]
                Float 5 [stretchWidth]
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
uniform vec4 offsets;
uniform float stretchWidth;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = vec4(0.0);
    for (int i = -3; i <= 3; ++i)
        c = max(c, texture(_MainTex, xlv_uv + offsets.xy * stretchWidth * float(i) / 3.0) * (1.0 - abs(float(i)) / 4.0));
    _fragColor = c;
}
#endif
"
            }
        }
    }
    // 2: threshold and tint
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Threshhold]
                Vector 5 [tintColor]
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
uniform vec4 _Threshhold;
uniform vec4 tintColor;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() { _fragColor = max(texture(_MainTex, xlv_uv) - _Threshhold.x, vec4(0.0)) * _Threshhold.y * tintColor; }
#endif
"
            }
        }
    }
    // 3: light smoothing
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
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
uniform vec4 _MainTex_TexelSize;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 d = _MainTex_TexelSize.xy;
    _fragColor = (texture(_MainTex, xlv_uv + d) + texture(_MainTex, xlv_uv - d)
                + texture(_MainTex, xlv_uv + vec2(d.x, -d.y)) + texture(_MainTex, xlv_uv + vec2(-d.x, d.y))) * 0.25;
}
#endif
"
            }
        }
    }
}
Fallback Off
}
