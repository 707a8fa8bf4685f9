#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Core/Math/Vector4.h"

class TexEnv;
namespace Tintwork
{
class PropertySheet;
}

// What a texture environment needs of a texture: its ids and sizes, its
// settings, and the list of environments to notify when its UV scale or mip
// bias changes. The texture classes implement it.
class ShaderTextureSource
{
public:
    // A texture going away leaves its environments unregistered, so that
    // they never detach from a texture that no longer exists.
    virtual ~ShaderTextureSource();
    virtual TextureID GetTextureID() const = 0;
    virtual int GetDimension() const = 0;
    virtual float GetTexelSizeX() const = 0;
    virtual float GetTexelSizeY() const = 0;
    virtual int GetDataWidth() const = 0;
    virtual int GetDataHeight() const = 0;
    virtual float GetUVScaleX() const { return 1.0f; }
    virtual float GetUVScaleY() const { return 1.0f; }
    virtual float GetMipBias() const { return 0.0f; }
    virtual int GetLightmapFormat() const { return 0; }
    virtual int GetColorSpace() const { return 0; }

    // Swap-with-last removal keeps both operations constant time.
    void AddTexEnvUser(TexEnv* user);
    void RemoveTexEnvUser(TexEnv* user, int64_t slot);
    // Every user loses its back reference; the list is emptied.
    void ClearTexEnvUsers();
    int GetTexEnvUserCount() const { return static_cast<int>(m_Users.size()); }
    // Pushes a changed UV scale or mip bias to every user.
    void NotifyUVScale(float x, float y);
    void NotifyMipBias(float bias);

private:
    std::vector<TexEnv*> m_Users;
};

// The state behind one texture property: bound texture and dimension, the
// declared dimension, scale, offset, the texture's UV scale and mip bias, and
// the default texture named in the shader text.
class TexEnv
{
public:
    TexEnv();
    // From a shader's texture property: a default texture name (property id
    // or -1) and the declared dimension.
    TexEnv(int defaultTextureName, int declaredDimension);
    TexEnv(const TexEnv& other);
    TexEnv& operator=(const TexEnv&) = delete;
    ~TexEnv();

    void SetTexture(TextureID texture, int dimension, ShaderTextureSource* source, float* scaleOffsetTarget);
    void SetTextureHandle(TextureID texture, float uvScaleX, float uvScaleY);
    void SetScale(float x, float y);
    void SetOffset(float x, float y);
    void SetScaleOffsetComponent(int index, float value);
    void SetUVScale(float x, float y);
    void SetMipBias(float value) { m_MipBias = value; }
    void DetachFromTexture();
    void ResolveBinding(TextureBinding& binding);
    // Binds a texture to a built-in texture parameter: its texel size
    // (x, y, width, height) and decode values go to the out vectors when
    // given, and to the device's built-in vector slots when `texelSizeSlot`
    // is not -1. Null unbinds.
    void SetFromTexture(ShaderTextureSource* texture, Vector4f* outTexelSize, int texelSizeSlot, Vector4f* outDecode, int decodeSlot);
    // Writes scale times UV scale and the offset into the linked vector.
    void WriteScaleOffset(float* target) const;

    int m_BoundDimension = 0;
    int m_DeclaredDimension = kTexDimAny;
    TextureID m_AssignedTextureID = 0;
    TextureID m_TextureID = 0;
    ShaderTextureSource* m_UserTexture = nullptr;
    int64_t m_UserIndex = -1;
    Tintwork::PropertySheet* m_OwnerSheet = nullptr;
    float* m_ScaleOffsetTarget = nullptr;
    float m_UVScale[2] = {1.0f, 1.0f};
    float m_MipBias = 0.0f;
    float m_Scale[2] = {1.0f, 1.0f};
    float m_Offset[2] = {0.0f, 0.0f};
    int m_DefaultTextureName = -1;
};

// The texture-dimension names used in messages ("NONE" .. "any").
const char* GetTextureDimensionName(int dimension);

// The six shared environments (one per dimension) a lookup returns when
// nothing supplies a texture.
void CreateDefaultTexEnvs();
void DestroyDefaultTexEnvs();
TexEnv& GetDefaultTexEnv(int dimension);

// The device's default texture of a dimension (the textures area fills the
// hook "DefaultTextureSource" through this; 0 while it is empty).
typedef TextureID (*DefaultTextureSource)(int dimension);
void SetDefaultTextureSource(DefaultTextureSource source);
TextureID GetDefaultTextureForDimension(int dimension);

// The texture of a built-in texture name ("white", "bump" ...) that a
// property names as its default (the textures area fills the hook
// "BuiltinTextureSource" through this; 0 while it is empty).
typedef TextureID (*BuiltinTextureSource)(int nameID);
void SetBuiltinTextureSource(BuiltinTextureSource source);

// The built-in texture parameters ("white", "bump", "lightmap" ...), one
// environment per built-in texture index: a property whose default names
// one takes its texture.
TexEnv& GetBuiltinTexEnv(int index);
void SetBuiltinTexture(int index, ShaderTextureSource* texture);
