// Turns the picture about "_CenterRadius".xy within its radius (zw), by
// "_Angle" (radians) at the centre falling off to none at the edge.
Shader "Hidden/Twirl Effect Shader" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _CenterRadius ("", Vector) = (0, 0, 0, 0)
    _Angle ("", Float) = 0
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_CenterRadius]
                Float 5 [_Angle]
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
uniform vec4 _CenterRadius;
uniform float _Angle;
uniform mat4 _RotationMatrix;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 offset = xlv_uv - _CenterRadius.xy;
    vec2 scaled = offset / _CenterRadius.zw;
    float d = length(scaled);
    float k = clamp(1.0 - d, 0.0, 1.0);
    float a = _Angle * k;
    vec2 turned = mat2(cos(a), sin(a), -sin(a), cos(a)) * offset;
    vec2 uv = mix(xlv_uv, turned + _CenterRadius.xy, step(d, 1.0));
    _fragColor = texture(_MainTex, uv);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
