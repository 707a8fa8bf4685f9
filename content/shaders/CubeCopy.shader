// Copies one level of a cube map into the face being drawn: the quad's
// texture coordinate is the direction, "_Level" the level of detail read.
Shader "Hidden/CubeCopy" {
Properties {
    _MainTex ("Cube", Cube) = "black" {}
    _Level ("Level", Float) = 0
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_Level]
                SetTexture 0 [_MainTex] Cube 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec3 xlv_direction;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_direction = _glesMultiTexCoord0.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_direction;
uniform highp samplerCube _MainTex;
uniform float _Level;
out vec4 _fragColor;
void main() { _fragColor = vec4(textureLod(_MainTex, xlv_direction, _Level).rgb, 1.0); }
#endif
"
            }
        }
    }
}
Fallback Off
}
