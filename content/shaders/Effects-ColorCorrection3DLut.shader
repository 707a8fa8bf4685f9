// The colour table: each colour, scaled by "_Scale" and moved by "_Offset"
// onto the table's texel centres, looks itself up in "_ClutTex".
Shader "Hidden/ColorCorrection3DLut" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _ClutTex ("", 3D) = "" {}
    _Scale ("", Float) = 1
    _Offset ("", Float) = 0
}
SubShader {
    // Pass 0: the picture's colour looks itself up
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_Scale]
                Float 5 [_Offset]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_ClutTex] 3D 1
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
precision highp sampler3D;
uniform sampler2D _MainTex;
uniform sampler3D _ClutTex;
uniform float _Scale;
uniform float _Offset;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    _fragColor = vec4(texture(_ClutTex, c.rgb * _Scale + _Offset).rgb, c.a);
}
#endif
"
            }
        }
    }
    // Pass 1: the same for a linear picture: the table is of gamma colours
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_Scale]
                Float 5 [_Offset]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_ClutTex] 3D 1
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
precision highp sampler3D;
uniform sampler2D _MainTex;
uniform sampler3D _ClutTex;
uniform float _Scale;
uniform float _Offset;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec3 g = sqrt(max(c.rgb, vec3(0.0)));
    vec3 graded = texture(_ClutTex, g * _Scale + _Offset).rgb;
    _fragColor = vec4(graded * graded, c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
