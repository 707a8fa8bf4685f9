// The title's sky: a picture of a vertical gradient with one soft disc (a
// sun, as the texture recipe's "circle" paints it) seen through the sky
// sphere as "Skybox/Textured" places a picture, drawn without filtering the
// picture at each pixel. The vertex reads the gradient's end rows and the
// disc's colour from the picture; each pixel blends the four texels the
// sampler would, each the gradient's row or the disc over it by how much
// the disc covers the texel's centre. "_Sun" is the disc: its centre x and y
// in the picture's pixels from the top left, and its radius.
// Two passes, so that only the pixels near the disc pay for it: the first
// fills the sky with the gradient alone (the same blend of rows, which is
// all the four texels give where the disc covers none of them); the second
// draws one quad over the square of pixels the disc reaches and blends the
// disc in there.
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
                Vector 4 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _Tint;
uniform sampler2D _MainTex;
// The picture's row times its depth, and the depth: divided per pixel,
// the row at the pixel's own direction.
out vec2 xlv_row;
// The same for every pixel: the bottom row's colour, the step per row up
// and the last row.
flat out vec3 xlv_base;
flat out vec3 xlv_step;
flat out float xlv_last;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // The picture's coordinates 0.5 + 0.6 * d.xy / d.z; only the row counts.
    vec3 d = _glesMultiTexCoord0.xyz;
    float z = max(d.z, 0.05 * length(d));
    ivec2 size = textureSize(_MainTex, 0);
    xlv_row = vec2((0.5 * z + 0.6 * d.y) * float(size.y) - 0.5 * z, z);
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, size.y - 1), 0).rgb;
    xlv_base = bottom * _Tint.rgb;
    xlv_step = size.y > 1 ? (top - bottom) * _Tint.rgb / float(size.y - 1) : vec3(0.0);
    xlv_last = float(size.y - 1);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_row;
flat in vec3 xlv_base;
flat in vec3 xlv_step;
flat in float xlv_last;
out vec4 _fragColor;
void main() {
    // Between two rows the sampler blends them, which on a gradient is the
    // gradient itself; beyond the picture its edge rows go on.
    _fragColor = vec4(xlv_base + xlv_step * clamp(xlv_row.x / xlv_row.y, 0.0, xlv_last), 1.0);
}
#endif
"
            }
        }
    }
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
// The quad's two triangles.
const vec2 kCorners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
void main() {
    ivec2 size = textureSize(_MainTex, 0);
    vec3 bottom = texelFetch(_MainTex, ivec2(0, 0), 0).rgb;
    vec3 top = texelFetch(_MainTex, ivec2(0, size.y - 1), 0).rgb;
    ivec2 centre = clamp(ivec2(int(_Sun.x), size.y - 1 - int(_Sun.y)), ivec2(0), size - 1);
    xlv_base = bottom * _Tint.rgb;
    xlv_step = size.y > 1 ? (top - bottom) * _Tint.rgb / float(size.y - 1) : vec3(0.0);
    xlv_sun = texelFetch(_MainTex, centre, 0).rgb * _Tint.rgb;
    xlv_size = vec2(size);
    xlv_disc = vec3(_Sun.x - 0.5, float(size.y) - 0.5 - _Sun.y, _Sun.z + 0.5);
    if (gl_VertexID >= 6) {
        // The sky mesh's other vertices fall on one point: their triangles
        // have no area and fill nothing.
        gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
        xlv_uvw = vec3(0.0, 0.0, 1.0);
        return;
    }
    // A pixel takes the texels within one of it on each axis, so the disc
    // reaches the pixels within its radius and one texel of its centre (a
    // half more for rounding). Where it covers the picture's edge texels,
    // the pixels beyond that edge take them too: the quad then goes on, as
    // far as the picture's coordinates hold (14 on each axis stays within
    // the directions where they divide by the direction's own depth).
    vec2 texels = vec2(size);
    vec2 reach = vec2(xlv_disc.z + 1.5);
    vec2 low = xlv_disc.xy - reach;
    vec2 high = xlv_disc.xy + reach;
    vec2 slopeLow = ((low + 0.5) / texels - 0.5) / 0.6;
    vec2 slopeHigh = ((high + 0.5) / texels - 0.5) / 0.6;
    slopeLow = mix(slopeLow, vec2(-14.0), lessThan(xlv_disc.xy - xlv_disc.z, vec2(0.0)));
    slopeHigh = mix(slopeHigh, vec2(14.0), greaterThan(xlv_disc.xy + xlv_disc.z, texels - 1.0));
    // A point on the plane one unit ahead, in the sky mesh's units (no
    // nearer than any point of the sphere).
    vec3 d = vec3(mix(slopeLow, slopeHigh, kCorners[gl_VertexID]), 1.0);
    gl_Position = glstate_matrix_mvp * vec4(d, 1.0);
    // The picture's coordinates 0.5 + 0.6 * d.xy / d.z, divided per pixel.
    xlv_uvw = vec3(0.5 + 0.6 * d.x, 0.5 + 0.6 * d.y, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_uvw;
flat in vec3 xlv_base;
flat in vec3 xlv_step;
flat in vec2 xlv_size;
flat in vec3 xlv_sun;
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
