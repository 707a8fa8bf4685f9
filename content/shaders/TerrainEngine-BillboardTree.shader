// The far trees of a terrain: camera-facing quads cut from the imposter
// atlas. Each vertex stands at its tree's root; the second texture
// coordinate spreads the corners along the atlas camera's right and up,
// upright while the camera looks level and tipping back as it looks down.
Shader "Hidden/TerrainEngine/BillboardTree" {
Properties {
    _MainTex ("Base (RGB) Alpha (A)", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent-100" "IgnoreProjector" = "True" "RenderType" = "TreeBillboard" }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Bind "texcoord1" TexCoord1
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_TreeBillboardCameraRight]
                Vector 5 [_TreeBillboardCameraUp]
                Vector 6 [_TreeBillboardCameraFront]
                Vector 7 [_TreeBillboardCameraPos]
                Vector 8 [_TreeBillboardDistances]
                Vector 9 [velko_FogParams]
                Vector 10 [velko_FogColor]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TreeBillboardCameraRight;
uniform vec4 _TreeBillboardCameraUp;
uniform vec4 _TreeBillboardCameraFront;
uniform vec4 _TreeBillboardCameraPos;
uniform vec4 _TreeBillboardDistances;
uniform vec4 velko_FogParams;
out vec2 xlv_uv;
out vec4 xlv_color;
out float xlv_fog;
void main() {
    vec3 root = _glesVertex.xyz;
    vec3 right = _TreeBillboardCameraRight.xyz;
    vec3 up = normalize(mix(vec3(0.0, 1.0, 0.0), _TreeBillboardCameraUp.xyz, _TreeBillboardCameraUp.w));
    vec3 corner = root + right * _glesMultiTexCoord1.x + up * _glesMultiTexCoord1.y;
    // Pulled a little towards the camera as it looks down, so the quad keeps clear of the ground.
    corner -= _TreeBillboardCameraFront.xyz * _TreeBillboardCameraPos.w * abs(_glesMultiTexCoord1.x);
    vec2 offset = root.xz - _TreeBillboardCameraPos.xz;
    float inside = dot(offset, offset) < _TreeBillboardDistances.x ? 1.0 : 0.0;
    gl_Position = glstate_matrix_mvp * vec4(corner, 1.0);
    xlv_uv = vec2(_glesMultiTexCoord0.x, _glesMultiTexCoord0.y > 0.0 ? 1.0 : 0.0);
    xlv_color = vec4(_glesColor.rgb, inside);
    xlv_fog = clamp(gl_Position.z * velko_FogParams.z + velko_FogParams.w, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec4 xlv_color;
in float xlv_fog;
uniform sampler2D _MainTex;
uniform vec4 velko_FogColor;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    if (c.a * xlv_color.a < 0.4)
        discard;
    c.rgb *= xlv_color.rgb;
    c.rgb = mix(velko_FogColor.rgb, c.rgb, xlv_fog);
    _fragColor = vec4(c.rgb, 1.0);
}
#endif
"
            }
        }
    }
}
}
