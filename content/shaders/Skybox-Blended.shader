// The play scene's sky through the day: the day picture seen through the sky
// sphere (as "Skybox/Textured" places it) blended into a flat night colour
// by "_Blend" (0 at midnight, 1 at noon), then tinted; a grey tint of 0.5
// leaves the colours as they are. The day picture must be a vertical
// gradient (only its first column's end rows are read).
Shader "Atmosphere/Skybox Blended" {
Properties {
    _MainTex ("Day", 2D) = "white" {}
    _NightColor ("Night", Color) = (0.02, 0.03, 0.09, 1)
    _Blend ("Blend", Float) = 1
    _Tint ("Tint", Color) = (0.5, 0.5, 0.5, 0.5)
}
SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" }
    Pass {
        Cull Off
        ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_NightColor]
                Float 5 [_Blend]
                Vector 6 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _NightColor;
uniform float _Blend;
uniform vec4 _Tint;
uniform sampler2D _MainTex;
// The picture's row times its depth, and the depth: divided per pixel, the
// row at the pixel's own direction.
out vec2 xlv_row;
// The day picture is a vertical gradient: its colour at a row is its bottom
// row's plus a step per row, which the vertex reads once instead of each
// pixel filtering the picture. With the blend and tint, the same for every
// pixel: base + step * row, up to the last row.
flat out vec3 xlv_base;
flat out vec3 xlv_step;
flat out float xlv_last;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // The picture's coordinates 0.5 + 0.6 * d.xy / d.z (only the row
    // counts), divided per pixel: d interpolated over the sky's faces is the
    // pixel's own direction. Beside and behind the camera the picture's
    // edges go on (its rows clamp).
    vec3 d = _glesMultiTexCoord0.xyz;
    float z = max(d.z, 0.05 * length(d));
    float blend = clamp(_Blend, 0.0, 1.0);
    vec3 scale = blend * _Tint.rgb * 2.0;
    int last = textureSize(_MainTex, 0).y - 1;
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, last), 0).rgb;
    xlv_base = bottom * scale + (1.0 - blend) * _NightColor.rgb * _Tint.rgb * 2.0;
    xlv_step = last > 0 ? (top - bottom) * scale / float(last) : vec3(0.0);
    xlv_row = vec2((0.5 * z + 0.6 * d.y) * float(last + 1) - 0.5 * z, z);
    xlv_last = float(last);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_row;
flat in vec3 xlv_base;
flat in vec3 xlv_step;
flat in float xlv_last;
out vec4 _fragColor;
void main() {
    // The row the sampler would filter at, between the two it blends. The
    // colour buffer clamps to [0, 1] as it stores.
    _fragColor = vec4(xlv_base + xlv_step * clamp(xlv_row.x / xlv_row.y, 0.0, xlv_last), 1.0);
}
#endif
"
            }
        }
    }
}
}
