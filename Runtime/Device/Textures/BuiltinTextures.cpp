/*
 * Fills a set of small textures texel by texel on the CPU, uploads them and binds them as shader
 * defaults and lookup tables. CreateBuiltinTextures runs the Build helpers with a fill callback
 * for each texture and keeps the resulting instance IDs in s_Registry, the state that the getters,
 * the name lookup and the binding step read. BindBuiltinTextureDefaults comes last in creation
 * because it turns those IDs into global properties and built-in environments. A later creation
 * call does no more than upload again when the device serial has changed. Destruction unhooks and
 * unbinds first, then destroys the objects and resets the registry, so creation can run again from
 * the start.
 */
#include "Runtime/Device/Textures/BuiltinTextures.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/TexEnv.h"
#include "Runtime/Device/Textures/Cubemap.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Device/Textures/Texture3D.h"

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;

// Textures are held by instance ID, not by pointer, so every use goes through a lookup that can
// come back null. Assigning a default-constructed registry is the full reset: IDs, flag, serial
// and random seeds together.
struct BuiltinTextureRegistry
{
    bool created = false;
    // The serial of the device the textures were uploaded to (a new device
    // can sit at the address of one that is gone).
    uint32_t deviceSerial = 0;
    // Zero means not made. ditherMask3D stays zero on a device without volume textures, and
    // readers take that as an absent texture.
    int32_t white = 0, black = 0, blackCube = 0, attenuation = 0, halo = 0, ditherMask2D = 0, ditherMask3D = 0, randomRotation = 0,
            normalMap = 0, red = 0, grey = 0, grayscaleRamp = 0, nhxRoughness = 0;
    // The state must not be all zero, or the generator would return zero forever. Since the seeds
    // come back with the registry reset, each fresh set of textures draws the same sequence.
    uint32_t randomState[4] = {0, 1, 0x6C078966u, 0x714ACB3Fu};
    // Indexed by dimension. Entries that creation does not assign stay 0, the value for no
    // texture.
    TextureID defaultTextureIDs[kTexDimCount] = {};
    int32_t default2D = 0, defaultCube = 0, default3D = 0; // the objects behind the IDs
};
BuiltinTextureRegistry s_Registry;

// The cast is unchecked, so T must be the class the ID was created with or a base of it, such as
// Texture.
template <class T> T* Find(int32_t instanceID)
{
    return instanceID != 0 ? static_cast<T*>(Object::IDToPointer(instanceID)) : nullptr;
}

// The caller still has to create storage, fill it and upload. The colour space is stored before
// any of that: 1 for sRGB, 0 for linear data.
template <class T> T* MakeInCode(const char* name, int colorSpace)
{
    T* texture = static_cast<T*>(Object::Produce(T::GetClassIDStatic()));
    texture->Reset();
    texture->SetHideFlags(Object::kHideAndDontSave);
    texture->SetStoredColorSpaceNoApply(colorSpace);
    texture->SetName(name);
    return texture;
}

// Real value in [0, 1] to an 8- or 16-bit texel (floor, so a negative
// argument rounds down).
void StoreUnit(uint8_t* texel, int bytes, float v)
{
    // The added 0.5 before the floor rounds to nearest. For v = 0.5 this gives 32768 in 16 bits
    // and 128 in 8 bits. There is no clamp, so a value above 1 would wrap; callers keep v within
    // range.
    if (bytes == 2)
    {
        const uint16_t value = uint16_t(int(std::floor(v * 65535.0f + 0.5f)));
        // Copied as bytes, so the texel pointer needs no 16-bit alignment.
        std::memcpy(texel, &value, 2);
    }
    else
        *texel = uint8_t(int(std::floor(v * 255.0f + 0.5f)));
}

// The integers are x, y, width and height. A fill must write no more than one texel of the
// texture's format at the given pointer.
typedef std::function<void(Texture2D&, uint8_t*, int, int, int, int)> Fill2D;

