/*
 * Builds a handful of small textures in memory and serves their IDs through two source callbacks.
 * Creation fills one registry of instance IDs, and later requests resolve the ID again instead of
 * keeping a pointer. A request by name goes from the property ID to a name, then to a slot of the
 * name table, then to the registry. Creating again uploads again only for a changed device, and
 * destroying returns the registry to its starting state.
 */
#include "Runtime/Camera/BuiltinTextures.h"

#include <cstring>
#include <functional>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Textures/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
enum BuiltinTexture
{
    kWhite,
    kBlack,
    kRed,
    kGrey,
    kNormalMap,
    kGrayscaleRamp,
    kDefault2D,
    kBuiltinTextureCount
};

struct BuiltinTextureRegistry
{
    bool created = false;
    // The device the textures were uploaded to.
    GfxDevice* device = nullptr;
    // 0 marks a texture that was not built; callers then get null or texture ID 0.
    int32_t instanceIDs[kBuiltinTextureCount] = {};
};

BuiltinTextureRegistry s_Registry;

// Built-in texture names and what each one shows.
struct BuiltinNamedSlot
{
    const char* name;
    BuiltinTexture texture;
};
// Several names share a texture, as both spellings of grey do. Matching is exact, and kDefault2D
// has no name because it is requested by dimension.
const BuiltinNamedSlot kNamedSlots[] = {
    {"white", kWhite},         {"black", kBlack},         {"red", kRed},
    {"gray", kGrey},           {"grey", kGrey},           {"grayscaleRamp", kGrayscaleRamp},
    {"greyscaleRamp", kGrayscaleRamp}, {"bump", kNormalMap}, {"lightmap", kBlack},
    {"velko_Lightmap", kBlack}, {"velko_LightmapInd", kBlack}, {"velko_DynamicLightmap", kBlack},
};

Texture2D* BuiltinTextureOf(BuiltinTexture which)
{
    Object* object = s_Registry.instanceIDs[which] != 0 ? InstanceIDToObject(s_Registry.instanceIDs[which]) : nullptr;
    // The class is checked before the cast, so an ID that resolves to another kind of object gives
    // null.
    return object != nullptr && object->IsDerivedFrom<Texture2D>() ? static_cast<Texture2D*>(object) : nullptr;
}

using BuiltinTexelFill = std::function<void(uint8_t* texel, int x, int y)>;

// Returns the new texture's instance ID, or 0 on failure. A negative wrap leaves the wrap mode
// alone.
int32_t BuildTexture2D(const char* name, int width, int height, bool sRGB, bool mipmaps, int wrap, const BuiltinTexelFill& fill)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
    if (texture == nullptr)
        return 0;
    texture->SetHideFlags(Object::kHideAndDontSave);
    texture->Reset();
    if (!texture->CreateStorage(width, height, kTexFormatRGBA32, mipmaps ? 1u : 0u, 1))
    {
        // Destroyed here because no registry entry would refer to the half-made texture.
        DestroyObjectWithChecks(texture, true);
        return 0;
    }
    texture->SetStoredColorSpaceNoApply(sRGB ? 1 : 0);
    texture->SetName(name);
    texture->SetAnisoLevel(0);
    if (wrap >= 0)
        texture->SetWrapMode(wrap);
    uint8_t* texels = texture->GetSharedData()->GetData();
    // Four bytes per texel and no row padding: at width 4, the texel x = 3, y = 1 starts at byte
    // (1 * 4 + 3) * 4 = 28.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            fill(texels + size_t((y * width + x) * 4), x, y);
    texture->Apply(mipmaps, false);
    return texture->GetInstanceID();
}

BuiltinTexelFill SolidTexel(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return [=](uint8_t* t, int, int) {
        t[0] = r;
        t[1] = g;
        t[2] = b;
        t[3] = a;
    };
}

TextureID BuiltinDefaultTextureSource(int dimension)
{
    return GetDefaultTextureID(dimension);
}
} // namespace

