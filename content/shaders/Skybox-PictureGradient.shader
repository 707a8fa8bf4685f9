// The menus' sky: the gradient of a picture painted as a vertical gradient
// (only its first column's end rows are read), seen through the sky as
// "Skybox/Textured" places a picture, worked out per pixel instead of
// filtering the picture: each pixel takes the row at 0.5 + 0.6 * d.y / z of
// its direction d, with z = max(d.z, 0.05 * |d|); between two rows the
// sampler would blend them, which on a gradient is the gradient itself, and
// beyond the picture its edge rows go on. A six-pass sky is drawn as a box,
// one face a pass, and a pixel's direction is the box's position under it,
// so the faces meet without a seam. The first pass draws the face ahead
// (+z), where every direction's z is 1: there the row is linear in the
// box's position and is interpolated as it is. The other five work out z at
// each pixel. The picture's sun is drawn by a quad of its own ("Sky/Sun
// Disc"), so that only the pixels near it pay for it. "_SkyZTest" is the
// depth test (4: nearer or as near; 8: none, for a scene that draws
// nothing before its sky, which spares every pixel the depth read).
Shader "Skybox/Picture Gradient" {
Properties {
    _MainTex ("Sky", 2D) = "white" {}
    _Tint ("Tint", Color) = (1, 1, 1, 1)
    _SkyZTest ("Depth test", Float) = 4
}
SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" }
    Pass {
        Cull Off
        ZWrite Off
        ZTest [_SkyZTest]
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Tint;
uniform sampler2D _MainTex;
out float xlv_row;
flat out vec3 xlv_base;
flat out vec3 xlv_step;
flat out float xlv_last;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    ivec2 size = textureSize(_MainTex, 0);
    xlv_row = (0.5 + 0.6 * _glesVertex.y / _glesVertex.z) * float(size.y) - 0.5;
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, size.y - 1), 0).rgb;
    xlv_base = bottom * _Tint.rgb;
    xlv_step = size.y > 1 ? (top - bottom) * _Tint.rgb / float(size.y - 1) : vec3(0.0);
    xlv_last = float(size.y - 1);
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
        ZTest [_SkyZTest]
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Tint;
uniform sampler2D _MainTex;
out vec3 xlv_dir;
flat out vec3 xlv_base;
flat out vec3 xlv_step;
flat out vec2 xlv_rows;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_dir = _glesVertex.xyz;
    ivec2 size = textureSize(_MainTex, 0);
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, size.y - 1), 0).rgb;
    xlv_base = bottom * _Tint.rgb;
    xlv_step = size.y > 1 ? (top - bottom) * _Tint.rgb / float(size.y - 1) : vec3(0.0);
    xlv_rows = vec2(float(size.y), float(size.y - 1));
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_dir;
flat in vec3 xlv_base;
flat in vec3 xlv_step;
flat in vec2 xlv_rows;
out vec4 _fragColor;
void main() {
    vec3 d = xlv_dir;
    float z = max(d.z, 0.05 * length(d));
    float row = ((0.5 * z + 0.6 * d.y) * xlv_rows.x - 0.5 * z) / z;
    _fragColor = vec4(xlv_base + xlv_step * clamp(row, 0.0, xlv_rows.y), 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Cull Off
        ZWrite Off
        ZTest [_SkyZTest]
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Tint;
uniform sampler2D _MainTex;
out vec3 xlv_dir;
flat out vec3 xlv_base;
flat out vec3 xlv_step;
flat out vec2 xlv_rows;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_dir = _glesVertex.xyz;
    ivec2 size = textureSize(_MainTex, 0);
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, size.y - 1), 0).rgb;
    xlv_base = bottom * _Tint.rgb;
    xlv_step = size.y > 1 ? (top - bottom) * _Tint.rgb / float(size.y - 1) : vec3(0.0);
    xlv_rows = vec2(float(size.y), float(size.y - 1));
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_dir;
flat in vec3 xlv_base;
flat in vec3 xlv_step;
flat in vec2 xlv_rows;
out vec4 _fragColor;
void main() {
    vec3 d = xlv_dir;
    float z = max(d.z, 0.05 * length(d));
    float row = ((0.5 * z + 0.6 * d.y) * xlv_rows.x - 0.5 * z) / z;
    _fragColor = vec4(xlv_base + xlv_step * clamp(row, 0.0, xlv_rows.y), 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Cull Off
        ZWrite Off
        ZTest [_SkyZTest]
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Tint;
uniform sampler2D _MainTex;
out vec3 xlv_dir;
flat out vec3 xlv_base;
flat out vec3 xlv_step;
flat out vec2 xlv_rows;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_dir = _glesVertex.xyz;
    ivec2 size = textureSize(_MainTex, 0);
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, size.y - 1), 0).rgb;
    xlv_base = bottom * _Tint.rgb;
    xlv_step = size.y > 1 ? (top - bottom) * _Tint.rgb / float(size.y - 1) : vec3(0.0);
    xlv_rows = vec2(float(size.y), float(size.y - 1));
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_dir;
flat in vec3 xlv_base;
flat in vec3 xlv_step;
flat in vec2 xlv_rows;
out vec4 _fragColor;
void main() {
    vec3 d = xlv_dir;
    float z = max(d.z, 0.05 * length(d));
    float row = ((0.5 * z + 0.6 * d.y) * xlv_rows.x - 0.5 * z) / z;
    _fragColor = vec4(xlv_base + xlv_step * clamp(row, 0.0, xlv_rows.y), 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Cull Off
        ZWrite Off
        ZTest [_SkyZTest]
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Tint;
uniform sampler2D _MainTex;
out vec3 xlv_dir;
flat out vec3 xlv_base;
flat out vec3 xlv_step;
flat out vec2 xlv_rows;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_dir = _glesVertex.xyz;
    ivec2 size = textureSize(_MainTex, 0);
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, size.y - 1), 0).rgb;
    xlv_base = bottom * _Tint.rgb;
    xlv_step = size.y > 1 ? (top - bottom) * _Tint.rgb / float(size.y - 1) : vec3(0.0);
    xlv_rows = vec2(float(size.y), float(size.y - 1));
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_dir;
flat in vec3 xlv_base;
flat in vec3 xlv_step;
flat in vec2 xlv_rows;
out vec4 _fragColor;
void main() {
    vec3 d = xlv_dir;
    float z = max(d.z, 0.05 * length(d));
    float row = ((0.5 * z + 0.6 * d.y) * xlv_rows.x - 0.5 * z) / z;
    _fragColor = vec4(xlv_base + xlv_step * clamp(row, 0.0, xlv_rows.y), 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        Cull Off
        ZWrite Off
        ZTest [_SkyZTest]
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Tint;
uniform sampler2D _MainTex;
out vec3 xlv_dir;
flat out vec3 xlv_base;
flat out vec3 xlv_step;
flat out vec2 xlv_rows;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_dir = _glesVertex.xyz;
    ivec2 size = textureSize(_MainTex, 0);
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, size.y - 1), 0).rgb;
    xlv_base = bottom * _Tint.rgb;
    xlv_step = size.y > 1 ? (top - bottom) * _Tint.rgb / float(size.y - 1) : vec3(0.0);
    xlv_rows = vec2(float(size.y), float(size.y - 1));
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_dir;
flat in vec3 xlv_base;
flat in vec3 xlv_step;
flat in vec2 xlv_rows;
out vec4 _fragColor;
void main() {
    vec3 d = xlv_dir;
    float z = max(d.z, 0.05 * length(d));
    float row = ((0.5 * z + 0.6 * d.y) * xlv_rows.x - 0.5 * z) / z;
    _fragColor = vec4(xlv_base + xlv_step * clamp(row, 0.0, xlv_rows.y), 1.0);
}
#endif
"
            }
        }
    }
}
}
