// The layered depth of field's passes. The circle of confusion (0 sharp,
// 1 most blurred) goes into the picture's alpha from the camera's depth and
// "_CurveParams" (near curve, far curve, half the sharp range, the focus,
// all in 0..1 depth); the composites mix the blurred copies back by it.
Shader "Hidden/Dof/DepthOfField34" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _TapLowBackground ("", 2D) = "white" {}
    _TapLowForeground ("", 2D) = "white" {}
    _TapMedium ("", 2D) = "white" {}
    _CurveParams ("", Vector) = (0, 0, 0, 0)
    _InvRenderTargetSize ("", Vector) = (0, 0, 0, 0)
    _Threshhold ("", Vector) = (0, 0, 0, 0)
    _ForegroundBlurExtrude ("", Float) = 1.15
}
SubShader {
    // 0: the background composite: the defocused copy over the picture by its circle of confusion
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_TapLowBackground] 2D 1
                SetTexture 2 [_TapMedium] 2D 2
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapMedium;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 blurred = texture(_TapLowBackground, xlv_uv);
    float coc = clamp(c.a, 0.0, 1.0);
    _fragColor = vec4(mix(c.rgb, blurred.rgb, coc), c.a);
}
#endif
"
            }
        }
    }
    // 1: the foreground shown: green where the near side blurs
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_TapLowForeground] 2D 1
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
uniform sampler2D _TapLowForeground;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    float near = clamp(texture(_TapLowForeground, xlv_uv).a * 2.0, 0.0, 1.0);
    _fragColor = vec4(mix(c.rgb, vec3(0.1, 0.9, 0.2), near * 0.7), 1.0);
}
#endif
"
            }
        }
    }
    // 2: the background shown: red where the far side blurs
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
    _fragColor = vec4(mix(c.rgb * 0.5, vec3(1.0, 0.2, 0.1), clamp(c.a, 0.0, 1.0)), c.a);
}
#endif
"
            }
        }
    }
    // 3: the background's circle of confusion into alpha: 0 up to the focus and its sharp range, rising by the far curve behind it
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
float Depth01(vec2 uv) { return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y); }
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    float d = Depth01(xlv_uv);
    float far = clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0);
    _fragColor = vec4(texture(_MainTex, xlv_uv).rgb, far);
}
#endif
"
            }
        }
    }
    // 4: the foreground composite: the blurred near side over the picture, spread past its edges
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_ForegroundBlurExtrude]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_TapLowForeground] 2D 1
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
uniform sampler2D _TapLowForeground;
uniform float _ForegroundBlurExtrude;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 fg = texture(_TapLowForeground, xlv_uv);
    float near = clamp(max(c.a, fg.a * _ForegroundBlurExtrude), 0.0, 1.0);
    _fragColor = vec4(mix(c.rgb, fg.rgb, near), 1.0);
}
#endif
"
            }
        }
    }
    // 5: the foreground's circle of confusion into alpha: rising by the near curve in front of the focus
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
float Depth01(vec2 uv) { return 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, uv).x + _ZBufferParams.y); }
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    float d = Depth01(xlv_uv);
    float near = clamp((_CurveParams.w - d - _CurveParams.z) * _CurveParams.x, 0.0, 1.0);
    _fragColor = vec4(texture(_MainTex, xlv_uv).rgb, near);
}
#endif
"
            }
        }
    }
    // 6: the smooth downsample: four taps around each target texel, the circle of confusion averaged with the colour
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_InvRenderTargetSize]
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
uniform vec4 _InvRenderTargetSize;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 d = _InvRenderTargetSize.xy * 0.25;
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
    // 8: the bokeh splats added onto the target
    Pass {
        ZTest Always ZWrite Off Cull Off Blend One One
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
void main() { _fragColor = vec4(texture(_MainTex, xlv_uv).rgb, 0.0); }
#endif
"
            }
        }
    }
    // 9: a plain copy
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
    // 11: the bokeh spots: peaks brighter than "_Threshhold".y and than their surroundings by .x, with their circle of confusion
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Threshhold]
                Vector 5 [_InvRenderTargetSize]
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
uniform vec4 _InvRenderTargetSize;
in vec2 xlv_uv;
out vec4 _fragColor;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
float Lum(vec2 uv) { return dot(texture(_MainTex, uv).rgb, kLuminance); }
void main() {
    vec2 t = _InvRenderTargetSize.xy;
    vec4 c = texture(_MainTex, xlv_uv);
    float lum = dot(c.rgb, kLuminance);
    // A spot is a small bright place: about as bright as its four next
    // texels or more, and brighter than the ring four texels out by the
    // contrast threshold.
    float next = max(max(Lum(xlv_uv + vec2(t.x, 0.0)), Lum(xlv_uv - vec2(t.x, 0.0))),
                     max(Lum(xlv_uv + vec2(0.0, t.y)), Lum(xlv_uv - vec2(0.0, t.y))));
    vec2 r = t * 4.0;
    float ring = (Lum(xlv_uv + vec2(r.x, 0.0)) + Lum(xlv_uv - vec2(r.x, 0.0)) + Lum(xlv_uv + vec2(0.0, r.y)) + Lum(xlv_uv - vec2(0.0, r.y))) * 0.25;
    float spot = lum > _Threshhold.y && lum + 0.02 >= next && lum - ring > _Threshhold.x && c.a > 0.05 ? 1.0 : 0.0;
    _fragColor = vec4(c.rgb, clamp(c.a, 0.0, 1.0)) * spot;
}
#endif
"
            }
        }
    }
}
Fallback Off
}
