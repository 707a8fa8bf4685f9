/*
 * Lets settings tests look at what an object stores and read it back in several ways. An object is
 * run through a tree generator and a binary writer; the bytes are then walked along the tree into
 * a flat list of paths and text values. Other helpers read bytes back through the checked reader
 * or the byte-swapping one. The fixture swaps global engine state out before a test and puts saved
 * parts back after it, while the report recorder collects messages in a list shared by the whole
 * file.
 */
#include "tests/Runtime/Device/Settings/SettingsTestSupport.h"

#include <cstring>
#include <mutex>
#include <ostream>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"
#include "Core/Utilities/PlayerPrefs.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Settings/QualitySettings.h"

namespace SettingsTests
{
// A texture for the cursor tests: registered under the texture class's ID.
class TestTexture2D : public Object
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(TestTexture2D, Object, ClassID::Texture2D)
public:
    TestTexture2D(MemLabelIdentifier label, ObjectCreationMode) : Object(label) {}
};
VELKO_IMPLEMENT_CLASS(TestTexture2D)

// The texture stand-in, on the texture class's ID.
void RegisterSettingsTestClasses()
{
    TestTexture2D::RegisterThisClass();
}

namespace
{
// --- Walking stored bytes along a tree ---

class StoredBytes
{
public:
    // Keeps a reference only, so the array must outlive the reader.
    explicit StoredBytes(const dynamic_array<uint8_t>& bytes) : m_Bytes(bytes) {}

    template <class T> T Read()
    {
        T value{};
        // A read past the end gives a zero value and moves to the end, so the walk can go on
        // without touching foreign memory. The overrun flag is never cleared, so one check after
        // the walk is enough.
        if (m_Position + sizeof(T) > m_Bytes.size())
        {
            m_Overrun = true;
            m_Position = m_Bytes.size();
            return value;
        }
        // The copy works at unaligned positions and takes the bytes in the machine's own order, so
        // swapped data can't be decoded here.
        std::memcpy(&value, m_Bytes.data() + m_Position, sizeof(T));
        m_Position += sizeof(T);
        return value;
    }
    std::string ReadText(int32_t count)
    {
        // The sign is tested first: a negative count cast to size_t would become a huge number and
        // could wrap the sum.
        if (count < 0 || m_Position + size_t(count) > m_Bytes.size())
        {
            m_Overrun = true;
            return std::string();
        }
        std::string text(reinterpret_cast<const char*>(m_Bytes.data()) + m_Position, size_t(count));
        m_Position += size_t(count);
        return text;
    }
    // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8, so aligning twice in a row is
    // harmless.
    void Align() { m_Position = (m_Position + 3) & ~size_t(3); }

