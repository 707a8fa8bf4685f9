// The sun of a sky picture ("Skybox/Picture Gradient"), drawn after the sky
// on a quad over the pixels the picture's soft disc reaches (as the texture
// recipe's "circle" paints it). Each pixel takes the picture where
// the sky places its direction from the camera, blending the four texels the
// sampler would, each the gradient's row or the disc over it by how much the
// disc covers the texel's centre; so the quad's pixels are what the sky
// picture shows there, and beyond its edges the sky's gradient goes on.
// "_Sun" is the disc: its centre x and y in the picture's pixels from the top
// left, and its radius. The vertex reads the gradient's end rows and the
// disc's colour from the picture.
Shader "Sky/Sun Disc" {
Properties {
    _MainTex ("Sky", 2D) = "white" {}
    _Sun ("Sun disc", Vector) = (50, 12, 6, 0)
    _Tint ("Tint", Color) = (1, 1, 1, 1)
}
SubShader {
    Tags { "Queue" = "Transparent" "RenderType" = "Opaque" }
    Pass {
        Cull Off
        ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_Object2World]
                Vector 8 [_WorldSpaceCameraPos]
                Vector 9 [_Sun]
                Vector 10 [_Tint]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform vec4 _WorldSpaceCameraPos;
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
    // The picture's coordinates 0.5 + 0.6 * d.xy / d.z of the direction d
    // from the camera, divided per pixel.
    vec3 d = (_Object2World * _glesVertex).xyz - _WorldSpaceCameraPos.xyz;
    xlv_uvw = vec3(0.5 * d.z + 0.6 * d.x, 0.5 * d.z + 0.6 * d.y, d.z);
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
