// Grain ("_GrainTex", one channel for all) and scratches ("_ScratchTex")
// added to the picture by "_Intensity".x and y.
Shader "Hidden/Noise Shader RGB" {
Properties {
    _GrainTex ("", 2D) = "white" {}
    _MainTex ("", 2D) = "white" {}
    _ScratchTex ("", 2D) = "white" {}
    _GrainOffsetScale ("", Vector) = (0, 0, 0, 0)
    _Intensity ("", Vector) = (0, 0, 0, 0)
    _ScratchOffsetScale ("", Vector) = (0, 0, 0, 0)
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_GrainOffsetScale]
                Vector 5 [_ScratchOffsetScale]
                Vector 6 [_Intensity]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_GrainTex] 2D 1
                SetTexture 2 [_ScratchTex] 2D 2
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
uniform sampler2D _GrainTex;
uniform sampler2D _ScratchTex;
uniform vec4 _GrainOffsetScale;
uniform vec4 _ScratchOffsetScale;
uniform vec4 _Intensity;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec3 grain = texture(_GrainTex, xlv_uv * _GrainOffsetScale.zw + _GrainOffsetScale.xy).rgb * 2.0 - 1.0;
    vec3 scratch = texture(_ScratchTex, xlv_uv * _ScratchOffsetScale.zw + _ScratchOffsetScale.xy).rgb * 2.0 - 1.0;
    grain = vec3(grain.r);
    _fragColor = vec4(c.rgb + grain * _Intensity.x + scratch * _Intensity.y, c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
