/*
 * Holds what textures share: sampler settings pushed to the device under process-wide anisotropy
 * limits, mip chain uploads that can leave out top levels, and two tables keyed by texture id, one
 * of owning objects and one of uploaded bytes. A setter changes a field and calls the virtual
 * ApplySettings, which updates the device and then tells the material bindings the mip bias.
 * Process-wide changes walk the loaded textures: a new anisotropy mode reapplies their settings, a
 * new master limit can reload them. The owner table exists only between the class's initialize and
 * cleanup callbacks; the byte table has its own lock.
 */
#include "Runtime/Device/Textures/Texture.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"

namespace
{
// Mode 0 limits anisotropy to 1, mode 2 forces it into 9 to 16, and any other value allows 1 to
// 16.
int s_AnisoMode = 1;
const int kForcedMinAniso = 9;
const int kMaxAniso = 16;
int s_UserMinAniso = 1;
int s_UserMaxAniso = 16;
int s_MasterTextureLimit = 0;
std::map<TextureID, Texture*>* s_TextureIds = nullptr;

// Uploaded bytes by texture id; uploads may come from the capture thread.
struct TextureDeviceBytes
{
    // Guards the map and the total together, so that the total stays the sum of the entries.
    std::mutex mutex;
    std::map<TextureID, int64_t> bytes;
    int64_t total = 0;
};
TextureDeviceBytes& GetTextureDeviceBytes()
{
    static TextureDeviceBytes s_Bytes;
    return s_Bytes;
}

// Returns a snapshot of raw pointers without ownership, so it must not be kept past the
// destruction of a texture. The cast relies on the search returning only Texture objects.
std::vector<Texture*> LoadedTextures()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfTypeCount(ClassID::Texture, &objects, true);
    std::vector<Texture*> textures;
    for (Object* o : objects)
        textures.push_back(static_cast<Texture*>(o));
    return textures;
}

void InitializeTextureIds()
{
    s_TextureIds = new std::map<TextureID, Texture*>();
}
void CleanupTextureIds()
{
    // Back to null, so that a texture destroyed after this point finds no table and its Unregister
    // does nothing.
    delete s_TextureIds;
    s_TextureIds = nullptr;
}
} // namespace

Hook<void()> g_MarkSpriteUVsDirty("MarkSpriteUVsDirty");

// Pulls out-of-range values to the nearest valid one: filter mode 7 becomes 2, wrap mode -1
// becomes 0. Anisotropy and mip bias are left alone.
void GLTextureSettings::CheckConsistency()
{
    m_FilterMode = std::clamp(m_FilterMode, 0, 2);
    m_WrapMode = std::clamp(m_WrapMode, 0, 1);
}

// An anisotropy of 0 or point filtering opts out even of the forced minimum. With limits 9 and 16,
// a stored 1 gives 9, 12 stays 12 and 20 gives 16.
int GLTextureSettings::EffectiveAniso() const
{
    if (m_Aniso == 0 || m_FilterMode == 0)
        return 1;
    return m_Aniso < s_UserMinAniso ? s_UserMinAniso : std::min(m_Aniso, s_UserMaxAniso);
}

// The mip bias is not passed here; it reaches the material bindings through NotifyMipBiasChanged.
void GLTextureSettings::Apply(TextureID texture, int dimension, bool hasMipMap, int colorSpace) const
{
    if (!IsGfxDevice())
        return;
    GetGfxDevice().SetTextureParams(texture, TextureDimension(dimension), m_FilterMode, m_WrapMode, EffectiveAniso(), hasMipMap, colorSpace);
}

Texture::Texture(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    m_TexID = IsGfxDevice() ? GetGfxDevice().CreateTextureID() : 0;
}

Texture::~Texture() = default;

void Texture::CleanupBeforeDestroy()
{
    // Unregistered before the id is given back, so that Find cannot return this object for a freed
    // id.
    TextureIdRegistry::Unregister(m_TexID);
    if (IsGfxDevice())
        GetGfxDevice().FreeTextureID(m_TexID);
    m_TexID = 0;
    ClearTexEnvUsers();
    Super::CleanupBeforeDestroy();
}

