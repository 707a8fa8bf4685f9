#pragma once

#include <cstdint>

#include "Runtime/Device/Textures/Texture.h"

// A tiled texture whose pixels live only on the device. Here it carries its
// description (size, mips, format, colour space, sampler settings) and the
// lifetime of its device texture; it has no pixel operations.
class SparseTexture : public Texture
{
    VELKO_DECLARE_OBJECT_CLASS(SparseTexture, Texture)
    VELKO_DECLARE_OBJECT_SERIALIZE(SparseTexture)

public:
    SparseTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SparseTexture() override;

    void CleanupBeforeDestroy() override;

    int GetDimension() const override { return kTexDim2D; }
    bool CopyIntoImage(ImageReference&, int) const override { return false; }
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipCount > 1; }
    int CountMipmaps() const override { return m_MipCount; }
    void UnloadFromDevice(bool force) override;
    void ReloadToDevice() override {}

    int GetTextureFormat() const { return m_Format; }
    int GetTileWidth() const { return m_TileWidth; }
    int GetTileHeight() const { return m_TileHeight; }
    bool IsCreated() const { return m_Created; }

private:
    void DeleteDeviceTexture();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_MipCount = 1;
    int32_t m_TileWidth = 1;
    int32_t m_TileHeight = 1;
    int32_t m_Format = 5;
    // A device texture exists for the id.
    bool m_Created = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(SparseTexture)
