#pragma once

#include <map>
#include <optional>
#include <string>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Runtime/Objects/BaseClasses/TextAsset.h"

class Shader;

struct ShaderReferenceLess
{
    bool operator()(const PPtr<Shader>& a, const PPtr<Shader>& b) const { return a.GetInstanceID() < b.GetInstanceID(); }
};

// Shader references by name, stored as (reference, name) and looked up by
// name through an index rebuilt after every read; several shaders may share
// a name.
struct NameToObjectMap
{
    using ObjectToName = std::map<PPtr<Shader>, std::string, ShaderReferenceLess>;
    ObjectToName m_ObjectToName;
    std::multimap<std::string, PPtr<Shader>> m_NameToObject;

    void Add(Shader* shader, const std::string& name);
    void RebuildNameIndex();

    DECLARE_SERIALIZE(NameToObjectMap)
};

template <class TransferFunction> void NameToObjectMap::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ObjectToName);
    if constexpr (TransferFunction::IsReading())
        RebuildNameIndex();
}

// The project-wide map from shader names to shaders (global manager slot 4).
class ScriptMapper : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(ScriptMapper)

public:
    ScriptMapper(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ScriptMapper() override;

    // By name, else by the current name of a former built-in shader name.
    Shader* FindShader(const std::string& name);
    // By name only: the last mapped shader that resolves and is not hidden
    // and never saved, else the first that resolves.
    Shader* FindShaderByName(const std::string& name);
    void AddShader(Shader* shader, const std::string& name) { m_Shaders.Add(shader, name); }

    bool m_PreloadShaders = false;

private:
    NameToObjectMap m_Shaders;
};

VELKO_DECLARE_CLASS_CALLBACKS(ScriptMapper)

// Null before the global managers are loaded.
ScriptMapper* GetScriptMapperPtr();
ScriptMapper& GetScriptMapper();

// The current name of a built-in shader known by a former name, compared
// exactly.
std::optional<std::string> TranslateLegacyShaderName(const std::string& name);

// A text asset kind with no behaviour of its own.
class CGProgram : public TextAsset
{
    VELKO_DECLARE_OBJECT_CLASS(CGProgram, TextAsset)

public:
    CGProgram(MemLabelIdentifier label, ObjectCreationMode mode);
    ~CGProgram() override;
    const std::string& GetScriptClassName() const override { return m_CGProgramName; }

private:
    std::string m_CGProgramName;
    std::string m_CGProgramSource;
};

VELKO_DECLARE_CLASS_CALLBACKS(CGProgram)
