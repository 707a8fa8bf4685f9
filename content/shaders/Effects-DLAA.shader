// Directionally localised antialiasing: 0 keeps the picture and marks its
// edges in alpha (the luminance step over a cross), 1 blurs the marked
// pixels along the edge's long direction, 2 does so keeping more detail.
Shader "Hidden/DLAA" {
Properties {
    _MainTex ("", 2D) = "white" {}
}
SubShader {
    // 0: mark edges
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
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
in vec2 xlv_uv;
out vec4 _fragColor;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec2 t = _MainTex_TexelSize.xy;
    vec3 c = texture(_MainTex, xlv_uv).rgb;
    vec3 cross4 = texture(_MainTex, xlv_uv + vec2(t.x, 0.0)).rgb + texture(_MainTex, xlv_uv - vec2(t.x, 0.0)).rgb +
                  texture(_MainTex, xlv_uv + vec2(0.0, t.y)).rgb + texture(_MainTex, xlv_uv - vec2(0.0, t.y)).rgb;
    float edge = clamp(abs(Luma(cross4) * 0.25 - Luma(c)) * 4.0, 0.0, 1.0);
    _fragColor = vec4(c, edge);
}
#endif
"
            }
        }
    }
    // 1: blur along edges
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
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
in vec2 xlv_uv;
out vec4 _fragColor;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec2 t = _MainTex_TexelSize.xy;
    vec4 c = texture(_MainTex, xlv_uv);
    float h = abs(Luma(texture(_MainTex, xlv_uv + vec2(0.0, t.y)).rgb) - Luma(texture(_MainTex, xlv_uv - vec2(0.0, t.y)).rgb));
    float v = abs(Luma(texture(_MainTex, xlv_uv + vec2(t.x, 0.0)).rgb) - Luma(texture(_MainTex, xlv_uv - vec2(t.x, 0.0)).rgb));
    vec2 along = h > v ? vec2(t.x, 0.0) : vec2(0.0, t.y);
    vec3 blurred = (texture(_MainTex, xlv_uv + along * 1.5).rgb + texture(_MainTex, xlv_uv - along * 1.5).rgb + c.rgb) / 3.0;
    _fragColor = vec4(mix(c.rgb, blurred, c.a), 1.0);
}
#endif
"
            }
        }
    }
    // 2: blur along edges, sharper
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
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
in vec2 xlv_uv;
out vec4 _fragColor;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec2 t = _MainTex_TexelSize.xy;
    vec4 c = texture(_MainTex, xlv_uv);
    float h = abs(Luma(texture(_MainTex, xlv_uv + vec2(0.0, t.y)).rgb) - Luma(texture(_MainTex, xlv_uv - vec2(0.0, t.y)).rgb));
    float v = abs(Luma(texture(_MainTex, xlv_uv + vec2(t.x, 0.0)).rgb) - Luma(texture(_MainTex, xlv_uv - vec2(t.x, 0.0)).rgb));
    vec2 along = h > v ? vec2(t.x, 0.0) : vec2(0.0, t.y);
    vec3 blurred = (texture(_MainTex, xlv_uv + along).rgb + texture(_MainTex, xlv_uv - along).rgb + 2.0 * c.rgb) * 0.25;
    _fragColor = vec4(mix(c.rgb, blurred, c.a * 0.6), 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
