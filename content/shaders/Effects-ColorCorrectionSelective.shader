// Replaces the colours near "selColor" by "targetColor", fading out with
// the distance.
Shader "Hidden/ColorCorrectionSelective" {
Properties {
    _MainTex ("", 2D) = "white" {}
    selColor ("", Vector) = (1, 1, 1, 1)
    targetColor ("", Vector) = (1, 1, 1, 1)
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [selColor]
                Vector 5 [targetColor]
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
uniform vec4 selColor;
uniform vec4 targetColor;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    float near = 1.0 - smoothstep(0.0, 0.3, distance(c.rgb, selColor.rgb));
    _fragColor = vec4(mix(c.rgb, targetColor.rgb, near), c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
