/*
 * Stores shader properties by id, in one map per kind of value, and answers lookups that can fall
 * back from a material's sheet to the global one. Setting a texture also writes its scale and
 * offset, texel size and decode values to companion vectors, which live either in this sheet's
 * vector map or in the device's built-in table. TextureProperty keeps raw pointers to those
 * vectors, so texture entries are fetched through methods that first renew pointers into a
 * replaced device. The static Find methods also report where a value came from, which tells a
 * recording caller what to look up again.
 */
#include "Runtime/Device/Shaders/PropertySheet.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Core/Hash/MurmurHash.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"

using Tintwork::PropertySheet;

namespace
{
// The top two bits mark a built-in id: 0x40000003 is one, 3 is not. -1 has both bits set as well
// but means no id, so it is ruled out first.
bool IsBuiltinPropertyId(int id)
{
    return id != -1 && (static_cast<uint32_t>(id) & 0xC0000000u) != 0;
}

int BuiltinIndex(int id)
{
    return static_cast<int>(static_cast<uint32_t>(id) & kBuiltinIndexMask);
}

// An entry can exist without a texture (id 0). It then fits no request, not even kTexDimAny, and
// lookups go on to the next place.
bool Fits(const TexEnv* env, int dimension)
{
    return env != nullptr && env->m_AssignedTextureID != 0 && (dimension == kTexDimAny || env->m_BoundDimension == dimension);
}

void Write(float* target, const Vector4f& value)
{
    if (target != nullptr)
    {
        target[0] = value.x;
        target[1] = value.y;
        target[2] = value.z;
        target[3] = value.w;
    }
}
} // namespace

Vector4f GetTextureDecodeValues(int lightmapFormat, int colorSpace, float intensity)
{
    // colorSpace 1 is an sRGB texture read in linear rendering: the
    // intensity is converted to linear with it.
    const bool convert = colorSpace == 1;
    switch (lightmapFormat)
    {
    case 0:
        return Vector4f(convert ? GammaToLinearSpace(intensity) : intensity, 0.01f, 0.0f, 0.0f);
    case 1:
    case 7:
        return Vector4f(2.0f * intensity, 0.01f, 0.0f, 0.0f);
    case 2:
    case 5:
        // RGBM: range 5 in gamma space; in linear space 5^2.2 with the
        // alpha raised to 2.2 by the shader.
        if (convert)
            return Vector4f(GammaToLinearSpace(intensity) * 34.493244f, 2.2f, 0.0f, 0.0f);
        return Vector4f(5.0f * intensity, 1.0f, 0.0f, 0.0f);
    case 4:
        return Vector4f(2.0f, 0.01f, -1.0f, 0.0f);
    default:
        return Vector4f(1.0f, 0.01f, 0.0f, 0.0f);
    }
}

// Created on first use. Code that reads m_GlobalProperties directly has to accept null until then,
// as the Find methods do.
Tintwork::PropertySheet& GetGlobalProperties()
{
    GlobalShaderState& state = GetGlobalShaderState();
    if (state.m_GlobalProperties == nullptr)
        state.m_GlobalProperties = new PropertySheet();
    return *state.m_GlobalProperties;
}

// Each texture gets its own TexEnv, because a sheet's destructor deletes the ones it holds. The
// companion pointers cannot simply be copied, as they may point into the source's vectors. They
// are resolved against this sheet, whose m_Vectors is already filled by then, and only the values
// are carried over. The source's reference count is not taken over.
PropertySheet::PropertySheet(const PropertySheet& source)
    : m_Floats(source.m_Floats), m_Vectors(source.m_Vectors), m_Matrices(source.m_Matrices), m_GammaSpace(source.m_GammaSpace),
      m_Buffers(source.m_Buffers)
{
    for (const auto& entry : source.m_Textures)
    {
        TextureProperty property;
        property.texEnv = new TexEnv(*entry.second.texEnv);
        property.texEnv->m_OwnerSheet = this;
        ResolveCompanions(entry.first, property);
        auto copy = [](float* to, const float* from) {
            if (to != nullptr && from != nullptr)
                for (int i = 0; i < 4; ++i)
                    to[i] = from[i];
        };
        copy(property.scaleOffset, entry.second.scaleOffset);
        copy(property.texelSize, entry.second.texelSize);
        copy(property.decode, entry.second.decode);
        m_Textures.emplace(entry.first, property);
    }
}

PropertySheet::~PropertySheet()
{
    for (auto& entry : m_Textures)
    {
        entry.second.texEnv->DetachFromTexture();
        delete entry.second.texEnv;
    }
}

