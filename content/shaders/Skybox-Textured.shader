// A sky picture seen through the sky sphere: the part of the sphere in front
// of a camera looking along +z is spread over the picture (its middle
// straight ahead, its top above), the rest takes the picture's edges.
Shader "Skybox/Textured" {
Properties {
    _MainTex ("Sky", 2D) = "white" {}
    _Tint ("Tint", Color) = (1, 1, 1, 1)
}
SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" }
    Pass {
        Cull Off
        ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec3 xlv_uvw;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // The picture's coordinates 0.5 + 0.6 * d.xy / d.z, divided per pixel by
    // the sampler: d interpolated over the sky's faces is the pixel's own
    // direction. Beside and behind the camera the picture's edges go on (its
    // texture clamps).
    vec3 d = _glesMultiTexCoord0.xyz;
    float z = max(d.z, 0.05 * length(d));
    xlv_uvw = vec3(0.5 * z + 0.6 * d.x, 0.5 * z + 0.6 * d.y, z);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_uvw;
uniform sampler2D _MainTex;
uniform vec4 _Tint;
out vec4 _fragColor;
void main() {
    _fragColor = vec4(textureProj(_MainTex, xlv_uvw).rgb * _Tint.rgb, 1.0);
}
#endif
"
            }
        }
    }
}
}
