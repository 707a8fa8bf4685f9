// Stretches the picture's range ("_AdaptTex": smallest in red, largest in
// green) to the full range.
Shader "Hidden/Contrast Stretch Apply" {
Properties {
    _AdaptTex ("", 2D) = "white" {}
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
                SetTexture 1 [_AdaptTex] 2D 1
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
uniform sampler2D _AdaptTex;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec2 range = texture(_AdaptTex, vec2(0.5)).rg;
    _fragColor = vec4(clamp((c.rgb - range.x) / max(range.y - range.x, 0.001), 0.0, 1.0), c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
