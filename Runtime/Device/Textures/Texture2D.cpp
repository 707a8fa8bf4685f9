/*
 * Keeps the pixels of a 2D texture in a reference-counted block and puts them on the device under
 * up to two ids, the second for a padded copy when the device needs another size than the data
 * has. CreateStorage sets up the block and sizes; Apply, loading or a reload then leads to
 * UploadToDevice, which prepares the copies, sends them and drops the pixels of a texture that is
 * not readable. A loading thread only queues its texture, and ProcessUploadQueue uploads it later.
 * The queue is shared by all textures under one mutex.
 */
#include "Runtime/Device/Textures/Texture2D.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Core/Allocator/MemoryManager.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Threads/Mutex.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Images/Bitmap.h"
#include "Runtime/Objects/Images/TextureDecompression.h"
#include "Runtime/Device/Textures/Texture2DTransfer.h"

namespace
{
Mutex& UploadQueueMutex()
{
    static Mutex mutex;
    return mutex;
}
// Access needs UploadQueueMutex. Entries do not own their textures, and a null entry is an upload
// that was dropped.
std::vector<Texture2D*>& UploadQueue()
{
    static std::vector<Texture2D*> queue;
    return queue;
}

// A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64. Zero
// passes too, so an empty texture counts as a power of two.
bool IsPowerOfTwoOrZero(int v)
{
    return v >= 0 && (v & (v - 1)) == 0;
}

// Rounds up: 100 gives 128, 128 stays, and 0 or less gives 1.
int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

} // namespace

// Whether one image of this size fits 32-bit byte counts (the size
// functions compute in 32 bits and would wrap).
bool ImageSizeFitsIn32Bits(int width, int height, int format, bool mipMap)
{
    // The factor 2 is a generous bound for a mip chain, and the minimum of 1 keeps formats that
    // report 0 bytes per pixel from passing as empty. A 16384x16384 image at 4 bytes per pixel
    // with mips gives 2^31 and fits; at 16 bytes without mips it gives 2^32 and does not.
    const uint64_t bound =
        uint64_t(uint32_t(width)) * uint32_t(height) * std::max(GetBytesFromTextureFormat(uint32_t(format)), 1u) * (mipMap ? 2 : 1);
    return bound < 0xFFFFFFFFull;
}

bool IsConsistentTextureStorage(int width, int height, int format, bool mipMap, uint32_t completeImageSize, int imageCount,
                                uint32_t dataCount)
{
    // An entirely empty texture is consistent whatever its format and image count.
    if (width == 0 && height == 0 && completeImageSize == 0 && dataCount == 0)
        return true;
    if (width < 0 || width > 16384 || height < 0 || height > 16384 || imageCount < 1 || !IsValidTextureFormat(uint32_t(format)))
        return false;
    // Must come before the expected size is computed, since that calculation could wrap and match
    // a wrong value.
    if (!ImageSizeFitsIn32Bits(width, height, format, mipMap))
        return false;
    const uint32_t expected =
        mipMap ? CalculateImageSizeWithMips(width, height, uint32_t(format)) : CalculateImageSize(width, height, uint32_t(format));
    if (completeImageSize != expected)
        return false;
    const uint64_t total = uint64_t(completeImageSize) * uint64_t(imageCount);
    return total <= 0xFFFFFFFFull && total == dataCount;
}

// Reverses the byte order inside each 16-bit pixel or 32-bit float; other formats are left as they
// are. Bytes 1 2 3 4 of a float become 4 3 2 1, and a second call restores them. An incomplete
// unit at the end is not touched.
void SwapTexturePixelBytes(uint8_t* data, uint32_t count, int format)
{
    if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
        for (uint32_t i = 0; i + 1 < count; i += 2)
            std::swap(data[i], data[i + 1]);
    else if (format == kTexFormatARGBFloat)
        for (uint32_t i = 0; i + 3 < count; i += 4)
        {
            std::swap(data[i], data[i + 3]);
            std::swap(data[i + 1], data[i + 2]);
        }
}

