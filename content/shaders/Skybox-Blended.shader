// The play scene's sky through the day: the day picture seen through the sky
// (as "Skybox/Textured" places it) blended into a flat night colour by
// "_Blend" (0 at midnight, 1 at noon), then tinted; a grey tint of 0.5
// leaves the colours as they are. The day picture must be a vertical
// gradient (only its first column's end rows are read): its colour at a row
// is its bottom row's plus a step per row, which the vertex reads once
// instead of each pixel filtering the picture; with the blend and tint, the
// same for every pixel: base + step * row, up to the last row, where the row
// is the one the sampler would filter at, 0.5 + 0.6 * d.y / z of the way up
// for the pixel's direction d, z = max(d.z, 0.05 * |d|) (beside and behind
// the camera the picture's edge rows go on). The colour buffer clamps to
// [0, 1] as it stores. A six-pass sky is drawn as a box, one face a pass, and
// a pixel's direction is the box's position under it, so the faces meet
// without a seam. The first pass draws the face ahead (+z), where every
// direction's z is 1: there the row is linear in the box's position and is
// interpolated as it is. The other five work out z at each pixel.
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
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_NightColor]
                Float 5 [_Blend]
                Vector 6 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _NightColor;
uniform float _Blend;
uniform vec4 _Tint;
uniform sampler2D _MainTex;
out float xlv_row;
flat out vec3 xlv_base;
flat out vec3 xlv_step;
flat out float xlv_last;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    float blend = clamp(_Blend, 0.0, 1.0);
    vec3 scale = blend * _Tint.rgb * 2.0;
    int last = textureSize(_MainTex, 0).y - 1;
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, last), 0).rgb;
    xlv_base = bottom * scale + (1.0 - blend) * _NightColor.rgb * _Tint.rgb * 2.0;
    xlv_step = last > 0 ? (top - bottom) * scale / float(last) : vec3(0.0);
    xlv_last = float(last);
    xlv_row = (0.5 + 0.6 * _glesVertex.y / _glesVertex.z) * float(last + 1) - 0.5;
}
#endif
#ifdef FRAGMENT
precision highp float;
in float xlv_row;
flat in vec3 xlv_base;
flat in vec3 xlv_step;
flat in float xlv_last;
out vec4 _fragColor;
void main() {
    _fragColor = vec4(xlv_base + xlv_step * clamp(xlv_row, 0.0, xlv_last), 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Cull Off
        ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_NightColor]
                Float 5 [_Blend]
                Vector 6 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _NightColor;
uniform float _Blend;
uniform vec4 _Tint;
uniform sampler2D _MainTex;
out vec3 xlv_dir;
flat out vec3 xlv_base;
flat out vec3 xlv_step;
flat out float xlv_last;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    float blend = clamp(_Blend, 0.0, 1.0);
    vec3 scale = blend * _Tint.rgb * 2.0;
    int last = textureSize(_MainTex, 0).y - 1;
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, last), 0).rgb;
    xlv_base = bottom * scale + (1.0 - blend) * _NightColor.rgb * _Tint.rgb * 2.0;
    xlv_step = last > 0 ? (top - bottom) * scale / float(last) : vec3(0.0);
    xlv_last = float(last);
    xlv_dir = _glesVertex.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_dir;
flat in vec3 xlv_base;
flat in vec3 xlv_step;
flat in float xlv_last;
out vec4 _fragColor;
void main() {
    vec3 d = xlv_dir;
    float z = max(d.z, 0.05 * length(d));
    float row = ((0.5 * z + 0.6 * d.y) * (xlv_last + 1.0) - 0.5 * z) / z;
    _fragColor = vec4(xlv_base + xlv_step * clamp(row, 0.0, xlv_last), 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Cull Off
        ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_NightColor]
                Float 5 [_Blend]
                Vector 6 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _NightColor;
uniform float _Blend;
uniform vec4 _Tint;
uniform sampler2D _MainTex;
out vec3 xlv_dir;
flat out vec3 xlv_base;
flat out vec3 xlv_step;
flat out float xlv_last;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    float blend = clamp(_Blend, 0.0, 1.0);
    vec3 scale = blend * _Tint.rgb * 2.0;
    int last = textureSize(_MainTex, 0).y - 1;
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, last), 0).rgb;
    xlv_base = bottom * scale + (1.0 - blend) * _NightColor.rgb * _Tint.rgb * 2.0;
    xlv_step = last > 0 ? (top - bottom) * scale / float(last) : vec3(0.0);
    xlv_last = float(last);
    xlv_dir = _glesVertex.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_dir;
