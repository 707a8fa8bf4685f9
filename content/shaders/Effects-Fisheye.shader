// Pulls the picture in from the borders by "intensity" (x and y), the more
// the further out.
Shader "Hidden/FisheyeShader" {
Properties {
    _MainTex ("", 2D) = "white" {}
    intensity ("", Vector) = (0, 0, 0, 0)
}
SubShader {
    // Pass 0: the barrel distortion
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [intensity]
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
uniform vec4 intensity;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec2 c = (xlv_uv - 0.5) * 2.0;
    vec2 offset = c * vec2(c.y * c.y, c.x * c.x) * intensity.xy + c * dot(c, c) * intensity.zw;
    _fragColor = texture(_MainTex, xlv_uv - offset * 0.5);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
