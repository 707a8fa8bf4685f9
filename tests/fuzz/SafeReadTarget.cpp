// An object read through the safe binary read: a stored type tree and the
// object's bytes, both from the input, read by a template with strings,
// nested arrays, arrays of structures, a map and renamed fields.
//
// Input: uint32 tree size (top bit: the data is big-endian), the tree in the
// flat stored form, the object's bytes.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferFlags.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
// Reads each input's object bytes into a FuzzObject, guided by the type tree stored beside them
// instead of by the current field layout. StoredInput makes the seeds the opposite way: it
// generates a tree from a live object, writes both and puts the size header in front. Both
// directions share kTreeFormat and the root name "FuzzObject". LLVMFuzzerInitialize registers the
// conversions that let the older layout's seeds fill the current fields.
const int kTreeFormat = 22;

struct FuzzItem
{
    int32_t m_ID = 0;
    float m_Weight = 0;
    std::string m_Name;
    std::vector<int16_t> m_Values;
    bool m_Enabled = false;
    DECLARE_SERIALIZE(FuzzItem)
};
template <class TransferFunction> void FuzzItem::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ID);
    TRANSFER(m_Weight);
    TRANSFER(m_Name);
    TRANSFER(m_Values);
    TRANSFER(m_Enabled);
    // The bool before this takes a single byte, so the padding brings the stream back to a
    // boundary before the next array element starts.
    transfer.Align();
}

struct FuzzObject
{
    int32_t m_Header = 0;
    bool m_Flag = false;
    uint8_t m_Byte = 0;
    std::string m_Text;
    dynamic_array<float> m_Floats;
    std::vector<FuzzItem> m_Items;
    std::vector<std::vector<int32_t>> m_Nested;
    std::map<std::string, int32_t> m_Map;
    double m_Last = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Header);
        TRANSFER(m_Flag);
        TRANSFER(m_Byte);
        // One alignment serves both one-byte fields, which sit side by side in the stream.
        transfer.Align();
        TRANSFER(m_Text);
        TRANSFER(m_Floats);
        TRANSFER(m_Items);
        TRANSFER(m_Nested);
        TRANSFER(m_Map);
        TRANSFER(m_Last);
    }
};

// An older layout: other order, "m_Items" under its former name, a field
// since dropped and one whose type has changed.
struct OldFuzzObject
{
    // Narrower than the int32 in FuzzObject, just as m_Last is a float here and a double there, so
    // both need a type conversion when read.
    int16_t m_Header = 0;
    std::vector<FuzzItem> m_Entries;
    std::string m_Text;
    int32_t m_Dropped = 0;
    std::vector<std::vector<int32_t>> m_Nested;
    float m_Last = 0;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Header);
        TRANSFER(m_Entries);
        TRANSFER(m_Text);
        TRANSFER(m_Dropped);
        TRANSFER(m_Nested);
        TRANSFER(m_Last);
    }
};

template <class T> std::vector<uint8_t> StoredInput(T& object, bool bigEndian)
{
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, &object, int32_t(sizeof(object)));
    // The root is named "FuzzObject" even when T is OldFuzzObject, so the stored tree looks like
    // an earlier form of the same type and the rename registered for that name applies.
    generate.TransferRoot(object, "FuzzObject");
    TypeTreeByteArray treeBytes;
    WriteTypeTree(tree, treeBytes, kTreeFormat, bigEndian);
    dynamic_array<uint8_t> objectBytes;
    WriteObjectToBuffer(object, objectBytes, bigEndian ? uint32_t(kSwapEndianess) : 0u);
    std::vector<uint8_t> input(4);
    // The low 31 bits hold the tree size: a 300-byte tree gives 0x0000012C, or 0x8000012C with
    // big-endian data. The header itself stays in host byte order either way.
    const uint32_t header = uint32_t(treeBytes.size()) | (bigEndian ? 0x80000000u : 0u);
    std::memcpy(input.data(), &header, 4);
    input.insert(input.end(), treeBytes.begin(), treeBytes.end());
    input.insert(input.end(), objectBytes.begin(), objectBytes.end());
    return input;
}

FuzzObject SampleObject()
{
    FuzzObject object;
    object.m_Header = 7;
    object.m_Flag = true;
    object.m_Byte = 3;
    object.m_Text = "a deer in the woods";
    object.m_Floats = {0.5f, 1.5f, 2.5f};
    object.m_Items.resize(3);
    // The braces follow FuzzItem's field order, so i = 1 gives ID 1, weight 0.25, "item 1", values
    // {1, 2, 3} and enabled, the one item with the flag set.
    for (int i = 0; i < 3; ++i)
        object.m_Items[size_t(i)] = FuzzItem{i, float(i) * 0.25f, "item " + std::to_string(i), {int16_t(i), 2, 3}, i == 1};
    object.m_Nested = {{1, 2}, {}, {3, 4, 5}};
    object.m_Map = {{"one", 1}, {"two", 2}};
    object.m_Last = 9.0;
    return object;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    RegisterStandardTypeConversions();
    // Keyed by the root's type name; without it a stored "m_Entries" would match no field and
    // m_Items would stay empty.
    RegisterAllowNameConversion("FuzzObject", "m_Entries", "m_Items");
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    FuzzObject current = SampleObject();
    FuzzObject empty;
    OldFuzzObject old;
    old.m_Header = 5;
    old.m_Entries = current.m_Items;
    old.m_Text = "stored long ago";
    old.m_Nested = {{7}, {8, 9}};
    old.m_Last = 1.25f;
    return {StoredInput(current, false), StoredInput(current, true), StoredInput(empty, false), StoredInput(old, false),
            StoredInput(old, true)};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TypeTree tree;
    dynamic_array<uint8_t> objectBytes;
    bool bigEndian = false;
    if (!ReadFuzzStoredObject(data, size, kTreeFormat, tree, objectBytes, bigEndian))
        return 0;
    MemoryCacheReader cacher(objectBytes);
    // Built anew for each input, so fields the stored tree lacks keep their defaults, not values
    // from an earlier run.
    FuzzObject target;
    SafeBinaryRead transfer(tree.Root(), 0, objectBytes.size(), bigEndian ? uint32_t(kSwapEndianess) : 0u, kMemDefault);
    // The cached reader needs its source and range before TransferRoot pulls from it, and End
    // closes the read afterwards.
    transfer.GetCachedReader().InitRead(cacher, 0, objectBytes.size());
    transfer.TransferRoot(target, "FuzzObject");
    transfer.GetCachedReader().End();
    return 0;
}
