#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Core/Math/Matrix4x4.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Device/Shaders/TexEnv.h"

struct GlobalShaderState;

namespace Tintwork
{
// Values of named shader properties keyed by property id: the defaults of a
// shader, the live values of a material, or the global values. A texture
// property owns its TexEnv and keeps three companion vectors up to date:
// name + "_ST" (scale and offset), "_TexelSize" and "_HDR". A companion whose
// name is a device built-in lives in the device's built-in table.
//
// Created and changed on the main thread; the reference count is atomic so
// that a sheet can be released from any thread.
class PropertySheet
{
public:
    struct TextureProperty
    {
        TexEnv* texEnv = nullptr;
        float* scaleOffset = nullptr;
        float* texelSize = nullptr;
        float* decode = nullptr;
        // Bit i set: companion i (scale-offset, texel size, decode) lives in
        // the device's built-in table, which goes with the device.
        uint8_t deviceSlots = 0;
    };

    // Where a lookup found its value.
    enum Source
    {
        kSourceSheet = 0,
        kSourceGlobal = 1,
        kSourceBuiltin = 2,
        kSourceNoId = 3,
        kSourceNotFound = 4,
    };

    PropertySheet() = default;
    PropertySheet(const PropertySheet& source);
    PropertySheet& operator=(const PropertySheet&) = delete;
    virtual ~PropertySheet();

    void AddRef() { m_RefCount.fetch_add(1); }
    // Destroys the sheet when the last reference goes.
    void Release();

    void SetFloat(int id, float value) { m_Floats[id] = value; }
    void SetVector(int id, const Vector4f& value) { m_Vectors[id] = value; }
    void SetVectorComponent(int id, int component, float value);
    void SetMatrix(int id, const Matrix4x4f& value) { m_Matrices[id] = value; }
    void SetBuffer(int id, void* buffer) { m_Buffers[id] = buffer; }
    void SetTexture(int id, ShaderTextureSource* texture);
    void SetTextureWithScaleOffset(int id, ShaderTextureSource* texture, float scaleX, float scaleY, float offsetX, float offsetY);
    void SetTextureByID(int id, TextureID texture, int width, int height, float texelX, float texelY, float uvScaleX, float uvScaleY);
    void SetTextureScale(int id, float x, float y);
    void SetTextureOffset(int id, float x, float y);
    void SetTextureScaleOffsetComponent(int id, int index, float value);
    void MarkGammaSpace(int id) { m_GammaSpace.insert(id); }
    bool IsGammaSpace(int id) const { return m_GammaSpace.count(id) != 0; }
    void DetachTextures();

    bool HasProperty(int id) const;
    int GetMemoryUsage() const;
    TextureProperty* GetTextureProperty(int id);
    const Vector4f* GetVector(int id) const;
    TextureProperty& GetOrCreateTextureProperty(int id);

    // Binding lookups: the device's built-in table, the sheet, then the
    // global sheet, then a default; `source` tells which.
    static float FindFloat(const PropertySheet* sheet, const GlobalShaderState& global, int id, int& source);
    static Vector4f FindVector(const PropertySheet* sheet, const GlobalShaderState& global, int id, int& source);
    static Matrix4x4f FindMatrix(const PropertySheet* sheet, const GlobalShaderState& global, int id, int& source);
    static void* FindBuffer(const PropertySheet* sheet, const GlobalShaderState& global, int id, int& source);
    static TexEnv* FindTexture(const PropertySheet* sheet, const GlobalShaderState& global, int id, int dimension, int& source);
    static int GetTextureDimension(const PropertySheet* sheet, const GlobalShaderState& global, int id);

    // Read access for the saved form of a material.
    const std::map<int, float>& GetFloats() const { return m_Floats; }
    const std::map<int, Vector4f>& GetVectors() const { return m_Vectors; }
    const std::map<int, TextureProperty>& GetTextures() const { return m_Textures; }

    void* m_Owner = nullptr;

private:
    // The sheet first, then the global sheet; false when neither has the id.
    template <typename T>
    static bool FindInSheets(const PropertySheet* sheet, const GlobalShaderState& global, std::map<int, T> PropertySheet::*values, int id,
                             T& out, int& source);
    void ResolveCompanions(int id, TextureProperty& property);
    void DropCompanionsOfAnOldDevice();
    void SetTextureInternal(int id, ShaderTextureSource* texture, bool withScaleOffset, const float* scaleOffset);

    std::atomic<int> m_RefCount{1};
    std::map<int, float> m_Floats;
    std::map<int, Vector4f> m_Vectors;
    std::map<int, Matrix4x4f> m_Matrices;
    std::map<int, TextureProperty> m_Textures;
    // The device whose built-in table the companions point into.
    const void* m_CompanionDevice = nullptr;
    std::set<int> m_GammaSpace;
    std::map<int, void*> m_Buffers;
};
} // namespace Tintwork

// A key for the values of float properties (from the sheet, else the
// global values): 0 for an empty list.
uint32_t HashFloatProperties(const std::vector<int>& ids, const Tintwork::PropertySheet* sheet, const GlobalShaderState& global);

// The global sheet of the global shader state (created on first use).
Tintwork::PropertySheet& GetGlobalProperties();

// The decode vector ("_HDR") of a texture's usage mode (plain, lightmap,
// RGBM, normal map, ...), colour-space flag (1: sRGB read in linear
// rendering) and intensity.
Vector4f GetTextureDecodeValues(int lightmapFormat, int colorSpace, float intensity);