    size_t GetPosition() const { return m_Position; }
    bool Overrun() const { return m_Overrun; }

private:
    const dynamic_array<uint8_t>& m_Bytes;
    size_t m_Position = 0;
    bool m_Overrun = false;
};

// Byte types are printed as numbers, so a true bool reads "1". An unknown type fails the test and
// consumes no bytes.
std::string ReadBasicValue(const std::string& type, StoredBytes& bytes)
{
    if (type == "bool" || type == "UInt8" || type == "char")
        return std::to_string(unsigned(bytes.Read<uint8_t>()));
    if (type == "SInt8")
        return std::to_string(int(bytes.Read<int8_t>()));
    if (type == "SInt16")
        return std::to_string(bytes.Read<int16_t>());
    if (type == "UInt16")
        return std::to_string(bytes.Read<uint16_t>());
    if (type == "int")
        return std::to_string(bytes.Read<int32_t>());
    if (type == "unsigned int")
        return std::to_string(bytes.Read<uint32_t>());
    // Nine significant digits are enough to tell any two floats apart. The text is therefore not
    // the short form: 0.02f gives "0.0199999996".
    if (type == "float")
        return FormatString("%.9g", double(bytes.Read<float>()));
    if (type == "SInt64")
        return std::to_string(bytes.Read<int64_t>());
    if (type == "UInt64")
        return std::to_string(bytes.Read<uint64_t>());
    if (type == "double")
        return FormatString("%.17g", bytes.Read<double>());
    ADD_FAILURE() << "no basic type " << type;
    return std::string();
}

// Recurses depth first, in the order the bytes were written; each branch must consume exactly its
// node's bytes or all later fields shift. A container "m_List" holding the ints 7 and 9 gives
// "m_List.size"=2, "m_List[0]"=7 and "m_List[1]"=9.
void DecodeNode(const TypeTreeIterator& node, const std::string& path, StoredBytes& bytes, std::vector<StoredField>& out)
{
    const std::string type = node.Type();
    const TypeTreeNode& record = node.GetNode();
    // Must come before the other branches: a string node has an array child and would otherwise be
    // listed character by character.
    if (type == "string")
    {
        const TypeTreeIterator array = node.Children();
        const int32_t count = bytes.Read<int32_t>();
        out.push_back(StoredField{path, bytes.ReadText(count)});
        if (array.GetNode().m_MetaFlag & kAlignBytesMetaFlag)
            bytes.Align();
    }
    else if (record.m_IsArray)
    {
        const int32_t count = bytes.Read<int32_t>();
        out.push_back(StoredField{path + ".size", std::to_string(count)});
        // The first child of an array node describes the size, already read above; the second
        // describes the element and is reused for each one.
        const TypeTreeIterator element = node.Children().Next();
        // Stopping at an overrun keeps a wrong, huge count from producing endless zero elements. A
        // negative count gives none.
        for (int32_t i = 0; i < count && !bytes.Overrun(); ++i)
            DecodeNode(element, path + "[" + std::to_string(i) + "]", bytes, out);
    }
    else if (node.Children().IsNull())
    {
        out.push_back(StoredField{path, ReadBasicValue(type, bytes)});
    }
    else
    {
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        {
            // Arrays stand for their container: no extra path step.
            std::string childPath = path;
            if (!child.GetNode().m_IsArray)
                childPath = path.empty() ? std::string(child.Name()) : path + "." + child.Name();
            DecodeNode(child, childPath, bytes, out);
        }
    }
    // Padding follows the whole node, so this comes after its children are read.
    if (record.m_MetaFlag & kAlignBytesMetaFlag)
        bytes.Align();
}

// Guards s_Reports, since a report may arrive on one thread while another takes the list.
std::mutex s_ReportMutex;
std::vector<std::pair<std::string, int>> s_Reports;

void RecordReport(const char* message, std::string&, std::string&, int, std::string&, int&, int mode, int32_t)
{
    std::lock_guard<std::mutex> lock(s_ReportMutex);
    s_Reports.emplace_back(message, mode);
}

int SwallowConsole(int, const char*, va_list)
{
    return 0;
}
} // namespace

void PrintTo(const StoredField& field, std::ostream* os)
{
    *os << field.path << "=" << field.value;
}

TypeTree GenerateObjectTypeTree(Object& object)
{
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    object.VirtualRedirectTransfer(generate);
    return tree;
}

dynamic_array<uint8_t> WriteObjectBytes(Object& object)
{
    dynamic_array<uint8_t> bytes;
    // A failed write marks the test as failed but doesn't stop it; the caller still gets whatever
    // bytes are there.
    EXPECT_TRUE(WriteObjectToBuffer(object, bytes, 0));
    return bytes;
}

std::vector<StoredField> DecodeStoredFields(const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    std::vector<StoredField> fields;
    StoredBytes reader(bytes);
    DecodeNode(tree.Root(), std::string(), reader, fields);
    EXPECT_FALSE(reader.Overrun());
    // Catches what the overrun check can't: bytes left over because the tree lacks a field that
    // was written.
    EXPECT_EQ(reader.GetPosition(), bytes.size()) << "the tree does not account for every byte";
    return fields;
}