Texture2D::Texture2D(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    m_PaddedTexID = IsGfxDevice() ? GetGfxDevice().CreateTextureID() : 0;
}

// After CleanupBeforeDestroy the ids are 0 and the uploaded flags false, so this deletes nothing
// on the device a second time.
Texture2D::~Texture2D()
{
    ReleaseStorage();
    DestroyDeviceTextures();
}

MemLabelIdentifier Texture2D::GetStorageLabel() const
{
    return GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
}

// Gives up only this texture's reference; the block lives on while another holder has one.
void Texture2D::ReleaseStorage()
{
    if (m_Data != nullptr)
        SharedObjectRelease(m_Data, m_Data->GetLabel());
    m_Data = nullptr;
}

void Texture2D::CleanupBeforeDestroy()
{
    // The device textures go first, while both ids are still valid. The queued upload is dropped
    // so that ProcessUploadQueue does not reach a destroyed object, and the base class then frees
    // the main id.
    DestroyDeviceTextures();
    TextureIdRegistry::Unregister(m_PaddedTexID);
    if (IsGfxDevice())
        GetGfxDevice().FreeTextureID(m_PaddedTexID);
    m_PaddedTexID = 0;
    DropQueuedUpload();
    Super::CleanupBeforeDestroy();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// Rounds up to the format's block multiple, then to a power of two where the device requires it.
// With a multiple of 4, a size of 50 becomes 52, and 64 on a device without support for other
// sizes.
int Texture2D::ComputeGLSize(int size, bool hasMipMap, int format)
{
    const int m = GetTextureSizeMultiple(uint32_t(format));
    int s = (size + m - 1) / m * m;
    // Some devices accept other sizes for uncompressed textures only, so compressed ones are
    // rounded here even if the general check below would let them pass.
    if (IsCompressedTextureFormat(uint32_t(format)) && gGraphicsCaps.npotTextureSupport < 2 && gGraphicsCaps.gles.compressedNPOTRestricted)
        s = NextPowerOfTwo(s);
    return DeviceSupportsNPOT(hasMipMap) ? s : NextPowerOfTwo(s);
}

void Texture2D::UpdatePowerOfTwo()
{
    m_PowerOfTwo = IsPowerOfTwoOrZero(m_Width) && IsPowerOfTwoOrZero(m_Height);
    // At support level 1 such sizes work only without mips and with clamping, so the stored wrap
    // mode is overwritten. This reads HasMipMap, which must be up to date by then.
    if (!m_PowerOfTwo && gGraphicsCaps.npotTextureSupport == 1 && !HasMipMap())
        m_TextureSettings.m_WrapMode = 1;
}

bool Texture2D::AllowsNonPowerOfTwo() const
{
    if (gGraphicsCaps.npotTextureSupport == 0)
        return false;
    // The format is known only while the pixels are held; after their release the general answer
    // below applies.
    if (gGraphicsCaps.npotTextureSupport == 1 && gGraphicsCaps.gles.compressedNPOTRestricted && m_Data != nullptr &&
        IsCompressedTextureFormat(uint32_t(m_Data->GetFormat())))
        return false;
    return DeviceSupportsNPOT(HasMipMap());
}

// Counts from the device size rather than the source size, so the result changes with m_GLWidth
// and m_GLHeight.
int Texture2D::CountMipmaps() const
{
    return HasMipMap() ? CalculateMipMapCount3D(m_GLWidth, m_GLHeight, 1) : 1;
}

// All checks come before the first change, so a refused call leaves the old pixels and device
// textures in place.
bool Texture2D::CreateStorage(int width, int height, int format, uint32_t flags, int imageCount, intptr_t platformTexture)
{
    // The unsigned cast turns a negative width into a huge one, so one comparison covers both
    // ends.
    if (uint32_t(width) > 16384 || height < 0 || height > 16384)
    {
        ErrorStringObject("Texture has out of range width / height", GetInstanceID());
        return false;
    }
    if (!IsValidTextureFormat(uint32_t(format)))
    {
        ErrorStringObject("TextureFormat is invalid!", GetInstanceID());
        return false;
    }
    if (!ImageSizeFitsIn32Bits(width, height, format, (flags & kTexCreateMipMap) != 0))
        return false;
    const uint32_t imageSize = (flags & kTexCreateMipMap) ? CalculateImageSizeWithMips(width, height, uint32_t(format))
                                                          : CalculateImageSize(width, height, uint32_t(format));
    // Computed in 64 bits, because several images that fit singly can exceed 32 bits together. The
    // format's padding has to fit as well.
    const uint64_t total = uint64_t(imageSize) * uint32_t(std::max(imageCount, 0));
    if (imageCount < 0 || total > 0xFFFFFFFFull || total + GetTextureDataPadding(uint32_t(format)) > 0xFFFFFFFFull)
        return false;
    ReleaseStorage();
    if (!(flags & kTexCreateKeepDeviceTextures))
        DestroyDeviceTextures();
    // Registered after the old device texture is gone: deleting that would
    // otherwise delete the platform's texture now shown under the same id.
    if (platformTexture != 0 && IsGfxDevice())
    {
        GetGfxDevice().RegisterNativeTexture(m_TexID, platformTexture);
        // The pixels live in the platform's texture, so no block is allocated and m_Data stays
        // null.
        flags |= kTexCreateNoStorage;
    }
    if (!(flags & kTexCreateNoStorage))
        m_Data = VELKO_NEW(SharedTextureData, GetStorageLabel())(GetStorageLabel(), width, height, format, imageSize, imageCount,
                                                                 (flags & kTexCreateMipMap) != 0, !(flags & kTexCreateNoInit));
    m_TextureDimension = kTexDim2D;
    m_CreationFlags = flags;
    m_Width = width;
    m_Height = height;
    m_MipMap = (flags & kTexCreateMipMap) != 0;
    // The device size depends on the mip flag, so m_MipMap is set first. Texel sizes follow the
    // device size, with 1 for an empty texture to avoid dividing by zero.
    m_GLWidth = ComputeGLSize(width, m_MipMap, format);
    m_GLHeight = ComputeGLSize(height, m_MipMap, format);
    m_TexelSizeX = m_GLWidth > 0 ? 1.0f / float(m_GLWidth) : 1.0f;
    m_TexelSizeY = m_GLHeight > 0 ? 1.0f / float(m_GLHeight) : 1.0f;
    UpdatePowerOfTwo();
    return true;
}

// Copy on write: call this before changing pixels, or other holders of the block would see the
// change. A sole owner keeps its block and pays for no copy.
void Texture2D::UnshareTextureData()
{
    if (m_Data == nullptr || m_Data->GetRefCount() == 1)
        return;
    SharedTextureData* copy = m_Data->Clone();
    SharedObjectRelease(m_Data, m_Data->GetLabel());
    m_Data = copy;
}

// Compressed formats are refused. The block is unshared first, so the reference handed out points
// into memory that this texture alone holds.
bool Texture2D::GetWriteImageReference(ImageReference& out, int imageIndex, int mipLevel)
{
    if (m_Data == nullptr || IsCompressedTextureFormat(uint32_t(m_Data->GetFormat())))
        return false;
    UnshareTextureData();
    return m_Data->GetImageReference(out, imageIndex, mipLevel);
}

void Texture2D::RebuildMipLevels()
{
    if (!HasMipMap() || m_Data == nullptr)
        return;
    if (IsCompressedTextureFormat(uint32_t(m_Data->GetFormat())))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    UnshareTextureData();
    // Each image rebuilds its chain in place from its own level 0, so only that level needs to be
    // current.
    for (int image = 0; image < m_Data->GetImageCount(); ++image)
        CreateMipMap(m_Data->GetLevelData(image, 0), m_Data->GetWidth(), m_Data->GetHeight(), 1, m_Data->GetFormat());
}

void Texture2D::RebuildMipsAndUpload()
{
    RebuildMipLevels();
    UploadToDevice(false);
}

// Entries are set to null rather than erased, and the loop runs on after a match because a texture
// can be queued more than once.
void Texture2D::DropQueuedUpload()
{
    MutexAutoLock lock(UploadQueueMutex());
    for (Texture2D*& entry : UploadQueue())
        if (entry == this)
            entry = nullptr;
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    // An upload asked for now supersedes one queued when the texture was
    // loaded: that one would later put the old data back over whatever was
    // drawn into the texture on the device since (a dynamic font's glyphs).
    DropQueuedUpload();
    // Set before the upload, since UploadToDevice reads m_IsReadable and frees the pixels at its
    // end. m_PixelsReleased then keeps an unforced unload from discarding the device copy.
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_PixelsReleased = true;
    }
    // Without pixels the format only serves to choose a branch.
    const int format = m_Data != nullptr ? m_Data->GetFormat() : kTexFormatARGB32;
    if (IsCompressedTextureFormat(uint32_t(format)) || !updateMipmaps)
        UploadKeepingMips();
    else
        RebuildMipsAndUpload();
}