// Storage must exist before the data pointer is taken, and the upload must follow the fill. The
// loop writes the base level alone, so a texture with mips has its smaller levels derived from it
// before the upload.
Texture2D* BuildTexture2D(const char* name, int width, int height, int format, const Fill2D& fill, bool sRGB, bool mipmaps)
{
    Texture2D* texture = MakeInCode<Texture2D>(name, sRGB ? 1 : 0);
    texture->CreateStorage(width, height, format, mipmaps ? kTexCreateMipMap : 0, 1);
    texture->GetSettingsForEdit().m_Aniso = 0;
    const int bytes = int(GetBytesFromTextureFormat(uint32_t(format)));
    uint8_t* texel = texture->GetSharedData()->GetData();
    // Rows run from y = 0 with x fastest. The random rotation texture depends on this order,
    // because its fill draws the next random number at every call.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, texel += bytes)
            fill(*texture, texel, x, y, width, height);
    if (mipmaps)
        texture->RebuildMipsAndUpload();
    else
        texture->UploadKeepingMips();
    return texture;
}

// The format has four bytes per texel, matching the four copied here. Capturing the local colour
// by reference works because the fill finishes before this function returns.
Texture2D* BuildSolid(const char* name, uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool sRGB, int size = 4, bool mipmaps = false)
{
    const uint8_t colour[4] = {r, g, b, a};
    return BuildTexture2D(
        name, size, size, kTexFormatRGBA32, [&](Texture2D&, uint8_t* texel, int, int, int, int) { std::memcpy(texel, colour, 4); }, sRGB,
        mipmaps);
}

// Faces +X, -X, +Y, -Y, +Z, -Z; the callback gets the texel and the
// direction through it.
Cubemap* BuildTextureCube(const char* name, int size, int format, const std::function<void(uint8_t*, float, float, float)>& fill, bool sRGB)
{
    Cubemap* cube = MakeInCode<Cubemap>(name, sRGB ? 1 : 0);
    cube->CreateStorage(size, size, format, 0, 6);
    const int bytes = int(GetBytesFromTextureFormat(uint32_t(format)));
    // The six faces are written as one continuous run, so the pointer is never reset between them.
    uint8_t* texel = cube->GetSharedData()->GetData();
    for (int face = 0; face < 6; ++face)
        for (int row = 0; row < size; ++row)
            for (int column = 0; column < size; ++column, texel += bytes)
            {
                // This takes the texel's leading edge, not its centre: size 4 gives -1, -0.5, 0
                // and 0.5. At size 1, u and v are both -1, which does not matter to a constant
                // fill.
                const float u = 2.0f * float(column) / float(size) - 1.0f;
                const float v = 2.0f * float(row) / float(size) - 1.0f;
                static const float kFaces[6][9] = {
                    // x, y and z each as coefficients of u, v and 1
                    {0, 0, 1, 0, -1, 0, -1, 0, 0}, {0, 0, -1, 0, -1, 0, 1, 0, 0}, {1, 0, 0, 0, 0, 1, 0, 1, 0},
                    {1, 0, 0, 0, 0, -1, 0, -1, 0}, {1, 0, 0, 0, -1, 0, 0, 0, 1},  {-1, 0, 0, 0, -1, 0, 0, 0, -1},
                };
                // For face 0 the rows reduce to x = 1, y = -v, z = -u, so the first texel with u =
                // v = -1 looks along (1, 1, 1). The direction is not normalised; a fill that needs
                // unit length must do that itself.
                const float* f = kFaces[face];
                fill(texel, f[0] * u + f[1] * v + f[2], f[3] * u + f[4] * v + f[5], f[6] * u + f[7] * v + f[8]);
            }
    cube->UploadKeepingMips();
    // The setting is changed after the upload, so ApplySettings has to follow for it to take
    // effect.
    cube->GetSettingsForEdit().m_WrapMode = 1;
    cube->ApplySettings();
    return cube;
}

