#pragma once

#include "Runtime/Device/Textures/Texture.h"

// Stands for the shell's own rendering surface, so that a frame rendered
// below the display's resolution can reach the display through the ordinary
// texture blit. The shell sets its size and texel size and maps its texture
// ID to the surface; nothing of it is uploaded, read back or saved. It has
// no class ID of its own: it answers as a Texture. The OpenGL ES shell copies
// such a frame with one framebuffer blit instead and makes none.
class LowerResBlitTexture : public Texture
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(LowerResBlitTexture, Texture, ClassID::Texture)

public:
    LowerResBlitTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LowerResBlitTexture() override;

    int GetDimension() const override { return kTexDim2D; }
    bool CopyIntoImage(ImageReference&, int) const override { return false; }
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    void ApplySettings() override {}
    void UnloadFromDevice(bool) override {}
    void ReloadToDevice() override {}

    // The surface's size; the texel size is 1 / width and +-1 / height (the
    // sign as the back end has its rows).
    void SetSize(int width, int height, bool flipped);

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

// The manager's texture, made on first use (hidden and never saved).
LowerResBlitTexture& GetLowerResBlitTexture();
