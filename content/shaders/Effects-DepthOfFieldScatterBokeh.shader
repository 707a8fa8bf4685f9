// The depth of field's bokeh sprites. Pass 0 appends a point for each bright
// spot to the random-write buffer at index 1 (its counter at the same
// index); the sprite passes draw one textured point per appended point,
// read from "pointBuffer" by the vertex's index. "_BokehParams": sprite
// scale, intensity, threshold, blur width.
Shader "Hidden/Dof/DX11Dof" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _BlurredColor ("", 2D) = "black" {}
    _FgCocMask ("", 2D) = "black" {}
    _BokehParams ("", Vector) = (0, 0, 0, 0)
    _Screen ("", Vector) = (0, 0, 0, 0)
    _SpawnHeuristic ("", Float) = 0.1
}
SubShader {
    // 0: the spots appended as points while the picture is drawn on, each spot's light taken out of its texel
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_BokehParams]
                Float 5 [_SpawnHeuristic]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_BlurredColor] 2D 1
                SetTexture 2 [_FgCocMask] 2D 2
                "!!GLES3#version 310 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D _BlurredColor;
uniform sampler2D _FgCocMask;
uniform vec4 _BokehParams;
uniform float _SpawnHeuristic;
// Seven floats a point: its place (clip space), circle of confusion and colour.
layout(std430, binding = 1) buffer appendPoints { float appendData[]; };
layout(binding = 1, offset = 0) uniform atomic_uint appendPoints_counter;
in vec2 xlv_uv;
out vec4 _fragColor;
const vec3 kLuminance = vec3(0.22, 0.707, 0.071);
float Lum(vec2 uv) { return dot(texture(_MainTex, uv).rgb, kLuminance); }
void main() {
    vec4 c = texture(_MainTex, xlv_uv);
    vec3 blurred = texture(_BlurredColor, xlv_uv).rgb;
    // Without a foreground mask the unit holds no texture of the
    // picture's size, and nothing counts as near.
    float near = textureSize(_FgCocMask, 0).x > 4 ? texture(_FgCocMask, xlv_uv).a : 0.0;
    float coc = clamp(c.a, 0.0, 1.0);
    vec3 spot = max(c.rgb - blurred, vec3(0.0));
    // A small bright spot (about as bright as its four next texels or more, brighter
    // than the ring four texels out by the threshold), well out of focus and
    // clear of the foreground, becomes a sprite; wide bright areas do not.
    vec2 t = 1.0 / vec2(textureSize(_MainTex, 0));
    float lum = dot(c.rgb, kLuminance);
    bool peak = lum + 0.02 >= max(max(Lum(xlv_uv + vec2(t.x, 0.0)), Lum(xlv_uv - vec2(t.x, 0.0))),
                          max(Lum(xlv_uv + vec2(0.0, t.y)), Lum(xlv_uv - vec2(0.0, t.y))));
    vec2 r = t * 4.0;
    float ring = (Lum(xlv_uv + vec2(r.x, 0.0)) + Lum(xlv_uv - vec2(r.x, 0.0)) + Lum(xlv_uv + vec2(0.0, r.y)) + Lum(xlv_uv - vec2(0.0, r.y))) * 0.25;
    bool spawn = peak && coc > _SpawnHeuristic && lum - ring > _BokehParams.z && near < 0.1;
    if (!spawn) {
        _fragColor = c;
        return;
    }
    uint index = atomicCounterIncrement(appendPoints_counter);
    if (index < uint(appendData.length() / 7)) {
        int at = int(index) * 7;
        appendData[at] = xlv_uv.x * 2.0 - 1.0;
        appendData[at + 1] = xlv_uv.y * 2.0 - 1.0;
        appendData[at + 2] = coc;
        appendData[at + 3] = spot.r;
        appendData[at + 4] = spot.g;
        appendData[at + 5] = spot.b;
        appendData[at + 6] = 1.0;
    }
    // The sprite carries the spot's light; the texel keeps its surroundings.
    _fragColor = vec4(c.rgb - spot, c.a);
}
#endif
"
            }
        }
    }
    // 1: the points as bokeh sprites added onto the half-size result
    Pass {
        ZTest Always ZWrite Off Cull Off Blend One One
        Program "vp" {
            SubProgram "gles3 " {
                Vector 4 [_Screen]
                Vector 5 [_BokehParams]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 310 es
#ifdef VERTEX
// The appended points, read back by the vertex's index.
layout(std430, binding = 0) readonly buffer pointBuffer { float points[]; };
uniform vec4 _Screen;
uniform vec4 _BokehParams;
flat out vec4 xlv_color;
void main() {
    int at = gl_VertexID * 7;
    if (at + 6 >= points.length()) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        gl_PointSize = 1.0;
        xlv_color = vec4(0.0);
        return;
    }
    float coc = points[at + 2];
    // The sprite's side in the target's pixels: the blur width at full
    // circle of confusion, grown by the bokeh scale.
    float side = clamp(coc * _Screen.z * _BokehParams.x * 8.0, 2.0, 128.0);
    gl_Position = vec4(points[at], points[at + 1], 0.0, 1.0);
    gl_PointSize = side;
    // The spot's light spread over the sprite's area, kept visible.
    float spread = _BokehParams.y / side;
    xlv_color = vec4(vec3(points[at + 3], points[at + 4], points[at + 5]) * spread, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
flat in vec4 xlv_color;
out vec4 _fragColor;
void main() {
    vec4 shape = texture(_MainTex, gl_PointCoord);
    _fragColor = vec4(xlv_color.rgb * shape.rgb * shape.a, 0.0);
}
#endif
"
            }
        }
    }
    // 2: the points as bokeh sprites added onto the full-size result
    Pass {
        ZTest Always ZWrite Off Cull Off Blend One One
        Program "vp" {
            SubProgram "gles3 " {
                Vector 4 [_Screen]
                Vector 5 [_BokehParams]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 310 es
#ifdef VERTEX
// The appended points, read back by the vertex's index.
layout(std430, binding = 0) readonly buffer pointBuffer { float points[]; };
uniform vec4 _Screen;
uniform vec4 _BokehParams;
flat out vec4 xlv_color;
void main() {
    int at = gl_VertexID * 7;
    if (at + 6 >= points.length()) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
        gl_PointSize = 1.0;
        xlv_color = vec4(0.0);
        return;
    }
    float coc = points[at + 2];
    // The sprite's side in the target's pixels: the blur width at full
    // circle of confusion, grown by the bokeh scale.
    float side = clamp(coc * _Screen.z * _BokehParams.x * 8.0, 2.0, 128.0);
    gl_Position = vec4(points[at], points[at + 1], 0.0, 1.0);
    gl_PointSize = side;
    // The spot's light spread over the sprite's area, kept visible.
    float spread = _BokehParams.y / side;
    xlv_color = vec4(vec3(points[at + 3], points[at + 4], points[at + 5]) * spread, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
flat in vec4 xlv_color;
out vec4 _fragColor;
void main() {
    vec4 shape = texture(_MainTex, gl_PointCoord);
    _fragColor = vec4(xlv_color.rgb * shape.rgb * shape.a, 0.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
