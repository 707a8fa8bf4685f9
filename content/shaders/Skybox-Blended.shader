// The play scene's sky through the day: the day picture seen through the sky
// sphere (as "Skybox/Textured" places it) blended into a flat night colour
// by "_Blend" (0 at midnight, 1 at noon), then tinted; a grey tint of 0.5
// leaves the colours as they are.
Shader "Atmosphere/Skybox Blended" {
Properties {
    _MainTex ("Day", 2D) = "white" {}
    _NightColor ("Night", Color) = (0.02, 0.03, 0.09, 1)
    _Blend ("Blend", Float) = 1
    _Tint ("Tint", Color) = (0.5, 0.5, 0.5, 0.5)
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
                Vector 4 [_NightColor]
                Float 5 [_Blend]
                Vector 6 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _NightColor;
uniform float _Blend;
uniform vec4 _Tint;
out vec3 xlv_uvw;
// The blend and tint are the same for every pixel: day * scale + offset.
flat out vec3 xlv_scale;
flat out vec3 xlv_offset;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // The picture's coordinates 0.5 + 0.6 * d.xy / d.z, divided per pixel by
    // the sampler: d interpolated over the sky's faces is the pixel's own
    // direction. Beside and behind the camera the picture's edges go on (its
    // texture clamps).
    vec3 d = _glesMultiTexCoord0.xyz;
    float z = max(d.z, 0.05 * length(d));
    xlv_uvw = vec3(0.5 * z + 0.6 * d.x, 0.5 * z + 0.6 * d.y, z);
    float blend = clamp(_Blend, 0.0, 1.0);
    xlv_scale = blend * _Tint.rgb * 2.0;
    xlv_offset = (1.0 - blend) * _NightColor.rgb * _Tint.rgb * 2.0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in vec3 xlv_uvw;
flat in vec3 xlv_scale;
flat in vec3 xlv_offset;
uniform sampler2D _MainTex;
out vec4 _fragColor;
void main() {
    // The colour buffer clamps to [0, 1] as it stores.
    _fragColor = vec4(textureProj(_MainTex, xlv_uvw).rgb * xlv_scale + xlv_offset, 1.0);
}
#endif
"
            }
        }
    }
}
}