// A volume without mips; the callback gets the texel and its place.
Texture3D* BuildTexture3D(const char* name, int width, int height, int depth, int format,
                          const std::function<void(uint8_t*, int, int, int, int, int, int)>& fill, bool sRGB)
{
    Texture3D* texture = MakeInCode<Texture3D>(name, sRGB ? 1 : 0);
    texture->Create(width, height, depth, format, false);
    const int bytes = int(GetBytesFromTextureFormat(uint32_t(format)));
    // Slices lie one after another, so the loop order z, y, x must match the single advancing
    // pointer.
    uint8_t* texel = texture->GetDataForEdit();
    for (int z = 0; z < depth; ++z)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, texel += bytes)
                fill(texel, x, y, z, width, height, depth);
    texture->UploadToDevice(false);
    return texture;
}

// Lookup tables need clamping because filtering at an edge would otherwise blend in the opposite
// edge, for example the dark end of the attenuation curve into its bright start.
void ClampAndApply(Texture2D* texture)
{
    texture->GetSettingsForEdit().m_WrapMode = 1;
    texture->ApplySettings();
}

// A xorshift generator with 128 bits of state. The three shifts of the state must come before the
// last line, which still reads the old s[3] as well as t from the old s[0].
uint32_t NextRandom()
{
    uint32_t* s = s_Registry.randomState;
    const uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
}

// Maps [-1, 1] to a byte: -1 gives 0, 0 gives 128 and 1 gives 255. Both ends are clamped, so a
// slight overshoot cannot wrap round.
uint8_t EncodeSigned(float v)
{
    const float u = v * 0.5f + 0.5f;
    if (u > 1.0f)
        return 255;
    return uint8_t(int(std::floor(std::max(u, 0.0f) * 255.0f + 0.5f)));
}

// The standard sRGB curve up to 1, with a linear part near zero; 0.5 becomes about 0.735. From 1
// upwards a plain 2.2 gamma takes over, and both branches meet at 1.
float LinearToSRGB(float v)
{
    if (v <= 0.0f)
        return 0.0f;
    if (v <= 0.0031308f)
        return 12.92f * v;
    if (v < 1.0f)
        return 1.055f * std::pow(v, 0.41666f) - 0.055f;
    return std::pow(v, 1.0f / 2.2f);
}

// Sixteen 4x4 levels lighting 0..7, then 9..16 pixels.
void FillDitherLevels(uint8_t out[256])
{
    // One half of the checkerboard holds the ranks 0 to 7 once each, the other half holds 9, above
    // every rank.
    static const uint8_t kPattern[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};
    for (int k = 0; k < 16; ++k)
        for (int j = 0; j < 16; ++j)
        {
            // Level 3 lights ranks 0, 1 and 2, three pixels. Level 8 tests for 7 or more and so
            // lights rank 7 and the eight nines, nine pixels, while level 15 lights all sixteen.
            // The levels are not nested: the ranks 0 to 6 lit at level 7 go dark at level 8.
            const bool lit = k < 8 ? kPattern[j] < k : kPattern[j] >= 15 - k;
            out[k * 16 + j] = lit ? 255 : 0;
        }
}

TextureID IDOf(int32_t instanceID)
{
    const Texture* texture = Find<Texture>(instanceID);
    return texture != nullptr ? texture->GetTextureID() : TextureID(0);
}
// Both the re-upload after a device change and the destruction walk this list. A new ID field in
// the registry must be added here too, or its texture would miss both. Entries may be zero.
std::vector<int32_t> AllBuiltinTextureIDs()
{
    return {s_Registry.normalMap,    s_Registry.white,         s_Registry.black,       s_Registry.randomRotation,
            s_Registry.red,          s_Registry.grey,          s_Registry.grayscaleRamp, s_Registry.halo,
            s_Registry.attenuation,  s_Registry.blackCube,     s_Registry.default2D,   s_Registry.defaultCube,
            s_Registry.ditherMask2D, s_Registry.nhxRoughness, s_Registry.default3D,   s_Registry.ditherMask3D};
}

