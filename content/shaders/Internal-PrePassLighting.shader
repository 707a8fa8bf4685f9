// The light pre-pass's light shader: each light's diffuse term from the
// depth and the normals of the base pass. Without HDR the buffer keeps
// exp2(-light) and lights multiply into it (pass 0); with HDR they add (pass 1).
Shader "Hidden/Internal-PrePassLighting" {
SubShader {
    Pass {
        ZWrite Off
        Blend DstColor Zero
        Program "vp" {
            SubProgram "gles3 " {
                Keywords { "POINT" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Float 8 [_LightAsQuad]
                Vector 9 [_LightPos]
                Vector 10 [_LightDir]
                Vector 11 [_LightColor]
                Matrix 12 [_LightMatrix0]
                Matrix 16 [_CameraToWorld]
                Vector 20 [_ZBufferParams]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_CameraNormalsTexture] 2D 1
                SetTexture 2 [_LightTextureB0] 2D 2
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
out vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad carries its camera-space ray; a volume's own point lies on it.
    vec3 v = (glstate_matrix_modelview0 * _glesVertex).xyz;
    xlv_ray = mix(vec3(v.x, v.y, -v.z), _glesMultiTexCoord0, _LightAsQuad);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

float AttenuationAt(float x) {
    vec4 v = texture(_LightTextureB0, vec2(x, 0.5));
    return v.a < 1.0 ? v.a : v.r;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = xlv_ray / xlv_ray.z;
    vec3 wpos = (_CameraToWorld * vec4(ray.xy * eye, eye, 1.0)).xyz;
    vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);
    vec3 toLight = _LightPos.xyz - wpos;
    vec3 l = normalize(toLight);
    float atten = AttenuationAt(dot(toLight, toLight) * _LightPos.w);
    vec3 c = vec3(1.0) * _LightColor.rgb * max(0.0, dot(n, l)) * atten;
    _fragColor = vec4(exp2(-c), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "POINT" "SHADOWS_CUBE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Float 8 [_LightAsQuad]
                Vector 9 [_LightPos]
                Vector 10 [_LightDir]
                Vector 11 [_LightColor]
                Matrix 12 [_LightMatrix0]
                Matrix 16 [_CameraToWorld]
                Vector 20 [_ZBufferParams]
                Vector 21 [_LightPositionRange]
                Vector 22 [_LightShadowData]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_CameraNormalsTexture] 2D 1
                SetTexture 2 [_LightTextureB0] 2D 2
                SetTexture 3 [_ShadowMapTexture] Cube 3
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
out vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad carries its camera-space ray; a volume's own point lies on it.
    vec3 v = (glstate_matrix_modelview0 * _glesVertex).xyz;
    xlv_ray = mix(vec3(v.x, v.y, -v.z), _glesMultiTexCoord0, _LightAsQuad);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
uniform highp samplerCube _ShadowMapTexture;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

float AttenuationAt(float x) {
    vec4 v = texture(_LightTextureB0, vec2(x, 0.5));
    return v.a < 1.0 ? v.a : v.r;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = xlv_ray / xlv_ray.z;
    vec3 wpos = (_CameraToWorld * vec4(ray.xy * eye, eye, 1.0)).xyz;
    vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);
    vec3 toLight = _LightPos.xyz - wpos;
    vec3 l = normalize(toLight);
    float atten = AttenuationAt(dot(toLight, toLight) * _LightPos.w);
    vec3 fromLight = wpos - _LightPositionRange.xyz;
    float stored = dot(texture(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    atten *= length(fromLight) * _LightPositionRange.w * 0.97 > stored ? _LightShadowData.x : 1.0;
    vec3 c = vec3(1.0) * _LightColor.rgb * max(0.0, dot(n, l)) * atten;
    _fragColor = vec4(exp2(-c), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SPOT" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Float 8 [_LightAsQuad]
                Vector 9 [_LightPos]
                Vector 10 [_LightDir]
                Vector 11 [_LightColor]
                Matrix 12 [_LightMatrix0]
                Matrix 16 [_CameraToWorld]
                Vector 20 [_ZBufferParams]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_CameraNormalsTexture] 2D 1
                SetTexture 2 [_LightTextureB0] 2D 2
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
out vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad carries its camera-space ray; a volume's own point lies on it.
    vec3 v = (glstate_matrix_modelview0 * _glesVertex).xyz;
    xlv_ray = mix(vec3(v.x, v.y, -v.z), _glesMultiTexCoord0, _LightAsQuad);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

float AttenuationAt(float x) {
    vec4 v = texture(_LightTextureB0, vec2(x, 0.5));
    return v.a < 1.0 ? v.a : v.r;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = xlv_ray / xlv_ray.z;
    vec3 wpos = (_CameraToWorld * vec4(ray.xy * eye, eye, 1.0)).xyz;
    vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);
    vec3 toLight = _LightPos.xyz - wpos;
    vec3 l = normalize(toLight);
    vec4 uv = _LightMatrix0 * vec4(wpos, 1.0);
    float front = dot(-toLight, _LightDir.xyz) > 0.0 ? 1.0 : 0.0;
    float atten = front * AttenuationAt(dot(toLight, toLight) * _LightPos.w) * SpotMask(uv.xy / uv.w - 0.5);
    vec3 c = vec3(1.0) * _LightColor.rgb * max(0.0, dot(n, l)) * atten;
    _fragColor = vec4(exp2(-c), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SPOT" "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Float 8 [_LightAsQuad]
                Vector 9 [_LightPos]
                Vector 10 [_LightDir]
                Vector 11 [_LightColor]
                Matrix 12 [_LightMatrix0]
                Matrix 16 [_CameraToWorld]
                Vector 20 [_ZBufferParams]
                Matrix 21 [_World2Shadow]
                Vector 25 [_LightShadowData]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_CameraNormalsTexture] 2D 1
                SetTexture 2 [_LightTextureB0] 2D 2
                SetTexture 3 [_ShadowMapTexture] 2D 3
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
out vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad carries its camera-space ray; a volume's own point lies on it.
    vec3 v = (glstate_matrix_modelview0 * _glesVertex).xyz;
    xlv_ray = mix(vec3(v.x, v.y, -v.z), _glesMultiTexCoord0, _LightAsQuad);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

float AttenuationAt(float x) {
    vec4 v = texture(_LightTextureB0, vec2(x, 0.5));
    return v.a < 1.0 ? v.a : v.r;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = xlv_ray / xlv_ray.z;
    vec3 wpos = (_CameraToWorld * vec4(ray.xy * eye, eye, 1.0)).xyz;
    vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);
    vec3 toLight = _LightPos.xyz - wpos;
    vec3 l = normalize(toLight);
    vec4 uv = _LightMatrix0 * vec4(wpos, 1.0);
    float front = dot(-toLight, _LightDir.xyz) > 0.0 ? 1.0 : 0.0;
    float atten = front * AttenuationAt(dot(toLight, toLight) * _LightPos.w) * SpotMask(uv.xy / uv.w - 0.5);
    vec4 shadowCoord = _World2Shadow * vec4(wpos, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
    atten *= shadowCoord.z - 0.002 > texture(_ShadowMapTexture, shadowCoord.xy).r ? _LightShadowData.x : 1.0;
    vec3 c = vec3(1.0) * _LightColor.rgb * max(0.0, dot(n, l)) * atten;
    _fragColor = vec4(exp2(-c), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Float 8 [_LightAsQuad]
                Vector 9 [_LightPos]
                Vector 10 [_LightDir]
                Vector 11 [_LightColor]
                Matrix 12 [_LightMatrix0]
                Matrix 16 [_CameraToWorld]
                Vector 20 [_ZBufferParams]
                Matrix 21 [_World2Shadow]
                Vector 25 [_LightShadowData]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_CameraNormalsTexture] 2D 1
                SetTexture 2 [_LightTextureB0] 2D 2
                SetTexture 3 [_ShadowMapTexture] 2D 3
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
out vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad carries its camera-space ray; a volume's own point lies on it.
    vec3 v = (glstate_matrix_modelview0 * _glesVertex).xyz;
    xlv_ray = mix(vec3(v.x, v.y, -v.z), _glesMultiTexCoord0, _LightAsQuad);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2DShadow _ShadowMapTexture;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

float AttenuationAt(float x) {
    vec4 v = texture(_LightTextureB0, vec2(x, 0.5));
    return v.a < 1.0 ? v.a : v.r;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = xlv_ray / xlv_ray.z;
    vec3 wpos = (_CameraToWorld * vec4(ray.xy * eye, eye, 1.0)).xyz;
    vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);
    vec3 toLight = _LightPos.xyz - wpos;
    vec3 l = normalize(toLight);
    vec4 uv = _LightMatrix0 * vec4(wpos, 1.0);
    float front = dot(-toLight, _LightDir.xyz) > 0.0 ? 1.0 : 0.0;
    float atten = front * AttenuationAt(dot(toLight, toLight) * _LightPos.w) * SpotMask(uv.xy / uv.w - 0.5);
    atten *= mix(_LightShadowData.x, 1.0, textureProj(_ShadowMapTexture, _World2Shadow * vec4(wpos, 1.0)));
    vec3 c = vec3(1.0) * _LightColor.rgb * max(0.0, dot(n, l)) * atten;
    _fragColor = vec4(exp2(-c), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Float 8 [_LightAsQuad]
                Vector 9 [_LightPos]
                Vector 10 [_LightDir]
                Vector 11 [_LightColor]
                Matrix 12 [_LightMatrix0]
                Matrix 16 [_CameraToWorld]
                Vector 20 [_ZBufferParams]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_CameraNormalsTexture] 2D 1
                SetTexture 2 [_LightTextureB0] 2D 2
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
out vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad carries its camera-space ray; a volume's own point lies on it.
    vec3 v = (glstate_matrix_modelview0 * _glesVertex).xyz;
    xlv_ray = mix(vec3(v.x, v.y, -v.z), _glesMultiTexCoord0, _LightAsQuad);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

float AttenuationAt(float x) {
    vec4 v = texture(_LightTextureB0, vec2(x, 0.5));
    return v.a < 1.0 ? v.a : v.r;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = xlv_ray / xlv_ray.z;
    vec3 wpos = (_CameraToWorld * vec4(ray.xy * eye, eye, 1.0)).xyz;
    vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);
    vec3 l = -_LightDir.xyz;
    float atten = 1.0;
    vec3 c = vec3(1.0) * _LightColor.rgb * max(0.0, dot(n, l)) * atten;
    _fragColor = vec4(exp2(-c), 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Float 8 [_LightAsQuad]
                Vector 9 [_LightPos]
                Vector 10 [_LightDir]
                Vector 11 [_LightColor]
                Matrix 12 [_LightMatrix0]
                Matrix 16 [_CameraToWorld]
                Vector 20 [_ZBufferParams]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_CameraNormalsTexture] 2D 1
                SetTexture 2 [_LightTextureB0] 2D 2
                SetTexture 3 [_ShadowMapTexture] 2D 3
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
out vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad carries its camera-space ray; a volume's own point lies on it.
    vec3 v = (glstate_matrix_modelview0 * _glesVertex).xyz;
    xlv_ray = mix(vec3(v.x, v.y, -v.z), _glesMultiTexCoord0, _LightAsQuad);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
uniform sampler2D _ShadowMapTexture;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

float AttenuationAt(float x) {
    vec4 v = texture(_LightTextureB0, vec2(x, 0.5));
    return v.a < 1.0 ? v.a : v.r;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = xlv_ray / xlv_ray.z;
    vec3 wpos = (_CameraToWorld * vec4(ray.xy * eye, eye, 1.0)).xyz;
    vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);
    vec3 l = -_LightDir.xyz;
    float atten = 1.0;
    atten *= texture(_ShadowMapTexture, gl_FragCoord.xy / vec2(textureSize(_ShadowMapTexture, 0))).r;
    vec3 c = vec3(1.0) * _LightColor.rgb * max(0.0, dot(n, l)) * atten;
    _fragColor = vec4(exp2(-c), 1.0);
}
#endif
"
            }
        }
    }
    Pass {
        ZWrite Off
        Blend One One
        Program "vp" {
            SubProgram "gles3 " {
                Keywords { "POINT" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Float 8 [_LightAsQuad]
                Vector 9 [_LightPos]
                Vector 10 [_LightDir]
                Vector 11 [_LightColor]
                Matrix 12 [_LightMatrix0]
                Matrix 16 [_CameraToWorld]
                Vector 20 [_ZBufferParams]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_CameraNormalsTexture] 2D 1
                SetTexture 2 [_LightTextureB0] 2D 2
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
out vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad carries its camera-space ray; a volume's own point lies on it.
    vec3 v = (glstate_matrix_modelview0 * _glesVertex).xyz;
    xlv_ray = mix(vec3(v.x, v.y, -v.z), _glesMultiTexCoord0, _LightAsQuad);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

float AttenuationAt(float x) {
    vec4 v = texture(_LightTextureB0, vec2(x, 0.5));
    return v.a < 1.0 ? v.a : v.r;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = xlv_ray / xlv_ray.z;
    vec3 wpos = (_CameraToWorld * vec4(ray.xy * eye, eye, 1.0)).xyz;
    vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);
    vec3 toLight = _LightPos.xyz - wpos;
    vec3 l = normalize(toLight);
    float atten = AttenuationAt(dot(toLight, toLight) * _LightPos.w);
    vec3 c = vec3(1.0) * _LightColor.rgb * max(0.0, dot(n, l)) * atten;
    _fragColor = vec4(c, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "POINT" "SHADOWS_CUBE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Float 8 [_LightAsQuad]
                Vector 9 [_LightPos]
                Vector 10 [_LightDir]
                Vector 11 [_LightColor]
                Matrix 12 [_LightMatrix0]
                Matrix 16 [_CameraToWorld]
                Vector 20 [_ZBufferParams]
                Vector 21 [_LightPositionRange]
                Vector 22 [_LightShadowData]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_CameraNormalsTexture] 2D 1
                SetTexture 2 [_LightTextureB0] 2D 2
                SetTexture 3 [_ShadowMapTexture] Cube 3
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
out vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad carries its camera-space ray; a volume's own point lies on it.
    vec3 v = (glstate_matrix_modelview0 * _glesVertex).xyz;
    xlv_ray = mix(vec3(v.x, v.y, -v.z), _glesMultiTexCoord0, _LightAsQuad);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
uniform highp samplerCube _ShadowMapTexture;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

float AttenuationAt(float x) {
    vec4 v = texture(_LightTextureB0, vec2(x, 0.5));
    return v.a < 1.0 ? v.a : v.r;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = xlv_ray / xlv_ray.z;
    vec3 wpos = (_CameraToWorld * vec4(ray.xy * eye, eye, 1.0)).xyz;
    vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);
    vec3 toLight = _LightPos.xyz - wpos;
    vec3 l = normalize(toLight);
    float atten = AttenuationAt(dot(toLight, toLight) * _LightPos.w);
    vec3 fromLight = wpos - _LightPositionRange.xyz;
    float stored = dot(texture(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
    atten *= length(fromLight) * _LightPositionRange.w * 0.97 > stored ? _LightShadowData.x : 1.0;
    vec3 c = vec3(1.0) * _LightColor.rgb * max(0.0, dot(n, l)) * atten;
    _fragColor = vec4(c, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SPOT" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Float 8 [_LightAsQuad]
                Vector 9 [_LightPos]
                Vector 10 [_LightDir]
                Vector 11 [_LightColor]
                Matrix 12 [_LightMatrix0]
                Matrix 16 [_CameraToWorld]
                Vector 20 [_ZBufferParams]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_CameraNormalsTexture] 2D 1
                SetTexture 2 [_LightTextureB0] 2D 2
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
out vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad carries its camera-space ray; a volume's own point lies on it.
    vec3 v = (glstate_matrix_modelview0 * _glesVertex).xyz;
    xlv_ray = mix(vec3(v.x, v.y, -v.z), _glesMultiTexCoord0, _LightAsQuad);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

float AttenuationAt(float x) {
    vec4 v = texture(_LightTextureB0, vec2(x, 0.5));
    return v.a < 1.0 ? v.a : v.r;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = xlv_ray / xlv_ray.z;
    vec3 wpos = (_CameraToWorld * vec4(ray.xy * eye, eye, 1.0)).xyz;
    vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);
    vec3 toLight = _LightPos.xyz - wpos;
    vec3 l = normalize(toLight);
    vec4 uv = _LightMatrix0 * vec4(wpos, 1.0);
    float front = dot(-toLight, _LightDir.xyz) > 0.0 ? 1.0 : 0.0;
    float atten = front * AttenuationAt(dot(toLight, toLight) * _LightPos.w) * SpotMask(uv.xy / uv.w - 0.5);
    vec3 c = vec3(1.0) * _LightColor.rgb * max(0.0, dot(n, l)) * atten;
    _fragColor = vec4(c, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SPOT" "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Float 8 [_LightAsQuad]
                Vector 9 [_LightPos]
                Vector 10 [_LightDir]
                Vector 11 [_LightColor]
                Matrix 12 [_LightMatrix0]
                Matrix 16 [_CameraToWorld]
                Vector 20 [_ZBufferParams]
                Matrix 21 [_World2Shadow]
                Vector 25 [_LightShadowData]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_CameraNormalsTexture] 2D 1
                SetTexture 2 [_LightTextureB0] 2D 2
                SetTexture 3 [_ShadowMapTexture] 2D 3
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
out vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad carries its camera-space ray; a volume's own point lies on it.
    vec3 v = (glstate_matrix_modelview0 * _glesVertex).xyz;
    xlv_ray = mix(vec3(v.x, v.y, -v.z), _glesMultiTexCoord0, _LightAsQuad);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

float AttenuationAt(float x) {
    vec4 v = texture(_LightTextureB0, vec2(x, 0.5));
    return v.a < 1.0 ? v.a : v.r;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = xlv_ray / xlv_ray.z;
    vec3 wpos = (_CameraToWorld * vec4(ray.xy * eye, eye, 1.0)).xyz;
    vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);
    vec3 toLight = _LightPos.xyz - wpos;
    vec3 l = normalize(toLight);
    vec4 uv = _LightMatrix0 * vec4(wpos, 1.0);
    float front = dot(-toLight, _LightDir.xyz) > 0.0 ? 1.0 : 0.0;
    float atten = front * AttenuationAt(dot(toLight, toLight) * _LightPos.w) * SpotMask(uv.xy / uv.w - 0.5);
    vec4 shadowCoord = _World2Shadow * vec4(wpos, 1.0);
    shadowCoord.xyz /= shadowCoord.w;
    atten *= shadowCoord.z - 0.002 > texture(_ShadowMapTexture, shadowCoord.xy).r ? _LightShadowData.x : 1.0;
    vec3 c = vec3(1.0) * _LightColor.rgb * max(0.0, dot(n, l)) * atten;
    _fragColor = vec4(c, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Float 8 [_LightAsQuad]
                Vector 9 [_LightPos]
                Vector 10 [_LightDir]
                Vector 11 [_LightColor]
                Matrix 12 [_LightMatrix0]
                Matrix 16 [_CameraToWorld]
                Vector 20 [_ZBufferParams]
                Matrix 21 [_World2Shadow]
                Vector 25 [_LightShadowData]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_CameraNormalsTexture] 2D 1
                SetTexture 2 [_LightTextureB0] 2D 2
                SetTexture 3 [_ShadowMapTexture] 2D 3
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
out vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad carries its camera-space ray; a volume's own point lies on it.
    vec3 v = (glstate_matrix_modelview0 * _glesVertex).xyz;
    xlv_ray = mix(vec3(v.x, v.y, -v.z), _glesMultiTexCoord0, _LightAsQuad);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2DShadow _ShadowMapTexture;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

float AttenuationAt(float x) {
    vec4 v = texture(_LightTextureB0, vec2(x, 0.5));
    return v.a < 1.0 ? v.a : v.r;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = xlv_ray / xlv_ray.z;
    vec3 wpos = (_CameraToWorld * vec4(ray.xy * eye, eye, 1.0)).xyz;
    vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);
    vec3 toLight = _LightPos.xyz - wpos;
    vec3 l = normalize(toLight);
    vec4 uv = _LightMatrix0 * vec4(wpos, 1.0);
    float front = dot(-toLight, _LightDir.xyz) > 0.0 ? 1.0 : 0.0;
    float atten = front * AttenuationAt(dot(toLight, toLight) * _LightPos.w) * SpotMask(uv.xy / uv.w - 0.5);
    atten *= mix(_LightShadowData.x, 1.0, textureProj(_ShadowMapTexture, _World2Shadow * vec4(wpos, 1.0)));
    vec3 c = vec3(1.0) * _LightColor.rgb * max(0.0, dot(n, l)) * atten;
    _fragColor = vec4(c, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Float 8 [_LightAsQuad]
                Vector 9 [_LightPos]
                Vector 10 [_LightDir]
                Vector 11 [_LightColor]
                Matrix 12 [_LightMatrix0]
                Matrix 16 [_CameraToWorld]
                Vector 20 [_ZBufferParams]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_CameraNormalsTexture] 2D 1
                SetTexture 2 [_LightTextureB0] 2D 2
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
out vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad carries its camera-space ray; a volume's own point lies on it.
    vec3 v = (glstate_matrix_modelview0 * _glesVertex).xyz;
    xlv_ray = mix(vec3(v.x, v.y, -v.z), _glesMultiTexCoord0, _LightAsQuad);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

float AttenuationAt(float x) {
    vec4 v = texture(_LightTextureB0, vec2(x, 0.5));
    return v.a < 1.0 ? v.a : v.r;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = xlv_ray / xlv_ray.z;
    vec3 wpos = (_CameraToWorld * vec4(ray.xy * eye, eye, 1.0)).xyz;
    vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);
    vec3 l = -_LightDir.xyz;
    float atten = 1.0;
    vec3 c = vec3(1.0) * _LightColor.rgb * max(0.0, dot(n, l)) * atten;
    _fragColor = vec4(c, 1.0);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [glstate_matrix_modelview0]
                Float 8 [_LightAsQuad]
                Vector 9 [_LightPos]
                Vector 10 [_LightDir]
                Vector 11 [_LightColor]
                Matrix 12 [_LightMatrix0]
                Matrix 16 [_CameraToWorld]
                Vector 20 [_ZBufferParams]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_CameraNormalsTexture] 2D 1
                SetTexture 2 [_LightTextureB0] 2D 2
                SetTexture 3 [_ShadowMapTexture] 2D 3
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform float _LightAsQuad;
out vec3 xlv_ray;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad carries its camera-space ray; a volume's own point lies on it.
    vec3 v = (glstate_matrix_modelview0 * _glesVertex).xyz;
    xlv_ray = mix(vec3(v.x, v.y, -v.z), _glesMultiTexCoord0, _LightAsQuad);
}
#endif

#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform sampler2D _LightTextureB0;
uniform vec4 _LightPos;
uniform vec4 _LightDir;
uniform vec4 _LightColor;
uniform mat4 _LightMatrix0;
uniform mat4 _CameraToWorld;
uniform vec4 _ZBufferParams;
uniform sampler2D _ShadowMapTexture;
out vec4 _fragColor;

float LightFalloff(float x) {
    if (x > 1.0) return 0.0;
    float a = 1.0 / (1.0 + 25.0 * x);
    return x >= 0.64 ? a * (1.0 - (x - 0.64) / 0.36) : a;
}
float SpotMask(vec2 p) { return 1.0 - smoothstep(0.4, 0.5, length(p)); }

float AttenuationAt(float x) {
    vec4 v = texture(_LightTextureB0, vec2(x, 0.5));
    return v.a < 1.0 ? v.a : v.r;
}

void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(_CameraDepthTexture, pixel, 0).r;
    float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = xlv_ray / xlv_ray.z;
    vec3 wpos = (_CameraToWorld * vec4(ray.xy * eye, eye, 1.0)).xyz;
    vec3 n = normalize(texelFetch(_CameraNormalsTexture, pixel, 0).xyz * 2.0 - 1.0);
    vec3 l = -_LightDir.xyz;
    float atten = 1.0;
    atten *= texture(_ShadowMapTexture, gl_FragCoord.xy / vec2(textureSize(_ShadowMapTexture, 0))).r;
    vec3 c = vec3(1.0) * _LightColor.rgb * max(0.0, dot(n, l)) * atten;
    _fragColor = vec4(c, 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
