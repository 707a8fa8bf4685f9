// The bloom's blurs and anamorphic flares: 1 stretches along "_Offsets"
// ("_StretchWidth" of them), 2 keeps what is over "_Threshhold".x, tinted
// by "_TintColor" with "_Saturation", 3 smooths lightly, 4 blurs along
// "_Offsets" (in texture units). 0 copies.
Shader "Hidden/BlurAndFlares" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _Offsets ("", Vector) = (0, 0, 0, 0)
    _Threshhold ("", Vector) = (0, 0, 0, 0)
    _TintColor ("", Vector) = (0, 0, 0, 0)
    _Saturation ("", Float) = 0
    _StretchWidth ("", Float) = 0
}
SubShader {
    // 0: copy
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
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
in vec2 xlv_uv;
out vec4 _fragColor;
void main() { _fragColor = texture(_MainTex, xlv_uv); }
#endif
"
            }
        }
    }
    // 1: stretch
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Offsets]
                Float 5 [_StretchWidth]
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
uniform vec4 _Offsets;
uniform float _StretchWidth;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = vec4(0.0);
    for (int i = -3; i <= 3; ++i)
        c = max(c, texture(_MainTex, xlv_uv + _Offsets.xy * _StretchWidth * float(i) / 3.0) * (1.0 - abs(float(i)) / 4.0));
    _fragColor = c;
}
#endif
"
            }
        }
    }
    // 2: threshold and tint
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Threshhold]
                Vector 5 [_TintColor]
                Float 6 [_Saturation]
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
uniform vec4 _Threshhold;
uniform vec4 _TintColor;
uniform float _Saturation;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = max(texture(_MainTex, xlv_uv) - _Threshhold.x, vec4(0.0)) * _Threshhold.y;
    float grey = dot(c.rgb, vec3(0.3333));
    _fragColor = vec4(mix(vec3(grey), c.rgb, _Saturation), c.a) * _TintColor;
}
#endif
"
            }
        }
    }
    // 3: light smoothing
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
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 d = _MainTex_TexelSize.xy;
    _fragColor = (texture(_MainTex, xlv_uv + d) + texture(_MainTex, xlv_uv - d)
                + texture(_MainTex, xlv_uv + vec2(d.x, -d.y)) + texture(_MainTex, xlv_uv + vec2(-d.x, d.y))) * 0.25;
}
#endif
"
            }
        }
    }
    // 4: blur along the offsets
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Offsets]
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
uniform vec4 _Offsets;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 step = _Offsets.xy;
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
