/*
 * Turns the stored assembly names into runtime images when the manager wakes, and answers class
 * lookups from those images. AwakeAfterLoad runs the base class first, then opens the images,
 * fills the common classes, rebuilds the class ID maps and installs the two log hooks. Lookups by
 * image depend on that step, as the image list is empty before it. The free functions reach the
 * manager through its context slot, and FindScriptingClassOfManager also works while that slot is
 * empty.
 */
#include "Runtime/Simulation/Scripting/TrellisManager.h"

#include "Platform/Trellis/TrellisClass.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"

TrellisManager::TrellisManager(MemLabelIdentifier label, ObjectCreationMode mode) : ScriptingManager(label, mode) {}

TrellisManager::~TrellisManager()
{
    // Only the manager in charge takes the script traces away from the log:
    // another one going (a loaded copy, a replaced one) leaves them on.
    if (GetTrellisManagerPtr() == this)
        CleanupScriptingLogHooks();
}

void TrellisManager::OpenAssemblies()
{
    // Empty names keep a null slot, so an index means the same assembly in both lists.
    m_AssemblyImages.resize(m_AssemblyNames.size(), nullptr);
    for (size_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (!m_AssemblyNames[i].empty())
            m_AssemblyImages[i] = Trellis::FindImage(m_AssemblyNames[i].c_str());
    }
}

void TrellisManager::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    OpenAssemblies();
    FillCommonScriptingClasses(GetCommonClasses());
    RebuildClassIDMaps();
    SetReportPreprocessHook(&ScriptingPreprocessReport);
    SetReportListener(&ScriptingForwardReportToLogCallback);
}

ScriptingClassPtr TrellisManager::FindScriptingClass(const char*, const char* nameSpace, const char* className) const
{
    // The core library is asked first, so its class wins over one with the same namespace and name
    // in an assembly.
    ScriptingClassPtr found = Trellis::FindClass(Trellis::GetCoreLibraryImage(), nameSpace, className);
    if (found != nullptr || m_AssemblyImages.empty())
        return found;
    for (ScriptingImagePtr image : m_AssemblyImages)
    {
        if (image == nullptr)
            continue;
        if (ScriptingClassPtr klass = Trellis::FindClass(image, nameSpace, className))
            return klass;
    }
    return nullptr;
}

ScriptingClassPtr TrellisManager::GetEngineScriptingClass(const char* className, bool optional) const
{
    ScriptingImagePtr engineImage = m_AssemblyImages.empty() ? nullptr : m_AssemblyImages[0];
    ScriptingClassPtr klass = engineImage != nullptr ? Trellis::FindClass(engineImage, "VelkoEngine", className) : nullptr;
    // Reporting does not stop the caller, which still receives null.
    if (klass == nullptr && !optional)
    {
        std::string message = FormatString("Trellis Class %s couldn't be found! This might lead to random crashes later on!", className);
        ReportMessage(message.c_str(), 0, "", 111, kError, 0);
    }
    return klass;
}

int TrellisManager::GetAssemblyIndexOfImage(ScriptingImagePtr image) const
{
    // Unopened assemblies are null in the list, so a null image would otherwise match the first of
    // them and return its index.
    if (image == nullptr)
        return -1;
    for (size_t i = 0; i < m_AssemblyImages.size(); ++i)
    {
        if (m_AssemblyImages[i] == image)
            return int(i);
    }
    return -1;
}

TrellisManager& GetTrellisManager()
{
    // Dereferences without a test; callers that may run before the manager is loaded use
    // GetTrellisManagerPtr.
    return *GetTrellisManagerPtr();
}

TrellisManager* GetTrellisManagerPtr()
{
    return static_cast<TrellisManager*>(GetManagerFromContext(ManagerContext::kTrellisManager));
}

ScriptingClassPtr FindScriptingClassOfManager(const char* assemblyName, const char* nameSpace, const char* className)
{
    if (TrellisManager* manager = GetTrellisManagerPtr())
        return manager->FindScriptingClass(assemblyName, nameSpace, className);
    return FindScriptingClass(assemblyName, nameSpace, className);
}

bool SetScriptingRuntimeFolders(const char*, const char*)
{
    return true;
}

void CleanupScriptingLogHooks()
{
    SetReportPreprocessHook(nullptr);
    SetReportListener(nullptr);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(TrellisManager)
VELKO_IMPLEMENT_CLASS(TrellisManager)
