// The depth of field's passes. The circle of confusion (0 sharp, 1 most
// blurred) goes into the picture's alpha from the camera's depth and
// "_CurveParams" (1, focal size, aperture, focal distance 0..1); the blurs
// read it back. Each pass's use is named beside it.
Shader "Hidden/Dof/DepthOfFieldHdr" {
Properties {
    _FgOverlap ("", 2D) = "white" {}
    _LowRez ("", 2D) = "white" {}
    _MainTex ("", 2D) = "white" {}
    _CurveParams ("", Vector) = (0, 0, 0, 0)
    _Offsets ("", Vector) = (0, 0, 0, 0)
}
SubShader {
    // 0: the circle of confusion into alpha
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_ZBufferParams]
                Vector 5 [_CurveParams]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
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
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
in vec2 xlv_uv;
out vec4 _fragColor;
float CocOf(vec2 uv) {
    float d = texture(_CameraDepthTexture, uv).x;
    float depth = 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y);
    return clamp(abs(depth - _CurveParams.w) / (depth + 0.00001) * _CurveParams.z - _CurveParams.y * 0.1, 0.0, 1.0);
}
void main() { _fragColor = vec4(texture(_MainTex, xlv_uv).rgb, CocOf(xlv_uv)); }
#endif
"
            }
        }
    }
    // 1: a plain copy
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
    // 2: a blur along "_Offsets".xy (the foreground's)
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Offsets]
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
uniform vec4 _Offsets;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 step = _MainTex_TexelSize.xy * _Offsets.xy;
    vec4 c = texture(_MainTex, xlv_uv) * 0.25;
    c += (texture(_MainTex, xlv_uv + step) + texture(_MainTex, xlv_uv - step)) * 0.25;
    c += (texture(_MainTex, xlv_uv + step * 2.0) + texture(_MainTex, xlv_uv - step * 2.0)) * 0.125;
    _fragColor = c;
}
#endif
"
            }
        }
    }
    // 3: the blurred foreground over the picture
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
void main() { vec4 f = texture(_MainTex, xlv_uv); _fragColor = vec4(f.rgb, f.a); }
#endif
"
            }
        }
    }
    // 4: the foreground's circle of confusion (nearer than the focus)
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_ZBufferParams]
                Vector 5 [_CurveParams]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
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
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
in vec2 xlv_uv;
out vec4 _fragColor;
float CocOf(vec2 uv) {
    float d = texture(_CameraDepthTexture, uv).x;
    float depth = 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y);
    return clamp(abs(depth - _CurveParams.w) / (depth + 0.00001) * _CurveParams.z - _CurveParams.y * 0.1, 0.0, 1.0);
}
void main() {
    float d = texture(_CameraDepthTexture, xlv_uv).x;
    float depth = 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y);
    float near = depth < _CurveParams.w ? CocOf(xlv_uv) : 0.0;
    _fragColor = vec4(texture(_MainTex, xlv_uv).rgb, near);
}
#endif
"
            }
        }
    }
    // 5: a spread along "_Offsets".xy, as wide as the circle of confusion
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Offsets]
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
uniform vec4 _Offsets;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 centre = texture(_MainTex, xlv_uv);
    vec2 step = _MainTex_TexelSize.xy * _Offsets.xy * centre.a;
    vec4 c = centre * 0.25;
    c += (texture(_MainTex, xlv_uv + step) + texture(_MainTex, xlv_uv - step)) * 0.25;
    c += (texture(_MainTex, xlv_uv + step * 2.0) + texture(_MainTex, xlv_uv - step * 2.0)) * 0.125;
    _fragColor = vec4(c.rgb, centre.a);
}
#endif
"
            }
        }
    }
    // 6: half size, the circle of confusion kept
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
    vec2 d = _MainTex_TexelSize.xy * 0.5;
    vec4 c = texture(_MainTex, xlv_uv + d) + texture(_MainTex, xlv_uv - d)
           + texture(_MainTex, xlv_uv + vec2(d.x, -d.y)) + texture(_MainTex, xlv_uv + vec2(-d.x, d.y));
    _fragColor = c * 0.25;
}
#endif
"
            }
        }
    }
    // 7: a plain copy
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
    // 8: a plain copy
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
    // 9: the half-size bokeh result over the picture
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_LowRez] 2D 1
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
uniform sampler2D _LowRez;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 blurred = texture(_LowRez, xlv_uv);
    float coc = clamp(max(c.a, blurred.a) * 1.0, 0.0, 1.0);
    _fragColor = vec4(mix(c.rgb, blurred.rgb, coc), c.a);
}
#endif
"
            }
        }
    }
    // 10: a plain copy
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
    // 11: the disc blur, few taps
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Offsets]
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
uniform vec4 _Offsets;
in vec2 xlv_uv;
out vec4 _fragColor;
const int kTaps = 8;
void main() {
    vec4 centre = texture(_MainTex, xlv_uv);
    vec2 radius = _MainTex_TexelSize.xy * _Offsets.y * centre.a * 4.0;
    vec4 sum = centre;
    float weight = 1.0;
    for (int i = 0; i < kTaps; ++i) {
        float angle = float(i) * 2.39996;
        float r = sqrt((float(i) + 0.5) / float(kTaps));
        vec4 s = texture(_MainTex, xlv_uv + vec2(cos(angle), sin(angle)) * r * radius);
        float w = s.a >= centre.a * r - _Offsets.z ? 1.0 : 0.0;
        sum += s * w;
        weight += w;
    }
    _fragColor = vec4((sum / weight).rgb, centre.a);
}
#endif
"
            }
        }
    }
    // 12: the half-size blur over the picture
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_LowRez] 2D 1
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
uniform sampler2D _LowRez;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 blurred = texture(_LowRez, xlv_uv);
    float coc = clamp(max(c.a, blurred.a) * 1.0, 0.0, 1.0);
    _fragColor = vec4(mix(c.rgb, blurred.rgb, coc), c.a);
}
#endif
"
            }
        }
    }
    // 13: the circle of confusion with the dilated foreground ("_FgOverlap")
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_ZBufferParams]
                Vector 5 [_CurveParams]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                SetTexture 2 [_FgOverlap] 2D 2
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
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
uniform vec4 _CurveParams;
uniform sampler2D _FgOverlap;
in vec2 xlv_uv;
out vec4 _fragColor;
float CocOf(vec2 uv) {
    float d = texture(_CameraDepthTexture, uv).x;
    float depth = 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y);
    return clamp(abs(depth - _CurveParams.w) / (depth + 0.00001) * _CurveParams.z - _CurveParams.y * 0.1, 0.0, 1.0);
}
void main() {
    float coc = CocOf(xlv_uv);
    float fg = texture(_FgOverlap, xlv_uv).a;
    _fragColor = vec4(texture(_MainTex, xlv_uv).rgb, max(coc, fg));
}
#endif
"
            }
        }
    }
    // 14: a plain copy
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
    // 15: half size for the bokeh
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
    vec2 d = _MainTex_TexelSize.xy * 0.5;
    vec4 c = texture(_MainTex, xlv_uv + d) + texture(_MainTex, xlv_uv - d)
           + texture(_MainTex, xlv_uv + vec2(d.x, -d.y)) + texture(_MainTex, xlv_uv + vec2(-d.x, d.y));
    _fragColor = c * 0.25;
}
#endif
"
            }
        }
    }
    // 16: the focus shown: red where the picture blurs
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
    vec4 c = texture(_MainTex, xlv_uv);
    _fragColor = vec4(mix(c.rgb * 0.5, vec3(1.0, 0.2, 0.1), c.a), 1.0);
}
#endif
"
            }
        }
    }
    // 17: the disc blur, many taps
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Offsets]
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
uniform vec4 _Offsets;
in vec2 xlv_uv;
out vec4 _fragColor;
const int kTaps = 24;
void main() {
    vec4 centre = texture(_MainTex, xlv_uv);
    vec2 radius = _MainTex_TexelSize.xy * _Offsets.y * centre.a * 4.0;
    vec4 sum = centre;
    float weight = 1.0;
    for (int i = 0; i < kTaps; ++i) {
        float angle = float(i) * 2.39996;
        float r = sqrt((float(i) + 0.5) / float(kTaps));
        vec4 s = texture(_MainTex, xlv_uv + vec2(cos(angle), sin(angle)) * r * radius);
        float w = s.a >= centre.a * r - _Offsets.z ? 1.0 : 0.0;
        sum += s * w;
        weight += w;
    }
    _fragColor = vec4((sum / weight).rgb, centre.a);
}
#endif
"
            }
        }
    }
    // 18: the half-size blur over the picture, sharper edges
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_LowRez] 2D 1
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
uniform sampler2D _LowRez;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 blurred = texture(_LowRez, xlv_uv);
    float coc = clamp(max(c.a, blurred.a) * 1.5, 0.0, 1.0);
    _fragColor = vec4(mix(c.rgb, blurred.rgb, coc), c.a);
}
#endif
"
            }
        }
    }
    // 19: a small blur along "_Offsets".xy
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Offsets]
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
uniform vec4 _Offsets;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 step = _MainTex_TexelSize.xy * _Offsets.xy;
    vec4 c = texture(_MainTex, xlv_uv) * 0.25;
    c += (texture(_MainTex, xlv_uv + step) + texture(_MainTex, xlv_uv - step)) * 0.25;
    c += (texture(_MainTex, xlv_uv + step * 2.0) + texture(_MainTex, xlv_uv - step * 2.0)) * 0.125;
    _fragColor = c;
}
#endif
"
            }
        }
    }
    // 20: a plain copy (bokeh step)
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
    // 21: a blur along "_Offsets".xy as wide as the circle of confusion (bokeh step)
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_Offsets]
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
uniform vec4 _Offsets;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 centre = texture(_MainTex, xlv_uv);
    vec2 step = _MainTex_TexelSize.xy * _Offsets.xy * centre.a;
    vec4 c = centre * 0.25;
    c += (texture(_MainTex, xlv_uv + step) + texture(_MainTex, xlv_uv - step)) * 0.25;
    c += (texture(_MainTex, xlv_uv + step * 2.0) + texture(_MainTex, xlv_uv - step * 2.0)) * 0.125;
    _fragColor = vec4(c.rgb, centre.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
