// The layered depth of field's bokeh: the splat meshes' quads sit on their
// cells (clip space, no matrices) and open to the bokeh shape where the
// spot texture "_Source" holds a spot.
Shader "Hidden/Dof/Bokeh34" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _Source ("", 2D) = "black" {}
    _ArScale ("", Vector) = (0, 0, 0, 0)
    _Intensity ("", Float) = 0.15
}
SubShader {
    // 0: one textured quad per spot, centred on its cell and sized by its circle of confusion, added up
    Pass {
        ZTest Always ZWrite Off Cull Off Blend One One
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Bind "texcoord1" TexCoord1
                Vector 4 [_ArScale]
                Float 5 [_Intensity]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_Source] 2D 1
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform sampler2D _Source;
uniform vec4 _ArScale;
out vec2 xlv_uv;
flat out vec4 xlv_spot;
void main() {
    // The cell's spot: its colour and circle of confusion, or nothing.
    ivec2 size = textureSize(_Source, 0);
    ivec2 cell = clamp(ivec2(_glesMultiTexCoord1.xy * vec2(size) + 0.5), ivec2(0), size - 1);
    vec4 spot = texelFetch(_Source, cell, 0);
    vec2 centre = _glesVertex.xy + 1.0 / vec2(size);
    vec2 corner = (_glesMultiTexCoord0.xy * 2.0 - 1.0) * _ArScale.xy * clamp(spot.a, 0.0, 1.0);
    bool none = spot.a < 0.02 || dot(spot.rgb, vec3(1.0)) <= 0.0;
    gl_Position = none ? vec4(2.0, 2.0, 2.0, 1.0) : vec4(centre + corner, 0.0, 1.0);
    xlv_uv = _glesMultiTexCoord0.xy;
    xlv_spot = spot;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform float _Intensity;
in vec2 xlv_uv;
flat in vec4 xlv_spot;
out vec4 _fragColor;
void main() {
    vec4 shape = texture(_MainTex, xlv_uv);
    _fragColor = vec4(shape.rgb * shape.a * xlv_spot.rgb * _Intensity, shape.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
