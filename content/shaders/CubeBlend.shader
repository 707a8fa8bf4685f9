// Mixes two cube maps at one level by "_value" into the face being drawn.
Shader "Hidden/CubeBlend" {
Properties {
    _TexA ("Cube A", Cube) = "black" {}
    _TexB ("Cube B", Cube) = "black" {}
    _Level ("Level", Float) = 0
    _value ("Value", Float) = 0
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_Level]
                Float 5 [_value]
                SetTexture 0 [_TexA] Cube 0
                SetTexture 1 [_TexB] Cube 1
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec3 xlv_direction;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_direction = _glesMultiTexCoord0.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_direction;
uniform highp samplerCube _TexA;
uniform highp samplerCube _TexB;
uniform float _Level;
uniform float _value;
out vec4 _fragColor;
void main() {
    vec3 a = textureLod(_TexA, xlv_direction, _Level).rgb;
    vec3 b = textureLod(_TexB, xlv_direction, _Level).rgb;
    _fragColor = vec4(mix(a, b, _value), 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
