// The older bloom's bright pass: over "threshhold".x, scaled by its y,
// weighted by the picture's alpha as far as "useSrcAlphaAsMask" asks.
Shader "Hidden/BrightPassFilterForBloom" {
Properties {
    _MainTex ("", 2D) = "white" {}
    threshhold ("", Vector) = (0, 0, 0, 0)
    useSrcAlphaAsMask ("", Float) = 0
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [threshhold]
                Float 5 [useSrcAlphaAsMask]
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
uniform vec4 threshhold;
uniform float useSrcAlphaAsMask;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 bright = max(c - threshhold.x, vec4(0.0)) * threshhold.y;
    _fragColor = bright * mix(1.0, c.a, useSrcAlphaAsMask);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