void PropertySheet::Release()
{
    // fetch_sub gives the count before the decrement, so 1 means that the last reference has just
    // gone. The sheet must have been made with new, and a caller must not touch it after giving up
    // its reference.
    if (m_RefCount.fetch_sub(1) == 1)
        delete this;
}

void PropertySheet::SetVectorComponent(int id, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    m_Vectors[id][component] = value;
}

// For "_MainTex" the companions are "_MainTex_ST", "_MainTex_TexelSize" and "_MainTex_HDR". Slots
// already filled are left alone, so a slot has to be nulled before it can be resolved anew.
void PropertySheet::ResolveCompanions(int id, TextureProperty& property)
{
    static const char* const kSuffixes[3] = {"_ST", "_TexelSize", "_HDR"};
    float** slots[3] = {&property.scaleOffset, &property.texelSize, &property.decode};
    const Vector4f defaults[3] = {Vector4f(1, 1, 0, 0), Vector4f(1, 1, 1, 1), GetTextureDecodeValues(0, 0, 1.0f)};
    FastPropertyName name;
    name.index = id;
    const std::string base = name.GetName();
    for (int i = 0; i < 3; ++i)
    {
        if (*slots[i] != nullptr)
            continue;
        const std::string companion = base + kSuffixes[i];
        int builtin = -1;
        if (IsGfxDevice() && IsBuiltinVectorName(companion.c_str(), &builtin))
        {
            *slots[i] = GetGfxDevice().GetBuiltinVector(builtin).GetPtr();
            // Bit i marks slot i as living in the device's table: scale/offset and decode there
            // give 1 | 4 = 5. DropCompanionsOfAnOldDevice resets just the marked slots.
            property.deviceSlots = static_cast<uint8_t>(property.deviceSlots | (1u << i));
            m_CompanionDevice = GetGfxDevicePtr();
            continue;
        }
        const int companionId = FastPropertyName::FindOrCreate(companion.c_str());
        // emplace keeps a value that is already there and uses the default only for a new entry.
        // Values in a std::map do not move when others are added, which is what lets the slot hold
        // a pointer to one.
        auto inserted = m_Vectors.emplace(companionId, defaults[i]).first;
        *slots[i] = inserted->second.GetPtr();
    }
}

// A sheet outlives the device (the global one lives for the program): when
// the device is replaced, companions in the old device's table would be
// written after it was freed, so they are looked up again in the new one.
void PropertySheet::DropCompanionsOfAnOldDevice()
{
    if (m_CompanionDevice == nullptr || m_CompanionDevice == GetGfxDevicePtr())
        return;
    // Cleared before the loop, because ResolveCompanions sets it to the current device when it
    // finds a companion there again.
    m_CompanionDevice = nullptr;
    for (auto& [id, property] : m_Textures)
    {
        if (property.deviceSlots == 0)
            continue;
        float** slots[3] = {&property.scaleOffset, &property.texelSize, &property.decode};
        for (int i = 0; i < 3; ++i)
            if ((property.deviceSlots & (1u << i)) != 0)
                *slots[i] = nullptr;
        property.deviceSlots = 0;
        // This can add to m_Vectors but not to m_Textures, so the loop is not disturbed. Without a
        // device, or when the name is not built in, the companion moves to this sheet's own
        // vectors.
        ResolveCompanions(id, property);
    }
}

PropertySheet::TextureProperty& PropertySheet::GetOrCreateTextureProperty(int id)
{
    DropCompanionsOfAnOldDevice();
    auto it = m_Textures.find(id);
    if (it != m_Textures.end())
        return it->second;
    TextureProperty property;
    property.texEnv = new TexEnv(-1, kTexDimAny);
    property.texEnv->m_BoundDimension = 0;
    property.texEnv->m_OwnerSheet = this;
    ResolveCompanions(id, property);
    return m_Textures.emplace(id, property).first->second;
}

PropertySheet::TextureProperty* PropertySheet::GetTextureProperty(int id)
{
    DropCompanionsOfAnOldDevice();
    auto it = m_Textures.find(id);
    return it == m_Textures.end() ? nullptr : &it->second;
}

const Vector4f* PropertySheet::GetVector(int id) const
{
    auto it = m_Vectors.find(id);
    return it == m_Vectors.end() ? nullptr : &it->second;
}