// Built-in texture names that properties give as their default, and what
// each one shows.
struct BuiltinNamedSlot
{
    const char* name;
    // A pointer to the registry field and not the ID itself, so this constant table stays right
    // when textures are destroyed and made again.
    int32_t BuiltinTextureRegistry::*texture;
};
const BuiltinNamedSlot kNamedSlots[] = {
    {"white", &BuiltinTextureRegistry::white},
    {"black", &BuiltinTextureRegistry::black},
    {"red", &BuiltinTextureRegistry::red},
    {"gray", &BuiltinTextureRegistry::grey},
    {"grey", &BuiltinTextureRegistry::grey},
    {"grayscaleRamp", &BuiltinTextureRegistry::grayscaleRamp},
    {"greyscaleRamp", &BuiltinTextureRegistry::grayscaleRamp},
    {"bump", &BuiltinTextureRegistry::normalMap},
    {"lightmap", &BuiltinTextureRegistry::black},
    {"velko_Lightmap", &BuiltinTextureRegistry::black},
    {"velko_LightmapInd", &BuiltinTextureRegistry::black},
    {"velko_DynamicLightmap", &BuiltinTextureRegistry::black},
};
} // namespace

// Expects t of zero or more. At t = 0 the result is 1, at 0.64 it is 1/17 or about 0.059, and at
// 0.82 it is 1/21.5 halved by the fade, about 0.023. The fade factor is 1 at t = 0.64, so the
// curve has no jump there.
float LightAttenuation(float t)
{
    if (t > 1.0f)
        return 0.0f;
    const float a = 1.0f / (1.0f + 25.0f * t);
    if (t >= 0.64f)
        return a * (1.0f - (t - 0.64f) / 0.36f);
    return a;
}