// Sampler settings are not reset here; Texture2D::Reset does that for its own class.
void Texture::Reset()
{
    Super::Reset();
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

int Texture::GetUploadColorSpace() const
{
    return GetShaderActiveColorSpace() == 1 ? m_ColorSpace : 0;
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(m_TexID, GetDimension(), HasMipMap(), GetUploadColorSpace());
    NotifyMipBiasChanged();
}

// An unchanged value returns early and costs no device call. Edits through GetSettingsForEdit
// bypass this, so they need their own ApplySettings. The usage mode is not part of the sampler
// settings: a change to it reaches the device with the next upload.
#define VELKO_TEXTURE_SETTER(Name, Type, field)                                                                                            \
    void Texture::Name(Type value)                                                                                                         \
    {                                                                                                                                      \
        if (field == value)                                                                                                                \
            return;                                                                                                                        \
        field = value;                                                                                                                     \
        ApplySettings();                                                                                                                   \
    }
VELKO_TEXTURE_SETTER(SetFilterMode, int, m_TextureSettings.m_FilterMode)
VELKO_TEXTURE_SETTER(SetAnisoLevel, int, m_TextureSettings.m_Aniso)
VELKO_TEXTURE_SETTER(SetMipMapBias, float, m_TextureSettings.m_MipBias)
VELKO_TEXTURE_SETTER(SetWrapMode, int, m_TextureSettings.m_WrapMode)
VELKO_TEXTURE_SETTER(SetUsageMode, int, m_UsageMode)
VELKO_TEXTURE_SETTER(SetStoredColorSpace, int, m_ColorSpace)
#undef VELKO_TEXTURE_SETTER

int Texture::GetMipCountOrOne() const
{
    return HasMipMap() ? CalculateMipMapCount3D(GetWidth(), GetHeight(), 1) : 1;
}

// With `force`, the same mode is applied again, which restores its limits and refreshes the loaded
// textures.
void Texture::SetAnisotropicFilteringMode(int mode, bool force)
{
    if (mode == s_AnisoMode && !force)
        return;
    s_AnisoMode = mode;
    if (mode == 0)
        SetGlobalAnisoLimits(1, 1);
    else if (mode == 2)
        SetGlobalAnisoLimits(kForcedMinAniso, kMaxAniso);
    else
        SetGlobalAnisoLimits(1, kMaxAniso);
    // Must follow the new limits, because ApplySettings reads them through EffectiveAniso.
    for (Texture* t : LoadedTextures())
        t->ApplySettings();
}

int Texture::GetAnisotropicFilteringMode()
{
    return s_AnisoMode;
}

void Texture::SetGlobalAnisoLimits(int minimum, int maximum)
{
    s_UserMinAniso = minimum;
    s_UserMaxAniso = maximum;
    if (minimum < 1)
        ErrorString("gUserMinAniso < 1");
    if (maximum > 16)
        ErrorString("gUserMaxAniso > 16");
}

void Texture::GetGlobalAnisoLimits(int& minimum, int& maximum)
{
    minimum = s_UserMinAniso;
    maximum = s_UserMaxAniso;
}

// Without `reloadTextures`, each texture keeps its present levels until its next upload reads the
// new limit.
void Texture::SetMasterTextureLimit(int limit, bool reloadTextures)
{
    if (limit == s_MasterTextureLimit)
        return;
    s_MasterTextureLimit = limit;
    if (reloadTextures)
        ReloadAll(true, true, false, true);
}

int Texture::GetMasterTextureLimit()
{
    return s_MasterTextureLimit;
}

// Unloading comes before loading for each texture. Without `force`, a Texture2D whose pixels were
// released stays on the device.
void Texture::ReloadAll(bool unload, bool load, bool force, bool keepUsers)
{
    for (Texture* t : LoadedTextures())
    {
        if (t->GetClassID() == ClassID::ProceduralTexture)
            continue;
        if (unload)
        {
            t->UnloadFromDevice(force);
            if (!keepUsers)
                t->ClearTexEnvUsers();
        }
        if (load)
            t->ReloadToDevice();
    }
    // Procedural materials upload or regenerate their own textures.
    ProceduralMaterial::ReloadAll(unload, load);
    g_MarkSpriteUVsDirty.CallIfFilled();
}

// `data` must hold the whole chain, largest level first. For a 64x32 image at 4 bytes per pixel
// and a skip of 3, the third level down would be 8x4, so only two levels go: 8192 + 2048 = 10240
// bytes are passed over and the upload starts at 16x8.
void Texture::UploadMipChainWithLimit(TextureID texture, const uint8_t* data, uint32_t dataSize, int width, int height, int mipCount,
                                      int format, uint32_t uploadFlags, int usageMode, int colorSpace, int skip)
{
    if (!IsGfxDevice())
        return;
    // At least one level is kept, so a texture without mips ignores the skip.
    int n = std::min(skip, mipCount - 1);
    while (n > 0 && ((width >> n) < 8 || (height >> n) < 8))
        --n;
    uint32_t skipped = 0;
    int levels = 0;
    auto skipLevel = [&]()
    {
        // The size is added before halving, as it belongs to the level being left out.
        skipped += CalculateImageSize(width, height, uint32_t(format));
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++levels;
    };
    for (int i = 0; i < n; ++i)
        skipLevel();
    const int maxSize = gGraphicsCaps.maxTextureSize;
    // The device maximum overrides the 8 pixel floor, but the last level still stays. A reported
    // maximum of 0 means no limit is applied.
    while (levels < mipCount - 1 && maxSize > 0 && (width > maxSize || height > maxSize))
        skipLevel();
    GfxDevice& device = GetGfxDevice();
    // Reached when no smaller level is left, such as a 4096 wide image without mips on a device
    // limited to 2048. A single pixel stands in, and only its 4 bytes are counted.
    if (maxSize > 0 && (width > maxSize || height > maxSize))
    {
        static const uint8_t kPlaceholder[4] = {0xFF, 0x80, 0x80, 0xFF};
        device.UploadTexture2D(texture, kTexDim2D, kPlaceholder, 4, 1, 1, kTexFormatARGB32, 1, uploadFlags, usageMode, colorSpace);
        TextureDeviceMemory::SetUploaded(texture, 4);
        return;
    }
    device.UploadTexture2D(texture, kTexDim2D, data + skipped, int(dataSize - skipped), width, height, format, mipCount - levels,
                           uploadFlags, usageMode, colorSpace);
    TextureDeviceMemory::SetUploaded(texture, int64_t(dataSize - skipped));
}

void TextureDeviceMemory::SetUploaded(TextureID id, int64_t bytes)
{
    if (id == 0)
        return;
    TextureDeviceBytes& state = GetTextureDeviceBytes();
    std::lock_guard<std::mutex> lock(state.mutex);
    int64_t& entry = state.bytes[id];
    // A new id starts with an entry of 0. Replacing 100 bytes by 40 changes the total by -60, and
    // a negative count is taken as 0.
    state.total += std::max<int64_t>(bytes, 0) - entry;
    entry = std::max<int64_t>(bytes, 0);
}

void TextureDeviceMemory::Forget(TextureID id)
{
    TextureDeviceBytes& state = GetTextureDeviceBytes();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto it = state.bytes.find(id);
    // Unknown ids are normal here: Texture2D forgets both of its ids whether or not they were
    // uploaded.
    if (it == state.bytes.end())
        return;
    state.total -= it->second;
    state.bytes.erase(it);
}

int64_t TextureDeviceMemory::GetBytesInUse()
{
    TextureDeviceBytes& state = GetTextureDeviceBytes();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.total;
}

void TextureIdRegistry::Register(TextureID id, Texture* texture)
{
    if (s_TextureIds != nullptr)
        s_TextureIds->emplace(id, texture);
}

bool TextureIdRegistry::Unregister(TextureID id)
{
    return s_TextureIds != nullptr && s_TextureIds->erase(id) != 0;
}

Texture* TextureIdRegistry::Find(TextureID id)
{
    if (s_TextureIds == nullptr)
        return nullptr;
    auto it = s_TextureIds->find(id);
    return it == s_TextureIds->end() ? nullptr : it->second;
}

// Support level 0 means none, 1 only without mips, 2 with or without them.
bool DeviceSupportsNPOT(bool hasMipMap)
{
    return hasMipMap ? gGraphicsCaps.npotTextureSupport == 2 : gGraphicsCaps.npotTextureSupport >= 1;
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(Texture)
VELKO_IMPLEMENT_CLASS_FULL(Texture, nullptr, true, InitializeTextureIds, nullptr, CleanupTextureIds)
