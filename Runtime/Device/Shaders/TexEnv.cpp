/*
 * Keeps what a texture property binds: texture id, dimension, mip bias, scale and offset. A TexEnv
 * and its ShaderTextureSource point at each other, the source through a list of users and the
 * TexEnv through its slot in that list, so a source can push new UV scales and mip biases, and
 * either side can go first. An unset texture is filled in from defaults, partly in SetTexture and
 * finally in ResolveBinding. Built-in textures and the defaults for each dimension are TexEnv
 * records of their own, held in static tables.
 */
#include "Runtime/Device/Shaders/TexEnv.h"

#include <cmath>
#include <cstdio>

#include "Core/Logging/LogAssert.h"
#include "Core/Misc/Hook.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/Shaders/ParsedShader.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Shaders/ShaderColorSpace.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"

namespace
{
TexEnv* s_DefaultTexEnvs[kTexDimCount] = {};
Hook<DefaultTextureSource> s_DefaultTextureSource("DefaultTextureSource");
Hook<BuiltinTextureSource> s_BuiltinTextureSource("BuiltinTextureSource");

bool IsBuiltinId(int id)
{
    // -1 means no name and has both top bits set, so it must be ruled out before the mask test.
    // Either top bit marks a built-in: 0x40000005 passes, 5 does not.
    return id != -1 && (static_cast<uint32_t>(id) & 0xC0000000u) != 0;
}
} // namespace

ShaderTextureSource::~ShaderTextureSource()
{
    ClearTexEnvUsers();
}

void ShaderTextureSource::ClearTexEnvUsers()
{
    // The links are reset directly, because RemoveTexEnvUser would reorder the list during the
    // loop. The users keep their texture ids.
    for (TexEnv* user : m_Users)
    {
        user->m_UserTexture = nullptr;
        user->m_UserIndex = -1;
    }
    std::vector<TexEnv*>().swap(m_Users);
}

void ShaderTextureSource::AddTexEnvUser(TexEnv* user)
{
    user->m_UserTexture = this;
    user->m_UserIndex = static_cast<int64_t>(m_Users.size());
    m_Users.push_back(user);
}

void ShaderTextureSource::RemoveTexEnvUser(TexEnv* user, int64_t slot)
{
    // A stale slot or one held by another user is ignored, so a wrong index cannot unlink someone
    // else.
    if (slot < 0 || slot >= static_cast<int64_t>(m_Users.size()) || m_Users[slot] != user)
        return;
    // The last user fills the gap, which keeps removal constant-time. Removing slot 0 of three
    // moves user 2 to slot 0 and updates its index. If the user is itself the last, it is given
    // its slot again here, so its own reset to -1 has to come afterwards.
    m_Users[slot] = m_Users.back();
    m_Users[slot]->m_UserIndex = slot;
    m_Users.pop_back();
    user->m_UserTexture = nullptr;
    user->m_UserIndex = -1;
}

void ShaderTextureSource::NotifyUVScale(float x, float y)
{
    for (TexEnv* user : m_Users)
        user->SetUVScale(x, y);
}

void ShaderTextureSource::NotifyMipBias(float bias)
{
    for (TexEnv* user : m_Users)
        user->SetMipBias(bias);
}

const char* GetTextureDimensionName(int dimension)
{
    static const char* const kNames[kTexDimCount] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension < kTexDimCount ? kNames[dimension] : "unknown";
}

TexEnv::TexEnv() = default;

TexEnv::TexEnv(int defaultTextureName, int declaredDimension)
    : m_BoundDimension(declaredDimension), m_DeclaredDimension(declaredDimension), m_DefaultTextureName(defaultTextureName)
{
}

TexEnv::TexEnv(const TexEnv& other)
    : m_BoundDimension(other.m_BoundDimension), m_DeclaredDimension(other.m_DeclaredDimension),
      m_AssignedTextureID(other.m_AssignedTextureID), m_TextureID(other.m_TextureID), m_MipBias(other.m_MipBias),
      m_DefaultTextureName(other.m_DefaultTextureName)
{
    m_UVScale[0] = other.m_UVScale[0];
    m_UVScale[1] = other.m_UVScale[1];
    m_Scale[0] = other.m_Scale[0];
    m_Scale[1] = other.m_Scale[1];
    m_Offset[0] = other.m_Offset[0];
    m_Offset[1] = other.m_Offset[1];
    // The copy registers for a slot of its own instead of taking the other's index. The
    // scale-offset target is not copied, so the source's notifications do not write through the
    // copy into the original's floats.
    if (other.m_UserTexture != nullptr)
        other.m_UserTexture->AddTexEnvUser(this);
}

TexEnv::~TexEnv()
{
    DetachFromTexture();
}

void TexEnv::DetachFromTexture()
{
    if (m_UserTexture != nullptr)
        m_UserTexture->RemoveTexEnvUser(this, m_UserIndex);
}

