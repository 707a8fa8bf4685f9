#include "Runtime/Simulation/Scripting/RuntimeInitializeOnLoadManager.h"

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/TrellisManager.h"

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

RuntimeInitializeOnLoadManager::~RuntimeInitializeOnLoadManager() = default;

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    // Null, not a wrong cast, when the slot holds another class.
    RuntimeInitializeOnLoadManager* manager =
        dynamic_cast<RuntimeInitializeOnLoadManager*>(GetManagerFromContext(ManagerContext::kRuntimeInitializeOnLoadManager));
    return manager != nullptr ? manager->GetManagerItself() : nullptr;
}

namespace
{
template <class T> const T* EntryAt(const std::vector<T>& entries, int32_t index)
{
    return index >= 0 && size_t(index) < entries.size() ? &entries[size_t(index)] : nullptr;
}

const char* NameAt(const std::vector<std::string>& names, int32_t index)
{
    const std::string* name = EntryAt(names, index);
    return name != nullptr ? name->c_str() : "";
}

// The build writes only consistent indices and existing parameterless
// methods; anything else (stale or damaged data) is skipped rather than
// called with arguments it does not have.
void RunOrder(const RuntimeInitializeOnLoadManager& manager, const std::vector<int32_t>& order)
{
    for (int32_t methodIndex : order)
    {
        const RuntimeInitializeOnLoadManager::ClassMethodInfo* method = EntryAt(manager.m_ClassMethodInfos, methodIndex);
        if (method == nullptr)
            continue;
        const RuntimeInitializeOnLoadManager::ClassInfo* info = EntryAt(manager.m_ClassInfos, method->m_ClassIndex);
        if (info == nullptr)
            continue;
        ScriptingClassPtr klass =
            FindScriptingClassOfManager(NameAt(manager.m_AssemblyNames, info->m_AssemblyNameIndex),
                                        NameAt(manager.m_NamespaceNames, info->m_NamespaceIndex), info->m_ClassName.c_str());
        if (klass == nullptr)
            continue;
        ScriptingInvocation invocation(klass, method->m_MethodName.c_str());
        if (invocation.method == nullptr || ScriptingMethodGetParamCount(invocation.method) != 0)
            continue;
        invocation.InvokeDefault();
    }
}
} // namespace

void ExecuteRuntimeInitializeOnLoadMethods(RuntimeInitializeOnLoadManager* manager)
{
    if (manager == nullptr)
        return;
    const std::vector<int32_t> engineOrder = manager->m_VelkoMethodExecutionOrders;
    RunOrder(*manager, engineOrder);
    const std::vector<int32_t> gameOrder = manager->m_MethodExecutionOrders;
    RunOrder(*manager, gameOrder);
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(RuntimeInitializeOnLoadManager)
VELKO_IMPLEMENT_CLASS(RuntimeInitializeOnLoadManager)
