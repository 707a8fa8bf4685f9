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
out vec3 xlv_dir;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_dir = _glesMultiTexCoord0.xyz;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in vec3 xlv_dir;
uniform sampler2D _MainTex;
uniform vec4 _NightColor;
uniform float _Blend;
uniform vec4 _Tint;
out vec4 _fragColor;
void main() {
    vec3 d = normalize(xlv_dir);
    vec2 p = d.xy / max(d.z, 0.05);
    vec2 uv = clamp(vec2(0.5) + 0.6 * p, vec2(0.0), vec2(1.0));
    vec3 day = texture(_MainTex, uv).rgb;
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
