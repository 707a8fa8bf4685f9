// The tone mappers: passes 4 to 8 map a picture by a fixed curve at
// "_ExposureAdjustment" (or the user's "_Curve" scaled by "_RangeScale");
// 1, 9, 2 and 3 reduce the picture to its log-average and brightest
// luminance and keep it over the frames in "_SmallTex"; 0 and 10 map by it
// and "_HdrParams" (middle grey, white squared).
Shader "Hidden/Tonemapper" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _SmallTex ("", 2D) = "grey" {}
    _Curve ("", 2D) = "white" {}
    _ExposureAdjustment ("", Float) = 1.5
    _RangeScale ("", Float) = 1
    _AdaptionSpeed ("", Float) = 1.5
    _HdrParams ("", Vector) = (0.4, 0.4, 0.4, 4)
}
SubShader {
    // Pass 0: Reinhard against the adapted average luminance
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_HdrParams]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_SmallTex] 2D 1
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
uniform vec4 _HdrParams;
uniform sampler2D _SmallTex;
in vec2 xlv_uv;
out vec4 _fragColor;
float Lum(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    float avg = exp(texture(_SmallTex, vec2(0.5)).r);
    float lum = Lum(c.rgb);
    float scaled = lum * _HdrParams.z / (0.001 + avg);
    float mapped = scaled / (1.0 + scaled);
    _fragColor = vec4(c.rgb * (mapped / max(lum, 0.0001)), c.a);
}
#endif
"
            }
        }
    }
    // Pass 1: the log luminance (r) and its maximum (g) of four texels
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
float Lum(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }
void main() {
    vec2 s = 0.25 / vec2(textureSize(_MainTex, 0));
    float l0 = Lum(texture(_MainTex, xlv_uv + vec2(-s.x, -s.y)).rgb);
    float l1 = Lum(texture(_MainTex, xlv_uv + vec2(s.x, -s.y)).rgb);
    float l2 = Lum(texture(_MainTex, xlv_uv + vec2(-s.x, s.y)).rgb);
    float l3 = Lum(texture(_MainTex, xlv_uv + vec2(s.x, s.y)).rgb);
    float avg = 0.25 * (log(0.001 + l0) + log(0.001 + l1) + log(0.001 + l2) + log(0.001 + l3));
    _fragColor = vec4(avg, max(max(l0, l1), max(l2, l3)), 0.0, 1.0);
}
#endif
"
            }
        }
    }
    // Pass 2: moves the kept luminance towards the new one at the adaption speed
    Pass {
        ZTest Always ZWrite Off Cull Off Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_AdaptionSpeed]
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
uniform float _AdaptionSpeed;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, vec2(0.5));
    _fragColor = vec4(c.rg, 0.0, clamp(0.0125 * _AdaptionSpeed, 0.001, 1.0));
}
#endif
"
            }
        }
    }
    // Pass 3: takes the new luminance as it is (the first frame)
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
void main() {
    vec4 c = texture(_MainTex, vec2(0.5));
    _fragColor = vec4(c.rg, 0.0, 1.0);
}
#endif
"
            }
        }
    }
    // Pass 4: each channel through the user's curve
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_RangeScale]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Curve] 2D 1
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
uniform float _RangeScale;
uniform sampler2D _Curve;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec3 t = clamp(c.rgb * _RangeScale, 0.0, 1.0);
    _fragColor = vec4(texture(_Curve, vec2(t.r, 0.5)).r, texture(_Curve, vec2(t.g, 0.5)).r, texture(_Curve, vec2(t.b, 0.5)).r, c.a);
}
#endif
"
            }
        }
    }
    // Pass 5: the filmic curve with a shoulder and a toe
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_ExposureAdjustment]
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
uniform float _ExposureAdjustment;
in vec2 xlv_uv;
out vec4 _fragColor;
vec3 Filmic(vec3 x) {
    const float A = 0.15, B = 0.50, C = 0.10, D = 0.20, E = 0.02, F = 0.30;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec3 mapped = Filmic(c.rgb * _ExposureAdjustment * 2.0) / Filmic(vec3(11.2));
    _fragColor = vec4(mapped, c.a);
}
#endif
"
            }
        }
    }
    // Pass 6: the plain Reinhard curve per channel
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_ExposureAdjustment]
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
uniform float _ExposureAdjustment;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec3 x = c.rgb * _ExposureAdjustment;
    _fragColor = vec4(x / (1.0 + x), c.a);
}
#endif
"
            }
        }
    }
    // Pass 7: the rational fit of a film response (gamma included)
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_ExposureAdjustment]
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
uniform float _ExposureAdjustment;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec3 x = max(vec3(0.0), c.rgb * _ExposureAdjustment - 0.004);
    vec3 mapped = (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);
    _fragColor = vec4(mapped * mapped, c.a);
}
#endif
"
            }
        }
    }
    // Pass 8: the photographic exposure curve
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_ExposureAdjustment]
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
uniform float _ExposureAdjustment;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    _fragColor = vec4(1.0 - exp2(-_ExposureAdjustment * c.rgb), c.a);
}
#endif
"
            }
        }
    }
    // Pass 9: halves the luminance, averaging the log and keeping the maximum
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
void main() {
    vec2 s = 0.25 / vec2(textureSize(_MainTex, 0));
    vec2 a = texture(_MainTex, xlv_uv + vec2(-s.x, -s.y)).rg;
    vec2 b = texture(_MainTex, xlv_uv + vec2(s.x, -s.y)).rg;
    vec2 c = texture(_MainTex, xlv_uv + vec2(-s.x, s.y)).rg;
    vec2 d = texture(_MainTex, xlv_uv + vec2(s.x, s.y)).rg;
    _fragColor = vec4(0.25 * (a.r + b.r + c.r + d.r), max(max(a.g, b.g), max(c.g, d.g)), 0.0, 1.0);
}
#endif
"
            }
        }
    }
    // Pass 10: Reinhard with the brightest adapted luminance as white
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_HdrParams]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_SmallTex] 2D 1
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
uniform vec4 _HdrParams;
uniform sampler2D _SmallTex;
in vec2 xlv_uv;
out vec4 _fragColor;
float Lum(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec2 kept = texture(_SmallTex, vec2(0.5)).rg;
    float avg = exp(kept.r);
    float lum = Lum(c.rgb);
    float scale = _HdrParams.z / (0.001 + avg);
    float scaled = lum * scale;
    float lw = max(kept.g * scale, 0.001);
    float mapped = scaled * (1.0 + scaled / (lw * lw)) / (1.0 + scaled);
    _fragColor = vec4(c.rgb * (mapped / max(lum, 0.0001)), c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