std::vector<StoredField> DecodeObject(Object& object)
{
    const TypeTree tree = GenerateObjectTypeTree(object);
    // The temporary byte array lives until the call returns, and the fields hold their own
    // strings.
    return DecodeStoredFields(tree, WriteObjectBytes(object));
}

std::string StoredValue(const std::vector<StoredField>& fields, const std::string& path)
{
    for (const StoredField& field : fields)
    {
        if (field.path == path)
            return field.value;
    }
    ADD_FAILURE() << "no stored field " << path;
    return std::string();
}

bool SafeReadObject(Object& object, const TypeTree& tree, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader cacher(bytes);
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, object.GetMemoryLabel());
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    object.VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
    return !read.HasReadError();
}

bool SafeReadEmpty(Object& object, const char* className, int version)
{
    TypeTree tree;
    // A root without children describes no fields, which matches the empty byte array passed
    // below. The version must fit in 16 bits.
    tree.SetFieldName(tree.Root(), "Base");
    tree.SetTypeName(tree.Root(), className);
    tree.EditNode(tree.Root()).m_Version = int16_t(version);
    return SafeReadObject(object, tree, dynamic_array<uint8_t>());
}

bool SwappedRoundTrip(Object& source, Object& destination)
{
    dynamic_array<uint8_t> bytes;
    if (!WriteObjectToBuffer(source, bytes, kSwapEndianess))
        return false;
    MemoryCacheReader cacher(bytes);
    StreamedBinaryRead<true> read(kSwapEndianess, destination.GetMemoryLabel());
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    destination.VirtualRedirectTransfer(read);
    const size_t end = read.GetCachedReader().End();
    // The end position is compared too, so a read that stops short fails even without a read
    // error. Field values are not compared; that is left to the caller.
    return !read.HasReadError() && end == bytes.size();
}

ReportRecorder::ReportRecorder()
{
    // Drops reports left from an earlier recorder. List and hooks are shared, so only one recorder
    // should live at a time: the first one destroyed removes the hooks for both.
    Take();
    SetReportPreprocessHook(&RecordReport);
    SetConsoleHook(&SwallowConsole);
}

ReportRecorder::~ReportRecorder()
{
    SetReportPreprocessHook(nullptr);
    SetConsoleHook(nullptr);
}

std::vector<std::pair<std::string, int>> ReportRecorder::Take()
{
    std::lock_guard<std::mutex> lock(s_ReportMutex);
    std::vector<std::pair<std::string, int>> reports;
    // Swapping empties the shared list, so a second call returns only what was reported since the
    // first.
    reports.swap(s_Reports);
    return reports;
}

void SettingsTest::SetUp()
{
    ManagerContext& context = GetManagerContext();
    // The copy must be made before the loop clears the slots, or TearDown would restore an empty
    // table.
    m_SavedContext = context;
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        context.SetManager(slot, nullptr);
    context.InitializeClassIDs();
    GetSettingsServices().EmptyAll();
    m_SavedCallbackLists = GetGlobalCallbackLists();
    PlayerPrefsDeleteKey("VelkoGraphicsQuality");
}

void SettingsTest::TearDown()
{
    // Objects go first, so anything their destruction changes in the manager table or callback
    // lists is overwritten by the restore below.
    for (Object* object : m_Produced)
        DeleteObjectUnderLock(object);
    m_Produced.clear();
    GetManagerContext() = m_SavedContext;
    GetGlobalCallbackLists() = m_SavedCallbackLists;
    PlayerPrefsDeleteKey("VelkoGraphicsQuality");
}

Object* SettingsTest::ProduceManager(int32_t classID)
{
    Object* object = Object::Produce(classID);
    EXPECT_NE(object, nullptr);
    // Null is kept out of the list that TearDown deletes. Objects in it belong to the fixture, so
    // a test must not delete them itself.
    if (object != nullptr)
        m_Produced.push_back(object);
    return object;
}
} // namespace SettingsTests
