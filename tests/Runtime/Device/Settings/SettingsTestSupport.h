#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferBase.h"
#include "Core/Serialize/TypeTree.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Settings/SettingsServices.h"

class Object;

namespace SettingsTests
{
// A reading transfer that sets the fields it has a value for, by stored name,
// and leaves every other field as it is: builds settings with chosen values.
class FieldValueRead : public TransferBase
{
public:
    static constexpr bool IsReading() { return true; }

    template <class T> void Transfer(T& data, const char* name, TransferMetaFlags = kNoTransferMetaFlags)
    {
        auto it = m_Values.find(name);
        if (it != m_Values.end())
            data = std::any_cast<T>(it->second);
    }
    void Align() {}

    template <class T> FieldValueRead& Set(const char* name, T value)
    {
        m_Values[name] = std::move(value);
        return *this;
    }

private:
    std::map<std::string, std::any> m_Values;
};

// One stored value found by walking the bytes along the type tree: the
// field's dotted path, and its value as text (strings whole, arrays as
// "<path>.size" then "<path>[i]" per element).
struct StoredField
{
    std::string path;
    std::string value;

    bool operator==(const StoredField& other) const = default;
};
void PrintTo(const StoredField& field, std::ostream* os);

// The object's type tree and its streamed bytes (references as raw instance IDs).
TypeTree GenerateObjectTypeTree(Object& object);
dynamic_array<uint8_t> WriteObjectBytes(Object& object);
// Decodes the bytes along the tree; a test failure when the tree does not
// account for every byte.
std::vector<StoredField> DecodeStoredFields(const TypeTree& tree, const dynamic_array<uint8_t>& bytes);
// The object written and decoded along its own type tree.
std::vector<StoredField> DecodeObject(Object& object);
// The value of one path; fails the test when the path is missing.
std::string StoredValue(const std::vector<StoredField>& fields, const std::string& path);

// The checked read of `bytes` whose layout is `tree` into the object; false on
// a read error.
bool SafeReadObject(Object& object, const TypeTree& tree, const dynamic_array<uint8_t>& bytes);
// The checked read of stored data of that class version holding none of the fields.
bool SafeReadEmpty(Object& object, const char* className, int version);
// The object written in the other byte order and read back by the byte-swapping reader.
bool SwappedRoundTrip(Object& source, Object& destination);

// Collects the reports made while it lives and keeps them off the console.
class ReportRecorder
{
public:
    ReportRecorder();
    ~ReportRecorder();
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    // Messages with their modes, in order.
    std::vector<std::pair<std::string, int>> Take();
};

// An empty manager table; the table, the services, the engine's callback lists
// and the quality preference as the test found them afterwards; every object
// the test produced is destroyed.
class SettingsTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T> T* Produce() { return static_cast<T*>(ProduceManager(T::GetClassIDStatic())); }
    Object* ProduceManager(int32_t classID);

private:
    ManagerContext m_SavedContext;
    HookSnapshot m_SavedHooks;
    GlobalCallbackLists m_SavedCallbackLists;
    std::vector<Object*> m_Produced;
};

// The fixture with one produced manager of class T.
template <class T> class SettingsManagerTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        m_Settings = Produce<T>();
        ASSERT_NE(m_Settings, nullptr);
    }

    T* m_Settings = nullptr;
};

// Stored data of another layout: the tree and bytes of a record whose type
// name is the class's.
template <class Stored> void MakeStoredData(Stored& stored, const char* className, TypeTree& tree, dynamic_array<uint8_t>& bytes)
{
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    generate.TransferRoot(stored, className);
    ASSERT_TRUE(WriteObjectToBuffer(stored, bytes, 0));
}
} // namespace SettingsTests