bool Texture2D::CopyIntoImage(ImageReference& destination, int imageIndex) const
{
    if (m_Data == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", GetInstanceID());
        return false;
    }
    if (!destination.IsValid() || imageIndex < 0 || imageIndex >= m_Data->GetImageCount())
        return false;
    return m_Data->ExtractImage(destination, true, imageIndex);
}

// Allocates a block at the device size for `format`, with as many images as the source. The levels
// are filled in by PrepareUploadData, and UploadToDevice releases the block.
SharedTextureData* Texture2D::CreateUploadCopy(int format) const
{
    const int w = ComputeGLSize(m_Data->GetWidth(), HasMipMap(), format), h = ComputeGLSize(m_Data->GetHeight(), HasMipMap(), format);
    const uint32_t size = HasMipMap() ? CalculateImageSizeWithMips(w, h, uint32_t(format)) : CalculateImageSize(w, h, uint32_t(format));
    return VELKO_NEW(SharedTextureData, kMemTexture)(kMemTexture, w, h, format, size, m_Data->GetImageCount(), HasMipMap(), true);
}

// Each output carries one reference that the caller must release, even when both point to the same
// block. m_Data must not be null.
void Texture2D::PrepareUploadData(SharedTextureData*& upload, SharedTextureData*& padded)
{
    if (m_TextureDimension == 1)
        m_TextureDimension = kTexDim2D;
    const int format = m_Data->GetFormat();
    const int m = GetTextureSizeMultiple(uint32_t(format));
    if (m_Width % m == 0 && m_Height % m == 0 && (m_PowerOfTwo || AllowsNonPowerOfTwo()))
    {
        // The data already fits the device, so both outputs are the texture's own block. Two
        // references are added because the caller releases twice.
        m_Data->AddRef();
        m_Data->AddRef();
        upload = padded = m_Data;
        m_TexelSizeX = m_Width > 0 ? 1.0f / float(m_Width) : 1.0f;
        m_TexelSizeY = m_Height > 0 ? 1.0f / float(m_Height) : 1.0f;
        return;
    }
    const bool alwaysPadded = m_UsageMode == TextureUsageModeAlwaysPadded;
    // A compressed source gets its main copy in RGBA32, while the padded copy keeps the source
    // format.
    upload = alwaysPadded ? nullptr : CreateUploadCopy(IsCompressedTextureFormat(uint32_t(format)) ? kTexFormatRGBA32 : format);
    padded = CreateUploadCopy(format);
    for (int image = 0; image < m_Data->GetImageCount(); ++image)
        for (int level = 0; level < CountMipmaps(); ++level)
        {
            if (!alwaysPadded)
                SharedTextureData::CopyLevelInto(*m_Data, *upload, image, level, false, true);
            SharedTextureData::CopyLevelInto(*m_Data, *padded, image, level, true, false);
        }
    if (alwaysPadded)
    {
        // The padded copy becomes the main upload and its reference moves along. The second output
        // takes a new reference to the source, so the caller's two releases still balance.
        upload = padded;
        m_Data->AddRef();
        padded = m_Data;
    }
}

