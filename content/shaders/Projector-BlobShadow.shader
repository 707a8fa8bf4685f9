// A projector's soft round shadow: the receivers' colour darkened towards
// the middle of the projector's view, faded out towards its far plane, and
// nothing behind the projector.
Shader "Projector/Blob Shadow" {
Properties {
    _Color ("Shadow Colour", Color) = (0, 0, 0, 0.7)
}
SubShader {
    Tags { "Queue" = "Transparent-1" }
    Pass {
        ZWrite Off
        Offset -1, -1
        Blend DstColor Zero
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Projector]
                Matrix 8 [_ProjectorClip]
                Vector 12 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Projector;
uniform mat4 _ProjectorClip;
out vec4 xlv_uv;
out float xlv_depth;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _Projector * _glesVertex;
    xlv_depth = (_ProjectorClip * _glesVertex).x;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_uv;
in float xlv_depth;
uniform vec4 _Color;
out vec4 _fragColor;
void main() {
    float inFront = step(0.0, xlv_uv.w) * step(0.0, xlv_depth) * step(xlv_depth, 1.0);
    vec2 uv = xlv_uv.xy / max(xlv_uv.w, 0.00001);
    float d = length(uv - vec2(0.5)) * 2.0;
    float blob = (1.0 - smoothstep(0.4, 1.0, d)) * (1.0 - xlv_depth) * inFront * _Color.a;
    _fragColor = vec4(mix(vec3(1.0), _Color.rgb, blob), 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
