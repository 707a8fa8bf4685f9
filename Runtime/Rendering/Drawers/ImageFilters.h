#pragma once

#include <vector>

#include "Core/Math/Vector2.h"

class Behaviour;
class RenderTexture;
class Texture;
namespace Velko
{
class Material;
}

// One filter stage: the component draws `source` into `destination` (null:
// the back buffer).
using ImageFilterFunction = void (*)(Behaviour& component, RenderTexture* source, RenderTexture* destination);

struct ImageEffectEntry
{
    Behaviour* component = nullptr;
    ImageFilterFunction function = nullptr;
    bool transformsToLDR = false;
    bool afterOpaque = false;
};

// A camera's image filters: those that run after opaque geometry and those
// that run at the end, each in component order, with the two camera-sized
// textures the chains ping-pong between.
class ImageEffectLists
{
public:
    ImageEffectLists() = default;
    ImageEffectLists(const ImageEffectLists&) = delete;
    ImageEffectLists& operator=(const ImageEffectLists&) = delete;
    ~ImageEffectLists();

    void Add(const ImageEffectEntry& entry);
    void Remove(Behaviour* component, ImageFilterFunction function);
    // Drops every filter of a component about to go away.
    void RemoveComponent(Behaviour* component);

    void Prepare(bool needsTexture, bool hdr, int antiAliasing);
    void DoRender(RenderTexture* finalTarget, bool needsTexture, bool afterOpaque, bool straightToBackBuffer, bool hdr);
    RenderTexture* GetTargetAfterOpaque(bool needsTexture, bool afterOpaque) const;
    // Returns both textures to the pool.
    void ReleaseTextures();

    const std::vector<ImageEffectEntry>& GetAfterOpaqueFilters() const { return m_AfterOpaque; }
    const std::vector<ImageEffectEntry>& GetAfterEverythingFilters() const { return m_AfterEverything; }
    bool IsEmpty() const { return m_AfterOpaque.empty() && m_AfterEverything.empty(); }
    RenderTexture* GetFirstTexture() const { return m_FirstTexture; }
    RenderTexture* GetSecondTexture() const { return m_SecondTexture; }
    RenderTexture* GetLastTarget() const { return m_LastTarget; }

private:
    std::vector<ImageEffectEntry> m_AfterOpaque;
    std::vector<ImageEffectEntry> m_AfterEverything;
    RenderTexture* m_FirstTexture = nullptr;
    RenderTexture* m_SecondTexture = nullptr;
    RenderTexture* m_LastTarget = nullptr;
};

// Forgets the running chain and the errors already reported, as at start-up
// (the camera module's clean-up).
void ResetImageFilterState();

// True while a filter's OnRenderImage runs.
bool IsInsideImageFilter();
// Whether this device can run image filters at all.
bool CanUseImageFilters();

// Copies through the built-in copy material; a null source copies the
// current camera's part of the active target into the destination.
void Blit(Texture* source, RenderTexture* destination);
// Draws the quad with one pass of the material (-1: every pass in order).
void BlitMaterial(Texture* source, RenderTexture* destination, Velko::Material& material, int pass, bool setRenderTarget, int face = -1);
// One texture coordinate per offset, each shifted by that many source texels.
void BlitMultiTap(Texture* source, RenderTexture* destination, Velko::Material& material, int count, const Vector2f* offsets);
// Made once from "Hidden/BlitCopy"; null when the shader is missing.
Velko::Material* GetBlitCopyMaterial();
// A hidden material of the named built-in shader, made once and kept under
// `materialID` while its shader lives (a destroyed shader would draw as the
// error shader): made again then. Null when the shader is not found.
Velko::Material* KeptHiddenMaterial(int32_t& materialID, const char* shaderName);
