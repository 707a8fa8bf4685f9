// Ghosts of the bright parts mirrored through the middle at four scales,
// tinted "colorA" to "colorD", added onto the target.
Shader "Hidden/LensFlareCreate" {
Properties {
    _MainTex ("", 2D) = "white" {}
    colorA ("", Vector) = (0, 0, 0, 0)
    colorB ("", Vector) = (0, 0, 0, 0)
    colorC ("", Vector) = (0, 0, 0, 0)
    colorD ("", Vector) = (0, 0, 0, 0)
}
SubShader {
    // ghosts
    Pass {
        ZTest Always ZWrite Off Cull Off Blend One One
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [colorA]
                Vector 5 [colorB]
                Vector 6 [colorC]
                Vector 7 [colorD]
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
uniform vec4 colorA;
uniform vec4 colorB;
uniform vec4 colorC;
uniform vec4 colorD;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 m = 1.0 - xlv_uv;
    vec2 c = vec2(0.5);
    vec4 g = texture(_MainTex, (m - c) * -0.85 + c) * colorA + texture(_MainTex, (m - c) * -1.45 + c) * colorB
           + texture(_MainTex, (m - c) * -2.55 + c) * colorC + texture(_MainTex, (m - c) * -4.15 + c) * colorD;
    _fragColor = g;
}
#endif
"
            }
        }
    }
}
Fallback Off
}
