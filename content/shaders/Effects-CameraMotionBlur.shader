// The motion blur: pass 0 makes each pixel's velocity from depth and
// "_ToPrevViewProjCombined"; 2 and 3 take the longest velocity per tile of
// "_MaxRadiusOrKInPaper" pixels and over its neighbours; 4, 5 and 7 blur
// along them ("_VelTex", "_NeighbourMaxTex"), 6 along the camera's own
// motion ("_BlurDirectionPacked"); 1 shows the velocities.
Shader "Hidden/CameraMotionBlur" {
Properties {
    _MainTex ("", 2D) = "white" {}
    _VelTex ("", 2D) = "black" {}
    _NeighbourMaxTex ("", 2D) = "black" {}
    _NoiseTex ("", 2D) = "grey" {}
    _MaxVelocity ("", Float) = 8
    _MaxRadiusOrKInPaper ("", Float) = 8
    _MinVelocity ("", Float) = 0.1
    _VelocityScale ("", Float) = 0.375
    _Jitter ("", Float) = 0.05
    _DisplayVelocityScale ("", Float) = 1
    _SoftZDistance ("", Float) = 0.005
    _BlurDirectionPacked ("", Vector) = (0, 0, 0, 0)
}
SubShader {
    // Pass 0: the velocity of each pixel from depth and last frame's view and projection
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_ToPrevViewProjCombined]
                Float 8 [_MaxVelocity]
                Float 9 [_MaxRadiusOrKInPaper]
                Float 10 [_MinVelocity]
                Float 11 [_VelocityScale]
                Float 12 [_Jitter]
                Float 13 [_DisplayVelocityScale]
                Float 14 [_SoftZDistance]
                Vector 15 [_BlurDirectionPacked]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_VelTex] 2D 1
                SetTexture 2 [_NeighbourMaxTex] 2D 2
                SetTexture 3 [_NoiseTex] 2D 3
                SetTexture 4 [_CameraDepthTexture] 2D 4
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
uniform mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPacked;
uniform sampler2D _MainTex;
uniform sampler2D _VelTex;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform sampler2D _CameraDepthTexture;
in vec2 xlv_uv;
out vec4 _fragColor;
// Velocities are in pixels of the velocity buffer over _MaxVelocity,
// stored signed in red and green.
vec2 Velocity(sampler2D tex, vec2 uv) { return texture(tex, uv).rg * _MaxVelocity; }
// Blurs along a velocity of pixels, taps weighted by how far their own
// motion reaches; the centre always counts.
vec4 Along(vec2 uv, vec2 v, float jitter, bool disc) {
    vec2 size = vec2(textureSize(_MainTex, 0));
    vec2 velSize = vec2(textureSize(_VelTex, 0));
    vec2 step = v / velSize;
    vec4 sum = texture(_MainTex, uv);
    float weight = 1.0;
    if (length(v) < _MinVelocity)
        return sum;
    float d0 = texture(_CameraDepthTexture, uv).x;
    for (int i = 0; i < 10; ++i) {
        float t = (float(i) + jitter) / 10.0 - 0.5;
        if (disc && (i & 1) == 1)
            t = -t;
        vec2 at = uv + step * t;
        float di = texture(_CameraDepthTexture, at).x;
        float reach = length(Velocity(_VelTex, at));
        float w = clamp(1.0 - (di - d0) / _SoftZDistance, 0.0, 1.0) * 0.5 + clamp(reach / max(length(v), 0.001), 0.0, 1.0) * 0.5;
        sum += texture(_MainTex, at) * w;
        weight += w;
    }
    return sum / weight;
}
void main() {
    float d = texture(_CameraDepthTexture, xlv_uv).x;
    vec4 clip = vec4(xlv_uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    vec4 prev = _ToPrevViewProjCombined * clip;
    vec2 prevUv = prev.xy / prev.w * 0.5 + 0.5;
    vec2 v = (xlv_uv - prevUv) * vec2(textureSize(_MainTex, 0)) * _VelocityScale;
    float len = length(v);
    if (len > _MaxVelocity)
        v *= _MaxVelocity / len;
    _fragColor = vec4(v / _MaxVelocity, 0.0, 1.0);
}
#endif
"
            }
        }
    }
    // Pass 1: shows the velocity buffer
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_ToPrevViewProjCombined]
                Float 8 [_MaxVelocity]
                Float 9 [_MaxRadiusOrKInPaper]
                Float 10 [_MinVelocity]
                Float 11 [_VelocityScale]
                Float 12 [_Jitter]
                Float 13 [_DisplayVelocityScale]
                Float 14 [_SoftZDistance]
                Vector 15 [_BlurDirectionPacked]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_VelTex] 2D 1
                SetTexture 2 [_NeighbourMaxTex] 2D 2
                SetTexture 3 [_NoiseTex] 2D 3
                SetTexture 4 [_CameraDepthTexture] 2D 4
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
uniform mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPacked;
uniform sampler2D _MainTex;
uniform sampler2D _VelTex;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform sampler2D _CameraDepthTexture;
in vec2 xlv_uv;
out vec4 _fragColor;
// Velocities are in pixels of the velocity buffer over _MaxVelocity,
// stored signed in red and green.
vec2 Velocity(sampler2D tex, vec2 uv) { return texture(tex, uv).rg * _MaxVelocity; }
// Blurs along a velocity of pixels, taps weighted by how far their own
// motion reaches; the centre always counts.
vec4 Along(vec2 uv, vec2 v, float jitter, bool disc) {
    vec2 size = vec2(textureSize(_MainTex, 0));
    vec2 velSize = vec2(textureSize(_VelTex, 0));
    vec2 step = v / velSize;
    vec4 sum = texture(_MainTex, uv);
    float weight = 1.0;
    if (length(v) < _MinVelocity)
        return sum;
    float d0 = texture(_CameraDepthTexture, uv).x;
    for (int i = 0; i < 10; ++i) {
        float t = (float(i) + jitter) / 10.0 - 0.5;
        if (disc && (i & 1) == 1)
            t = -t;
        vec2 at = uv + step * t;
        float di = texture(_CameraDepthTexture, at).x;
        float reach = length(Velocity(_VelTex, at));
        float w = clamp(1.0 - (di - d0) / _SoftZDistance, 0.0, 1.0) * 0.5 + clamp(reach / max(length(v), 0.001), 0.0, 1.0) * 0.5;
        sum += texture(_MainTex, at) * w;
        weight += w;
    }
    return sum / weight;
}
void main() {
    vec2 v = texture(_MainTex, xlv_uv).rg * _DisplayVelocityScale;
    _fragColor = vec4(abs(v), 0.0, 1.0);
}
#endif
"
            }
        }
    }
    // Pass 2: the longest velocity of each tile
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_ToPrevViewProjCombined]
                Float 8 [_MaxVelocity]
                Float 9 [_MaxRadiusOrKInPaper]
                Float 10 [_MinVelocity]
                Float 11 [_VelocityScale]
                Float 12 [_Jitter]
                Float 13 [_DisplayVelocityScale]
                Float 14 [_SoftZDistance]
                Vector 15 [_BlurDirectionPacked]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_VelTex] 2D 1
                SetTexture 2 [_NeighbourMaxTex] 2D 2
                SetTexture 3 [_NoiseTex] 2D 3
                SetTexture 4 [_CameraDepthTexture] 2D 4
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
uniform mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPacked;
uniform sampler2D _MainTex;
uniform sampler2D _VelTex;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform sampler2D _CameraDepthTexture;
in vec2 xlv_uv;
out vec4 _fragColor;
// Velocities are in pixels of the velocity buffer over _MaxVelocity,
// stored signed in red and green.
vec2 Velocity(sampler2D tex, vec2 uv) { return texture(tex, uv).rg * _MaxVelocity; }
// Blurs along a velocity of pixels, taps weighted by how far their own
// motion reaches; the centre always counts.
vec4 Along(vec2 uv, vec2 v, float jitter, bool disc) {
    vec2 size = vec2(textureSize(_MainTex, 0));
    vec2 velSize = vec2(textureSize(_VelTex, 0));
    vec2 step = v / velSize;
    vec4 sum = texture(_MainTex, uv);
    float weight = 1.0;
    if (length(v) < _MinVelocity)
        return sum;
    float d0 = texture(_CameraDepthTexture, uv).x;
    for (int i = 0; i < 10; ++i) {
        float t = (float(i) + jitter) / 10.0 - 0.5;
        if (disc && (i & 1) == 1)
            t = -t;
        vec2 at = uv + step * t;
        float di = texture(_CameraDepthTexture, at).x;
        float reach = length(Velocity(_VelTex, at));
        float w = clamp(1.0 - (di - d0) / _SoftZDistance, 0.0, 1.0) * 0.5 + clamp(reach / max(length(v), 0.001), 0.0, 1.0) * 0.5;
        sum += texture(_MainTex, at) * w;
        weight += w;
    }
    return sum / weight;
}
void main() {
    vec2 velSize = vec2(textureSize(_MainTex, 0));
    vec2 tiles = vec2(textureSize(_MainTex, 0)) / _MaxRadiusOrKInPaper;
    vec2 corner = floor(xlv_uv * tiles) * _MaxRadiusOrKInPaper;
    vec2 best = vec2(0.0);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 10; ++i) {
            if (float(i) >= _MaxRadiusOrKInPaper || float(j) >= _MaxRadiusOrKInPaper)
                continue;
            vec2 v = texture(_MainTex, (corner + vec2(i, j) + 0.5) / velSize).rg;
            if (dot(v, v) > dot(best, best))
                best = v;
        }
    _fragColor = vec4(best, 0.0, 1.0);
}
#endif
"
            }
        }
    }
    // Pass 3: the longest tile velocity of each tile's neighbours
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_ToPrevViewProjCombined]
                Float 8 [_MaxVelocity]
                Float 9 [_MaxRadiusOrKInPaper]
                Float 10 [_MinVelocity]
                Float 11 [_VelocityScale]
                Float 12 [_Jitter]
                Float 13 [_DisplayVelocityScale]
                Float 14 [_SoftZDistance]
                Vector 15 [_BlurDirectionPacked]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_VelTex] 2D 1
                SetTexture 2 [_NeighbourMaxTex] 2D 2
                SetTexture 3 [_NoiseTex] 2D 3
                SetTexture 4 [_CameraDepthTexture] 2D 4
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
uniform mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPacked;
uniform sampler2D _MainTex;
uniform sampler2D _VelTex;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform sampler2D _CameraDepthTexture;
in vec2 xlv_uv;
out vec4 _fragColor;
// Velocities are in pixels of the velocity buffer over _MaxVelocity,
// stored signed in red and green.
vec2 Velocity(sampler2D tex, vec2 uv) { return texture(tex, uv).rg * _MaxVelocity; }
// Blurs along a velocity of pixels, taps weighted by how far their own
// motion reaches; the centre always counts.
vec4 Along(vec2 uv, vec2 v, float jitter, bool disc) {
    vec2 size = vec2(textureSize(_MainTex, 0));
    vec2 velSize = vec2(textureSize(_VelTex, 0));
    vec2 step = v / velSize;
    vec4 sum = texture(_MainTex, uv);
    float weight = 1.0;
    if (length(v) < _MinVelocity)
        return sum;
    float d0 = texture(_CameraDepthTexture, uv).x;
    for (int i = 0; i < 10; ++i) {
        float t = (float(i) + jitter) / 10.0 - 0.5;
        if (disc && (i & 1) == 1)
            t = -t;
        vec2 at = uv + step * t;
        float di = texture(_CameraDepthTexture, at).x;
        float reach = length(Velocity(_VelTex, at));
        float w = clamp(1.0 - (di - d0) / _SoftZDistance, 0.0, 1.0) * 0.5 + clamp(reach / max(length(v), 0.001), 0.0, 1.0) * 0.5;
        sum += texture(_MainTex, at) * w;
        weight += w;
    }
    return sum / weight;
}
void main() {
    vec2 s = 1.0 / vec2(textureSize(_MainTex, 0));
    vec2 best = vec2(0.0);
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            vec2 v = texture(_MainTex, xlv_uv + vec2(i, j) * s).rg;
            if (dot(v, v) > dot(best, best))
                best = v;
        }
    _fragColor = vec4(best, 0.0, 1.0);
}
#endif
"
            }
        }
    }
    // Pass 4: the reconstruction along the neighbourhood's velocity
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_ToPrevViewProjCombined]
                Float 8 [_MaxVelocity]
                Float 9 [_MaxRadiusOrKInPaper]
                Float 10 [_MinVelocity]
                Float 11 [_VelocityScale]
                Float 12 [_Jitter]
                Float 13 [_DisplayVelocityScale]
                Float 14 [_SoftZDistance]
                Vector 15 [_BlurDirectionPacked]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_VelTex] 2D 1
                SetTexture 2 [_NeighbourMaxTex] 2D 2
                SetTexture 3 [_NoiseTex] 2D 3
                SetTexture 4 [_CameraDepthTexture] 2D 4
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
uniform mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPacked;
uniform sampler2D _MainTex;
uniform sampler2D _VelTex;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform sampler2D _CameraDepthTexture;
in vec2 xlv_uv;
out vec4 _fragColor;
// Velocities are in pixels of the velocity buffer over _MaxVelocity,
// stored signed in red and green.
vec2 Velocity(sampler2D tex, vec2 uv) { return texture(tex, uv).rg * _MaxVelocity; }
// Blurs along a velocity of pixels, taps weighted by how far their own
// motion reaches; the centre always counts.
vec4 Along(vec2 uv, vec2 v, float jitter, bool disc) {
    vec2 size = vec2(textureSize(_MainTex, 0));
    vec2 velSize = vec2(textureSize(_VelTex, 0));
    vec2 step = v / velSize;
    vec4 sum = texture(_MainTex, uv);
    float weight = 1.0;
    if (length(v) < _MinVelocity)
        return sum;
    float d0 = texture(_CameraDepthTexture, uv).x;
    for (int i = 0; i < 10; ++i) {
        float t = (float(i) + jitter) / 10.0 - 0.5;
        if (disc && (i & 1) == 1)
            t = -t;
        vec2 at = uv + step * t;
        float di = texture(_CameraDepthTexture, at).x;
        float reach = length(Velocity(_VelTex, at));
        float w = clamp(1.0 - (di - d0) / _SoftZDistance, 0.0, 1.0) * 0.5 + clamp(reach / max(length(v), 0.001), 0.0, 1.0) * 0.5;
        sum += texture(_MainTex, at) * w;
        weight += w;
    }
    return sum / weight;
}
void main() {
    float jitter = (texture(_NoiseTex, xlv_uv * 11.0).r - 0.5) * _Jitter * 10.0;
    _fragColor = Along(xlv_uv, Velocity(_NeighbourMaxTex, xlv_uv), jitter, false);
}
#endif
"
            }
        }
    }
    // Pass 5: the plain blur along the pixel's own velocity
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_ToPrevViewProjCombined]
                Float 8 [_MaxVelocity]
                Float 9 [_MaxRadiusOrKInPaper]
                Float 10 [_MinVelocity]
                Float 11 [_VelocityScale]
                Float 12 [_Jitter]
                Float 13 [_DisplayVelocityScale]
                Float 14 [_SoftZDistance]
                Vector 15 [_BlurDirectionPacked]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_VelTex] 2D 1
                SetTexture 2 [_NeighbourMaxTex] 2D 2
                SetTexture 3 [_NoiseTex] 2D 3
                SetTexture 4 [_CameraDepthTexture] 2D 4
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
uniform mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPacked;
uniform sampler2D _MainTex;
uniform sampler2D _VelTex;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform sampler2D _CameraDepthTexture;
in vec2 xlv_uv;
out vec4 _fragColor;
// Velocities are in pixels of the velocity buffer over _MaxVelocity,
// stored signed in red and green.
vec2 Velocity(sampler2D tex, vec2 uv) { return texture(tex, uv).rg * _MaxVelocity; }
// Blurs along a velocity of pixels, taps weighted by how far their own
// motion reaches; the centre always counts.
vec4 Along(vec2 uv, vec2 v, float jitter, bool disc) {
    vec2 size = vec2(textureSize(_MainTex, 0));
    vec2 velSize = vec2(textureSize(_VelTex, 0));
    vec2 step = v / velSize;
    vec4 sum = texture(_MainTex, uv);
    float weight = 1.0;
    if (length(v) < _MinVelocity)
        return sum;
    float d0 = texture(_CameraDepthTexture, uv).x;
    for (int i = 0; i < 10; ++i) {
        float t = (float(i) + jitter) / 10.0 - 0.5;
        if (disc && (i & 1) == 1)
            t = -t;
        vec2 at = uv + step * t;
        float di = texture(_CameraDepthTexture, at).x;
        float reach = length(Velocity(_VelTex, at));
        float w = clamp(1.0 - (di - d0) / _SoftZDistance, 0.0, 1.0) * 0.5 + clamp(reach / max(length(v), 0.001), 0.0, 1.0) * 0.5;
        sum += texture(_MainTex, at) * w;
        weight += w;
    }
    return sum / weight;
}
void main() {
    _fragColor = Along(xlv_uv, Velocity(_VelTex, xlv_uv), 0.0, false);
}
#endif
"
            }
        }
    }
    // Pass 6: the camera's blur: turn across and up the screen, travel out from the centre
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_ToPrevViewProjCombined]
                Float 8 [_MaxVelocity]
                Float 9 [_MaxRadiusOrKInPaper]
                Float 10 [_MinVelocity]
                Float 11 [_VelocityScale]
                Float 12 [_Jitter]
                Float 13 [_DisplayVelocityScale]
                Float 14 [_SoftZDistance]
                Vector 15 [_BlurDirectionPacked]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_VelTex] 2D 1
                SetTexture 2 [_NeighbourMaxTex] 2D 2
                SetTexture 3 [_NoiseTex] 2D 3
                SetTexture 4 [_CameraDepthTexture] 2D 4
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
uniform mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPacked;
uniform sampler2D _MainTex;
uniform sampler2D _VelTex;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform sampler2D _CameraDepthTexture;
in vec2 xlv_uv;
out vec4 _fragColor;
// Velocities are in pixels of the velocity buffer over _MaxVelocity,
// stored signed in red and green.
vec2 Velocity(sampler2D tex, vec2 uv) { return texture(tex, uv).rg * _MaxVelocity; }
// Blurs along a velocity of pixels, taps weighted by how far their own
// motion reaches; the centre always counts.
vec4 Along(vec2 uv, vec2 v, float jitter, bool disc) {
    vec2 size = vec2(textureSize(_MainTex, 0));
    vec2 velSize = vec2(textureSize(_VelTex, 0));
    vec2 step = v / velSize;
    vec4 sum = texture(_MainTex, uv);
    float weight = 1.0;
    if (length(v) < _MinVelocity)
        return sum;
    float d0 = texture(_CameraDepthTexture, uv).x;
    for (int i = 0; i < 10; ++i) {
        float t = (float(i) + jitter) / 10.0 - 0.5;
        if (disc && (i & 1) == 1)
            t = -t;
        vec2 at = uv + step * t;
        float di = texture(_CameraDepthTexture, at).x;
        float reach = length(Velocity(_VelTex, at));
        float w = clamp(1.0 - (di - d0) / _SoftZDistance, 0.0, 1.0) * 0.5 + clamp(reach / max(length(v), 0.001), 0.0, 1.0) * 0.5;
        sum += texture(_MainTex, at) * w;
        weight += w;
    }
    return sum / weight;
}
void main() {
    vec2 size = vec2(textureSize(_MainTex, 0));
    vec2 v = vec2(_BlurDirectionPacked.y + _BlurDirectionPacked.z, _BlurDirectionPacked.x) + (xlv_uv - 0.5) * _BlurDirectionPacked.w;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 10; ++i)
        sum += texture(_MainTex, xlv_uv + v / size * (float(i) / 9.0 - 0.5));
    _fragColor = sum / 10.0;
}
#endif
"
            }
        }
    }
    // Pass 7: the reconstruction with its taps on both sides by turns
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Matrix 4 [_ToPrevViewProjCombined]
                Float 8 [_MaxVelocity]
                Float 9 [_MaxRadiusOrKInPaper]
                Float 10 [_MinVelocity]
                Float 11 [_VelocityScale]
                Float 12 [_Jitter]
                Float 13 [_DisplayVelocityScale]
                Float 14 [_SoftZDistance]
                Vector 15 [_BlurDirectionPacked]
                SetTexture 0 [_MainTex] 2D 0
                SetTexture 1 [_VelTex] 2D 1
                SetTexture 2 [_NeighbourMaxTex] 2D 2
                SetTexture 3 [_NoiseTex] 2D 3
                SetTexture 4 [_CameraDepthTexture] 2D 4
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
uniform mat4 _ToPrevViewProjCombined;
uniform float _MaxVelocity;
uniform float _MaxRadiusOrKInPaper;
uniform float _MinVelocity;
uniform float _VelocityScale;
uniform float _Jitter;
uniform float _DisplayVelocityScale;
uniform float _SoftZDistance;
uniform vec4 _BlurDirectionPacked;
uniform sampler2D _MainTex;
uniform sampler2D _VelTex;
uniform sampler2D _NeighbourMaxTex;
uniform sampler2D _NoiseTex;
uniform sampler2D _CameraDepthTexture;
in vec2 xlv_uv;
out vec4 _fragColor;
// Velocities are in pixels of the velocity buffer over _MaxVelocity,
// stored signed in red and green.
vec2 Velocity(sampler2D tex, vec2 uv) { return texture(tex, uv).rg * _MaxVelocity; }
// Blurs along a velocity of pixels, taps weighted by how far their own
// motion reaches; the centre always counts.
vec4 Along(vec2 uv, vec2 v, float jitter, bool disc) {
    vec2 size = vec2(textureSize(_MainTex, 0));
    vec2 velSize = vec2(textureSize(_VelTex, 0));
    vec2 step = v / velSize;
    vec4 sum = texture(_MainTex, uv);
    float weight = 1.0;
    if (length(v) < _MinVelocity)
        return sum;
    float d0 = texture(_CameraDepthTexture, uv).x;
    for (int i = 0; i < 10; ++i) {
        float t = (float(i) + jitter) / 10.0 - 0.5;
        if (disc && (i & 1) == 1)
            t = -t;
        vec2 at = uv + step * t;
        float di = texture(_CameraDepthTexture, at).x;
        float reach = length(Velocity(_VelTex, at));
        float w = clamp(1.0 - (di - d0) / _SoftZDistance, 0.0, 1.0) * 0.5 + clamp(reach / max(length(v), 0.001), 0.0, 1.0) * 0.5;
        sum += texture(_MainTex, at) * w;
        weight += w;
    }
    return sum / weight;
}
void main() {
    float jitter = (texture(_NoiseTex, xlv_uv * 11.0).r - 0.5) * _Jitter * 10.0;
    _fragColor = Along(xlv_uv, Velocity(_NeighbourMaxTex, xlv_uv), jitter, true);
}
#endif
"
            }
        }
    }
}
Fallback Off
}