void CreateBuiltinTextures()
{
    GfxDevice* device = GetGfxDevicePtr();
    // With no device, or the same one as before, a repeated call changes nothing.
    if (s_Registry.created)
    {
        // A new device has none of the uploads.
        if (device != nullptr && device->GetDeviceSerial() != s_Registry.deviceSerial)
        {
            // Recorded so that the next call does not upload everything again.
            s_Registry.deviceSerial = device->GetDeviceSerial();
            for (int32_t id : AllBuiltinTextureIDs())
                if (Texture* texture = Find<Texture>(id))
                    texture->ReloadToDevice();
        }
        return;
    }
    s_Registry.created = true;
    s_Registry.deviceSerial = device != nullptr ? device->GetDeviceSerial() : 0;
    // Hooked up before the textures exist; until an ID is filled in, the lookup answers 0 for its
    // name.
    SetBuiltinTextureSource(&GetBuiltinTextureIDForName);
    // The device is tested before its capabilities are read. Without 16-bit support the lookup
    // tables fall back to one byte per texel, and StoreUnit follows the byte size of the chosen
    // format.
    const bool hasR16 = IsGfxDevice() && gGraphicsCaps.supportsTextureFormat[kTexFormatR16];
    const int lookupFormat = hasR16 ? kTexFormatR16 : kTexFormatAlpha8;

    // Kept linear because the bytes are directions, not colours: 127 maps to about -0.004 and 255
    // to 1, which is nearly the flat normal (0, 0, 1).
    s_Registry.normalMap = BuildSolid("VelkoNormalMap", 127, 127, 255, 127, false)->GetInstanceID();
    s_Registry.white = BuildSolid("VelkoWhite", 255, 255, 255, 255, true)->GetInstanceID();
    s_Registry.black = BuildSolid("VelkoBlack", 0, 0, 0, 0, true)->GetInstanceID();
    s_Registry.randomRotation = BuildTexture2D(
                                    "VelkoRandomRotation", 16, 16, kTexFormatRGBA32,
                                    [](Texture2D&, uint8_t* texel, int, int, int, int) {
                                        // The low 23 bits scaled by their largest value give an
                                        // angle from 0 to a full turn, both included.
                                        const float angle = float(NextRandom() & 0x7FFFFF) / 8388607.0f * kTwoPi;
                                        const float c = std::cos(angle), s = std::sin(angle);
                                        // The four channels hold a 2x2 rotation matrix row by row:
                                        // cos, -sin, sin, cos. An angle of 0 is stored as 255,
                                        // 128, 128, 255.
                                        texel[0] = EncodeSigned(c);
                                        texel[1] = EncodeSigned(-s);
                                        texel[2] = EncodeSigned(s);
                                        texel[3] = EncodeSigned(c);
                                    },
                                    false, false)
                                    ->GetInstanceID();
    s_Registry.red = BuildSolid("VelkoRed", 255, 0, 0, 0, true, 4, true)->GetInstanceID();
    s_Registry.grey = BuildSolid("VelkoGrey", 127, 127, 127, 127, true)->GetInstanceID();

    // The width of 256 makes x itself the byte value, from 0 to 255 without scaling.
    Texture2D* ramp = BuildTexture2D(
        "VelkoGrayscaleRamp", 256, 2, kTexFormatRGBA32,
        [](Texture2D&, uint8_t* texel, int x, int, int, int) { std::memset(texel, x, 4); }, false, false);
    ClampAndApply(ramp);
    s_Registry.grayscaleRamp = ramp->GetInstanceID();

    Texture2D* halo = BuildTexture2D(
        "VelkoHalo", 64, 64, kTexFormatAlpha8,
        [](Texture2D&, uint8_t* texel, int x, int y, int width, int height) {
            // The centre is texel (32, 32) with value 255. Brightness falls with the squared
            // distance: at x = 48 on the middle row, dx is 0.5 and the value is 191. Outside the
            // circle the formula turns negative and would wrap in a byte, hence the test for r2.
            const int hx = width / 2, hy = height / 2;
            const float dx = float(x - hx) / float(hx), dy = float(y - hy) / float(hy);
            const float r2 = dx * dx + dy * dy;
            *texel = r2 <= 1.0f ? uint8_t(int(std::floor((1.0f - r2) * 255.0f + 0.5f))) : 0;
        },
        false, false);
    ClampAndApply(halo);
    s_Registry.halo = halo->GetInstanceID();

    const int lookupBytes = int(GetBytesFromTextureFormat(uint32_t(lookupFormat)));
    // Sampled at x / 1024, so t never reaches 1. The last texel still holds a trace of light in 16
    // bits, a value of 7, but rounds to 0 in 8 bits.
    Texture2D* attenuation = BuildTexture2D(
        "VelkoAttenuation", 1024, 1, lookupFormat,
        [lookupBytes](Texture2D&, uint8_t* texel, int x, int, int width, int) {
            StoreUnit(texel, lookupBytes, LightAttenuation(float(x) / float(width)));
        },
        false, false);
    ClampAndApply(attenuation);
    s_Registry.attenuation = attenuation->GetInstanceID();

    auto constant = [](uint8_t value) { return [value](uint8_t* texel, float, float, float) { std::memset(texel, value, 4); }; };
    s_Registry.blackCube = BuildTextureCube("VelkoBlackCube", 1, kTexFormatRGBA32, constant(0), true)->GetInstanceID();
    Texture2D* default2D = BuildSolid("VelkoDefault2D", 128, 128, 128, 128, true, 16);
    // Volume textures are optional. Without them default3D stays null and the 3D dither mask is
    // not built, and the code below allows for both.
    const bool has3D = IsGfxDevice() && gGraphicsCaps.has3DTextures;
    Texture3D* default3D = has3D ? BuildTexture3D(
                                       "VelkoDefault3D", 1, 1, 1, kTexFormatRGBA32,
                                       [](uint8_t* texel, int, int, int, int, int, int) { std::memset(texel, 128, 4); }, true)
                                 : nullptr;
    Cubemap* defaultCube = BuildTextureCube("VelkoDefaultCube", 1, kTexFormatRGBA32, constant(128), true);

    uint8_t dither[256];
    FillDitherLevels(dither);
    // The sixteen 4x4 levels are stacked downwards, so level k fills rows 4k to 4k + 3.
    Texture2D* mask = BuildTexture2D(
        "VelkoDitherMask2D", 4, 64, kTexFormatAlpha8,
        [&dither](Texture2D&, uint8_t* texel, int x, int y, int width, int) { *texel = dither[y * width + x]; }, false, false);
    mask->GetSettingsForEdit().m_FilterMode = 0;
    mask->ApplySettings();
    s_Registry.ditherMask2D = mask->GetInstanceID();
    if (has3D)
    {
        // Holds the same 256 bytes with the level as the slice: x = 2, y = 1, z = 3 reads index
        // 54, as does x = 2, y = 13 in the 2D mask.
        Texture3D* mask3D = BuildTexture3D(
            "VelkoDitherMask3D", 4, 4, 16, kTexFormatAlpha8,
            [&dither](uint8_t* texel, int x, int y, int z, int width, int height, int) { *texel = dither[(z * height + y) * width + x]; },
            false);
        mask3D->GetSettingsForEdit().m_Aniso = 0;
        mask3D->GetSettingsForEdit().m_FilterMode = 0;
        mask3D->ApplySettings();
        s_Registry.ditherMask3D = mask3D->GetInstanceID();
    }

    Texture2D* nhx = BuildTexture2D(
        "VelkoNHxRoughness", 256, 64, lookupFormat,
        [lookupBytes](Texture2D&, uint8_t* texel, int x, int y, int width, int height) {
            // The columns store the fourth power of nh, which gives more of them to values near 1,
            // where a narrow highlight changes fastest.
            const float nh = std::pow(float(x) / float(width - 1), 0.25f);
            // Dividing by 63.5 keeps r below 1 in the last row.
            const float r = float(y) / (float(height) - 0.5f);
            // The logarithm's argument runs from 0.998 in the first row down to about 0.038 in the
            // last, so the logarithm is never zero and the division is defined. l is negative, but
            // the next line squares it.
            const float l = 10.0f / std::log2((1.0f - r) * 0.968f + 0.03f);
            // The exponent falls from about 3 million in row 0 to about 1.12 in row 63, from a
            // very sharp highlight to a broad one.
            const float m = 0.25f * l * l;
            // A normalised power lobe, (m + 2) / 2 pi times nh to the m, scaled down by a fixed
            // range. Sharp rows still exceed 1 at the peak, so the clamp comes before the
            // encoding. A reader has to undo both the curve and the scale.
            float v = (m + 2.0f) / kTwoPi * std::pow(nh, m) / 445.72195f;
            v = LinearToSRGB(std::min(std::max(v, 0.0f), 1.0f));
            // Dims the peak column in the sharpest rows, 0 to 3: row 0 becomes 0 and row 3 keeps
            // about 94 percent.
            if (x >= width - 1 && r <= 0.05f)
                v *= r / 0.05f;
            StoreUnit(texel, lookupBytes, v);
        },
        false, false);
    ClampAndApply(nhx);
    s_Registry.nhxRoughness = nhx->GetInstanceID();

    s_Registry.defaultTextureIDs[kTexDim2D] = default2D->GetTextureID();
    s_Registry.defaultTextureIDs[kTexDimCube] = defaultCube->GetTextureID();
    // A property that accepts any dimension gets the 2D texture.
    s_Registry.defaultTextureIDs[kTexDimAny] = s_Registry.defaultTextureIDs[kTexDim2D];
    s_Registry.default2D = default2D->GetInstanceID();
    s_Registry.defaultCube = defaultCube->GetInstanceID();
    if (default3D != nullptr)
    {
        s_Registry.defaultTextureIDs[kTexDim3D] = default3D->GetTextureID();
        s_Registry.default3D = default3D->GetInstanceID();
    }
    // Must come after all IDs are stored, since it reads them from the registry and treats a zero
    // as an absent texture.
    BindBuiltinTextureDefaults();
}