// Uploads under the main id, and under the padded id too if the sizes differ. `full` asks for a
// complete upload; the first upload under each id is complete anyway.
void Texture2D::UploadToDevice(bool full)
{
    if (m_Data == nullptr)
    {
        ErrorStringObject("No texture data available to upload", GetInstanceID());
        return;
    }
    if (m_Data->GetWidth() == 0 || m_Data->GetHeight() == 0 || !IsGfxDevice())
        return;
    SharedTextureData* upload = nullptr;
    SharedTextureData* padded = nullptr;
    PrepareUploadData(upload, padded);
    if (m_UsageMode == TextureUsageModeAlwaysPadded)
    {
        // The copy really sent decides the device size here, and this must precede CountMipmaps,
        // which counts from that size.
        m_GLWidth = upload->GetWidth();
        m_GLHeight = upload->GetHeight();
        m_TexelSizeX = 1.0f / float(m_GLWidth);
        m_TexelSizeY = 1.0f / float(m_GLHeight);
    }
    const int mips = CountMipmaps();
    const int skip = GetMasterTextureLimit();
    uint32_t flags = kTexUploadAlways | ((full || !m_Uploaded) ? kTexUploadFull : 0) |
                     ((m_CreationFlags & kTexCreateUploadFlag4) ? kTexUploadFlag4 : 0) | (m_IsReadable ? kTexUploadReadable : 0);
    const int colorSpace = GetUploadColorSpace();
    UploadMipChainWithLimit(m_TexID, upload->GetData(), upload->GetCompleteImageSize(), upload->GetWidth(), upload->GetHeight(), mips,
                            upload->GetFormat(), flags, m_UsageMode, colorSpace, skip);
    TextureIdRegistry::Register(m_TexID, this);
    m_TextureSettings.Apply(m_TexID, GetDimension(), upload->HasMipMap(), colorSpace);
    m_Uploaded = true;
    // Drops only the reference from PrepareUploadData; if the block is the texture's own, m_Data
    // still holds it for the steps below.
    SharedObjectRelease(upload, upload->GetLabel());

    // One device texture is enough when the data already has the device size or only the padded
    // form is wanted. An uncompressed 100x60 texture on a device needing powers of two has a
    // device size of 128x64, so it goes on to the second upload.
    if ((m_Data->GetWidth() == m_GLWidth && m_Data->GetHeight() == m_GLHeight) || m_UsageMode == TextureUsageModeAlwaysPadded)
        SharedObjectRelease(padded, padded->GetLabel());
    else
    {
        // The padded id has its own uploaded flag, because its first upload can come later than
        // that of the main id.
        const uint32_t paddedFlags = kTexUploadAlways | ((full || !m_PaddedUploaded) ? kTexUploadFull : 0) |
                                     ((m_CreationFlags & kTexCreateUploadFlag4) ? kTexUploadFlag4 : 0);
        m_PaddedUploaded = true;
        UploadMipChainWithLimit(GetPaddedTextureID(), padded->GetData(), padded->GetCompleteImageSize(), padded->GetWidth(),
                                padded->GetHeight(), mips, padded->GetFormat(), paddedFlags, m_UsageMode, colorSpace, skip);
        TextureIdRegistry::Register(m_PaddedTexID, this);
        m_TextureSettings.Apply(m_PaddedTexID, GetDimension(), padded->HasMipMap(), colorSpace);
        SharedObjectRelease(padded, padded->GetLabel());
    }
    GetGfxDevice().SetTextureName(m_TexID, GetName());
    // Has to be last, as the steps above still read m_Data. A later ReloadToDevice must then read
    // the pixels from the file.
    if (!m_IsReadable)
        ReleaseStorage();
}

