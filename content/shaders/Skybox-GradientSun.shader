// The title's sky: a picture of a vertical gradient with one soft disc (a
// sun, as the texture recipe's "circle" paints it) seen through the sky
// sphere as "Skybox/Textured" places a picture, drawn without filtering the
// picture at each pixel. The vertex reads the gradient's end rows and the
// disc's colour from the picture; each pixel blends the four texels the
// sampler would, each the gradient's row or the disc over it by how much
// the disc covers the texel's centre. "_Sun" is the disc: its centre x and y
// in the picture's pixels from the top left, and its radius.
Shader "Skybox/Gradient Sun" {
Properties {
    _MainTex ("Sky", 2D) = "white" {}
    _Sun ("Sun disc", Vector) = (50, 12, 6, 0)
    _Tint ("Tint", Color) = (1, 1, 1, 1)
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
                Vector 4 [_Sun]
                Vector 5 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Sun;
uniform vec4 _Tint;
uniform sampler2D _MainTex;
out vec3 xlv_uvw;
// The same for every pixel: the bottom row's colour and the step per row
// up, the disc's colour, the picture's size, and the disc's centre and
// radius (with the half texel of its soft edge) in texels from the bottom.
flat out vec3 xlv_base;
flat out vec3 xlv_step;
flat out vec3 xlv_sun;
flat out vec2 xlv_size;
flat out vec3 xlv_disc;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // The picture's coordinates 0.5 + 0.6 * d.xy / d.z, divided per pixel.
    vec3 d = _glesMultiTexCoord0.xyz;
    float z = max(d.z, 0.05 * length(d));
    xlv_uvw = vec3(0.5 * z + 0.6 * d.x, 0.5 * z + 0.6 * d.y, z);
    ivec2 size = textureSize(_MainTex, 0);
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, size.y - 1), 0).rgb;
    ivec2 centre = clamp(ivec2(int(_Sun.x), size.y - 1 - int(_Sun.y)), ivec2(0), size - 1);
    xlv_base = bottom * _Tint.rgb;
    xlv_step = size.y > 1 ? (top - bottom) * _Tint.rgb / float(size.y - 1) : vec3(0.0);
    xlv_sun = texelFetch(_MainTex, centre, 0).rgb * _Tint.rgb;
    xlv_size = vec2(size);
    xlv_disc = vec3(_Sun.x - 0.5, float(size.y) - 0.5 - _Sun.y, _Sun.z + 0.5);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_uvw;
flat in vec3 xlv_base;
flat in vec3 xlv_step;
flat in vec3 xlv_sun;
flat in vec2 xlv_size;
flat in vec3 xlv_disc;
out vec4 _fragColor;
void main() {
    // The four texels around the pixel (the picture's edges go on) and the
    // weights of the ones above and to the right.
    vec2 st = xlv_uvw.xy / xlv_uvw.z * xlv_size - 0.5;
    vec2 cell = floor(st);
    vec2 f = st - cell;
    vec2 lo = clamp(cell, vec2(0.0), xlv_size - 1.0);
    vec2 hi = clamp(cell + 1.0, vec2(0.0), xlv_size - 1.0);
    vec2 x = vec2(lo.x, hi.x) - xlv_disc.x;
    vec2 y = vec2(lo.y, hi.y) - xlv_disc.y;
    vec2 below = clamp(xlv_disc.z - sqrt(x * x + y.x * y.x), 0.0, 1.0);
    vec2 above = clamp(xlv_disc.z - sqrt(x * x + y.y * y.y), 0.0, 1.0);
    vec3 low = mix(xlv_base + xlv_step * lo.y, xlv_sun, mix(below.x, below.y, f.x));
    vec3 high = mix(xlv_base + xlv_step * hi.y, xlv_sun, mix(above.x, above.y, f.x));
    _fragColor = vec4(mix(low, high, f.y), 1.0);
}
#endif
"
            }
        }
    }
}
}
