// Clears the active target by drawing: pass n clears colour when bit 0 of n
// is set, depth with bit 1 and stencil with bit 2.
Shader "Hidden/InternalClear" {
Properties {
    _Color ("Clear colour", Color) = (0, 0, 0, 0)
    _Stencil ("Stencil value", Float) = 0
}
SubShader {
    Tags { "Queue" = "Overlay" }
    Pass {
        ZTest Always Cull Off
        ColorMask 0
        ZWrite Off
        Stencil { Ref [_Stencil] Comp Always Pass Keep }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
out vec4 _fragColor;
void main() { _fragColor = _Color; }
#endif
"
            }
        }
    }
    Pass {
        ZTest Always Cull Off
        ColorMask RGBA
        ZWrite Off
        Stencil { Ref [_Stencil] Comp Always Pass Keep }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
out vec4 _fragColor;
void main() { _fragColor = _Color; }
#endif
"
            }
        }
    }
    Pass {
        ZTest Always Cull Off
        ColorMask 0
        ZWrite On
        Stencil { Ref [_Stencil] Comp Always Pass Keep }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
out vec4 _fragColor;
void main() { _fragColor = _Color; }
#endif
"
            }
        }
    }
    Pass {
        ZTest Always Cull Off
        ColorMask RGBA
        ZWrite On
        Stencil { Ref [_Stencil] Comp Always Pass Keep }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
out vec4 _fragColor;
void main() { _fragColor = _Color; }
#endif
"
            }
        }
    }
    Pass {
        ZTest Always Cull Off
        ColorMask 0
        ZWrite Off
        Stencil { Ref [_Stencil] Comp Always Pass Replace }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
out vec4 _fragColor;
void main() { _fragColor = _Color; }
#endif
"
            }
        }
    }
    Pass {
        ZTest Always Cull Off
        ColorMask RGBA
        ZWrite Off
        Stencil { Ref [_Stencil] Comp Always Pass Replace }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
out vec4 _fragColor;
void main() { _fragColor = _Color; }
#endif
"
            }
        }
    }
    Pass {
        ZTest Always Cull Off
        ColorMask 0
        ZWrite On
        Stencil { Ref [_Stencil] Comp Always Pass Replace }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
out vec4 _fragColor;
void main() { _fragColor = _Color; }
#endif
"
            }
        }
    }
    Pass {
        ZTest Always Cull Off
        ColorMask RGBA
        ZWrite On
        Stencil { Ref [_Stencil] Comp Always Pass Replace }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
out vec4 _fragColor;
void main() { _fragColor = _Color; }
#endif
"
            }
        }
    }
}
Fallback Off
}
