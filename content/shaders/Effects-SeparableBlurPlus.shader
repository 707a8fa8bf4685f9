// A seven-tap blur along "offsets" (in texture units).
Shader "Hidden/SeparableBlurPlus" {
Properties {
    _MainTex ("", 2D) = "white" {}
    offsets ("", Vector) = (0, 0, 0, 0)
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [offsets]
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
uniform vec4 offsets;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 step = offsets.xy;
    vec4 c = texture(_MainTex, xlv_uv) * 0.2270;
    c += (texture(_MainTex, xlv_uv + step) + texture(_MainTex, xlv_uv - step)) * 0.1945;
    c += (texture(_MainTex, xlv_uv + step * 2.0) + texture(_MainTex, xlv_uv - step * 2.0)) * 0.1216;
    c += (texture(_MainTex, xlv_uv + step * 3.0) + texture(_MainTex, xlv_uv - step * 3.0)) * 0.0540;
    // The seven weights sum to 0.9672.
    _fragColor = c / 0.9672;
}
#endif
"
            }
        }
    }
}
Fallback Off
}
