// The film grain: 0 draws the grid of noise tiles over the picture
// ("_NoiseTex" through texture coordinate set 0, the picture through
// "_MainTex"), 1 applies a noise picture drawn before ("_NoiseTex" over the
// whole screen), 2 draws the noise tiles alone into that picture.
Shader "Hidden/NoiseAndGrain" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _NoiseTex ("", 2D) = "white" {}
    _MidGrey ("", Vector) = (0, 0, 0, 0)
    _NoiseAmount ("", Vector) = (0, 0, 0, 0)
    _NoisePerChannel ("", Vector) = (0, 0, 0, 0)
    _NoiseTilingPerChannel ("", Vector) = (0, 0, 0, 0)
}
SubShader {
    // the grid over the picture
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Bind "texcoord1" TexCoord1
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_NoisePerChannel]
                Vector 5 [_NoiseTilingPerChannel]
                Vector 6 [_MidGrey]
                Vector 7 [_NoiseAmount]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_NoiseTex] 2D 1
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
out vec2 xlv_noise;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesVertex.xy;
    xlv_noise = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D _NoiseTex;
uniform vec4 _NoisePerChannel;
uniform vec4 _NoiseTilingPerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
in vec2 xlv_uv;
in vec2 xlv_noise;
out vec4 _fragColor;
vec3 Grain(vec3 c, vec3 n) {
    // Noise around mid grey, stronger in the darks or the lights as the
    // amounts ask.
    vec3 noise = (n - 0.5) * _NoisePerChannel.rgb;
    float lum = dot(c, vec3(0.22, 0.707, 0.071));
    float dark = clamp((lum - _MidGrey.x) * _MidGrey.z + 1.0, 0.0, 1.0);
    float light = clamp((lum - _MidGrey.x) * _MidGrey.y, 0.0, 1.0);
    float amount = _NoiseAmount.x + _NoiseAmount.y * dark * 0.5 + _NoiseAmount.z * light * 0.5;
    return c + noise * amount;
}
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec3 n = vec3(texture(_NoiseTex, xlv_noise * _NoiseTilingPerChannel.x).r,
                  texture(_NoiseTex, xlv_noise * _NoiseTilingPerChannel.y + 0.31).g,
                  texture(_NoiseTex, xlv_noise * _NoiseTilingPerChannel.z + 0.67).b);
    _fragColor = vec4(Grain(c.rgb, n), c.a);
}
#endif
"
            }
        }
    }
    // a noise picture over the picture
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_NoisePerChannel]
                Vector 5 [_MidGrey]
                Vector 6 [_NoiseAmount]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_NoiseTex] 2D 1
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
uniform sampler2D _NoiseTex;
uniform vec4 _NoisePerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
in vec2 xlv_uv;
out vec4 _fragColor;
vec3 GrainOf(vec3 c, vec3 n) {
    // Noise around mid grey, stronger in the darks or the lights as the
    // amounts ask.
    vec3 noise = (n - 0.5) * _NoisePerChannel.rgb;
    float lum = dot(c, vec3(0.22, 0.707, 0.071));
    float dark = clamp((lum - _MidGrey.x) * _MidGrey.z + 1.0, 0.0, 1.0);
    float light = clamp((lum - _MidGrey.x) * _MidGrey.y, 0.0, 1.0);
    float amount = _NoiseAmount.x + _NoiseAmount.y * dark * 0.5 + _NoiseAmount.z * light * 0.5;
    return c + noise * amount;
}
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    _fragColor = vec4(GrainOf(c.rgb, texture(_NoiseTex, xlv_uv).rgb), c.a);
}
#endif
"
            }
        }
    }
    // the noise tiles alone
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Bind "texcoord1" TexCoord1
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_NoisePerChannel]
                Vector 5 [_NoiseTilingPerChannel]
                Vector 6 [_MidGrey]
                Vector 7 [_NoiseAmount]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_NoiseTex] 2D 1
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
out vec2 xlv_noise;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesVertex.xy;
    xlv_noise = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D _NoiseTex;
uniform vec4 _NoisePerChannel;
uniform vec4 _NoiseTilingPerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
in vec2 xlv_uv;
in vec2 xlv_noise;
out vec4 _fragColor;
vec3 Grain(vec3 c, vec3 n) {
    // Noise around mid grey, stronger in the darks or the lights as the
    // amounts ask.
    vec3 noise = (n - 0.5) * _NoisePerChannel.rgb;
    float lum = dot(c, vec3(0.22, 0.707, 0.071));
    float dark = clamp((lum - _MidGrey.x) * _MidGrey.z + 1.0, 0.0, 1.0);
    float light = clamp((lum - _MidGrey.x) * _MidGrey.y, 0.0, 1.0);
    float amount = _NoiseAmount.x + _NoiseAmount.y * dark * 0.5 + _NoiseAmount.z * light * 0.5;
    return c + noise * amount;
}
void main() {
    _fragColor = vec4(texture(_NoiseTex, xlv_noise).rgb, 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
