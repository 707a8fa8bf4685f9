#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Core/Serialize/SerializeTraits.h"

// The static script methods marked to run on load, listed by the build:
// the engine's own first, then the game's. They run once, after the first
// scene has loaded. Global manager slot 17.
class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(RuntimeInitializeOnLoadManager)

    struct ClassInfo
    {
        int32_t m_AssemblyNameIndex = 0;
        int32_t m_NamespaceIndex = 0;
        std::string m_ClassName;
        // Stored with the rest; running reads only the order lists.
        int32_t m_NumOfMethods = 0;
        int32_t m_MethodIndex = 0;
        bool m_IsVelkoClass = false;

        DECLARE_SERIALIZE(ClassInfo)
    };

    struct ClassMethodInfo
    {
        int32_t m_ClassIndex = 0;
        std::string m_MethodName;
        int32_t m_OrderNumber = 0;

        DECLARE_SERIALIZE(ClassMethodInfo)
    };

    RuntimeInitializeOnLoadManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RuntimeInitializeOnLoadManager() override;

    // Answers the manager itself: the typed view of the object in its slot.
    virtual RuntimeInitializeOnLoadManager* GetManagerItself() { return this; }

    std::vector<std::string> m_AssemblyNames;
    std::vector<std::string> m_NamespaceNames;
    std::vector<ClassInfo> m_ClassInfos;
    std::vector<ClassMethodInfo> m_ClassMethodInfos;
    // Indices into m_ClassMethodInfos, in running order.
    std::vector<int32_t> m_VelkoMethodExecutionOrders;
    std::vector<int32_t> m_MethodExecutionOrders;
};

VELKO_DECLARE_CLASS_CALLBACKS(RuntimeInitializeOnLoadManager)

// Null before the global managers are loaded.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();

// Runs the engine's list, then the game's, each from a copy so that what the
// methods change in the manager does not disturb the run. A class that is
// not found is skipped silently; a method that throws is logged and the run
// goes on.
void ExecuteRuntimeInitializeOnLoadMethods(RuntimeInitializeOnLoadManager* manager);

template <class TransferFunction> void RuntimeInitializeOnLoadManager::ClassInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_AssemblyNameIndex);
    TRANSFER(m_NamespaceIndex);
    transfer.Align();
    TRANSFER(m_ClassName);
    transfer.Align();
    TRANSFER(m_NumOfMethods);
    TRANSFER(m_MethodIndex);
    transfer.Align();
    TRANSFER(m_IsVelkoClass);
    transfer.Align();
}

template <class TransferFunction> void RuntimeInitializeOnLoadManager::ClassMethodInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ClassIndex);
    TRANSFER(m_MethodName);
    transfer.Align();
    TRANSFER(m_OrderNumber);
    transfer.Align();
}

template <class TransferFunction> void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // No references.
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        TRANSFER(m_AssemblyNames);
        TRANSFER(m_NamespaceNames);
        transfer.Align();
        TRANSFER(m_ClassInfos);
        transfer.Align();
        TRANSFER(m_ClassMethodInfos);
        transfer.Align();
        TRANSFER(m_VelkoMethodExecutionOrders);
        TRANSFER(m_MethodExecutionOrders);
        transfer.Align();
    }
}
