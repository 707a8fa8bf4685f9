// The blooms' blends: 0 screens the bloom ("_MainTex" times "_Intensity")
// over "_ColorBuffer", 1 adds it; 2 and 6 downsample (four taps, and a
// wider nine-tap filter); 3 multiplies the picture by the mask in
// "_ColorBuffer"; 7 multiplies the target in place by that mask; 9 adds the
// picture times "_Intensity" onto the target; 10 keeps the larger of the
// picture and the target. 4, 5 and 8 copy.
Shader "Hidden/BlendForBloom" {
Properties {
    _ColorBuffer ("", 2D) = "white" {}
    _MainTex ("", 2D) = "white" {}
    _Intensity ("", Float) = 0
}
SubShader {
    // 0: screen
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_Intensity]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_ColorBuffer] 2D 1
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
uniform sampler2D _ColorBuffer;
uniform float _Intensity;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 bloom = clamp(texture(_MainTex, xlv_uv) * _Intensity, 0.0, 1.0);
    _fragColor = 1.0 - (1.0 - texture(_ColorBuffer, xlv_uv)) * (1.0 - bloom);
}
#endif
"
            }
        }
    }
    // 1: add
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_Intensity]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_ColorBuffer] 2D 1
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
uniform sampler2D _ColorBuffer;
uniform float _Intensity;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() { _fragColor = texture(_ColorBuffer, xlv_uv) + texture(_MainTex, xlv_uv) * _Intensity; }
#endif
"
            }
        }
    }
    // 2: four-tap downsample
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
    // 3: times the mask
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_ColorBuffer] 2D 1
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
uniform sampler2D _ColorBuffer;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() { _fragColor = texture(_MainTex, xlv_uv) * texture(_ColorBuffer, xlv_uv); }
#endif
"
            }
        }
    }
    // 4: copy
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
    // 5: copy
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
    // 6: nine-tap downsample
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
    vec4 c = texture(_MainTex, xlv_uv) * 4.0;
    c += (texture(_MainTex, xlv_uv + vec2(d.x, 0.0)) + texture(_MainTex, xlv_uv - vec2(d.x, 0.0))
        + texture(_MainTex, xlv_uv + vec2(0.0, d.y)) + texture(_MainTex, xlv_uv - vec2(0.0, d.y))) * 2.0;
    c += texture(_MainTex, xlv_uv + d) + texture(_MainTex, xlv_uv - d)
       + texture(_MainTex, xlv_uv + vec2(d.x, -d.y)) + texture(_MainTex, xlv_uv + vec2(-d.x, d.y));
    _fragColor = c / 16.0;
}
#endif
"
            }
        }
    }
    // 7: the target times the mask
    Pass {
        ZTest Always ZWrite Off Cull Off Blend DstColor Zero
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_ColorBuffer] 2D 0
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
uniform sampler2D _ColorBuffer;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() { _fragColor = texture(_ColorBuffer, xlv_uv); }
#endif
"
            }
        }
    }
    // 8: copy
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
    // 9: added onto the target
    Pass {
        ZTest Always ZWrite Off Cull Off Blend One One
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_Intensity]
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
uniform float _Intensity;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() { _fragColor = texture(_MainTex, xlv_uv) * _Intensity; }
#endif
"
            }
        }
    }
    // 10: the larger of the picture and the target
    Pass {
        ZTest Always ZWrite Off Cull Off Blend One One BlendOp Max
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
}
Fallback Off
}
