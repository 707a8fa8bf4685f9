// The fast bloom's passes: 0 adds "_Bloom" to the picture, 1 takes the
// bright parts (over "_Parameter".z, times its w) at reduced size, 2 and 3
// blur them along y and x ("_Parameter".x texels), 4 and 5 the same with
// fewer taps.
Shader "Hidden/FastBloom" {
Properties {
    _Bloom ("", 2D) = "white" {}
    _MainTex ("", 2D) = "white" {}
    _Parameter ("", Vector) = (0, 0, 0, 0)
}
SubShader {
    // the picture with its bloom
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Bloom] 2D 1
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
uniform sampler2D _Bloom;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() { _fragColor = texture(_MainTex, xlv_uv) + texture(_Bloom, xlv_uv); }
#endif
"
            }
        }
    }
    // the bright parts, four taps
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Parameter]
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
uniform vec4 _Parameter;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 d = _MainTex_TexelSize.xy * _Parameter.x;
    vec4 c = texture(_MainTex, xlv_uv + d) + texture(_MainTex, xlv_uv - d)
           + texture(_MainTex, xlv_uv + vec2(d.x, -d.y)) + texture(_MainTex, xlv_uv + vec2(-d.x, d.y));
    c *= 0.25;
    _fragColor = max(c - _Parameter.z, vec4(0.0)) * _Parameter.w;
}
#endif
"
            }
        }
    }
    // blur along y
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Parameter]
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
uniform vec4 _Parameter;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 step = _MainTex_TexelSize.xy * _Parameter.x * vec2(0.0, 1.0);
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
    // blur along x
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Parameter]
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
uniform vec4 _Parameter;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 step = _MainTex_TexelSize.xy * _Parameter.x * vec2(1.0, 0.0);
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
    // fewer taps along y
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Parameter]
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
uniform vec4 _Parameter;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 step = _MainTex_TexelSize.xy * _Parameter.x * vec2(0.0, 1.0) * 1.5;
    vec4 c = texture(_MainTex, xlv_uv) * 0.4;
    c += (texture(_MainTex, xlv_uv + step) + texture(_MainTex, xlv_uv - step)) * 0.3;
    _fragColor = c;
}
#endif
"
            }
        }
    }
    // fewer taps along x
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Parameter]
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
uniform vec4 _Parameter;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 step = _MainTex_TexelSize.xy * _Parameter.x * vec2(1.0, 0.0) * 1.5;
    vec4 c = texture(_MainTex, xlv_uv) * 0.4;
    c += (texture(_MainTex, xlv_uv + step) + texture(_MainTex, xlv_uv - step)) * 0.3;
    _fragColor = c;
}
#endif
"
            }
        }
    }
}
Fallback Off
}