// `so` holds scale x, scale y, offset x and offset y, and is read only when withScaleOffset is
// true, so it may be null otherwise. A null texture keeps the entry but assigns id 0 and puts
// texel size and decode values back to their defaults.
void PropertySheet::SetTextureInternal(int id, ShaderTextureSource* texture, bool withScaleOffset, const float* so)
{
    TextureProperty& property = GetOrCreateTextureProperty(id);
    ResolveCompanions(id, property);
    TexEnv& env = *property.texEnv;
    if (texture != nullptr)
        env.SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, property.scaleOffset);
    else
        env.SetTexture(0, 0, nullptr, property.scaleOffset);
    if (withScaleOffset)
    {
        env.SetOffset(so[2], so[3]);
        env.SetScale(so[0], so[1]);
        env.WriteScaleOffset(property.scaleOffset);
    }
    if (texture != nullptr)
    {
        Write(property.texelSize, Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(), static_cast<float>(texture->GetDataWidth()),
                                           static_cast<float>(texture->GetDataHeight())));
        const int colorSpace = GetShaderActiveColorSpace() == 1 ? texture->GetColorSpace() : 0;
        Write(property.decode, GetTextureDecodeValues(texture->GetLightmapFormat(), colorSpace, 1.0f));
        // A mismatch is reported, but the texture stays assigned. FindTexture passes over it when
        // asked for the declared dimension and goes on to its fallbacks.
        if (env.m_DeclaredDimension != kTexDimAny && env.m_DeclaredDimension != texture->GetDimension())
        {
            FastPropertyName name;
            name.index = id;
            char message[512];
            snprintf(message, sizeof(message), "Error assigning %s texture to %s texture property '%s': Dimensions must match",
                     GetTextureDimensionName(texture->GetDimension()), GetTextureDimensionName(env.m_DeclaredDimension), name.GetName());
            ReportMessage(message, 0, __FILE__, __LINE__, kErrorMode, 0);
        }
    }
    else
    {
        Write(property.texelSize, Vector4f(1, 1, 1, 1));
        Write(property.decode, GetTextureDecodeValues(0, 0, 1.0f));
    }
    if (!withScaleOffset)
        env.WriteScaleOffset(property.scaleOffset);
}

void PropertySheet::SetTexture(int id, ShaderTextureSource* texture)
{
    SetTextureInternal(id, texture, false, nullptr);
}

void PropertySheet::SetTextureWithScaleOffset(int id, ShaderTextureSource* texture, float scaleX, float scaleY, float offsetX, float offsetY)
{
    const float so[4] = {scaleX, scaleY, offsetX, offsetY};
    SetTextureInternal(id, texture, true, so);
}

// Only an id is known here, not a texture object, so the texture is taken as 2D, its sizes come
// from the caller and the decode values are those of format 0 at intensity 1. The UV scale is set
// before WriteScaleOffset runs, and is left alone when the id is 0.
void PropertySheet::SetTextureByID(int id, TextureID texture, int width, int height, float texelX, float texelY, float uvScaleX, float uvScaleY)
{
    TextureProperty& property = GetOrCreateTextureProperty(id);
    ResolveCompanions(id, property);
    TexEnv& env = *property.texEnv;
    if (texture != 0)
    {
        env.SetTexture(texture, kTexDim2D, nullptr, property.scaleOffset);
        env.SetUVScale(uvScaleX, uvScaleY);
        Write(property.texelSize, Vector4f(texelX, texelY, static_cast<float>(width), static_cast<float>(height)));
    }
    else
    {
        env.SetTexture(0, 0, nullptr, property.scaleOffset);
        Write(property.texelSize, Vector4f(1, 1, 1, 1));
    }
    env.WriteScaleOffset(property.scaleOffset);
    Write(property.decode, GetTextureDecodeValues(0, 0, 1.0f));
}

// The TexEnv is given the plain scale, while the companion vector holds it times the UV scale:
// with a UV scale of 0.5, a scale of 2 is stored as 1.
void PropertySheet::SetTextureScale(int id, float x, float y)
{
    TextureProperty& property = GetOrCreateTextureProperty(id);
    property.texEnv->SetScale(x, y);
    if (property.scaleOffset != nullptr)
    {
        property.scaleOffset[0] = property.texEnv->m_UVScale[0] * x;
        property.scaleOffset[1] = property.texEnv->m_UVScale[1] * y;
    }
}

void PropertySheet::SetTextureOffset(int id, float x, float y)
{
    TextureProperty& property = GetOrCreateTextureProperty(id);
    property.texEnv->SetOffset(x, y);
    if (property.scaleOffset != nullptr)
    {
        property.scaleOffset[2] = x;
        property.scaleOffset[3] = y;
    }
}