// Does nothing when no set exists, so it may be called twice.
void DestroyBuiltinTextures()
{
    if (!s_Registry.created)
        return;
    // Removed first, so that no name lookup through the hook can reach a texture while it is being
    // destroyed.
    SetBuiltinTextureSource(nullptr);
    // The device's slots let go of the textures with them.
    for (int index = 0; index < kBuiltinTexEnvCount; ++index)
        GetBuiltinTexEnv(index).SetFromTexture(nullptr, nullptr, -1, nullptr, -1);
    for (int32_t id : AllBuiltinTextureIDs())
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectWithChecks(object, true);
    s_Registry = BuiltinTextureRegistry();
}

// These getters look the object up on each call and return null before creation and after
// destruction.
Texture2D* GetWhiteTexture() { return Find<Texture2D>(s_Registry.white); }
Texture2D* GetBlackTexture() { return Find<Texture2D>(s_Registry.black); }
Texture2D* GetRedTexture() { return Find<Texture2D>(s_Registry.red); }
Texture2D* GetGreyTexture() { return Find<Texture2D>(s_Registry.grey); }
Texture2D* GetGrayscaleRampTexture() { return Find<Texture2D>(s_Registry.grayscaleRamp); }
Texture2D* GetNormalMapTexture() { return Find<Texture2D>(s_Registry.normalMap); }
Texture2D* GetRandomRotationTexture() { return Find<Texture2D>(s_Registry.randomRotation); }
Texture2D* GetAttenuationTexture() { return Find<Texture2D>(s_Registry.attenuation); }
Texture2D* GetHaloTexture() { return Find<Texture2D>(s_Registry.halo); }
Texture2D* GetDitherMask2DTexture() { return Find<Texture2D>(s_Registry.ditherMask2D); }
Texture2D* GetNHxRoughnessTexture() { return Find<Texture2D>(s_Registry.nhxRoughness); }
Cubemap* GetBlackCubeTexture() { return Find<Cubemap>(s_Registry.blackCube); }
TextureID GetBlackTextureID() { return IDOf(s_Registry.black); }
TextureID GetBlackCubeTextureID() { return IDOf(s_Registry.blackCube); }

