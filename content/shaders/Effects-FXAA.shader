// Fast approximate antialiasing: where the luminance of the four corners
// differs by more than "_EdgeThreshold" (at least "_EdgeThresholdMin"),
// blends along the edge, reaching further the smaller "_EdgeSharpness".
Shader "Hidden/FXAA" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _EdgeThresholdMin ("", Float) = 0.05
    _EdgeThreshold ("", Float) = 0.2
    _EdgeSharpness ("", Float) = 4
}
SubShader {
    // 0: antialias
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_MainTex_TexelSize]
                Float 5 [_EdgeThresholdMin]
                Float 6 [_EdgeThreshold]
                Float 7 [_EdgeSharpness]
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
in vec2 xlv_uv;
out vec4 _fragColor;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _EdgeThresholdMin;
uniform float _EdgeThreshold;
uniform float _EdgeSharpness;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec2 t = _MainTex_TexelSize.xy;
    vec3 c = texture(_MainTex, xlv_uv).rgb;
    float nw = Luma(texture(_MainTex, xlv_uv + vec2(-t.x, t.y)).rgb), ne = Luma(texture(_MainTex, xlv_uv + t).rgb);
    float sw = Luma(texture(_MainTex, xlv_uv - t).rgb), se = Luma(texture(_MainTex, xlv_uv + vec2(t.x, -t.y)).rgb);
    float m = Luma(c);
    float lo = min(m, min(min(nw, ne), min(sw, se))), hi = max(m, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(_EdgeThresholdMin, hi * _EdgeThreshold)) { _fragColor = vec4(c, 1.0); return; }
    // Along the edge: across the gradient of the corners.
    vec2 dir = vec2(-((nw + ne) - (sw + se)), (nw + sw) - (ne + se));
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + 1.0 / _EdgeSharpness), -8.0, 8.0) * t;
    vec3 a = 0.5 * (texture(_MainTex, xlv_uv - dir * 0.1667).rgb + texture(_MainTex, xlv_uv + dir * 0.1667).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(_MainTex, xlv_uv - dir * 0.5).rgb + texture(_MainTex, xlv_uv + dir * 0.5).rgb);
    float lb = Luma(b);
    _fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
