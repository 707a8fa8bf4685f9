// The night over the land: multiplies what is drawn so far by the tint,
// blended from white by the tint's alpha. It draws after the opaque and
// cut-out queues and before the sky box, so the land, its props and the
// animals darken while the sky, which darkens itself, and the see-through
// layers over it (stars, clouds, water) keep their own colour.
Shader "Sky/Night Shade" {
Properties {
    _MainTex ("Unused", 2D) = "white" {}
    _Color ("Tint", Color) = (1, 1, 1, 0)
}
SubShader {
    Tags { "Queue" = "AlphaTest+40" "IgnoreProjector" = "True" "RenderType" = "Overlay" }
    Pass {
        ZTest Always ZWrite Off Cull Off
        Lighting Off
        Blend DstColor Zero
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Color;
out vec4 xlv_color;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_color = vec4(mix(vec3(1.0), _Color.rgb, _Color.a), 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec4 xlv_color;
out vec4 _fragColor;
void main() {
    _fragColor = xlv_color;
}
#endif
"
            }
        }
    }
}
}