void TexEnv::SetTexture(TextureID texture, int dimension, ShaderTextureSource* source, float* scaleOffsetTarget)
{
    m_ScaleOffsetTarget = scaleOffsetTarget;
    m_AssignedTextureID = texture;
    // Texture 0 falls back to the property's default name: nothing for -1, the built-in record's
    // texture for a built-in id, otherwise the texture of the global sheet's property with that
    // name. m_AssignedTextureID still keeps the 0 that was asked for.
    if (texture != 0)
        m_TextureID = texture;
    else if (m_DefaultTextureName == -1)
        m_TextureID = 0;
    else if (IsBuiltinId(m_DefaultTextureName))
        m_TextureID = GetBuiltinTexEnv(static_cast<int>(static_cast<uint32_t>(m_DefaultTextureName) & kBuiltinIndexMask)).m_TextureID;
    else
    {
        m_TextureID = 0;
        Tintwork::PropertySheet& global = GetGlobalProperties();
        if (Tintwork::PropertySheet::TextureProperty* property = global.GetTextureProperty(m_DefaultTextureName))
            m_TextureID = property->texEnv->m_TextureID;
    }
    m_BoundDimension = dimension;
    m_UVScale[0] = m_UVScale[1] = 1.0f;
    m_MipBias = 0.0f;
    if (source == nullptr)
        return;
    m_UVScale[0] = source->GetUVScaleX();
    m_UVScale[1] = source->GetUVScaleY();
    m_MipBias = source->GetMipBias();
    // Assigning the same source again keeps the existing slot, so a TexEnv is not listed twice.
    if (m_UserTexture != source)
    {
        // Detaching comes first, since AddTexEnvUser overwrites the pointer and index needed to
        // find the old slot.
        DetachFromTexture();
        source->AddTexEnvUser(this);
    }
    // A mismatch is only reported; the texture is already bound by now and stays so.
    if (m_DeclaredDimension != kTexDimAny && m_DeclaredDimension != source->GetDimension())
    {
        char message[256];
        snprintf(message, sizeof(message), "Error assigning %s texture to %s texture property: Dimensions must match",
                 GetTextureDimensionName(source->GetDimension()), GetTextureDimensionName(m_DeclaredDimension));
        ReportMessage(message, 0, __FILE__, __LINE__, kErrorMode, 0);
    }
}

void TexEnv::SetTextureHandle(TextureID texture, float uvScaleX, float uvScaleY)
{
    m_TextureID = texture;
    m_MipBias = 0.0f;
    // A bare id has no source behind it, so the old one must stop sending its UV scale and mip
    // bias here.
    DetachFromTexture();
    m_UVScale[0] = uvScaleX;
    m_UVScale[1] = uvScaleY;
    m_ScaleOffsetTarget = nullptr;
}

void TexEnv::SetScale(float x, float y)
{
    // Snaps to exactly 1 only when both axes are within the tolerance; (1.0000005, 2) is stored as
    // given.
    if (std::fabs(x - 1.0f) <= 1e-6f && std::fabs(y - 1.0f) <= 1e-6f)
        x = y = 1.0f;
    m_Scale[0] = x;
    m_Scale[1] = y;
}

void TexEnv::SetOffset(float x, float y)
{
    if (std::fabs(x) <= 1e-6f && std::fabs(y) <= 1e-6f)
        x = y = 0.0f;
    m_Offset[0] = x;
    m_Offset[1] = y;
}

void TexEnv::SetScaleOffsetComponent(int index, float value)
{
    // Indices follow the layout of WriteScaleOffset, scale in 0 and 1, offset in 2 and 3; others
    // are ignored. Values are stored without snapping.
    if (index == 0 || index == 1)
        m_Scale[index] = value;
    else if (index == 2 || index == 3)
        m_Offset[index - 2] = value;
}

void TexEnv::SetUVScale(float x, float y)
{
    m_UVScale[0] = x;
    m_UVScale[1] = y;
    if (m_ScaleOffsetTarget != nullptr)
        WriteScaleOffset(m_ScaleOffsetTarget);
}

void TexEnv::WriteScaleOffset(float* target) const
{
    // Only the scale takes the UV factor: scale 2, UV scale 0.5 and offset 0.25 give 1 and 0.25.
    target[0] = m_Scale[0] * m_UVScale[0];
    target[1] = m_Scale[1] * m_UVScale[1];
    target[2] = m_Offset[0];
    target[3] = m_Offset[1];
}

