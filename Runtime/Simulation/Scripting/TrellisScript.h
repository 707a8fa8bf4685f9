#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Objects/BaseClasses/TextAsset.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

class TrellisScriptCache;

// The script asset: names a script class by assembly, namespace and name,
// and holds the execution order of its behaviours in the update lists. It
// shares the class's method cache, rebuilt at each awake.
// (Its stored form follows the named-object fields; the script text of a
// text asset is not part of it.)
class TrellisScript : public TextAsset
{
    VELKO_DECLARE_OBJECT_CLASS(TrellisScript, TextAsset)
    VELKO_DECLARE_OBJECT_SERIALIZE(TrellisScript)

public:
    TrellisScript(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TrellisScript() override;

    // Rebuilds the cache, unless the mode has bit 2 (a load whose cache the
    // threaded awake built).
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override { RebuildCache(); }
    void CleanupBeforeDestroy() override;

    // Sets the text, fills the names, resets the properties hash and
    // registers the asset with the scripting manager's runtime scripts.
    void Init(const std::string& text, const std::string& className, const std::string& nameSpace, const std::string& assemblyName,
              bool isEditorScript);
    // A new awakened asset for a class that no asset names.
    static TrellisScript* CreateForClass(ScriptingClassPtr klass);
    // Finds the class by its names and shares (or builds) its cache.
    void RebuildCache();

    ScriptingClassPtr GetClass() const;
    // The cache's kind; -1 without cache.
    int GetScriptTypeCode() const;
    TrellisScriptCache* GetCache() const { return m_Cache; }
    // "Namespace.Class", or "Class" with an empty namespace.
    std::string GetScriptFullClassName() const;
    const std::string& GetScriptClassName() const override { return m_ClassName; }
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    bool IsEditorScript() const { return m_IsEditorScript; }

private:
    void ReleaseCache();

    int32_t m_ExecutionOrder = 0;
    uint32_t m_PropertiesHash[4] = {};
    TrellisScriptCache* m_Cache = nullptr;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript = false;
};

VELKO_DECLARE_CLASS_CALLBACKS(TrellisScript)

// The assembly and namespace that an identifier of the first stored form
// stands for; other identifiers leave the namespace as it is.
void MapOldAssemblyIdentifier(const std::string& identifier, std::string& outAssemblyName, std::string& outNamespace);

// The scripting manager's set of runtime script assets. Walks drop the IDs
// whose asset no longer exists.
namespace TrellisScriptManager
{
void RegisterRuntimeScript(TrellisScript& script);
// By script class name, byte for byte.
TrellisScript* FindRuntimeScriptByName(const char* className);
// Null for null.
TrellisScript* FindRuntimeScript(ScriptingClassPtr klass);
} // namespace TrellisScriptManager
