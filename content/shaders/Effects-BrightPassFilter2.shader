// What is brighter than "_Threshhold": 0 by one number (its x), 1 by
// colour.
Shader "Hidden/BrightPassFilter2" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _Threshhold ("", Vector) = (0, 0, 0, 0)
}
SubShader {
    // 0: over one threshold
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Threshhold]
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
in vec2 xlv_uv;
out vec4 _fragColor;
void main() { vec4 c = texture(_MainTex, xlv_uv); _fragColor = max(c - _Threshhold.x, vec4(0.0)); }
#endif
"
            }
        }
    }
    // 1: over a threshold colour
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Threshhold]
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
in vec2 xlv_uv;
out vec4 _fragColor;
void main() { vec4 c = texture(_MainTex, xlv_uv); _fragColor = max(c - _Threshhold, vec4(0.0)); }
#endif
"
            }
        }
    }
}
Fallback Off
}
