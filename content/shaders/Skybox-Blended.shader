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
precision mediump float;
in vec3 xlv_uvw;
uniform sampler2D _MainTex;
uniform vec4 _NightColor;
uniform float _Blend;
uniform vec4 _Tint;
out vec4 _fragColor;
void main() {
    vec3 day = textureProj(_MainTex, xlv_uvw).rgb;
    vec3 sky = mix(_NightColor.rgb, day, clamp(_Blend, 0.0, 1.0));
    _fragColor = vec4(clamp(sky * _Tint.rgb * 2.0, 0.0, 1.0), 1.0);
}
#endif
"
            }
        }
    }
}
}
