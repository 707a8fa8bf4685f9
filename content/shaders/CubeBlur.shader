// Blurs one level of a cube map around the direction into the next, smaller
// level: a 5 x 5 tent of taps in the plane across the direction, "_Texel"
// (the target's texel) times "_Radius" and "_Scale" apart at most, read at
// level "_Level".
Shader "Hidden/CubeBlur" {
Properties {
    _MainTex ("Cube", Cube) = "black" {}
    _Texel ("Texel", Float) = 0.01
    _Level ("Level", Float) = 0
    _Scale ("Scale", Float) = 1
    _Radius ("Radius", Float) = 3
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Float 4 [_Texel]
                Float 5 [_Level]
                Float 6 [_Scale]
                Float 7 [_Radius]
                SetTexture 0 [_MainTex] Cube 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec3 xlv_direction;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_direction = _glesMultiTexCoord0.xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_direction;
uniform highp samplerCube _MainTex;
uniform float _Texel;
uniform float _Level;
uniform float _Scale;
uniform float _Radius;
out vec4 _fragColor;
void main() {
    vec3 n = normalize(xlv_direction);
    vec3 up = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 right = normalize(cross(up, n));
    up = cross(n, right);
    // The face spans two units: a texel is _Texel * 2 across it.
    float step = _Texel * 2.0 * _Radius * _Scale * 0.5;
    vec3 sum = vec3(0.0);
    float total = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x) {
            float w = (3.0 - abs(float(x))) * (3.0 - abs(float(y)));
            vec3 d = n + right * (float(x) * step) + up * (float(y) * step);
            sum += textureLod(_MainTex, d, _Level).rgb * w;
            total += w;
        }
    _fragColor = vec4(sum / total, 1.0);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
