// The layered depth of field's blurs: seven taps along "offsets" (texture
// coordinates), and the combine of its two defocused copies.
Shader "Hidden/SeparableWeightedBlurDof34" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _TapLow ("", 2D) = "white" {}
    _TapMedium ("", 2D) = "white" {}
    _TapHigh ("", 2D) = "white" {}
    offsets ("", Vector) = (0, 0, 0, 0)
}
SubShader {
    // 0: the background's low blur, along "offsets"; sharp texels take no part
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [offsets]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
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
uniform vec4 offsets;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    const float kWeights[4] = float[4](0.2, 0.17, 0.12, 0.07);
    vec4 centre = texture(_MainTex, xlv_uv);
    vec4 sum = centre * kWeights[0];
    float total = kWeights[0];
    for (int i = 1; i < 4; ++i) {
        vec4 a = texture(_MainTex, xlv_uv + offsets.xy * float(i));
        vec4 b = texture(_MainTex, xlv_uv - offsets.xy * float(i));
        // Sharp texels keep out of the blurred ones around them.
        float wa = kWeights[i] * clamp(a.a * 4.0, 0.0, 1.0);
        float wb = kWeights[i] * clamp(b.a * 4.0, 0.0, 1.0);
        sum += a * wa + b * wb;
        total += wa + wb;
    }
    _fragColor = vec4(sum.rgb / total, centre.a);
}
#endif
"
            }
        }
    }
    // 1: the foreground's low blur: colour and circle of confusion spread alike, so the near side grows past its edges
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [offsets]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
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
uniform vec4 offsets;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    const float kWeights[4] = float[4](0.2, 0.17, 0.12, 0.07);
    vec4 centre = texture(_MainTex, xlv_uv);
    vec4 sum = centre * kWeights[0];
    float total = kWeights[0];
    for (int i = 1; i < 4; ++i) {
        vec4 a = texture(_MainTex, xlv_uv + offsets.xy * float(i));
        vec4 b = texture(_MainTex, xlv_uv - offsets.xy * float(i));
        sum += (a + b) * kWeights[i];
        total += kWeights[i] * 2.0;
    }
    _fragColor = sum / total;
}
#endif
"
            }
        }
    }
    // 2: the foreground's medium blur
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [offsets]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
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
uniform vec4 offsets;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    const float kWeights[4] = float[4](0.2, 0.17, 0.12, 0.07);
    vec4 centre = texture(_MainTex, xlv_uv);
    vec4 sum = centre * kWeights[0];
    float total = kWeights[0];
    for (int i = 1; i < 4; ++i) {
        vec4 a = texture(_MainTex, xlv_uv + offsets.xy * float(i));
        vec4 b = texture(_MainTex, xlv_uv - offsets.xy * float(i));
        sum += (a + b) * kWeights[i];
        total += kWeights[i] * 2.0;
    }
    _fragColor = sum / total;
}
#endif
"
            }
        }
    }
    // 3: the two defocused copies combined: the low one where the circle of confusion is large
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_TapLow] 2D 0
                SetTexture 1 [_TapMedium] 2D 1
                "!!GLES3#version 300 es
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
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    vec4 low = texture(_TapLow, xlv_uv);
    vec4 medium = texture(_TapMedium, xlv_uv);
    float t = clamp(max(low.a, medium.a) * 1.5 - 0.25, 0.0, 1.0);
    _fragColor = vec4(mix(medium.rgb, low.rgb, t), max(low.a, medium.a));
}
#endif
"
            }
        }
    }
    // 4: the background's medium blur
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [offsets]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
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
uniform vec4 offsets;
in vec2 xlv_uv;
out vec4 _fragColor;
void main() {
    const float kWeights[4] = float[4](0.2, 0.17, 0.12, 0.07);
    vec4 centre = texture(_MainTex, xlv_uv);
    vec4 sum = centre * kWeights[0];
    float total = kWeights[0];
    for (int i = 1; i < 4; ++i) {
        vec4 a = texture(_MainTex, xlv_uv + offsets.xy * float(i));
        vec4 b = texture(_MainTex, xlv_uv - offsets.xy * float(i));
        // Sharp texels keep out of the blurred ones around them.
        float wa = kWeights[i] * clamp(a.a * 4.0, 0.0, 1.0);
        float wb = kWeights[i] * clamp(b.a * 4.0, 0.0, 1.0);
        sum += a * wa + b * wb;
        total += wa + wb;
    }
    _fragColor = vec4(sum.rgb / total, centre.a);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
