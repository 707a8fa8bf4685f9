#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Allocator/STLAllocator.h"
#include "Runtime/Simulation/Scripting/ScriptingManager.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"
#include "Runtime/Simulation/Scripting/TrellisScript.h"

typedef PPtr<TrellisScript> TrellisScriptReference;

struct TrellisScriptReferenceLess
{
    bool operator()(const TrellisScriptReference& a, const TrellisScriptReference& b) const
    {
        return a.GetInstanceID() < b.GetInstanceID();
    }
};

// The global manager of manager slot 5: names the script assemblies of the
// build and opens them when it wakes, finds script classes by name for the
// rest of the engine, keeps the list of script assets and installs the hook
// that gives log messages their script stack trace.
// The scripting manager's part (common classes, maps between native class IDs
// and script classes) is its base.
class TrellisManager : public ScriptingManager
{
    VELKO_DECLARE_OBJECT_CLASS(TrellisManager, ScriptingManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(TrellisManager)

    typedef std::set<TrellisScriptReference, TrellisScriptReferenceLess, stl_allocator<TrellisScriptReference, kMemScriptManager>>
        ScriptSet;

    TrellisManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TrellisManager() override;

    // Opens the assemblies, runs the scripting manager's start-up and installs
    // the stack-trace hook.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // The core library first; then, unless the image list is empty, each
    // opened assembly in list order. The assembly name is not used. Safe on
    // the loading thread once the manager is awake.
    ScriptingClassPtr FindScriptingClass(const char* assemblyName, const char* nameSpace, const char* className) const;
    // A class of namespace "VelkoEngine" in the first assembly. A missing one
    // is reported unless optional.
    ScriptingClassPtr GetEngineScriptingClass(const char* className, bool optional = false) const;
    // The image's index in the assembly list, or -1.
    int GetAssemblyIndexOfImage(ScriptingImagePtr image) const;
    // The caller keeps the index in range.
    ScriptingImagePtr GetAssemblyImage(int index) const { return m_AssemblyImages[size_t(index)]; }
    int GetAssemblyCount() const { return int(m_AssemblyImages.size()); }

    const ScriptSet& GetScripts() const { return m_Scripts; }
    ScriptSet& GetScripts() { return m_Scripts; }
    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(const std::vector<std::string>& names) { m_AssemblyNames = names; }

private:
    void OpenAssemblies();

    ScriptSet m_Scripts;
    // The engine's API assembly first.
    std::vector<std::string> m_AssemblyNames;
    // Parallel to m_AssemblyNames; null for an empty name or an assembly that
    // could not be opened.
    std::vector<ScriptingImagePtr> m_AssemblyImages;
};

VELKO_DECLARE_CLASS_CALLBACKS(TrellisManager)

// The manager of slot 5; GetTrellisManager expects it to be loaded,
// GetTrellisManagerPtr answers null before.
TrellisManager& GetTrellisManager();
TrellisManager* GetTrellisManagerPtr();
// The manager's search once it is loaded, else the runtime's images.
ScriptingClassPtr FindScriptingClassOfManager(const char* assemblyName, const char* nameSpace, const char* className);

// The runtime finds its assemblies among the images built into the program,
// so it needs no folders. Always true.
bool SetScriptingRuntimeFolders(const char* assemblyFolder, const char* configFolder);
// Removes the log system's script stack-trace hook.
void CleanupScriptingLogHooks();

template <class TransferFunction> void TrellisManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Scripts, "m_Scripts");
    }
    else
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Scripts, "m_Scripts");
        transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    }
}
