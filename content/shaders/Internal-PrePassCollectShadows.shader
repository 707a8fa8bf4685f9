// The main directional light's shadow seen from the camera: the camera's
// depth gives each pixel's world position along its view ray, the cascade
// of its distance gives its place in the shadow map, and the result (with
// the shadow's strength and its fade by distance) goes to a screen-sized
// texture the forward passes read. Maps that compare by themselves are read
// through a comparing sampler.
Shader "Hidden/Internal-PrePassCollectShadows" {
Properties {
    _ShadowMapTexture ("", 2D) = "white" {}
}
SubShader {
    Pass {
        ZWrite Off
        ZTest Always
        Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Keywords { "SHADOWS_DEPTH" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_CameraToWorld]
                Matrix 8 [_World2Shadow]
                Matrix 12 [_World2Shadow1]
                Matrix 16 [_World2Shadow2]
                Matrix 20 [_World2Shadow3]
                Vector 24 [_ZBufferParams]
                Vector 25 [_LightSplitsNear]
                Vector 26 [_LightSplitsFar]
                Vector 27 [_LightShadowData]
                Vector 28 [velko_ShadowFadeCenterAndType]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_ShadowMapTexture] 2D 1
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec3 xlv_ray;
out vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_ray = _glesMultiTexCoord0.xyz;
    xlv_uv = _glesVertex.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
in vec2 xlv_uv;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform mat4 _World2Shadow1;
uniform mat4 _World2Shadow2;
uniform mat4 _World2Shadow3;
uniform vec4 _LightSplitsNear;
uniform vec4 _LightSplitsFar;
uniform vec4 _LightShadowData;
uniform vec4 velko_ShadowFadeCenterAndType;
out vec4 _fragColor;
void main() {
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, xlv_uv).r + _ZBufferParams.y);
    vec3 view = xlv_ray * depth;
    vec4 world = _CameraToWorld * vec4(view, 1.0);
    // The cascade whose slice holds the view distance.
    vec4 inside = vec4(greaterThanEqual(vec4(view.z), _LightSplitsNear)) * vec4(lessThan(vec4(view.z), _LightSplitsFar));
    vec4 coord = _World2Shadow * world;
    if (inside.y > 0.5) coord = _World2Shadow1 * world;
    if (inside.z > 0.5) coord = _World2Shadow2 * world;
    if (inside.w > 0.5) coord = _World2Shadow3 * world;
    float lit = 1.0;
    if (coord.x > 0.0 && coord.x < 1.0 && coord.y > 0.0 && coord.y < 1.0 && coord.z < 1.0)
        lit = (coord.z - 0.002 > texture(_ShadowMapTexture, coord.xy).r ? 0.0 : 1.0);
    float shadow = mix(_LightShadowData.x, 1.0, lit);
    // Stable fit fades by the distance from the culling sphere's centre.
    float distance = mix(view.z, length(world.xyz - velko_ShadowFadeCenterAndType.xyz), velko_ShadowFadeCenterAndType.w);
    float fade = clamp(distance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    _fragColor = vec4(clamp(shadow + fade, 0.0, 1.0));
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_CameraToWorld]
                Matrix 8 [_World2Shadow]
                Matrix 12 [_World2Shadow1]
                Matrix 16 [_World2Shadow2]
                Matrix 20 [_World2Shadow3]
                Vector 24 [_ZBufferParams]
                Vector 25 [_LightSplitsNear]
                Vector 26 [_LightSplitsFar]
                Vector 27 [_LightShadowData]
                Vector 28 [velko_ShadowFadeCenterAndType]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_ShadowMapTexture] 2D 1
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec3 xlv_ray;
out vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_ray = _glesMultiTexCoord0.xyz;
    xlv_uv = _glesVertex.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_ray;
in vec2 xlv_uv;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform vec4 _ZBufferParams;
uniform mat4 _CameraToWorld;
uniform mat4 _World2Shadow;
uniform mat4 _World2Shadow1;
uniform mat4 _World2Shadow2;
uniform mat4 _World2Shadow3;
uniform vec4 _LightSplitsNear;
uniform vec4 _LightSplitsFar;
uniform vec4 _LightShadowData;
uniform vec4 velko_ShadowFadeCenterAndType;
out vec4 _fragColor;
void main() {
    float depth = 1.0 / (_ZBufferParams.x * texture(_CameraDepthTexture, xlv_uv).r + _ZBufferParams.y);
    vec3 view = xlv_ray * depth;
    vec4 world = _CameraToWorld * vec4(view, 1.0);
    // The cascade whose slice holds the view distance.
    vec4 inside = vec4(greaterThanEqual(vec4(view.z), _LightSplitsNear)) * vec4(lessThan(vec4(view.z), _LightSplitsFar));
    vec4 coord = _World2Shadow * world;
    if (inside.y > 0.5) coord = _World2Shadow1 * world;
    if (inside.z > 0.5) coord = _World2Shadow2 * world;
    if (inside.w > 0.5) coord = _World2Shadow3 * world;
    float lit = 1.0;
    if (coord.x > 0.0 && coord.x < 1.0 && coord.y > 0.0 && coord.y < 1.0 && coord.z < 1.0)
        lit = texture(_ShadowMapTexture, vec3(coord.xy, coord.z));
    float shadow = mix(_LightShadowData.x, 1.0, lit);
    // Stable fit fades by the distance from the culling sphere's centre.
    float distance = mix(view.z, length(world.xyz - velko_ShadowFadeCenterAndType.xyz), velko_ShadowFadeCenterAndType.w);
    float fade = clamp(distance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    _fragColor = vec4(clamp(shadow + fade, 0.0, 1.0));
}
#endif
"
            }
        }
    }
}
Fallback Off
}
