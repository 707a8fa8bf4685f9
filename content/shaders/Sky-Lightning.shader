// A lightning flash over the sky: lit only by the flash's own light (the
// thunder's point light beside it), whose colour it adds to what is behind.
// It has no base pass, so without that light it draws nothing; under any
// other light (the sky's directional lights come to every object) its
// quad is folded away before a pixel is drawn.
Shader "Sky/Lightning" {
Properties {
    _MainTex ("Unused", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Pass {
        Tags { "LightMode" = "ForwardAdd" }
        ZWrite Off Cull Off
        Lighting Off
        Blend One One
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_WorldSpaceLightPos0]
                Vector 5 [_LightColor0]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
flat out vec3 xlv_flash;
void main() {
    // A directional light (w 0) is not the flash: outside the clip space.
    gl_Position = _WorldSpaceLightPos0.w == 0.0 ? vec4(2.0, 2.0, 2.0, 1.0) : glstate_matrix_mvp * _glesVertex;
    xlv_flash = _LightColor0.rgb;
}
#endif
#ifdef FRAGMENT
precision highp float;
flat in vec3 xlv_flash;
out vec4 _fragColor;
void main() { _fragColor = vec4(xlv_flash, 0.0); }
#endif
"
            }
        }
    }
}
}
