// A sky of two colours blended by height, drawn on the sky sphere: the top
// colour overhead, the horizon colour at and below the horizon.
Shader "Skybox/Gradient" {
Properties {
    _SkyTopColor ("Top", Color) = (0.373, 0.659, 0.910, 1)
    _SkyHorizonColor ("Horizon", Color) = (0.812, 0.914, 1, 1)
    _Exponent ("Falloff", Float) = 0.6
}
SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" }
    Pass {
        Cull Off
        ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_SkyTopColor]
                Vector 5 [_SkyHorizonColor]
                Float 6 [_Exponent]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec3 xlv_dir;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_dir = _glesMultiTexCoord0.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_dir;
uniform vec4 _SkyTopColor;
uniform vec4 _SkyHorizonColor;
uniform float _Exponent;
out vec4 _fragColor;
void main() {
    float h = clamp(normalize(xlv_dir).y, 0.0, 1.0);
    _fragColor = vec4(mix(_SkyHorizonColor.rgb, _SkyTopColor.rgb, pow(h, _Exponent)), 1.0);
}
#endif
"
            }
        }
    }
}
}
