/*
 * Gives canvas tests a shader source and a builder for scenes of canvases and one-quad images.
 * MakeCanvas and MakeImage both go through Make, which creates the object and either parents it or
 * records it as a root. Clear destroys the recorded roots with everything below them, so callers
 * get references that stay valid until then. Materials and textures are passed in by ID and remain
 * the caller's to destroy.
 */
#pragma once

#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/RectTransform.h"
#include "Runtime/Interface/Canvas/Canvas.h"
#include "Runtime/Interface/Canvas/CanvasRenderer.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"

// A canvas image's shader: texture times vertex colour, blended, with the
// stencil and colour-mask properties that mask renderers copy and change.
inline const char kCanvasTestImageShader[] = R"(Shader "Test/CanvasImage" {
Properties {
    _MainTex ("Texture", 2D) = "white" {}
    _Stencil ("Stencil ID", Float) = 0
    _StencilComp ("Stencil Comparison", Float) = 8
    _StencilOp ("Stencil Operation", Float) = 0
    _StencilReadMask ("Stencil Read Mask", Float) = 255
    _StencilWriteMask ("Stencil Write Mask", Float) = 255
    _ColorMask ("Color Mask", Float) = 15
}
SubShader {
    Tags { "Queue" = "Transparent" }
    Pass {
        Cull Off ZWrite Off ZTest Always
        Blend SrcAlpha OneMinusSrcAlpha
        ColorMask [_ColorMask]
        Stencil { Ref [_Stencil] Comp [_StencilComp] Pass [_StencilOp] ReadMask [_StencilReadMask] WriteMask [_StencilWriteMask] }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "color" Color
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                SetTexture 0 [_MainTex] 2D 0
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_uv;
out vec4 xlv_color;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_uv = _glesMultiTexCoord0.xy; xlv_color = _glesColor; }
#endif
#ifdef FRAGMENT
precision highp float;
in vec2 xlv_uv;
in vec4 xlv_color;
uniform sampler2D _MainTex;
out vec4 _fragColor;
void main() { _fragColor = texture(_MainTex, xlv_uv) * xlv_color; }
#endif
"
            }
        }
    }
}
})";

// Canvas scenes built in code: game objects with rect transforms, kept for
// the tear-down.
struct CanvasScene
{
    // Holds the objects made without a parent; children are left out because they go with their
    // root's hierarchy, and listing them would destroy them twice.
    std::vector<GameObject*> roots;

    // A fixture may call Clear earlier, while its device and assets still exist; this call then
    // finds an empty list and does nothing.
    ~CanvasScene() { Clear(); }

    void Clear()
    {
        // The last root made goes first, in case a later one refers to an earlier one.
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            DestroyGameObjectHierarchy(**it);
        // Without this, a second Clear would follow pointers to objects already destroyed.
        roots.clear();
    }

    GameObject& Make(const char* name, GameObject* parent, const char* component = nullptr, const char* second = nullptr)
    {
        // Every object gets a RectTransform, then up to two more components by name. The closing
        // nullptr ends the list when both are given; leave component null only if second is null
        // too.
        GameObject* gameObject = CreateGameObjectWithComponents(name, "RectTransform", component, second, nullptr);
        // A parented object is not recorded, so it lives as long as its parent's hierarchy.
        if (parent != nullptr)
            gameObject->QueryComponent<Transform>()->SetParent(parent->QueryComponent<Transform>(), 0);
        else
            roots.push_back(gameObject);
        return *gameObject;
    }

    UI::Canvas& MakeCanvas(const char* name, GameObject* parent, int mode = UI::kCanvasScreenSpaceOverlay)
    {
        GameObject& gameObject = Make(name, parent, "Canvas");
        // Dereferenced without a check, as Make was asked for this very component one line
        // earlier.
        UI::Canvas& canvas = *gameObject.QueryComponent<UI::Canvas>();
        canvas.SetRenderMode(mode);
        return canvas;
    }

    // A renderer with one quad (x, y, width, height) in its own space.
    UI::CanvasRenderer& MakeImage(const char* name, GameObject& parent, const Rectf& rect, int32_t material, int32_t texture = 0,
                                  ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255))
    {
        GameObject& gameObject = Make(name, &parent, "CanvasRenderer");
        UI::CanvasRenderer& renderer = *gameObject.QueryComponent<UI::CanvasRenderer>();
        // The rectangle goes into the vertices and not into the transform, so a child image's
        // rectangle is not offset by its parent's.
        SetQuad(renderer, rect, color);
        renderer.SetMaterial(material);
        renderer.SetTexture(texture);
        return renderer;
    }

    static void SetQuad(UI::CanvasRenderer& renderer, const Rectf& rect, ColorRGBA32 color)
    {
        UI::UIVertex quad[4];
        const Vector2f corners[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
        for (int i = 0; i < 4; ++i)
        {
            // Rectf(-44, -28, 40, 40) gives (-44, -28), (-44, 12), (-4, 12) and (-4, -28). The
            // same corners serve as texture coordinates, so the texture covers the quad exactly
            // once.
            quad[i].position = Vector3f(rect.x + corners[i].x * rect.width, rect.y + corners[i].y * rect.height, 0);
            quad[i].uv0 = corners[i];
            quad[i].color = color;
        }
        // The array is local to this function, so the pointer is good only for the length of this
        // call.
        renderer.SetVertices(quad, 4);
    }
};
