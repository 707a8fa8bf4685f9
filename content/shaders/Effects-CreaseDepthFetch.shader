// The linear depth (0 near, 1 far) in every channel, for the crease.
Shader "Hidden/CreaseDepthFetch" {
Properties {
    _MainTex ("", 2D) = "white" {}
}
SubShader {
    // 0: depth
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_ZBufferParams]
                SetTexture 0 [_CameraDepthTexture] 2D 0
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
uniform sampler2D _CameraDepthTexture;
uniform vec4 _ZBufferParams;
float EyeDepth(float d) { return 1.0 / (_ZBufferParams.z * d + _ZBufferParams.w); }
float Linear01(float d) { return 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y); }
void main() {
    float d = Linear01(texture(_CameraDepthTexture, xlv_uv).x);
    _fragColor = vec4(d, d, d, 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
