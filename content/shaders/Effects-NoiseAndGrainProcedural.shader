// The film grain made in the shader: each pixel's noise hashed from its
// place and the frame ("_DX11NoiseTime"), so no noise texture is tiled. 0
// and 1 draw it over the picture (in colour, in grey), 2 and 3 draw it
// alone into a smaller picture, 4 applies that picture ("_NoiseTex").
Shader "Hidden/NoiseAndGrainProcedural" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _NoiseTex ("", 2D) = "white" {}
    _MidGrey ("", Vector) = (0, 0, 0, 0)
    _NoiseAmount ("", Vector) = (0, 0, 0, 0)
    _NoisePerChannel ("", Vector) = (0, 0, 0, 0)
    _DX11NoiseTime ("", Float) = 0
}
SubShader {
    // 0: colour noise over the picture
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
                Float 7 [_DX11NoiseTime]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesVertex.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _NoisePerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
uniform float _DX11NoiseTime;
in vec2 xlv_uv;
out vec4 _fragColor;
// Noise made per pixel and frame instead of read from the texture.
float Hash(vec2 p, float salt) {
    vec3 q = fract(vec3(p.xyx) * 0.1031 + salt * 0.0137);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
vec3 NoiseAt(vec2 pixel, bool mono) {
    float n = Hash(pixel, _DX11NoiseTime);
    return mono ? vec3(n) : vec3(n, Hash(pixel, _DX11NoiseTime + 17.0), Hash(pixel, _DX11NoiseTime + 41.0));
}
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
    _fragColor = vec4(GrainOf(c.rgb, NoiseAt(gl_FragCoord.xy, false)), c.a);
}
#endif
"
            }
        }
    }
    // 1: grey noise over the picture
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
                Float 7 [_DX11NoiseTime]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesVertex.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _NoisePerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
uniform float _DX11NoiseTime;
in vec2 xlv_uv;
out vec4 _fragColor;
// Noise made per pixel and frame instead of read from the texture.
float Hash(vec2 p, float salt) {
    vec3 q = fract(vec3(p.xyx) * 0.1031 + salt * 0.0137);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
vec3 NoiseAt(vec2 pixel, bool mono) {
    float n = Hash(pixel, _DX11NoiseTime);
    return mono ? vec3(n) : vec3(n, Hash(pixel, _DX11NoiseTime + 17.0), Hash(pixel, _DX11NoiseTime + 41.0));
}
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
    _fragColor = vec4(GrainOf(c.rgb, NoiseAt(gl_FragCoord.xy, true)), c.a);
}
#endif
"
            }
        }
    }
    // 2: colour noise alone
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
                Float 7 [_DX11NoiseTime]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesVertex.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _NoisePerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
uniform float _DX11NoiseTime;
in vec2 xlv_uv;
out vec4 _fragColor;
// Noise made per pixel and frame instead of read from the texture.
float Hash(vec2 p, float salt) {
    vec3 q = fract(vec3(p.xyx) * 0.1031 + salt * 0.0137);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
vec3 NoiseAt(vec2 pixel, bool mono) {
    float n = Hash(pixel, _DX11NoiseTime);
    return mono ? vec3(n) : vec3(n, Hash(pixel, _DX11NoiseTime + 17.0), Hash(pixel, _DX11NoiseTime + 41.0));
}
void main() {
    _fragColor = vec4(NoiseAt(gl_FragCoord.xy, false), 1.0);
}
#endif
"
            }
        }
    }
    // 3: grey noise alone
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
                Float 7 [_DX11NoiseTime]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesVertex.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _NoisePerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
uniform float _DX11NoiseTime;
in vec2 xlv_uv;
out vec4 _fragColor;
// Noise made per pixel and frame instead of read from the texture.
float Hash(vec2 p, float salt) {
    vec3 q = fract(vec3(p.xyx) * 0.1031 + salt * 0.0137);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
vec3 NoiseAt(vec2 pixel, bool mono) {
    float n = Hash(pixel, _DX11NoiseTime);
    return mono ? vec3(n) : vec3(n, Hash(pixel, _DX11NoiseTime + 17.0), Hash(pixel, _DX11NoiseTime + 41.0));
}
void main() {
    _fragColor = vec4(NoiseAt(gl_FragCoord.xy, true), 1.0);
}
#endif
"
            }
        }
    }
    // 4: a noise picture drawn before over the picture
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
}
Fallback Off
}