// Dimensions outside the table give 0 instead of reading past it.
TextureID GetDefaultTextureID(int dimension)
{
    return dimension >= 0 && dimension < kTexDimCount ? s_Registry.defaultTextureIDs[dimension] : TextureID(0);
}

// Reads the current registry, so it can be called again to put the defaults back. Each name goes
// into the global sheet; names that are also built-in texture parameters get their environment set
// as well.
void BindBuiltinTextureDefaults()
{
    // Each slot's texture with the built-in values its shaders read beside it.
    const struct
    {
        const char* slot;
        int32_t texture;
        const char* texelSize;
        const char* decode;
    } slots[] = {
        {"white", s_Registry.white, "white_TexelSize", "white_HDR"},
        {"black", s_Registry.black, "black_TexelSize", "black_HDR"},
        {"red", s_Registry.red, "red_TexelSize", "red_HDR"},
        {"gray", s_Registry.grey, "gray_TexelSize", "gray_HDR"},
        {"grey", s_Registry.grey, "grey_TexelSize", "grey_HDR"},
        {"grayscaleRamp", s_Registry.grayscaleRamp, "grayscaleRamp_TexelSize", "grayscaleRamp_HDR"},
        {"greyscaleRamp", s_Registry.grayscaleRamp, "greyscaleRamp_TexelSize", "greyscaleRamp_HDR"},
        {"bump", s_Registry.normalMap, "bump_TexelSize", "bump_HDR"},
        {"blackCube", s_Registry.blackCube, "blackCube_TexelSize", "blackCube_HDR"},
        {"lightmap", s_Registry.black, "lightmap_TexelSize", "lightmap_HDR"},
        {"velko_Lightmap", s_Registry.black, "velko_Lightmap_TexelSize", "velko_Lightmap_HDR"},
        {"velko_LightmapInd", s_Registry.black, "velko_LightmapInd_TexelSize", "velko_LightmapInd_HDR"},
        {"velko_DynamicLightmap", s_Registry.black, "velko_DynamicLightmap_TexelSize", "velko_DynamicLightmap_HDR"},
        {"velko_DynamicDirectionality", s_Registry.black, "velko_DynamicLightmapDirectionality_TexelSize",
         "velko_DynamicLightmapDirectionality_HDR"},
        {"velko_DynamicNormal", s_Registry.black, "velko_DynamicLightmapDirectionality_TexelSize", "velko_DynamicLightmapDirectionality_HDR"},
        {"_DitherMaskLOD", s_Registry.ditherMask3D, "_DitherMaskLOD_TexelSize", "_DitherMaskLOD_HDR"},
        {"_DitherMaskLOD2D", s_Registry.ditherMask2D, "_DitherMaskLOD2D_TexelSize", "_DitherMaskLOD2D_HDR"},
        {"velko_RandomRotation16", s_Registry.randomRotation, "velko_RandomRotation16_TexelSize", "velko_RandomRotation16_HDR"},
        {"velko_NHxRoughness", s_Registry.nhxRoughness, "velko_NHxRoughness_TexelSize", "velko_NHxRoughness_HDR"},
        {"velko_SpecCube0", s_Registry.blackCube, "velko_SpecCube_TexelSize", "velko_SpecCube0_HDR"},
    };
    Tintwork::PropertySheet& global = GetGlobalProperties();
    for (const auto& entry : slots)
    {
        const int id = FastPropertyName::FindOrCreate(entry.slot);
        Texture* texture = Find<Texture>(entry.texture);
        int builtinIndex = -1;
        if (IsBuiltinTextureName(entry.slot, &builtinIndex))
        {
            // The slots stay at -1 when a companion name is not a built-in vector, and
            // SetFromTexture then writes no vector for it.
            int texelSizeSlot = -1, decodeSlot = -1;
            IsBuiltinVectorName(entry.texelSize, &texelSizeSlot);
            IsBuiltinVectorName(entry.decode, &decodeSlot);
            // An absent texture clears the slot.
            GetBuiltinTexEnv(builtinIndex).SetFromTexture(texture, nullptr, texelSizeSlot, nullptr, decodeSlot);
        }
        if (texture == nullptr)
        {
            global.SetTextureByID(id, 0, 0, 0, 0, 0, 1, 1); // an absent texture clears its slot
            continue;
        }
        const int width = texture->GetWidth(), height = texture->GetHeight();
        // Passes size and inverse size: the 4 by 64 dither mask gives 4, 64, 0.25 and 0.015625.
        global.SetTextureByID(id, texture->GetTextureID(), width, height, 1.0f / float(width), 1.0f / float(height), 1, 1);
        // The call above carries no dimension, so cubes and volumes are set once more on the
        // property's own environment with theirs.
        if (texture->GetDimension() != kTexDim2D)
        {
            Tintwork::PropertySheet::TextureProperty& property = global.GetOrCreateTextureProperty(id);
            property.texEnv->SetTexture(texture->GetTextureID(), texture->GetDimension(), nullptr, property.scaleOffset);
        }
    }
}

TextureID GetBuiltinTextureIDForName(int nameID)
{
    // All tag bits must be set, not just some of them. An ID of -1 has every bit set and passes
    // this test, so the null check on the name below is needed as well.
    if ((uint32_t(nameID) & kBuiltinTextureIdBits) != kBuiltinTextureIdBits)
        return 0;
    const char* name = GetBuiltinTextureName(int(uint32_t(nameID) & kBuiltinIndexMask));
    if (name == nullptr)
        return 0;
    for (const BuiltinNamedSlot& slot : kNamedSlots)
        if (std::strcmp(slot.name, name) == 0)
        {
            const Texture* texture = Find<Texture>(s_Registry.*slot.texture);
            return texture != nullptr ? texture->GetTextureID() : 0;
        }
    // A built-in name outside the table, such as the black cube's, has no default here.
    return 0;
}
