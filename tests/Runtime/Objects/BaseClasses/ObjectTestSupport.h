#pragma once

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/EditorExtension.h"
#include "Runtime/Objects/BaseClasses/PPtr.h"

// Test classes on IDs that no engine class uses.
enum
{
    kTestAssetClassID = 291,
    kTestDerivedAssetClassID = 292,
    kTestAbstractAssetClassID = 293,
    kTestSiblingAssetClassID = 294,
};

// Records what the object model does to it: the awake modes it got, and
// what the table held when it was cleaned up.
class TestAsset : public EditorExtension
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(TestAsset, EditorExtension, kTestAssetClassID)
    VELKO_DECLARE_OBJECT_SERIALIZE(TestAsset)

    TestAsset(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TestAsset() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void AwakeAfterLoadThreaded() override { ++m_ThreadedAwakeCount; }

    // Serialized: a value, a reference and an owner-style immediate reference.
    int32_t m_Value = 0;
    PPtr<EditorExtension> m_Reference;
    ImmediatePtr<TestAsset> m_Owner;

    std::vector<int> m_AwakeModes;
    int m_ThreadedAwakeCount = 0;
    int64_t m_LoadedPathID = 0;

    // The last cleanup's view of the table: (instance ID, was it still found).
    static int32_t s_LastCleanupInstanceID;
    static bool s_LastCleanupStillInTable;
    static int s_DestructorCount;
};

// In the header so tests can run it with transfer kinds of their own.
template <class TransferFunction> void TestAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    TRANSFER(m_Reference);
    transfer.Transfer(m_Owner, "m_Owner", TransferMetaFlags(0x10041));
}

class TestDerivedAsset : public TestAsset
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(TestDerivedAsset, TestAsset, kTestDerivedAssetClassID)

    TestDerivedAsset(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TestDerivedAsset() override;
};

class TestAbstractAsset : public EditorExtension
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(TestAbstractAsset, EditorExtension, kTestAbstractAssetClassID)

    TestAbstractAsset(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TestAbstractAsset() override;
};

class TestSiblingAsset : public EditorExtension
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(TestSiblingAsset, EditorExtension, kTestSiblingAssetClassID)

    TestSiblingAsset(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TestSiblingAsset() override;

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();
};

VELKO_DECLARE_CLASS_CALLBACKS(TestAsset)
VELKO_DECLARE_CLASS_CALLBACKS(TestDerivedAsset)
VELKO_DECLARE_CLASS_CALLBACKS(TestAbstractAsset)
VELKO_DECLARE_CLASS_CALLBACKS(TestSiblingAsset)

// What the start-up did before any test ran.
struct ObjectTestStartup
{
    // The first two objects produced in the process.
    int32_t firstInstanceID = 0;
    int32_t secondInstanceID = 0;
    // The class callbacks that ran, e.g. "init 294", "post 294".
    std::vector<std::string> callbackLog;
};
const ObjectTestStartup& GetObjectTestStartup();

// Collects the reports raised while it lives and keeps them off the console.
class ReportCapture
{
public:
    struct Report
    {
        std::string message;
        int mode;
        int32_t instanceID;
    };

    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    std::vector<Report> Take();
};

template <class T> T* ProduceTest(int32_t instanceID = 0, ObjectCreationMode mode = kCreateObjectDefault)
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), instanceID, kMemBaseObject, mode));
}
