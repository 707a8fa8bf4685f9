// The opaque body of a cut-out picture: the texture as it is, no lighting,
// in the scene's linear fog, without the alpha test, which costs every
// pixel. Drawn among the cut-out layers, so that it takes its place in
// their order from front to back.
// With "NIGHT_SHADE" on, the night darkens it (NightShade, below).
Shader "Unlit/Texture Cut-Out Body" {
Properties { _MainTex ("Base (RGB)", 2D) = "white" {} }
SubShader {
    Tags { "Queue" = "AlphaTest" "RenderType" = "Opaque" }
    LOD 100
    Pass {
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_ST]
                Vector 5 [velko_FogParams]
                Vector 6 [velko_FogColor]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 velko_FogParams;
out vec2 xlv_uv;
out float xlv_fog;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    // No fog (w 0) leaves the colour as it is.
    xlv_fog = velko_FogParams.w == 0.0 ? 1.0 : clamp(gl_Position.z * velko_FogParams.z + velko_FogParams.w, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in float xlv_fog;
uniform sampler2D _MainTex;
uniform vec4 velko_FogColor;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    _fragColor = vec4(mix(velko_FogColor.rgb, c.rgb, xlv_fog), c.a);
}
#endif
"
            }
            SubProgram "gles3 " {
                Keywords { "NIGHT_SHADE" }
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_ST]
                Vector 5 [velko_FogParams]
                Vector 6 [velko_FogColor]
                Vector 7 [velko_AmbientSky]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
uniform vec4 velko_FogParams;
uniform vec4 velko_AmbientSky;
out vec2 xlv_uv;
flat out vec3 xlv_shade;
out float xlv_fog;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    // No fog (w 0) leaves the colour as it is.
    xlv_fog = velko_FogParams.w == 0.0 ? 1.0 : clamp(gl_Position.z * velko_FogParams.z + velko_FogParams.w, 0.0, 1.0);
    // The night's shade in bytes, scaled for NightShade, the same at every vertex.
    xlv_shade = roundEven(clamp(mix(vec3(1.0), velko_AmbientSky.rgb, velko_AmbientSky.a), 0.0, 1.0) * 255.0) * (257.0 / 65536.0) * (1.0 / 255.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in float xlv_fog;
uniform sampler2D _MainTex;
uniform vec4 velko_FogColor;
flat in vec3 xlv_shade;
out vec4 _fragColor;
// The night over the land: the colour as the screen holds it (8 bits a
// channel), times the shade's bytes (the ambient light, mixed from white by
// its alpha) as an 8-bit blend multiplies, which rounds m / 255 as
// (m + m / 256 + 128) / 256, so a land drawn this way is the land a multiply
// over the finished frame would give. For a product m of two bytes that is
// 257 m / 65536 rounded to the nearest (never a tie), which the colour's
// conversion to 8 bits does: xlv_shade holds the shade's bytes times
// 257 / 65536 / 255, and the product's error in single precision stays under
// what would move that rounding, for every pair of bytes.
vec3 NightShade(vec3 c) {
    vec3 d = roundEven(clamp(c, 0.0, 1.0) * 255.0);
    return d * xlv_shade;
}
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    _fragColor = vec4(NightShade(mix(velko_FogColor.rgb, c.rgb, xlv_fog)), c.a);
}
#endif
"
            }
        }
    }
}
}
