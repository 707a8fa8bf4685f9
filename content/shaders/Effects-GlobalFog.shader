// The fog: the depth along each corner's ray ("_FrustumCornersWS", picked
// by the quad's depth) from "_CameraWS" gives each pixel's place; pass 0
// fogs by distance and height, 1 by height, 2 by distance, 3 by distance
// and height over the camera ("_StartDistance", "_Y", "_GlobalDensity",
// "_FogColor").
Shader "Hidden/GlobalFog" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _FogColor ("", Color) = (0.5, 0.5, 0.5, 1)
    _CameraWS ("", Vector) = (0, 0, 0, 0)
    _StartDistance ("", Vector) = (0.005, 0, 0, 0)
    _Y ("", Vector) = (0, 0.01, 0, 0)
    _GlobalDensity ("", Float) = 0.01
}
SubShader {
    // Pass 0: distance and height
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_FrustumCornersWS]
                Vector 8 [_CameraWS]
                Vector 9 [_StartDistance]
                Vector 10 [_Y]
                Vector 11 [_FogColor]
                Vector 12 [_ZBufferParams]
                Float 13 [_GlobalDensity]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _FrustumCornersWS;
out vec2 xlv_uv;
out vec3 xlv_ray;
void main() {
    int corner = int(_glesVertex.z + 0.5);
    xlv_ray = vec3(_FrustumCornersWS[0][corner], _FrustumCornersWS[1][corner], _FrustumCornersWS[2][corner]);
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xy, 0.0, 1.0);
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _CameraWS;
uniform vec4 _StartDistance;
uniform vec4 _Y;
uniform vec4 _FogColor;
uniform vec4 _ZBufferParams;
uniform float _GlobalDensity;
in vec2 xlv_uv;
in vec3 xlv_ray;
out vec4 _fragColor;
float FogOfDistance(vec3 world, float dist) { return 1.0 - exp(-_GlobalDensity * max(0.0, dist - 1.0 / _StartDistance.x)); }
float FogOfHeight(float y) { return clamp(exp(-y * _Y.y), 0.0, 1.0); }
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    float d = texture(_CameraDepthTexture, xlv_uv).x;
    float depth = 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y);
    vec3 offset = xlv_ray * depth;
    vec3 world = _CameraWS.xyz + offset;
    float dist = length(offset);
    float fog = clamp(FogOfDistance(world, dist) * FogOfHeight(world.y - _Y.x), 0.0, 1.0);
    _fragColor = vec4(mix(c.rgb, _FogColor.rgb, fog), c.a);
}
#endif
"
            }
        }
    }
    // Pass 1: height
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_FrustumCornersWS]
                Vector 8 [_CameraWS]
                Vector 9 [_StartDistance]
                Vector 10 [_Y]
                Vector 11 [_FogColor]
                Vector 12 [_ZBufferParams]
                Float 13 [_GlobalDensity]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _FrustumCornersWS;
out vec2 xlv_uv;
out vec3 xlv_ray;
void main() {
    int corner = int(_glesVertex.z + 0.5);
    xlv_ray = vec3(_FrustumCornersWS[0][corner], _FrustumCornersWS[1][corner], _FrustumCornersWS[2][corner]);
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xy, 0.0, 1.0);
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _CameraWS;
uniform vec4 _StartDistance;
uniform vec4 _Y;
uniform vec4 _FogColor;
uniform vec4 _ZBufferParams;
uniform float _GlobalDensity;
in vec2 xlv_uv;
in vec3 xlv_ray;
out vec4 _fragColor;
float FogOfDistance(vec3 world, float dist) { return 1.0 - exp(-_GlobalDensity * max(0.0, dist - 1.0 / _StartDistance.x)); }
float FogOfHeight(float y) { return clamp(exp(-y * _Y.y), 0.0, 1.0); }
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    float d = texture(_CameraDepthTexture, xlv_uv).x;
    float depth = 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y);
    vec3 offset = xlv_ray * depth;
    vec3 world = _CameraWS.xyz + offset;
    float dist = length(offset);
    float fog = clamp(FogOfHeight(world.y - _Y.x), 0.0, 1.0);
    _fragColor = vec4(mix(c.rgb, _FogColor.rgb, fog), c.a);
}
#endif
"
            }
        }
    }
    // Pass 2: distance
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_FrustumCornersWS]
                Vector 8 [_CameraWS]
                Vector 9 [_StartDistance]
                Vector 10 [_Y]
                Vector 11 [_FogColor]
                Vector 12 [_ZBufferParams]
                Float 13 [_GlobalDensity]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _FrustumCornersWS;
out vec2 xlv_uv;
out vec3 xlv_ray;
void main() {
    int corner = int(_glesVertex.z + 0.5);
    xlv_ray = vec3(_FrustumCornersWS[0][corner], _FrustumCornersWS[1][corner], _FrustumCornersWS[2][corner]);
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xy, 0.0, 1.0);
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _CameraWS;
uniform vec4 _StartDistance;
uniform vec4 _Y;
uniform vec4 _FogColor;
uniform vec4 _ZBufferParams;
uniform float _GlobalDensity;
in vec2 xlv_uv;
in vec3 xlv_ray;
out vec4 _fragColor;
float FogOfDistance(vec3 world, float dist) { return 1.0 - exp(-_GlobalDensity * max(0.0, dist - 1.0 / _StartDistance.x)); }
float FogOfHeight(float y) { return clamp(exp(-y * _Y.y), 0.0, 1.0); }
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    float d = texture(_CameraDepthTexture, xlv_uv).x;
    float depth = 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y);
    vec3 offset = xlv_ray * depth;
    vec3 world = _CameraWS.xyz + offset;
    float dist = length(offset);
    float fog = clamp(FogOfDistance(world, dist), 0.0, 1.0);
    _fragColor = vec4(mix(c.rgb, _FogColor.rgb, fog), c.a);
}
#endif
"
            }
        }
    }
    // Pass 3: distance and height over the camera
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_FrustumCornersWS]
                Vector 8 [_CameraWS]
                Vector 9 [_StartDistance]
                Vector 10 [_Y]
                Vector 11 [_FogColor]
                Vector 12 [_ZBufferParams]
                Float 13 [_GlobalDensity]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_CameraDepthTexture] 2D 1
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _FrustumCornersWS;
out vec2 xlv_uv;
out vec3 xlv_ray;
void main() {
    int corner = int(_glesVertex.z + 0.5);
    xlv_ray = vec3(_FrustumCornersWS[0][corner], _FrustumCornersWS[1][corner], _FrustumCornersWS[2][corner]);
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xy, 0.0, 1.0);
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _CameraWS;
uniform vec4 _StartDistance;
uniform vec4 _Y;
uniform vec4 _FogColor;
uniform vec4 _ZBufferParams;
uniform float _GlobalDensity;
in vec2 xlv_uv;
in vec3 xlv_ray;
out vec4 _fragColor;
float FogOfDistance(vec3 world, float dist) { return 1.0 - exp(-_GlobalDensity * max(0.0, dist - 1.0 / _StartDistance.x)); }
float FogOfHeight(float y) { return clamp(exp(-y * _Y.y), 0.0, 1.0); }
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    float d = texture(_CameraDepthTexture, xlv_uv).x;
    float depth = 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y);
    vec3 offset = xlv_ray * depth;
    vec3 world = _CameraWS.xyz + offset;
    float dist = length(offset);
    float fog = clamp(FogOfDistance(world, dist) * FogOfHeight(world.y - _CameraWS.y - _Y.x), 0.0, 1.0);
    _fragColor = vec4(mix(c.rgb, _FogColor.rgb, fog), c.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
