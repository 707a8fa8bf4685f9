// The screen overlay's blend modes, one pass each: 0 additive, 1 screen,
// 2 multiply, 3 overlay, 4 alpha blend; "_Overlay" weighted by "_Intensity".
Shader "Hidden/BlendModesOverlay" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _Overlay ("", 2D) = "white" {}
    _Intensity ("", Float) = 0
}
SubShader {
    // additive
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_Intensity]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Overlay] 2D 1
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
uniform sampler2D _Overlay;
uniform float _Intensity;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 o = texture(_Overlay, xlv_uv);
    _fragColor = c + o * _Intensity;
}
#endif
"
            }
        }
    }
    // screen
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_Intensity]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Overlay] 2D 1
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
uniform sampler2D _Overlay;
uniform float _Intensity;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 o = texture(_Overlay, xlv_uv);
    _fragColor = 1.0 - (1.0 - c) * (1.0 - o * _Intensity);
}
#endif
"
            }
        }
    }
    // multiply
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_Intensity]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Overlay] 2D 1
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
uniform sampler2D _Overlay;
uniform float _Intensity;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 o = texture(_Overlay, xlv_uv);
    _fragColor = c * mix(vec4(1.0), o, _Intensity);
}
#endif
"
            }
        }
    }
    // overlay
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_Intensity]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Overlay] 2D 1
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
uniform sampler2D _Overlay;
uniform float _Intensity;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 o = texture(_Overlay, xlv_uv);
    _fragColor = mix(c, mix(2.0 * c * o, 1.0 - 2.0 * (1.0 - c) * (1.0 - o), step(0.5, c)), _Intensity);
}
#endif
"
            }
        }
    }
    // alpha blend
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_Intensity]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Overlay] 2D 1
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
uniform sampler2D _Overlay;
uniform float _Intensity;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 o = texture(_Overlay, xlv_uv);
    _fragColor = mix(c, o, o.a * _Intensity);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
