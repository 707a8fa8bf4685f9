#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/Component.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"
#include "Core/Misc/EngineModule.h"

// The loading tests' classes, for the test worlds of the binaries that use
// them; its clean-up runs the classes' clean-up callbacks.
extern const EngineModule kLoadTestClassesModule;

// Test classes on IDs no engine class uses.
enum
{
    kLoadTestAssetClassID = 295,
    kLoadTestManagerClassID = 296,
    kLoadTestComponentClassID = 297,
    kLoadTestDereferencingClassID = 298,
};

// What the loading code did to the test objects, in order.
struct LoadEvents
{
    // Instance IDs as they were woken (AwakeAfterLoad), any class.
    static std::vector<int32_t>& AwakeOrder();
    // "check <id>" and "awake <id>" lines, in order.
    static std::vector<std::string>& Log();
    static void Clear();
};

class LoadTestAsset : public EditorExtension
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(LoadTestAsset, EditorExtension, kLoadTestAssetClassID)
    VELKO_DECLARE_OBJECT_SERIALIZE(LoadTestAsset)

    LoadTestAsset(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LoadTestAsset() override;

    void Reset() override { m_ResetCount++; }
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override { ++m_ThreadedAwakeCount; }
    void CheckConsistency() override;

    // Runs inside every AwakeAfterLoad when set.
    static std::function<void(LoadTestAsset&)> s_OnAwake;
    // How many were destroyed, ever.
    static int s_Destroyed;

    int32_t m_Value = 0;
    float m_Scale = 1.0f;
    std::string m_Text;
    std::vector<int32_t> m_Numbers;
    PPtr<EditorExtension> m_Reference;

    int m_ResetCount = 0;
    int m_ThreadedAwakeCount = 0;
    std::vector<int> m_AwakeModes;
};

template <class TransferFunction> void LoadTestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    TRANSFER(m_Scale);
    TRANSFER(m_Text);
    transfer.Align();
    TRANSFER(m_Numbers);
    TRANSFER(m_Reference);
}

class LoadTestManager : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(LoadTestManager, GlobalGameManager, kLoadTestManagerClassID)
    VELKO_DECLARE_OBJECT_SERIALIZE(LoadTestManager)

    LoadTestManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LoadTestManager() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    int32_t m_Setting = 0;
};

template <class TransferFunction> void LoadTestManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Setting);
}

class LoadTestComponent : public Component
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(LoadTestComponent, Component, kLoadTestComponentClassID)
    VELKO_DECLARE_OBJECT_SERIALIZE(LoadTestComponent)

    LoadTestComponent(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LoadTestComponent() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    int32_t m_Weight = 0;
};

template <class TransferFunction> void LoadTestComponent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Weight);
}

// Dereferences its reference while it is being read: what a loading object
// must not do.
class LoadTestDereferencing : public EditorExtension
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(LoadTestDereferencing, EditorExtension, kLoadTestDereferencingClassID)
    VELKO_DECLARE_OBJECT_SERIALIZE(LoadTestDereferencing)

    LoadTestDereferencing(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LoadTestDereferencing() override;

    PPtr<EditorExtension> m_Reference;
    bool m_Dereferenced = false;
    Object* m_FoundDuringRead = nullptr;
};

template <class TransferFunction> void LoadTestDereferencing::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Reference);
    if constexpr (TransferFunction::IsReading())
    {
        m_Dereferenced = true;
        m_FoundDuringRead = m_Reference.Get();
    }
}

VELKO_DECLARE_CLASS_CALLBACKS(LoadTestAsset)
VELKO_DECLARE_CLASS_CALLBACKS(LoadTestManager)
VELKO_DECLARE_CLASS_CALLBACKS(LoadTestComponent)
VELKO_DECLARE_CLASS_CALLBACKS(LoadTestDereferencing)

// Collects the reports raised while it lives and keeps them off the console.
class ReportCapture
{
public:
    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    std::vector<std::string> Take();
    // Console lines printed meanwhile.
    std::vector<std::string> TakeConsole();
};

// A folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    std::string Path(const std::string& name) const { return m_Path + "/" + name; }

private:
    std::string m_Path;
};

// Writes bytes to a file; true on success.
bool WriteTestFile(const std::string& path, const std::vector<uint8_t>& bytes);
