// The luminance in brown tones.
Shader "Hidden/Sepiatone Effect" {
Properties {
    _MainTex ("", 2D) = "white" {}
}
SubShader {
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
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    float l = Luminance(c.rgb);
    _fragColor = vec4(vec3(l) + vec3(0.191, -0.054, -0.221), c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
