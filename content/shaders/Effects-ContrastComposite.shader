// Pushes the picture away from its blurred copy ("_MainTexBlurred") by
// "intensity" where they differ by more than "threshhold".
Shader "Hidden/ContrastComposite" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _MainTexBlurred ("", 2D) = "white" {}
    intensity ("", Float) = 0
    threshhold ("", Float) = 0
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [intensity]
                Float 5 [threshhold]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_MainTexBlurred] 2D 1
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
uniform sampler2D _MainTexBlurred;
uniform float intensity;
uniform float threshhold;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 blurred = texture(_MainTexBlurred, xlv_uv);
    vec4 d = c - blurred;
    float far = step(threshhold, length(d.rgb));
    _fragColor = vec4(c.rgb + d.rgb * intensity * far, c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
