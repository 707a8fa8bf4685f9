#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Device/Shaders/ScriptMapper.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"

class Shader;
namespace Tintwork
{
class Pass;
}

// One keyword combination of a shader and the light mode of the pass it is
// used with; the keywords are stored as their text.
struct VariantInfo
{
    ShaderKeywordSet keywords;
    int32_t passType = 0;

    static const char* GetTypeString() { return "VariantInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

template <class TransferFunction> void VariantInfo::Transfer(TransferFunction& transfer)
{
    std::string text;
    if constexpr (!TransferFunction::IsReading())
        ShaderKeywordSet::ToString(keywords, text);
    transfer.Transfer(text, "keywords");
    if constexpr (TransferFunction::IsReading())
    {
        keywords = ShaderKeywordSet();
        ShaderKeywordSet::FromString(text, keywords);
    }
    transfer.Transfer(passType, "passType");
}

// Kept in stored order (stored as a "set", never sorted or made unique).
struct VariantInfoList
{
    std::vector<VariantInfo> items;

    static const char* GetTypeString() { return "set"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.TransferSTLStyleArray(items); }
};

struct ShaderInfo
{
    VariantInfoList variants;

    DECLARE_SERIALIZE(ShaderInfo)
};

template <class TransferFunction> void ShaderInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(variants);
}

// The shader variants a project knows it uses, made to exist on the device
// once at start-up by drawing an empty triangle with each.
class ShaderVariantCollection : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(ShaderVariantCollection, NamedObject)
    VELKO_DECLARE_OBJECT_SERIALIZE(ShaderVariantCollection)

public:
    using ShaderMap = std::map<PPtr<Shader>, ShaderInfo, ShaderReferenceLess>;

    ShaderVariantCollection(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ShaderVariantCollection() override;

    ShaderMap& GetShaders() { return m_Shaders; }
    bool IsPrewarmed() const { return m_Prewarmed; }

    // Once per collection: every variant that a subshader within the global
    // level of detail serves with an ordinary pass of its light mode.
    void PrewarmVariants();
    using VariantPassCallback = void (*)(Shader& shader, int subShaderIndex, Tintwork::Pass& pass, const VariantInfo& variant,
                                         void* chunk, void* userData);
    void ForEachVariantPass(VariantPassCallback callback, void* chunk, void* userData);

private:
    ShaderMap m_Shaders;
    bool m_Prewarmed = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(ShaderVariantCollection)

// The graphics settings' list of collections to warm at start-up.
void PrewarmShaderVariantCollections(const std::vector<PPtr<ShaderVariantCollection>>& collections);
