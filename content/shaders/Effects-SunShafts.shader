// The sun shafts' passes: 0 screens the shafts ("_ColorBuffer" times
// "_SunColor") over the picture, 1 blurs the sky mask towards
// "_SunPosition" in steps of "_BlurRadius4", 2 masks the sky by the camera's
// depth, 3 by the separately drawn "_Skybox", 4 adds the shafts. The mask
// keeps the sky's brightest parts and fades out at "_SunPosition".w from the
// sun.
Shader "Hidden/SunShafts" {
Properties {
    _ColorBuffer ("", 2D) = "white" {}
    _MainTex ("", 2D) = "white" {}
    _Skybox ("", 2D) = "white" {}
    _BlurRadius4 ("", Vector) = (0, 0, 0, 0)
    _SunColor ("", Vector) = (0, 0, 0, 0)
    _SunPosition ("", Vector) = (0, 0, 0, 0)
}
SubShader {
    // screen blend
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_SunColor]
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
uniform vec4 _SunColor;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 shafts = clamp(texture(_ColorBuffer, xlv_uv) * _SunColor, 0.0, 1.0);
    _fragColor = 1.0 - (1.0 - c) * (1.0 - shafts);
}
#endif
"
            }
        }
    }
    // radial blur towards the sun
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_BlurRadius4]
                Vector 5 [_SunPosition]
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
uniform vec4 _BlurRadius4;
uniform vec4 _SunPosition;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 toSun = (_SunPosition.xy - xlv_uv) * _BlurRadius4.xy;
    vec4 c = vec4(0.0);
    vec2 uv = xlv_uv;
    for (int i = 0; i < 6; ++i) {
        c += texture(_MainTex, uv);
        uv += toSun;
    }
    _fragColor = c / 6.0;
}
#endif
"
            }
        }
    }
    // sky by depth
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_ZBufferParams]
                Vector 6 [_SunPosition]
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
uniform vec4 _MainTex_TexelSize;
uniform vec4 _ZBufferParams;
uniform vec4 _SunPosition;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    float d = texture(_CameraDepthTexture, xlv_uv).x;
    float linear = 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y);
    float sky = linear > 0.99 ? 1.0 : 0.0;
    vec2 v = (_SunPosition.xy - xlv_uv) * vec2(_MainTex_TexelSize.w / _MainTex_TexelSize.z, 1.0);
    float falloff = clamp(_SunPosition.w - length(v), 0.0, 1.0);
    // Only the sky brighter than its blue: the sun and the glow about it.
    vec4 c = texture(_MainTex, xlv_uv);
    float bright = max(dot(c.rgb, vec3(0.22, 0.707, 0.071)) - 0.9, 0.0) * 10.0;
    _fragColor = c * bright * sky * falloff;
}
#endif
"
            }
        }
    }
    // sky by the skybox
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Vector 5 [_SunPosition]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Skybox] 2D 1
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
uniform sampler2D _Skybox;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _SunPosition;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec4 s = texture(_Skybox, xlv_uv);
    float sky = clamp(1.0 - length(c.rgb - s.rgb) * 8.0, 0.0, 1.0);
    vec2 v = (_SunPosition.xy - xlv_uv) * vec2(_MainTex_TexelSize.w / _MainTex_TexelSize.z, 1.0);
    float falloff = clamp(_SunPosition.w - length(v), 0.0, 1.0);
    float bright = max(dot(c.rgb, vec3(0.22, 0.707, 0.071)) - 0.9, 0.0) * 10.0;
    _fragColor = c * bright * sky * falloff;
}
#endif
"
            }
        }
    }
    // added
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_SunColor]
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
uniform vec4 _SunColor;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() { _fragColor = texture(_MainTex, xlv_uv) + texture(_ColorBuffer, xlv_uv) * _SunColor; }
#endif
"
            }
        }
    }
}
Fallback Off
}
