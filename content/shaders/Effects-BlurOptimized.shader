// The separable blur: pass 0 downsamples with four taps "_Parameter".x
// apart; 1 and 2 blur vertically and horizontally with seven taps, 3 and 4
// with five, spaced by "_Parameter".x texels.
Shader "Hidden/FastBlur" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _Parameter ("", Vector) = (1, -1, 0, 0)
}
SubShader {
    // Pass 0: four taps at the reduced size
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Parameter]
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
uniform vec4 _Parameter;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    vec2 s = texel * 0.5;
    _fragColor = 0.25 * (texture(_MainTex, xlv_uv + s) + texture(_MainTex, xlv_uv - s) +
                         texture(_MainTex, xlv_uv + vec2(s.x, -s.y)) + texture(_MainTex, xlv_uv - vec2(s.x, -s.y)));
}
#endif
"
            }
        }
    }
    // Pass 1: vertical, seven taps
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Parameter]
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
uniform vec4 _Parameter;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    vec2 s = vec2(0.0, texel.y) * _Parameter.x;
    float w[4] = float[4](0.2270, 0.1945, 0.1216, 0.0540);
    float norm = 0.9672;
    vec4 c = texture(_MainTex, xlv_uv) * w[0];
    for (int i = 1; i < 4; ++i)
        c += (texture(_MainTex, xlv_uv + s * float(i)) + texture(_MainTex, xlv_uv - s * float(i))) * w[i];
    _fragColor = c / norm;
}
#endif
"
            }
        }
    }
    // Pass 2: horizontal, seven taps
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Parameter]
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
uniform vec4 _Parameter;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    vec2 s = vec2(texel.x, 0.0) * _Parameter.x;
    float w[4] = float[4](0.2270, 0.1945, 0.1216, 0.0540);
    float norm = 0.9672;
    vec4 c = texture(_MainTex, xlv_uv) * w[0];
    for (int i = 1; i < 4; ++i)
        c += (texture(_MainTex, xlv_uv + s * float(i)) + texture(_MainTex, xlv_uv - s * float(i))) * w[i];
    _fragColor = c / norm;
}
#endif
"
            }
        }
    }
    // Pass 3: vertical, five taps
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Parameter]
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
uniform vec4 _Parameter;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    vec2 s = vec2(0.0, texel.y) * _Parameter.x;
    float w[3] = float[3](0.3, 0.25, 0.1);
    float norm = 1.0;
    vec4 c = texture(_MainTex, xlv_uv) * w[0];
    for (int i = 1; i < 3; ++i)
        c += (texture(_MainTex, xlv_uv + s * float(i)) + texture(_MainTex, xlv_uv - s * float(i))) * w[i];
    _fragColor = c / norm;
}
#endif
"
            }
        }
    }
    // Pass 4: horizontal, five taps
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Parameter]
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
uniform vec4 _Parameter;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    vec2 s = vec2(texel.x, 0.0) * _Parameter.x;
    float w[3] = float[3](0.3, 0.25, 0.1);
    float norm = 1.0;
    vec4 c = texture(_MainTex, xlv_uv) * w[0];
    for (int i = 1; i < 3; ++i)
        c += (texture(_MainTex, xlv_uv + s * float(i)) + texture(_MainTex, xlv_uv - s * float(i))) * w[i];
    _fragColor = c / norm;
}
#endif
"
            }
        }
    }
}
Fallback Off
}