// Indices 0 and 1 are the scale, 2 and 3 the offset, and others are ignored. With a UV scale of
// 0.5, the value 4 is stored as 2 at index 0 but as 4 at index 2.
void PropertySheet::SetTextureScaleOffsetComponent(int id, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    TextureProperty& property = GetOrCreateTextureProperty(id);
    property.texEnv->SetScaleOffsetComponent(index, value);
    if (property.scaleOffset != nullptr)
        property.scaleOffset[index] = index < 2 ? value * property.texEnv->m_UVScale[index] : value;
}

void PropertySheet::DetachTextures()
{
    for (auto& entry : m_Textures)
        entry.second.texEnv->DetachFromTexture();
}

// Looks in this sheet alone, not in the global one or among the built-in values. Companions count
// too: once "_MainTex" has been set, "_MainTex_ST" is found as well, unless it lives in the
// device's table.
bool PropertySheet::HasProperty(int id) const
{
    return m_Floats.count(id) != 0 || m_Vectors.count(id) != 0 || m_Matrices.count(id) != 0 || m_Textures.count(id) != 0 ||
           m_Buffers.count(id) != 0;
}

// An estimate from the entry counts, without the overhead of the map nodes: two floats and one
// vector give 168 + 16 + 20 = 204.
int PropertySheet::GetMemoryUsage() const
{
    return static_cast<int>(168 + 8 * m_Floats.size() + 8 * m_GammaSpace.size() + 20 * m_Vectors.size() + 68 * m_Matrices.size() +
                            36 * m_Textures.size() + 12 * m_Buffers.size());
}

// The given sheet wins over the global one. When neither has the id, `out` keeps what the caller
// put there, which so serves as the default.
template <typename T>
bool PropertySheet::FindInSheets(const PropertySheet* sheet, const GlobalShaderState& global, std::map<int, T> PropertySheet::*values, int id,
                                 T& out, int& source)
{
    const PropertySheet* sheets[2] = {sheet, global.m_GlobalProperties};
    for (int pass = 0; pass < 2; ++pass)
    {
        if (sheets[pass] == nullptr)
            continue;
        const std::map<int, T>& map = sheets[pass]->*values;
        auto it = map.find(id);
        if (it != map.end())
        {
            source = pass == 0 ? kSourceSheet : kSourceGlobal;
            out = it->second;
            return true;
        }
    }
    source = kSourceNotFound;
    return false;
}

float PropertySheet::FindFloat(const PropertySheet* sheet, const GlobalShaderState& global, int id, int& source)
{
    if (id == -1)
    {
        source = kSourceNoId;
        return 0.0f;
    }
    if (IsBuiltinPropertyId(id))
    {
        source = kSourceBuiltin;
        // Without a device the result is 0, but the source is still kSourceBuiltin, so a recorded
        // value is marked for another lookup.
        return IsGfxDevice() ? GetGfxDevice().GetBuiltinVector(BuiltinIndex(id)).x : 0.0f;
    }
    float value = 0.0f;
    FindInSheets(sheet, global, &PropertySheet::m_Floats, id, value, source);
    return value;
}

Vector4f PropertySheet::FindVector(const PropertySheet* sheet, const GlobalShaderState& global, int id, int& source)
{
    if (id == -1)
    {
        source = kSourceNoId;
        return Vector4f();
    }
    if (IsBuiltinPropertyId(id))
    {
        source = kSourceBuiltin;
        return IsGfxDevice() ? GetGfxDevice().GetBuiltinVector(BuiltinIndex(id)) : Vector4f();
    }
    Vector4f value;
    FindInSheets(sheet, global, &PropertySheet::m_Vectors, id, value, source);
    return value;
}

Matrix4x4f PropertySheet::FindMatrix(const PropertySheet* sheet, const GlobalShaderState& global, int id, int& source)
{
    if (id == -1)
    {
        source = kSourceNoId;
        return Matrix4x4f();
    }
    if (IsBuiltinPropertyId(id))
    {
        source = kSourceBuiltin;
        // An index at or past kBuiltinMatrixCount gives a default matrix instead of reading beyond
        // the built-in matrices.
        return IsGfxDevice() && BuiltinIndex(id) < kBuiltinMatrixCount ? GetGfxDevice().GetBuiltinMatrix(BuiltinIndex(id)) : Matrix4x4f();
    }
    Matrix4x4f value;
    FindInSheets(sheet, global, &PropertySheet::m_Matrices, id, value, source);
    return value;
}

