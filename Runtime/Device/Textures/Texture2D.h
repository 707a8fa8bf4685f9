#pragma once

#include <vector>

#include "Runtime/Objects/Images/ImagePixels.h"
#include "Runtime/Device/Textures/SharedTextureData.h"
#include "Runtime/Device/Textures/Texture.h"

enum TextureCreationFlags
{
    kTexCreateMipMap = 0x01,
    kTexCreateUploadFlag4 = 0x08,
    kTexCreateNoInit = 0x10,
    kTexCreateKeepDeviceTextures = 0x20,
    kTexCreateNoStorage = 0x40,
};

enum TextureUploadFlags
{
    kTexUploadAlways = 0x01,
    kTexUploadFull = 0x02,
    kTexUploadFlag4 = 0x04,
    kTexUploadReadable = 0x10,
};

// A 2D texture: pixels in a shared, copy-on-write block in system memory,
// uploaded to the device directly when it can sample them, else through a
// scaled and a padded copy at the device size.
class Texture2D : public Texture
{
    VELKO_DECLARE_OBJECT_CLASS(Texture2D, Texture)
    VELKO_DECLARE_OBJECT_SERIALIZE(Texture2D)

public:
    Texture2D(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Texture2D() override;

    void CleanupBeforeDestroy() override;
    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override;

    int GetDimension() const override { return m_TextureDimension; }
    bool CopyIntoImage(ImageReference& destination, int imageIndex) const override;
    TextureID GetPaddedTextureID() const override { return m_PaddedUploaded ? m_PaddedTexID : m_TexID; }
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    bool AllowsNonPowerOfTwo() const override;
    int GetGLWidth() const override { return m_GLWidth; }
    int GetGLHeight() const override { return m_GLHeight; }
    int CountMipmaps() const override;
    void ApplySettings() override;
    void UnloadFromDevice(bool force) override;
    void ReloadToDevice() override;

    virtual void UploadToDevice(bool full);
    // Takes this texture out of the queue of uploads that loading left.
    void DropQueuedUpload();
    virtual bool CreateStorage(int width, int height, int format, uint32_t flags, int imageCount, intptr_t platformTexture = 0);
    virtual void RebuildMipsAndUpload();
    virtual void UploadKeepingMips() { UploadToDevice(false); }
    virtual void RebuildMipLevels();

    void UnshareTextureData();
    bool GetWriteImageReference(ImageReference& out, int imageIndex, int mipLevel);
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    void DestroyDeviceTextures();

    // Pixel access of the storage; writes reach the device at the next Apply.
    bool CheckReadable() const;
    void SetPixel(int image, int x, int y, const ImageColorF& color);
    bool GetPixels(int x, int y, int width, int height, int mipLevel, ImageColorF* out, int image = 0) const;
    bool GetPixels32Rect(int x, int y, int width, int height, int mipLevel, ImageColor32* out, int image = 0) const;
    bool GetPixels32(int mipLevel, ImageColor32* out, int bufferPixels) const;
    bool SetPixels32(int mipLevel, const ImageColor32* pixels, int count);
    // Copies a rectangle of the current render target into mip 0.
    void ReadPixels(int image, int sourceX, int sourceY, int width, int height, int destX, int destY, bool flip, bool recalculateMipMaps);
    bool Resize(int width, int height, int format, bool hasMipMap);
    bool EncodeToPNG(std::vector<uint8_t>& out);

    SharedTextureData* GetSharedData() const { return m_Data; }
    int GetTextureFormat() const { return m_Data != nullptr ? m_Data->GetFormat() : 0; }
    int GetImageCount() const { return m_Data != nullptr ? m_Data->GetImageCount() : 0; }
    bool IsReadable() const { return m_IsReadable; }
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    // Whether the pixels may be handed back to scripts, per texture and for
    // the whole texture system: cleared for an image from a download whose
    // access policy forbids reading.
    bool GetReadAllowed() const { return m_ReadAllowed; }
    void SetReadAllowed(bool allowed) { m_ReadAllowed = allowed; }
    static bool GetReadAllowedEverywhere() { return s_ReadAllowedEverywhere; }
    static void SetReadAllowedEverywhere(bool allowed) { s_ReadAllowedEverywhere = allowed; }
    bool IsUploaded() const { return m_Uploaded; }
    bool IsPaddedUploaded() const { return m_PaddedUploaded; }
    bool ArePixelsReleased() const { return m_PixelsReleased; }
    // The contents live only on the device (drawn there directly): unloading
    // keeps them unless forced, and reloading leaves them alone.
    void MarkDeviceOnly() { m_PixelsReleased = true; }
    TextureID GetPaddedTextureIDRaw() const { return m_PaddedTexID; }

    static int ComputeGLSize(int size, bool hasMipMap, int format);
    // Uploads the textures queued by the loading thread (main thread).
    static void ProcessUploadQueue();
    static size_t GetUploadQueueLength();

protected:
    void UpdatePowerOfTwo();
    void PrepareUploadData(SharedTextureData*& upload, SharedTextureData*& padded);
    SharedTextureData* CreateUploadCopy(int format) const;
    void ReleaseStorage();
    MemLabelIdentifier GetStorageLabel() const;
    // Reads the fields and pixels; false (with the texture left empty) when
    // the stored sizes disagree with each other.
    template <class TransferFunction> void TransferImage(TransferFunction& transfer);

    SharedTextureData* m_Data = nullptr;
    int32_t m_TextureDimension = 0;
    int32_t m_Width = 0, m_Height = 0;
    int32_t m_GLWidth = 0, m_GLHeight = 0;
    uint32_t m_CreationFlags = 0;
    bool m_PowerOfTwo = true;
    bool m_Uploaded = false;
    bool m_PaddedUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    static inline bool s_ReadAllowedEverywhere = true;
    bool m_PixelsReleased = false;
    TextureID m_PaddedTexID = 0;
};

VELKO_DECLARE_CLASS_CALLBACKS(Texture2D)

// Whether stored texture fields describe storage that matches the byte
// count: sizes in range, a valid format, one image size per format and mip
// flag, and no overflow. All zero describes no storage.
bool IsConsistentTextureStorage(int width, int height, int format, bool mipMap, uint32_t completeImageSize, int imageCount,
                                uint32_t dataCount);
bool ImageSizeFitsIn32Bits(int width, int height, int format, bool mipMap);
// Byte-order fix-up of pixels read from a file of the other byte order.
void SwapTexturePixelBytes(uint8_t* data, uint32_t count, int format);
