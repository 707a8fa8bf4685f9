#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Core/Math/Vector2.h"
#include "Core/Math/Vector4.h"

namespace Tintwork
{
class PropertySheet;
}

// A saved texture slot of a material.
struct VelkoTexEnv
{
    Vector2f m_Scale{1.0f, 1.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    PPtr<Object> m_Texture;

    static const char* GetTypeString() { return "VelkoTexEnv"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Texture);
        TRANSFER(m_Scale);
        TRANSFER(m_Offset);
    }
};

// A colour as saved: four floats, authored (gamma) values.
struct SavedColorRGBA
{
    float r = 0, g = 0, b = 0, a = 0;

    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(r);
        TRANSFER(g);
        TRANSFER(b);
        TRANSFER(a);
    }
    Vector4f ToVector() const { return Vector4f(r, g, b, a); }
    static SavedColorRGBA FromVector(const Vector4f& v) { return SavedColorRGBA{v.x, v.y, v.z, v.w}; }
};

// The serialized values of a material's properties, keyed by property id,
// as authored (never converted to linear).
class VelkoPropertySheet
{
public:
    std::map<int, VelkoTexEnv> m_TexEnvs;
    std::map<int, float> m_Floats;
    std::map<int, SavedColorRGBA> m_Colors;

    // Adds every value of a shader's default sheet that is missing here
    // (texture companions excluded); true when anything was added.
    bool AddShaderDefaults(const Tintwork::PropertySheet& defaults);
    // Writes the saved values over the live sheet's matching properties.
    void AssignTo(Tintwork::PropertySheet& live) const;
    void AddMissingFrom(const VelkoPropertySheet& other);
    VelkoTexEnv& GetTexEnv(int id) { return m_TexEnvs[id]; }

    static const char* GetTypeString() { return "VelkoPropertySheet"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    // The property name as it is stored: its text.
    struct SavedName
    {
        std::string name;
        static const char* GetTypeString() { return "FastPropertyName"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(name); }
    };
    template <class Value> struct SavedPair
    {
        SavedName first;
        Value second;
        static const char* GetTypeString() { return "pair"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer)
        {
            TRANSFER(first);
            TRANSFER(second);
        }
    };

    // Written sorted by name text; read with the first of two equal names
    // winning.
    template <class TransferFunction, class Value>
    static void TransferMap(TransferFunction& transfer, std::map<int, Value>& map, const char* name)
    {
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            for (auto& entry : map)
                transfer.Transfer(entry.second, "second");
            return;
        }
        std::vector<SavedPair<Value>> pairs;
        if constexpr (!TransferFunction::IsReading())
        {
            pairs.reserve(map.size());
            for (const auto& entry : map)
                pairs.push_back(SavedPair<Value>{SavedName{NameOf(entry.first)}, entry.second});
            std::sort(pairs.begin(), pairs.end(),
                      [](const SavedPair<Value>& a, const SavedPair<Value>& b)
                      { return std::strcmp(a.first.name.c_str(), b.first.name.c_str()) < 0; });
        }
        transfer.Transfer(pairs, name);
        if constexpr (TransferFunction::IsReading())
        {
            map.clear();
            for (const SavedPair<Value>& pair : pairs)
                map.emplace(FastPropertyName::FindOrCreate(pair.first.name.c_str()), pair.second);
        }
    }
    static std::string NameOf(int id);
};

template <class TransferFunction> void VelkoPropertySheet::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferMap(transfer, m_TexEnvs, "m_TexEnvs");
    TransferMap(transfer, m_Floats, "m_Floats");
    TransferMap(transfer, m_Colors, "m_Colors");
}
