#pragma once

#include <cstdint>

#include "Core/Math/Color.h"
#include "Runtime/Device/Textures/Texture.h"

// A volume texture: width x height x depth pixels of one uncompressed format
// in one private buffer (all levels, largest first; each level its slices,
// each slice its rows), uploaded as a device 3D texture where the device has
// those.
class Texture3D : public Texture
{
    VELKO_DECLARE_OBJECT_CLASS(Texture3D, Texture)
    VELKO_DECLARE_OBJECT_SERIALIZE(Texture3D)

public:
    Texture3D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Texture3D() override;

    void CleanupBeforeDestroy() override;
    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    size_t GetRuntimeMemorySize() const override { return m_DataSize; }

    int GetDimension() const override { return kTexDim3D; }
    bool CopyIntoImage(ImageReference& destination, int imageIndex) const override;
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override;
    void UnloadFromDevice(bool force) override;
    void ReloadToDevice() override;

    bool Create(int width, int height, int depth, int format, bool mipMap);
    bool SetPixels(int colorCount, const ColorRGBAf* colors, int mipLevel);
    void Apply(bool updateMipmaps);
    void UploadToDevice(bool full);
    void RebuildMipLevels();
    void DeleteDeviceTexture();

    int GetDepth() const { return m_Depth; }
    int GetTextureFormat() const { return m_Format; }
    uint32_t GetDataSize() const { return m_DataSize; }
    const uint8_t* GetData() const { return m_Data; }
    uint8_t* GetDataForEdit() { return m_Data; }
    bool IsUploaded() const { return m_Uploaded; }
    // Byte offset of a level in the buffer.
    uint32_t GetLevelOffset(int mipLevel) const;

private:
    void FreeData();
    // Takes a new buffer of `dataSize` (plus one pixel of slack), or false.
    bool AllocateData(uint32_t dataSize, int format);

    int32_t m_Width = 0, m_Height = 0, m_Depth = 0;
    int32_t m_Format = 5;
    uint8_t* m_Data = nullptr;
    uint32_t m_DataSize = 0;
    bool m_Uploaded = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(Texture3D)

// Bytes of a volume's levels (largest first), 0 for an invalid format;
// false when the total does not fit 32 bits.
bool CalculateVolumeDataSize(int width, int height, int depth, int format, bool mipMap, uint32_t& outSize);
