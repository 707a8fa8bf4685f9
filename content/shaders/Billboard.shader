// A card that stands upright and turns to the camera, showing the image of
// its object taken from the angle it is seen at. One shader serves a card
// drawn alone (its values in "_InstanceData", the world matrix placing and
// scaling it) and cards drawn in one batch (each vertex carries its card's
// position and values, "_InstanceData" zero). Outline x runs from -0.5 to
// 0.5 of the width, y from 0 to 1 of the height above the bottom.
Shader "Velko/Billboard" {
Properties {
    _MainTex ("Images", 2D) = "white" {}
    _Color ("Tint", Color) = (1, 1, 1, 1)
    _Cutoff ("Alpha cutoff", Range(0, 1)) = 0.5
}
SubShader {
    Tags { "Queue" = "AlphaTest" "IgnoreProjector" = "True" "RenderType" = "TransparentCutout" }
    Pass {
        Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Bind "texcoord1" TexCoord1
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_InstanceData]
                Vector 5 [_BillboardTangent]
                Float 6 [_CameraXZAngle]
                Vector 7 [_TreeInfo0]
                Vector 8 [_TreeInfo1]
                Vector 9 [_TreeInfo2]
                Vector 10 [_TreeInfo3]
                Vector 11 [_TreeSize0]
                Vector 12 [_TreeSize1]
                Vector 13 [_TreeSize2]
                Vector 14 [_TreeSize3]
                Vector 15 [_ImageTexCoords0]
                Vector 16 [_ImageTexCoords1]
                Vector 17 [_ImageTexCoords2]
                Vector 18 [_ImageTexCoords3]
                Vector 19 [_ImageTexCoords4]
                Vector 20 [_ImageTexCoords5]
                Vector 21 [_ImageTexCoords6]
                Vector 22 [_ImageTexCoords7]
                Vector 23 [_ImageTexCoords8]
                Vector 24 [_ImageTexCoords9]
                Vector 25 [_ImageTexCoords10]
                Vector 26 [_ImageTexCoords11]
                Vector 27 [_ImageTexCoords12]
                Vector 28 [_ImageTexCoords13]
                Vector 29 [_ImageTexCoords14]
                Vector 30 [_ImageTexCoords15]
                Vector 31 [_ImageTexCoords16]
                Vector 32 [_ImageTexCoords17]
                Vector 33 [_ImageTexCoords18]
                Vector 34 [_ImageTexCoords19]
                Vector 35 [_ImageTexCoords20]
                Vector 36 [_ImageTexCoords21]
                Vector 37 [_ImageTexCoords22]
                Vector 38 [_ImageTexCoords23]
                Vector 39 [_ImageTexCoords24]
                Vector 40 [_ImageTexCoords25]
                Vector 41 [_ImageTexCoords26]
                Vector 42 [_ImageTexCoords27]
                Vector 43 [_ImageTexCoords28]
                Vector 44 [_ImageTexCoords29]
                Vector 45 [_ImageTexCoords30]
                Vector 46 [_ImageTexCoords31]
                Vector 47 [_MainTex_ST]
                Vector 48 [_Color]
                Float 49 [_Cutoff]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _InstanceData;
uniform vec4 _BillboardTangent;
uniform float _CameraXZAngle;
uniform vec4 _MainTex_ST;
uniform vec4 _TreeInfo0;
uniform vec4 _TreeInfo1;
uniform vec4 _TreeInfo2;
uniform vec4 _TreeInfo3;
uniform vec4 _TreeSize0;
uniform vec4 _TreeSize1;
uniform vec4 _TreeSize2;
uniform vec4 _TreeSize3;
uniform vec4 _ImageTexCoords0;
uniform vec4 _ImageTexCoords1;
uniform vec4 _ImageTexCoords2;
uniform vec4 _ImageTexCoords3;
uniform vec4 _ImageTexCoords4;
uniform vec4 _ImageTexCoords5;
uniform vec4 _ImageTexCoords6;
uniform vec4 _ImageTexCoords7;
uniform vec4 _ImageTexCoords8;
uniform vec4 _ImageTexCoords9;
uniform vec4 _ImageTexCoords10;
uniform vec4 _ImageTexCoords11;
uniform vec4 _ImageTexCoords12;
uniform vec4 _ImageTexCoords13;
uniform vec4 _ImageTexCoords14;
uniform vec4 _ImageTexCoords15;
uniform vec4 _ImageTexCoords16;
uniform vec4 _ImageTexCoords17;
uniform vec4 _ImageTexCoords18;
uniform vec4 _ImageTexCoords19;
uniform vec4 _ImageTexCoords20;
uniform vec4 _ImageTexCoords21;
uniform vec4 _ImageTexCoords22;
uniform vec4 _ImageTexCoords23;
uniform vec4 _ImageTexCoords24;
uniform vec4 _ImageTexCoords25;
uniform vec4 _ImageTexCoords26;
uniform vec4 _ImageTexCoords27;
uniform vec4 _ImageTexCoords28;
uniform vec4 _ImageTexCoords29;
uniform vec4 _ImageTexCoords30;
uniform vec4 _ImageTexCoords31;
out vec2 xlv_uv;
void main() {
    vec4 infos[4] = vec4[4](_TreeInfo0, _TreeInfo1, _TreeInfo2, _TreeInfo3);
    vec4 sizes[4] = vec4[4](_TreeSize0, _TreeSize1, _TreeSize2, _TreeSize3);
    vec4 images[32] = vec4[32](
        _ImageTexCoords0, _ImageTexCoords1, _ImageTexCoords2, _ImageTexCoords3, _ImageTexCoords4, _ImageTexCoords5, _ImageTexCoords6, _ImageTexCoords7,
        _ImageTexCoords8, _ImageTexCoords9, _ImageTexCoords10, _ImageTexCoords11, _ImageTexCoords12, _ImageTexCoords13, _ImageTexCoords14, _ImageTexCoords15,
        _ImageTexCoords16, _ImageTexCoords17, _ImageTexCoords18, _ImageTexCoords19, _ImageTexCoords20, _ImageTexCoords21, _ImageTexCoords22, _ImageTexCoords23,
        _ImageTexCoords24, _ImageTexCoords25, _ImageTexCoords26, _ImageTexCoords27, _ImageTexCoords28, _ImageTexCoords29, _ImageTexCoords30, _ImageTexCoords31);
    int slot = clamp(int(_glesColor.a * 255.0 + 0.5), 0, 3);
    // A card drawn alone has its values in the property, a batched one in the vertex.
    vec4 instance = _InstanceData.x > 0.0 ? _InstanceData : _glesMultiTexCoord1;
    vec4 info = infos[slot];
    vec4 size = sizes[slot];
    vec2 outline = _glesMultiTexCoord0.xy;
    vec3 offset = _BillboardTangent.xyz * (outline.x * size.x * instance.x) +
                  vec3(0.0, (outline.y * size.y + size.z) * instance.y, 0.0);
    gl_Position = glstate_matrix_mvp * vec4(_glesVertex.xyz + offset, 1.0);
    // The image taken nearest the angle the card is seen from.
    float count = max(info.x, 1.0);
    float turn = mod(_CameraXZAngle - instance.z, 6.2831855);
    int image = int(mod(floor(turn * info.y + 0.5), count)) + int(info.z);
    vec4 st = images[clamp(image, 0, 31)];
    vec2 t = vec2(outline.x + 0.5, outline.y);
    vec2 uv = st.z < 0.0 ? st.xy + vec2(-st.z * t.y, -st.w * t.x) : st.xy + st.zw * t;
    xlv_uv = uv * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Cutoff;
out vec4 _fragColor;
void main() {
    vec4 c = texture(_MainTex, xlv_uv) * _Color;
    if (c.a < _Cutoff) discard;
    _fragColor = c;
}
#endif
"
            }
        }
    }
}
}