// Keeps the padded texture's sampler in step with the main one, but only once it has been
// uploaded.
void Texture2D::ApplySettings()
{
    const int colorSpace = GetUploadColorSpace();
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), colorSpace);
    if (m_PaddedUploaded)
        m_TextureSettings.Apply(m_PaddedTexID, GetDimension(), HasMipMap(), colorSpace);
    NotifyMipBiasChanged();
}

// The byte counts are dropped even when there is no device. The ids stay reserved, so a later
// upload uses the same ones.
void Texture2D::DestroyDeviceTextures()
{
    TextureDeviceMemory::Forget(m_TexID);
    TextureDeviceMemory::Forget(m_PaddedTexID);
    if (!IsGfxDevice())
    {
        m_Uploaded = m_PaddedUploaded = false;
        return;
    }
    if (m_Uploaded)
        GetGfxDevice().DeleteTexture(m_TexID);
    if (m_PaddedUploaded)
        GetGfxDevice().DeleteTexture(m_PaddedTexID);
    m_Uploaded = m_PaddedUploaded = false;
}

void Texture2D::UnloadFromDevice(bool force)
{
    // Once the pixels were released, the device copy is kept unless the caller forces the unload.
    if (!m_PixelsReleased || force)
        DestroyDeviceTextures();
}

