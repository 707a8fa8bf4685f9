// The deferred paths' depth-normals texture, made from their depth and
// world-space normals in the encoding of the camera's depth-normals texture:
// the view-space normal in xy (stereographic, scaled), the linear depth over
// the far plane in zw as two 8-bit halves.
Shader "Hidden/Internal-CombineDepthNormals" {
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_WorldToCamera]
                Vector 8 [_ZBufferParams]
                SetTexture 0 [_CameraDepthTexture] 2D 0
                SetTexture 1 [_CameraNormalsTexture] 2D 1
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform mat4 _WorldToCamera;
uniform vec4 _ZBufferParams;
out vec4 _fragColor;
void main() {
    vec2 uv = gl_FragCoord.xy / vec2(textureSize(_CameraNormalsTexture, 0));
    float d = texture(_CameraDepthTexture, uv).r;
    float linear = 1.0 / (_ZBufferParams.x * d + _ZBufferParams.y);
    vec3 world = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    // The camera space of _WorldToCamera looks along +z; the encoding's along -z.
    vec3 n = mat3(_WorldToCamera) * world;
    n.z = -n.z;
    n = normalize(n);
    vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    vec2 depth = fract(vec2(1.0, 255.0) * clamp(linear, 0.0, 0.999));
    depth.x -= depth.y / 255.0;
    _fragColor = d >= 1.0 ? vec4(0.5, 0.5, 1.0, 1.0) : vec4(enc, depth);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