void CreateBuiltinTextures()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (s_Registry.created)
    {
        // A new device has none of the uploads.
        if (device != nullptr && device != s_Registry.device)
        {
            // If the first call found no device, null was recorded, so the first call with one
            // also lands here and uploads.
            s_Registry.device = device;
            for (int i = 0; i < kBuiltinTextureCount; ++i)
                if (Texture2D* texture = BuiltinTextureOf(BuiltinTexture(i)))
                    texture->ReloadToDevice();
        }
        return;
    }
    // Set before building, so a texture that fails stays 0 and is not tried again until
    // DestroyBuiltinTextures resets the registry.
    s_Registry.created = true;
    s_Registry.device = device;
    const int kClamp = 1;
    // A flat normal: 127 / 255 * 2 - 1 is about 0 for x and y, and 255 gives 1 for z. It is not
    // stored as sRGB, since decoding would bend the direction.
    s_Registry.instanceIDs[kNormalMap] = BuildTexture2D("VelkoNormalMap", 4, 4, false, false, -1, SolidTexel(127, 127, 255, 127));
    s_Registry.instanceIDs[kWhite] = BuildTexture2D("VelkoWhite", 4, 4, true, false, -1, SolidTexel(255, 255, 255, 255));
    s_Registry.instanceIDs[kBlack] = BuildTexture2D("VelkoBlack", 4, 4, true, false, -1, SolidTexel(0, 0, 0, 0));
    s_Registry.instanceIDs[kRed] = BuildTexture2D("VelkoRed", 4, 4, true, true, -1, SolidTexel(255, 0, 0, 0));
    s_Registry.instanceIDs[kGrey] = BuildTexture2D("VelkoGrey", 4, 4, true, false, -1, SolidTexel(127, 127, 127, 127));
    // At width 256, x runs from 0 to 255 and just fits a byte. Clamping keeps the dark end from
    // blending with the bright one at the edges.
    s_Registry.instanceIDs[kGrayscaleRamp] = BuildTexture2D("VelkoGrayscaleRamp", 256, 2, false, false, kClamp, [](uint8_t* t, int x, int) {
        t[0] = t[1] = t[2] = t[3] = uint8_t(x);
    });
    s_Registry.instanceIDs[kDefault2D] = BuildTexture2D("VelkoDefault2D", 16, 16, true, false, -1, SolidTexel(128, 128, 128, 128));
    SetDefaultTextureSource(&BuiltinDefaultTextureSource);
    SetBuiltinTextureSource(&GetBuiltinTextureIDForName);
}

void DestroyBuiltinTextures()
{
    // The sources go first, so they hand out no texture that is about to be destroyed.
    SetDefaultTextureSource(nullptr);
    SetBuiltinTextureSource(nullptr);
    for (int i = 0; i < kBuiltinTextureCount; ++i)
    {
        if (Texture2D* texture = BuiltinTextureOf(BuiltinTexture(i)))
            DestroyObjectWithChecks(texture, true);
        s_Registry.instanceIDs[i] = 0;
    }
    s_Registry = BuiltinTextureRegistry();
}

Texture2D* GetWhiteTexture()
{
    return BuiltinTextureOf(kWhite);
}

Texture2D* GetBlackTexture()
{
    return BuiltinTextureOf(kBlack);
}

TextureID GetDefaultTextureID(int dimension)
{
    // Only the 2D default exists; the "any" dimension uses it.
    if (dimension != kTexDim2D && dimension != kTexDimAny)
        return 0;
    const Texture2D* texture = BuiltinTextureOf(kDefault2D);
    return texture != nullptr ? texture->GetTextureID() : 0;
}

TextureID GetBuiltinTextureIDForName(int nameID)
{
    // All of the marker bits must be set, not just some; the index bits then pick the name.
    if ((uint32_t(nameID) & kBuiltinTextureIdBits) != kBuiltinTextureIdBits)
        return 0;
    const char* name = GetBuiltinTextureName(int(uint32_t(nameID) & kBuiltinIndexMask));
    if (name == nullptr)
        return 0;
    for (const BuiltinNamedSlot& slot : kNamedSlots)
        if (std::strcmp(slot.name, name) == 0)
        {
            const Texture2D* texture = BuiltinTextureOf(slot.texture);
            return texture != nullptr ? texture->GetTextureID() : 0;
        }
    return 0;
}