flat in vec3 xlv_base;
flat in vec3 xlv_step;
flat in float xlv_last;
out vec4 _fragColor;
void main() {
    vec3 d = xlv_dir;
    float z = max(d.z, 0.05 * length(d));
    float row = ((0.5 * z + 0.6 * d.y) * (xlv_last + 1.0) - 0.5 * z) / z;
    _fragColor = vec4(xlv_base + xlv_step * clamp(row, 0.0, xlv_last), 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Cull Off
        ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_NightColor]
                Float 5 [_Blend]
                Vector 6 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _NightColor;
uniform float _Blend;
uniform vec4 _Tint;
uniform sampler2D _MainTex;
out vec3 xlv_dir;
flat out vec3 xlv_base;
flat out vec3 xlv_step;
flat out float xlv_last;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    float blend = clamp(_Blend, 0.0, 1.0);
    vec3 scale = blend * _Tint.rgb * 2.0;
    int last = textureSize(_MainTex, 0).y - 1;
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, last), 0).rgb;
    xlv_base = bottom * scale + (1.0 - blend) * _NightColor.rgb * _Tint.rgb * 2.0;
    xlv_step = last > 0 ? (top - bottom) * scale / float(last) : vec3(0.0);
    xlv_last = float(last);
    xlv_dir = _glesVertex.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_dir;
flat in vec3 xlv_base;
flat in vec3 xlv_step;
flat in float xlv_last;
out vec4 _fragColor;
void main() {
    vec3 d = xlv_dir;
    float z = max(d.z, 0.05 * length(d));
    float row = ((0.5 * z + 0.6 * d.y) * (xlv_last + 1.0) - 0.5 * z) / z;
    _fragColor = vec4(xlv_base + xlv_step * clamp(row, 0.0, xlv_last), 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Cull Off
        ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_NightColor]
                Float 5 [_Blend]
                Vector 6 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _NightColor;
uniform float _Blend;
uniform vec4 _Tint;
uniform sampler2D _MainTex;
out vec3 xlv_dir;
flat out vec3 xlv_base;
flat out vec3 xlv_step;
flat out float xlv_last;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    float blend = clamp(_Blend, 0.0, 1.0);
    vec3 scale = blend * _Tint.rgb * 2.0;
    int last = textureSize(_MainTex, 0).y - 1;
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, last), 0).rgb;
    xlv_base = bottom * scale + (1.0 - blend) * _NightColor.rgb * _Tint.rgb * 2.0;
    xlv_step = last > 0 ? (top - bottom) * scale / float(last) : vec3(0.0);
    xlv_last = float(last);
    xlv_dir = _glesVertex.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_dir;
flat in vec3 xlv_base;
flat in vec3 xlv_step;
flat in float xlv_last;
out vec4 _fragColor;
void main() {
    vec3 d = xlv_dir;
    float z = max(d.z, 0.05 * length(d));
    float row = ((0.5 * z + 0.6 * d.y) * (xlv_last + 1.0) - 0.5 * z) / z;
    _fragColor = vec4(xlv_base + xlv_step * clamp(row, 0.0, xlv_last), 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Cull Off
        ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_NightColor]
                Float 5 [_Blend]
                Vector 6 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _NightColor;
uniform float _Blend;
uniform vec4 _Tint;
uniform sampler2D _MainTex;
out vec3 xlv_dir;
flat out vec3 xlv_base;
flat out vec3 xlv_step;
flat out float xlv_last;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    float blend = clamp(_Blend, 0.0, 1.0);
    vec3 scale = blend * _Tint.rgb * 2.0;
    int last = textureSize(_MainTex, 0).y - 1;
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, last), 0).rgb;
    xlv_base = bottom * scale + (1.0 - blend) * _NightColor.rgb * _Tint.rgb * 2.0;
    xlv_step = last > 0 ? (top - bottom) * scale / float(last) : vec3(0.0);
    xlv_last = float(last);
    xlv_dir = _glesVertex.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_dir;
flat in vec3 xlv_base;
flat in vec3 xlv_step;
flat in float xlv_last;
out vec4 _fragColor;
void main() {
    vec3 d = xlv_dir;
    float z = max(d.z, 0.05 * length(d));
    float row = ((0.5 * z + 0.6 * d.y) * (xlv_last + 1.0) - 0.5 * z) / z;
    _fragColor = vec4(xlv_base + xlv_step * clamp(row, 0.0, xlv_last), 1.0);
}
#endif
"
            }
        }
    }
}
}