void Texture2D::ReloadToDevice()
{
    if (m_PixelsReleased)
        return;
    if (m_Data != nullptr)
    {
        UploadToDevice(true);
        return;
    }
    // A readable texture keeps its pixels after an upload, so having none means there was nothing
    // to upload.
    if (m_IsReadable)
        return;
    // The pixels were dropped after the upload: the file has them, and its
    // read uploads them again. The sampler settings made since the load stay.
    PathNamePersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return;
    // Copied by value because the read overwrites the member; the final ApplySettings puts the
    // kept values back on the device.
    const GLTextureSettings settings = m_TextureSettings;
    manager->ReloadFromDisk(*this);
    m_TextureSettings = settings;
    ApplySettings();
}

void Texture2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Testing for missing pixels here avoids the error that UploadToDevice would report for them.
    if ((mode & 0x20) || m_Data == nullptr || ((mode & 0x02) && m_Uploaded))
        return;
    UploadToDevice(false);
}

void Texture2D::AwakeAfterLoadThreaded()
{
    {
        MutexAutoLock lock(UploadQueueMutex());
        UploadQueue().push_back(this);
    }
    // The inner scope has already released the mutex, so the queue can be taken during this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Texture2D::ProcessUploadQueue()
{
    Mutex& mutex = UploadQueueMutex();
    mutex.Lock();
    std::vector<Texture2D*> batch;
    // Swapping empties the shared queue in one step, and textures queued from now on wait for the
    // next call.
    batch.swap(UploadQueue());
    uint64_t bytes = 0;
    for (Texture2D* t : batch)
        if (t != nullptr && t->m_Data != nullptr)
            bytes += t->m_Data->GetCompleteImageSize();
    // A large batch holds the loading thread back while it uploads.
    bool locked = true;
    // Up to 524288 bytes the lock is released before uploading. A 256x256 texture at 4 bytes per
    // pixel without mips takes 262144 and stays below; a 512x512 one takes 1048576 and keeps the
    // lock, so AwakeAfterLoadThreaded waits.
    if (bytes <= 0x80000)
    {
        mutex.Unlock();
        locked = false;
    }
    // The pixels are tested again because a texture queued twice may have freed them in its first
    // upload.
    for (Texture2D* t : batch)
        if (t != nullptr && t->m_Data != nullptr)
            t->UploadToDevice(false);
    if (locked)
        mutex.Unlock();
}

// Counts dropped entries as well, since those stay in the queue as nulls until it is processed.
size_t Texture2D::GetUploadQueueLength()
{
    MutexAutoLock lock(UploadQueueMutex());
    return UploadQueue().size();
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Texture2D)
VELKO_IMPLEMENT_CLASS(Texture2D)
