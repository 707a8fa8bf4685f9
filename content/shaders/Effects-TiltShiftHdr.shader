// The tilt shift: passes 0 to 5 blur by "_BlurSize" texels the more the
// further from the band (even passes) or the circle (odd) that
// "_BlurArea" narrows, with 8, 16 or 32 taps by quality, keeping the amount
// in alpha; 6 lays the blurred copy "_Blurred" over the picture by it.
Shader "Hidden/TiltShiftHdr" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _Blurred ("", 2D) = "white" {}
    _BlurSize ("", Float) = 5
    _BlurArea ("", Float) = 1
}
SubShader {
    // Pass 0: preview, band
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_BlurSize]
                Float 5 [_BlurArea]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Blurred] 2D 1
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
uniform float _BlurSize;
uniform float _BlurArea;
uniform sampler2D _Blurred;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    float amount = clamp(abs(xlv_uv.y - 0.5) * 2.0 * _BlurArea - 0.15, 0.0, 1.0);
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    float radius = amount * _BlurSize;
    vec4 sum = texture(_MainTex, xlv_uv);
    float weight = 1.0;
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 2.39996;
        float r = sqrt((float(i) + 0.5) / float(8)) * radius;
        sum += texture(_MainTex, xlv_uv + vec2(cos(a), sin(a)) * r * texel);
        weight += 1.0;
    }
    _fragColor = vec4(sum.rgb / weight, amount);
}
#endif
"
            }
        }
    }
    // Pass 1: preview, circle
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_BlurSize]
                Float 5 [_BlurArea]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Blurred] 2D 1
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
uniform float _BlurSize;
uniform float _BlurArea;
uniform sampler2D _Blurred;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    float amount = clamp(length((xlv_uv - 0.5) * vec2(1.0, 0.75)) * 2.0 * _BlurArea - 0.15, 0.0, 1.0);
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    float radius = amount * _BlurSize;
    vec4 sum = texture(_MainTex, xlv_uv);
    float weight = 1.0;
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 2.39996;
        float r = sqrt((float(i) + 0.5) / float(8)) * radius;
        sum += texture(_MainTex, xlv_uv + vec2(cos(a), sin(a)) * r * texel);
        weight += 1.0;
    }
    _fragColor = vec4(sum.rgb / weight, amount);
}
#endif
"
            }
        }
    }
    // Pass 2: normal, band
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_BlurSize]
                Float 5 [_BlurArea]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Blurred] 2D 1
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
uniform float _BlurSize;
uniform float _BlurArea;
uniform sampler2D _Blurred;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    float amount = clamp(abs(xlv_uv.y - 0.5) * 2.0 * _BlurArea - 0.15, 0.0, 1.0);
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    float radius = amount * _BlurSize;
    vec4 sum = texture(_MainTex, xlv_uv);
    float weight = 1.0;
    for (int i = 0; i < 16; ++i) {
        float a = float(i) * 2.39996;
        float r = sqrt((float(i) + 0.5) / float(16)) * radius;
        sum += texture(_MainTex, xlv_uv + vec2(cos(a), sin(a)) * r * texel);
        weight += 1.0;
    }
    _fragColor = vec4(sum.rgb / weight, amount);
}
#endif
"
            }
        }
    }
    // Pass 3: normal, circle
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_BlurSize]
                Float 5 [_BlurArea]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Blurred] 2D 1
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
uniform float _BlurSize;
uniform float _BlurArea;
uniform sampler2D _Blurred;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    float amount = clamp(length((xlv_uv - 0.5) * vec2(1.0, 0.75)) * 2.0 * _BlurArea - 0.15, 0.0, 1.0);
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    float radius = amount * _BlurSize;
    vec4 sum = texture(_MainTex, xlv_uv);
    float weight = 1.0;
    for (int i = 0; i < 16; ++i) {
        float a = float(i) * 2.39996;
        float r = sqrt((float(i) + 0.5) / float(16)) * radius;
        sum += texture(_MainTex, xlv_uv + vec2(cos(a), sin(a)) * r * texel);
        weight += 1.0;
    }
    _fragColor = vec4(sum.rgb / weight, amount);
}
#endif
"
            }
        }
    }
    // Pass 4: high, band
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_BlurSize]
                Float 5 [_BlurArea]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Blurred] 2D 1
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
uniform float _BlurSize;
uniform float _BlurArea;
uniform sampler2D _Blurred;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    float amount = clamp(abs(xlv_uv.y - 0.5) * 2.0 * _BlurArea - 0.15, 0.0, 1.0);
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    float radius = amount * _BlurSize;
    vec4 sum = texture(_MainTex, xlv_uv);
    float weight = 1.0;
    for (int i = 0; i < 32; ++i) {
        float a = float(i) * 2.39996;
        float r = sqrt((float(i) + 0.5) / float(32)) * radius;
        sum += texture(_MainTex, xlv_uv + vec2(cos(a), sin(a)) * r * texel);
        weight += 1.0;
    }
    _fragColor = vec4(sum.rgb / weight, amount);
}
#endif
"
            }
        }
    }
    // Pass 5: high, circle
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_BlurSize]
                Float 5 [_BlurArea]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Blurred] 2D 1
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
uniform float _BlurSize;
uniform float _BlurArea;
uniform sampler2D _Blurred;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    float amount = clamp(length((xlv_uv - 0.5) * vec2(1.0, 0.75)) * 2.0 * _BlurArea - 0.15, 0.0, 1.0);
    vec2 texel = 1.0 / vec2(textureSize(_MainTex, 0));
    float radius = amount * _BlurSize;
    vec4 sum = texture(_MainTex, xlv_uv);
    float weight = 1.0;
    for (int i = 0; i < 32; ++i) {
        float a = float(i) * 2.39996;
        float r = sqrt((float(i) + 0.5) / float(32)) * radius;
        sum += texture(_MainTex, xlv_uv + vec2(cos(a), sin(a)) * r * texel);
        weight += 1.0;
    }
    _fragColor = vec4(sum.rgb / weight, amount);
}
#endif
"
            }
        }
    }
    // Pass 6: the blurred copy over the picture by its amount
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_BlurSize]
                Float 5 [_BlurArea]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Blurred] 2D 1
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
uniform float _BlurSize;
uniform float _BlurArea;
uniform sampler2D _Blurred;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 b = texture(_Blurred, xlv_uv);
    _fragColor = vec4(mix(c.rgb, b.rgb, b.a), c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
