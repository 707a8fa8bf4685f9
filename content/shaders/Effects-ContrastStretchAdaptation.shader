// Moves the remembered range ("_MainTex") towards this frame's ("_CurTex")
// at the rate in "_AdaptParams".x, the range kept at least
// "_AdaptParams".z - "_AdaptParams".y wide.
Shader "Hidden/Contrast Stretch Adaptation" {
Properties {
    _CurTex ("", 2D) = "white" {}
    _MainTex ("", 2D) = "white" {}
    _AdaptParams ("", Vector) = (0, 0, 0, 0)
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_AdaptParams]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CurTex] 2D 1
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
uniform sampler2D _CurTex;
uniform vec4 _AdaptParams;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 remembered = texture(_MainTex, vec2(0.5)).rg;
    vec2 current = texture(_CurTex, vec2(0.5)).rg;
    vec2 range = mix(remembered, current, _AdaptParams.x);
    float width = _AdaptParams.z - _AdaptParams.y;
    if (range.y - range.x < width) {
        float centre = (range.x + range.y) * 0.5;
        range = vec2(centre - width * 0.5, centre + width * 0.5);
    }
    _fragColor = vec4(range, 0.0, 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