// A null entry in the given sheet does not hide a global buffer of the same id. Ids with the
// built-in bits get no special treatment here.
void* PropertySheet::FindBuffer(const PropertySheet* sheet, const GlobalShaderState& global, int id, int& source)
{
    if (id == -1)
    {
        source = kSourceNoId;
        return nullptr;
    }
    // An entry holding no buffer does not count.
    const PropertySheet* sheets[2] = {sheet, global.m_GlobalProperties};
    for (int pass = 0; pass < 2; ++pass)
    {
        if (sheets[pass] == nullptr)
            continue;
        auto it = sheets[pass]->m_Buffers.find(id);
        if (it != sheets[pass]->m_Buffers.end() && it->second != nullptr)
        {
            source = pass == 0 ? kSourceSheet : kSourceGlobal;
            return it->second;
        }
    }
    source = kSourceNotFound;
    return nullptr;
}

// Does not return null. It tries the built-in texture, the sheet's own, that entry's default
// texture (built-in or global), the global texture under the same id, and last the default for the
// dimension. If the sheet holds a 2D texture and a cube is asked for, the search goes on past it.
// `source` may be set by a place that then does not fit, so it counts only on return.
TexEnv* PropertySheet::FindTexture(const PropertySheet* sheet, const GlobalShaderState& global, int id, int dimension, int& source)
{
    const PropertySheet* globalSheet = global.m_GlobalProperties;
    if (IsBuiltinPropertyId(id))
    {
        source = kSourceBuiltin;
        TexEnv& builtin = GetBuiltinTexEnv(BuiltinIndex(id));
        if (Fits(&builtin, dimension))
            return &builtin;
    }
    if (sheet != nullptr)
    {
        auto it = sheet->m_Textures.find(id);
        if (it != sheet->m_Textures.end() && it->second.texEnv != nullptr)
        {
            source = kSourceSheet;
            TexEnv* env = it->second.texEnv;
            if (Fits(env, dimension))
                return env;
            const int fallback = env->m_DefaultTextureName;
            if (IsBuiltinPropertyId(fallback))
            {
                source = kSourceBuiltin;
                TexEnv& builtin = GetBuiltinTexEnv(BuiltinIndex(fallback));
                if (Fits(&builtin, dimension))
                    return &builtin;
            }
            else if (globalSheet != nullptr)
            {
                auto g = globalSheet->m_Textures.find(fallback);
                if (g != globalSheet->m_Textures.end() && Fits(g->second.texEnv, dimension))
                {
                    source = kSourceGlobal;
                    return g->second.texEnv;
                }
            }
        }
    }
    if (globalSheet != nullptr)
    {
        auto g = globalSheet->m_Textures.find(id);
        if (g != globalSheet->m_Textures.end() && Fits(g->second.texEnv, dimension))
        {
            source = kSourceGlobal;
            return g->second.texEnv;
        }
    }
    source = kSourceNotFound;
    return &GetDefaultTexEnv(dimension);
}

// The first entry found decides, with or without a texture, so an empty entry in the sheet hides a
// global one, unlike in FindTexture. -1 means that there is no entry at all.
int PropertySheet::GetTextureDimension(const PropertySheet* sheet, const GlobalShaderState& global, int id)
{
    if (IsBuiltinPropertyId(id))
        return GetBuiltinTexEnv(BuiltinIndex(id)).m_BoundDimension;
    for (int pass = 0; pass < 2; ++pass)
    {
        const PropertySheet* from = pass == 0 ? sheet : global.m_GlobalProperties;
        if (from == nullptr)
            continue;
        auto it = from->m_Textures.find(id);
        if (it != from->m_Textures.end())
            return it->second.texEnv->m_BoundDimension;
    }
    return -1;
}

// Only the values are hashed, in the order of the ids, so results compare only between calls with
// the same list. The hash runs over raw bytes, 8 for two ids, so 0.0 and -0.0 count as different
// input.
uint32_t HashFloatProperties(const std::vector<int>& ids, const PropertySheet* sheet, const GlobalShaderState& global)
{
    if (ids.empty())
        return 0;
    std::vector<float> values(ids.size());
    for (size_t i = 0; i < ids.size(); ++i)
    {
        int source = 0;
        values[i] = PropertySheet::FindFloat(sheet, global, ids[i], source);
    }
    return MurmurHash2(values.data(), static_cast<int32_t>(values.size() * sizeof(float)), kMurmurHashSeedShaderState);
}