void TexEnv::ResolveBinding(TextureBinding& binding)
{
    // The texture found is kept in m_TextureID, so later calls skip the search; if it is still 0,
    // the next call tries again.
    if (m_TextureID == 0)
    {
        // The named default ("white" ...) first, then the dimension's.
        if (m_DefaultTextureName != -1 && IsBuiltinId(m_DefaultTextureName) && s_BuiltinTextureSource)
            m_TextureID = s_BuiltinTextureSource(m_DefaultTextureName);
        if (m_TextureID == 0)
            m_TextureID = GetDefaultTextureForDimension(m_DeclaredDimension);
        if (m_BoundDimension == 0 || m_BoundDimension == kTexDimAny)
            m_BoundDimension = kTexDim2D;
    }
    binding.texture = m_TextureID;
    binding.mipBias = m_MipBias;
    // The dimension goes into the low four bits and the high four are kept: 0x35 with dimension 2
    // becomes 0x32.
    binding.dimension = static_cast<uint8_t>((binding.dimension & 0xF0) | (m_BoundDimension & 0x0F));
}

void TexEnv::SetFromTexture(ShaderTextureSource* texture, Vector4f* outTexelSize, int texelSizeSlot, Vector4f* outDecode, int decodeSlot)
{
    if (texture == nullptr)
    {
        // Returns before the outputs, so the caller's vectors and the device slots keep their old
        // values.
        SetTexture(0, 0, nullptr, nullptr);
        return;
    }
    SetTexture(texture->GetTextureID(), texture->GetDimension(), texture, nullptr);
    const Vector4f texelSize(texture->GetTexelSizeX(), texture->GetTexelSizeY(), static_cast<float>(texture->GetDataWidth()),
                             static_cast<float>(texture->GetDataHeight()));
    const Vector4f decode =
        GetTextureDecodeValues(texture->GetLightmapFormat(), GetShaderActiveColorSpace() == 1 ? texture->GetColorSpace() : 0, 1.0f);
    if (outTexelSize != nullptr)
        *outTexelSize = texelSize;
    if (outDecode != nullptr)
        *outDecode = decode;
    // Both device slots are written only for a texture that has a texel-size slot.
    if (texelSizeSlot != -1 && IsGfxDevice())
    {
        GetGfxDevice().GetBuiltinVector(texelSizeSlot) = texelSize;
        if (decodeSlot >= 0)
            GetGfxDevice().GetBuiltinVector(decodeSlot) = decode;
    }
}

TexEnv& GetBuiltinTexEnv(int index)
{
    // One record per built-in texture for the process: a device made later
    // (a test's, the threaded client) sees what start-up bound.
    static TexEnv* s_BuiltinTexEnvs[kBuiltinTexEnvCount] = {};
    // An index out of range shares slot 0.
    const int slot = index >= 0 && index < kBuiltinTexEnvCount ? index : 0;
    if (s_BuiltinTexEnvs[slot] == nullptr)
        s_BuiltinTexEnvs[slot] = new TexEnv(-1, kTexDimAny);
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return *s_BuiltinTexEnvs[slot];
    // The device's table is the one lookups read.
    TexEnv*& held = device->GetBuiltinTexEnvSlot(slot);
    // A record the device already holds wins; an empty slot takes the process's record, so both
    // tables then point at the same object.
    if (held == nullptr)
        held = s_BuiltinTexEnvs[slot];
    return *held;
}

void SetBuiltinTexture(int index, ShaderTextureSource* texture)
{
    GetBuiltinTexEnv(index).SetFromTexture(texture, nullptr, -1, nullptr, -1);
}

void CreateDefaultTexEnvs()
{
    // The table is filled as a whole, so its first entry tells whether it exists.
    if (s_DefaultTexEnvs[0] != nullptr)
        return;
    for (int i = 0; i < kTexDimCount; ++i)
        s_DefaultTexEnvs[i] = new TexEnv(-1, i);
}

void DestroyDefaultTexEnvs()
{
    for (TexEnv*& env : s_DefaultTexEnvs)
    {
        delete env;
        // Nulling the entries lets CreateDefaultTexEnvs build the table again.
        env = nullptr;
    }
    // The name construction messages quote goes with the shader system.
    Tintwork::SetCurrentParsedShaderName(std::string());
}

TexEnv& GetDefaultTexEnv(int dimension)
{
    // Creates the table on first use, so this works before start-up has run; an unknown dimension
    // gets the "any" record.
    CreateDefaultTexEnvs();
    return *s_DefaultTexEnvs[dimension >= 0 && dimension < kTexDimCount ? dimension : kTexDimAny];
}

void SetDefaultTextureSource(DefaultTextureSource source)
{
    s_DefaultTextureSource.Fill(source);
}

void SetBuiltinTextureSource(BuiltinTextureSource source)
{
    s_BuiltinTextureSource.Fill(source);
}

TextureID GetDefaultTextureForDimension(int dimension)
{
    // The fallback 0 reads as still unresolved in ResolveBinding.
    return s_DefaultTextureSource.CallOr(TextureID(0), dimension);
}
