/*
 * Checks how fields of script objects pass through the engine's serialization: streamed writes and
 * reads, the safe read guided by a type tree, the tree itself, and the remapping of references.
 * The usual path builds an object, writes it to bytes, reads these into a fresh instance and
 * writes that once more, so one comparison of bytes covers the stored fields together. References
 * resolve through a fixture that installs a resolver over three static wrappers, which lets tests
 * compare plain pointers. The callback log and the report hook are global state, so the tests that
 * use them clear or restore them around each transfer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Files/FileUtilities.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/MemoryCacheWriter.h"
#include "Core/Serialize/RemapPPtrTransfer.h"
#include "Core/Serialize/ResourceImage.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/SwapEndianBytes.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"
#include "tests/Runtime/Simulation/Scripting/Serialization/ScriptSerializationTestClasses.h"
#include "tests/Runtime/Simulation/Scripting/ScriptSerializationTestSupport.h"
#include "tests/Runtime/Simulation/Scripting/ScriptingTestSupport.h"
#include "tests/Support/ChildProcess.h"

namespace ScriptSerializationTestsFile
{
using namespace FieldTests;
using namespace ScriptSerializationTestSupport;
using Trellis::ScriptList;

namespace
{
// Walks the siblings directly below the root, so the names come in stored order and the nodes
// nested under them are left out.
std::vector<std::string> ChildNames(const TypeTree& tree)
{
    std::vector<std::string> names;
    for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        names.push_back(child.Name());
    return names;
}

// The element class and T must describe the same element, because the allocation takes its element
// size from sizeof(T) while the class comes from the caller. An empty value list gives an array of
// length 0, not null.
template <class T> ScriptArrayOf<T>* NewArray(ScriptingClassPtr elementClass, std::initializer_list<T> values)
{
    auto* array = reinterpret_cast<ScriptArrayOf<T>*>(ScriptingArrayNew(elementClass, int(sizeof(T)), intptr_t(values.size())));
    size_t i = 0;
    for (const T& value : values)
        array->Data()[i++] = value;
    return array;
}

// The list object and its backing array are separate allocations. The array is made exactly as
// long as the values, with no spare capacity, and the count has to be set by hand because nothing
// here derives it from the array.
template <class T> ScriptListOf<T>* NewList(ScriptingClassPtr elementClass, std::initializer_list<T> values)
{
    auto* list = reinterpret_cast<ScriptListOf<T>*>(ScriptingObjectNew(Trellis::GetListClass(elementClass)));
    list->_items = NewArray(elementClass, values);
    list->_size = int32_t(values.size());
    return list;
}

// Does no range check: the index must lie below the list's _size. The cast is needed because
// _items is declared as the untyped array.
template <class T> T ListItem(ScriptListOf<T>* list, int index)
{
    return reinterpret_cast<ScriptArrayOf<T>*>(list->_items)->Data()[index];
}

std::string Utf8(ScriptString* s)
{
    return ScriptingStringToUTF8(s);
}

// Zeroes the whole buffer, not just its first character, so the log compares equal to "" and holds
// no letters of an earlier transfer.
void ClearCallbackLog()
{
    std::memset(g_CallbackLog, 0, sizeof(g_CallbackLog));
}

// Engine objects' wrappers with instance IDs 10, 12 and 14, found by the
// reference fields through a resolver; kept in a pinned array.
class ScriptFieldTest : public ::testing::Test
{
protected:
    // The array is pinned before the wrappers are allocated. The static pointer to it is then good
    // for the whole test, and the wrappers stay reachable through its slots while later
    // allocations run.
    void SetUp() override
    {
        ScriptingClassPtr objectClass = GetScriptingObjectWrapperClass();
        s_Wrappers = reinterpret_cast<ScriptArrayOf<ScriptingObjectWrapper*>*>(ScriptingArrayNew(objectClass, 8, 3));
        m_Handle = ScriptingGCHandleNewPinned(s_Wrappers);
        for (int i = 0; i < 3; ++i)
        {
            auto* wrapper = static_cast<ScriptingObjectWrapper*>(ScriptingObjectNew(objectClass));
            // The spacing of 2 matters to ShiftIDs below: adding 2 to 10 or 12 gives the ID of
            // another wrapper, so a remapped reference still resolves.
            wrapper->m_InstanceID = 10 + 2 * i;
            s_Wrappers->Data()[i] = wrapper;
        }
        // Installed after the loop because Resolve reads the ID of each slot without a null check,
        // so all three slots must be filled first.
        SetScriptFieldObjectResolver(&Resolve);
        ClearCallbackLog();
    }

    // Undoes SetUp in reverse: the resolver goes first because it reads s_Wrappers, then the
    // handle that keeps the array in place, and last the static pointer, which would otherwise
    // outlive the array.
    void TearDown() override
    {
        SetScriptFieldObjectResolver(nullptr);
        ScriptingGCHandleFree(m_Handle);
        s_Wrappers = nullptr;
    }

    // Gives the same pointer that a reference field receives when it is read, so tests can compare
    // the two directly. An ID without a wrapper gives null.
    static ScriptingObjectWrapper* Wrapper(int32_t instanceID) { return static_cast<ScriptingObjectWrapper*>(Resolve(instanceID, 0)); }

    // Static because it is installed as a plain function pointer, which is also why the wrappers
    // are held in a static member. An ID that no wrapper has, 0 among them, gives null.
    static ScriptingObjectPtr Resolve(int32_t instanceID, uint32_t)
    {
        for (size_t i = 0; i < s_Wrappers->Length(); ++i)
        {
            if (s_Wrappers->Data()[i]->m_InstanceID == instanceID)
                return s_Wrappers->Data()[i];
        }
        return nullptr;
    }

    // Valid between SetUp and TearDown only; Resolve and Wrapper dereference it without a check.
    static inline ScriptArrayOf<ScriptingObjectWrapper*>* s_Wrappers = nullptr;
    ScriptingGCHandle m_Handle = 0;
};

ScriptingClassPtr StringClass()
{
    return Trellis::GetStringClass();
}

// ---- Stream layout -------------------------------------------------------------

struct LayoutCase
{
    const char* name;
    // A function rather than a finished object, so the script object is allocated when its case
    // runs and need not survive the allocations of the cases before it.
    std::function<ScriptObject*()> make;
    ByteList bytes;
};

// Small values and array contents are filled up to a multiple of 4 bytes. Three bools take 4 bytes
// of count plus 3 of data, 7 in all, so 1 fill byte brings them to 8. A 64-bit value is aligned to
// 4 and not to 8: after one byte it begins at offset 4 and the object ends at 12.
TEST_F(ScriptFieldTest, StreamLayoutIsBitExact)
{
    const LayoutCase cases[] = {
        {"bool array of 3: count, 3 bytes, 1 fill",
         []
         {
             auto* object = Trellis::New<BoolArray>();
             object->m_Flags = NewArray(Trellis::ClassOf<bool>(), {true, false, true});
             return object;
         },
         {3, 0, 0, 0, 1, 0, 1, 0}},
        {"64-bit integer after a byte starts 4 bytes later",
         []
         {
             auto* object = Trellis::New<ByteThenLong>();
             object->m_Byte = 0xab;
             // Eight different byte values, so the expected bytes show the order as well as the
             // position: the lowest byte, 8, is stored first.
             object->m_Long = 0x0102030405060708;
             return object;
         },
         {0xab, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"string \"abc\": length, bytes, 1 fill",
         []
         {
             auto* object = Trellis::New<FieldTests::Text>();
             object->m_Text = ScriptingStringNew("abc");
             return object;
         },
         {3, 0, 0, 0, 'a', 'b', 'c', 0}},
        {"null string: length 0", [] { return Trellis::New<FieldTests::Text>(); }, {0, 0, 0, 0}},
        {"mixed fields",
         []
         {
             auto* object = Trellis::New<Mix>();
             object->m_Flag = true;
             object->m_Letter = u'Z';
             // As a 16-bit two's complement number -2 is 0xfffe, stored low byte first as fe ff
             // and followed by 2 fill bytes.
             object->m_Small = -2;
             object->m_Count = 5;
             object->m_Speed = 1.5f;
             object->m_Precise = 0.25;
             object->m_Name = ScriptingStringNew("hi");
             object->m_Shorts = NewArray<int16_t>(Trellis::ClassOf<int16_t>(), {7});
             // The null element still takes its place in the list: it is stored as a length of 0,
             // four zero bytes, so the count stays 2 and the position of later elements does not
             // shift.
             object->m_Tags = NewList<ScriptString*>(StringClass(), {ScriptingStringNew("ab"), nullptr});
             // A reference takes 12 bytes, a 4-byte instance ID and an 8-byte path ID. The pointer
             // itself never reaches the stream.
             object->m_Target = Wrapper(12);
             return object;
         },
         {1,    0,    0,    0,                                                      // bool, fill
          'Z',  0,    0,    0,                                                      // char, fill
          0xfe, 0xff, 0,    0,                                                      // int16, fill
          5,    0,    0,    0,                                                      // int32
          0,    0,    0xc0, 0x3f,                                                   // float 1.5
          0,    0,    0,    0,    0,   0,   0xd0, 0x3f,                             // double 0.25
          2,    0,    0,    0,    'h', 'i', 0,    0,                                // string, fill
          1,    0,    0,    0,    7,   0,   0,    0,                                // int16 array of 1: count, 2 bytes, fill
          2,    0,    0,    0,    2,   0,   0,    0,    'a', 'b', 0, 0, 0, 0, 0, 0, // list of 2 strings, null one empty
          12,   0,    0,    0,    0,   0,   0,    0,    0,   0,   0, 0}},           // reference: instance ID, path ID 0
    };
    for (const LayoutCase& layout : cases)
    {
        SCOPED_TRACE(layout.name);
        ScriptObject* object = layout.make();
        const Bytes written = Write(object);
        EXPECT_EQ(layout.bytes, ToList(written));

        // Read into a fresh instance, it writes the same bytes again.
        ScriptObject* copy = ScriptingObjectNew(object->m_Class);
        EXPECT_TRUE(Read(copy, written));
        // Equal bytes cannot tell a null string from an empty one, since both have length 0. Tests
        // that care about the difference look at the field itself.
        EXPECT_EQ(layout.bytes, ToList(Write(copy)));
    }
}

TEST_F(ScriptFieldTest, ByteSwappedReadReversesEveryMultiByteValue)
{
    auto* object = Trellis::New<Mix>();
    object->m_Flag = true;
    object->m_Letter = u'Q';
    object->m_Small = -300;
    // Four different bytes, so a value that was left unturned or turned twice could not compare
    // equal by chance.
    object->m_Count = 0x01020304;
    object->m_Precise = -7.5;
    object->m_Shorts = NewArray<int16_t>(Trellis::ClassOf<int16_t>(), {1, -2, 3});
    object->m_Target = Wrapper(14);
    const Bytes swapped = Write(object, kSwapEndianess);
    // The first 8 bytes show that single bytes and fill are left alone: the bool is 1 followed by
    // 3 fill bytes, while the 16-bit letter now has its high byte 0 before 'Q'.
    EXPECT_EQ((ByteList{1, 0, 0, 0, 0, 'Q', 0, 0}), ByteList(swapped.begin(), swapped.begin() + 8));

    auto* copy = static_cast<Mix*>(ScriptingObjectNew(object->m_Class));
    // The template argument and the flag belong together, here and in the later tests: the
    // argument selects the swapping reader at compile time and the flag describes the data. A
    // native read uses neither.
    ASSERT_TRUE(Read<true>(copy, swapped, kSwapEndianess));
    EXPECT_TRUE(copy->m_Flag);
    EXPECT_EQ(u'Q', copy->m_Letter);
    // -300 is 0xfed4; with its bytes the wrong way round it would read as 0xd4fe, which is -11010.
    EXPECT_EQ(-300, copy->m_Small);
    EXPECT_EQ(0x01020304, copy->m_Count);
    EXPECT_EQ(-7.5, copy->m_Precise);
    ASSERT_EQ(3u, copy->m_Shorts->Length());
    EXPECT_EQ(-2, copy->m_Shorts->Data()[1]);
    EXPECT_EQ(Wrapper(14), copy->m_Target);
    // Both objects are written in native order here, so this also covers fields without a check of
    // their own, such as the float, the null string and the missing list.
    EXPECT_EQ(ToList(Write(object)), ToList(Write(copy)));
}

// ---- Nested objects, lists and references ------------------------------------------

TEST_F(ScriptFieldTest, NestedClassesListsAndReferencesRoundTrip)
{
    ScriptingClassPtr itemClass = ClassNamed("Item");
    auto* sword = Trellis::New<Item>();
    sword->m_Count = 3;
    sword->m_Name = ScriptingStringNew("sword");
    sword->m_Target = Wrapper(10);
    sword->m_Weights = NewList<float>(Trellis::ClassOf<float>(), {1.5f, 2.5f});
    // Name, target and weights stay unset, so the list also carries an element whose own string,
    // reference and list are null.
    auto* shield = Trellis::New<Item>();
    shield->m_Count = 1;

    auto* inventory = Trellis::New<Inventory>();
    // The null third element is deliberate: the write has to deal with it before it can store
    // three elements.
    inventory->m_Items = NewList<Item*>(itemClass, {sword, shield, nullptr});
    inventory->m_Points = NewArray<Point>(ClassNamed("Point"), {{1.5f, 2}, {3.0f, 4}});
    inventory->m_Origin = Point{9.0f, 10};
    // A null reference keeps its slot and reads back as null. Nested objects differ: a null one is
    // replaced by a new object during the write.
    inventory->m_Refs = NewArray<ScriptingObjectWrapper*>(GetScriptingObjectWrapperClass(), {Wrapper(12), nullptr, Wrapper(14)});
    inventory->m_Names = NewList<ScriptString*>(StringClass(), {ScriptingStringNew("a"), ScriptingStringNew("bc")});

    // Write can change its source. m_Main and the third list slot are null before this call and
    // hold new objects after it, so a null nested object does not survive a round trip.
    const Bytes written = Write(inventory);
    // Writing created the missing nested object and list element.
    ASSERT_NE(nullptr, inventory->m_Main);
    ASSERT_NE(nullptr, ListItem(inventory->m_Items, 2));

    auto* copy = static_cast<Inventory*>(ScriptingObjectNew(inventory->m_Class));
    ASSERT_TRUE(Read(copy, written));
    ASSERT_NE(nullptr, copy->m_Main);
    ASSERT_NE(nullptr, copy->m_Items);
    ASSERT_EQ(3, copy->m_Items->_size);
    Item* item = ListItem(copy->m_Items, 0);
    EXPECT_EQ(3, item->m_Count);
    EXPECT_EQ("sword", Utf8(item->m_Name));
    EXPECT_EQ(Wrapper(10), item->m_Target);
    ASSERT_EQ(2, item->m_Weights->_size);
    EXPECT_EQ(2.5f, ListItem(item->m_Weights, 1));
    EXPECT_EQ(1, ListItem(copy->m_Items, 1)->m_Count);
    // The shield never had a target, so its stored reference has to come back as null and not as
    // one of the wrappers.
    EXPECT_EQ(nullptr, ListItem(copy->m_Items, 1)->m_Target);
    ASSERT_EQ(2u, copy->m_Points->Length());
    EXPECT_EQ(3.0f, copy->m_Points->Data()[1].x);
    EXPECT_EQ(4, copy->m_Points->Data()[1].y);
    EXPECT_EQ(10, copy->m_Origin.y);
    ASSERT_EQ(3u, copy->m_Refs->Length());
    EXPECT_EQ(Wrapper(12), copy->m_Refs->Data()[0]);
    EXPECT_EQ(nullptr, copy->m_Refs->Data()[1]);
    EXPECT_EQ(Wrapper(14), copy->m_Refs->Data()[2]);
    EXPECT_EQ("bc", Utf8(ListItem(copy->m_Names, 1)));
    EXPECT_EQ(ToList(written), ToList(Write(copy)));

    // A second read of a list with the same count keeps the array and its elements.
    Trellis::ScriptArray* items = copy->m_Items->_items;
    ASSERT_TRUE(Read(copy, written));
    EXPECT_EQ(items, copy->m_Items->_items);
    // The item pointer was taken after the first read, so this shows that the second read filled
    // the existing element in place. Anything that still holds the element sees the new values.
    EXPECT_EQ(item, ListItem(copy->m_Items, 0));
}

// Two targets with different lengths receive the same two stored values: a length of 2 is filled
// in place, a length of 5 gives way to a new array.
TEST_F(ScriptFieldTest, ArraysAreReusedOnlyWhenTheCountMatches)
{
    auto* source = Trellis::New<Mix>();
    source->m_Shorts = NewArray<int16_t>(Trellis::ClassOf<int16_t>(), {4, 5});
    const Bytes written = Write(source);

    auto* same = Trellis::New<Mix>();
    // The right length but other values, so the 5 found later must have come from the stream.
    same->m_Shorts = NewArray<int16_t>(Trellis::ClassOf<int16_t>(), {0, 0});
    ScriptArrayOf<int16_t>* kept = same->m_Shorts;
    ASSERT_TRUE(Read(same, written));
    EXPECT_EQ(kept, same->m_Shorts);
    EXPECT_EQ(5, same->m_Shorts->Data()[1]);

    auto* longer = Trellis::New<Mix>();
    longer->m_Shorts = NewArray<int16_t>(Trellis::ClassOf<int16_t>(), {1, 1, 1, 1, 1});
    ScriptArrayOf<int16_t>* old = longer->m_Shorts;
    ASSERT_TRUE(Read(longer, written));
    ASSERT_EQ(2u, longer->m_Shorts->Length());
    // The old array must stay untouched when it is replaced. Had the read written into it first,
    // its element 0 would now be 4 instead of 1.
    EXPECT_EQ(1, old->Data()[0]);
}

TEST_F(ScriptFieldTest, MissingArraysAndListsWriteAsEmptyAndReadAsEmpty)
{
    auto* object = Trellis::New<Mix>();
    // Unlike missing nested objects, missing arrays and lists are not created by the write: they
    // are stored as a count of 0 and the source keeps its null fields.
    const Bytes written = Write(object);
    EXPECT_EQ(nullptr, object->m_Shorts);
    EXPECT_EQ(nullptr, object->m_Tags);

    auto* copy = Trellis::New<Mix>();
    ASSERT_TRUE(Read(copy, written));
    // A count of 0 produces an empty array, not null, so a null array does not survive a round
    // trip either. For a list, both the list object and its backing array are created.
    ASSERT_NE(nullptr, copy->m_Shorts);
    EXPECT_EQ(0u, copy->m_Shorts->Length());
    ASSERT_NE(nullptr, copy->m_Tags);
    EXPECT_EQ(0, copy->m_Tags->_size);
    ASSERT_NE(nullptr, copy->m_Tags->_items);
    EXPECT_EQ(0u, Trellis::ScriptArrayLength(copy->m_Tags->_items));
    EXPECT_EQ(nullptr, copy->m_Target);
}

// ---- Counts from outside data --------------------------------------------------------

TEST_F(ScriptFieldTest, CountsBeyondTheDataAreRefused)
{
    const struct
    {
        const char* name;
        const char* className;
        // The counts are stored low byte first: ff ff ff 7f is 2147483647, 00 00 00 40 is
        // 1073741824, and four ff bytes are -1. For Inventory, 24 zero bytes come before the
        // count, one whole empty Item for m_Main: 4 for its number, 4 for the string length, 12
        // for the reference and 4 for the list count. The large count then falls on m_Items.
        ByteList bytes;
    } cases[] = {
        {"bool array", "BoolArray", {0xff, 0xff, 0xff, 0x7f, 1, 0, 1, 0}},
        {"string", "Text", {0x00, 0x00, 0x00, 0x40, 'a', 'b', 'c', 0}},
        {"list of nested objects", "Inventory", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,    0,    0,
                                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f}},
        {"negative count", "BoolArray", {0xff, 0xff, 0xff, 0xff}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        ConsoleCapture console;
        ScriptObject* object = ScriptingObjectNew(ClassNamed(test.className));
        // The read has to report failure rather than return a shortened value.
        EXPECT_FALSE(Read(object, FromList(test.bytes)));
        if (std::strcmp(test.className, "BoolArray") == 0)
        {
            // The object is new, so a null field shows that no array was assigned for the refused
            // count, not even a partly filled one.
            EXPECT_EQ(nullptr, static_cast<BoolArray*>(object)->m_Flags);
        }
        if (std::strcmp(test.className, "Inventory") == 0)
        {
            EXPECT_EQ(nullptr, static_cast<Inventory*>(object)->m_Items);
        }
    }
}

// ---- Safe read of a changed class ----------------------------------------------------

TEST_F(ScriptFieldTest, SafeReadMatchesFieldsByNameAndType)
{
    // The conversions are registered for the process, so they are added only when none exist yet.
    // Without them the stored int could not become the 64-bit m_Score.
    if (GetTypeConversionCount() == 0)
        RegisterStandardTypeConversions();
    // Names the class that is read into, then the stored name, then the current one. It must be
    // registered before the safe read, which otherwise finds no stored field for m_Title.
    RegisterAllowNameConversion("After", "m_OldTitle", "m_Title");

    auto* before = Trellis::New<Before>();
    before->m_Score = 42;
    before->m_Speed = 2.5f;
    before->m_OldTitle = ScriptingStringNew("hero");
    // After has no field of this name. The fields stored behind it must still be found, because
    // the safe read goes by the tree and not by position.
    before->m_Removed = 9;
    before->m_Values = NewArray<int32_t>(Trellis::ClassOf<int32_t>(), {1, 2, 3});
    before->m_Spot = Point{1.25f, 6};
    TypeTree tree;
    // The tree must describe the class that wrote the data, here Before. The class being read into
    // supplies only the fields that are looked up in it.
    GenerateTree(before->m_Class, tree);
    const Bytes data = Write(before);

    auto* after = Trellis::New<After>();
    // These two presets differ from what the read should leave, so an untouched field would show:
    // the text must become empty and the array must shrink from 5 elements to 3.
    after->m_Speed = ScriptingStringNew("fast");
    after->m_Values = NewArray<int32_t>(Trellis::ClassOf<int32_t>(), {0, 0, 0, 0, 0});
    SafeRead(after, tree, data);
    EXPECT_EQ(42, after->m_Score);            // int stored, 64-bit asked: converted
    ASSERT_NE(nullptr, after->m_Speed);       // float stored, string asked: no converter
    EXPECT_EQ("", Utf8(after->m_Speed));      // so the string becomes empty
    EXPECT_EQ("hero", Utf8(after->m_Title));  // renamed field under its old name
    EXPECT_EQ(7, after->m_Added);             // new field keeps its constructor value
    ASSERT_EQ(3u, after->m_Values->Length()); // stored count replaces the array
    EXPECT_EQ(3, after->m_Values->Data()[2]);
    EXPECT_EQ(1.25f, after->m_Spot.x); // nested struct field by field
    EXPECT_EQ(6, after->m_Spot.y);
}

TEST_F(ScriptFieldTest, SafeReadOfUnchangedClassEqualsStreamedRead)
{
    auto* source = Trellis::New<Inventory>();
    source->m_Main = Trellis::New<Item>();
    source->m_Main->m_Name = ScriptingStringNew("bow");
    source->m_Main->m_Target = Wrapper(12);
    source->m_Items = NewList<Item*>(ClassNamed("Item"), {Trellis::New<Item>(), Trellis::New<Item>()});
    // Goes into the second element, so a list read that repeated or skipped the first one would be
    // noticed.
    ListItem(source->m_Items, 1)->m_Count = 77;
    source->m_Refs = NewArray<ScriptingObjectWrapper*>(GetScriptingObjectWrapperClass(), {Wrapper(14)});
    source->m_Names = NewList<ScriptString*>(StringClass(), {ScriptingStringNew("xyz")});
    // Elements of a fixed stored size: placed by their index, not looked up.
    source->m_Points = NewArray<Point>(ClassNamed("Point"), {{1.5f, 2}, {3.0f, 4}, {5.5f, 6}});
    TypeTree tree;
    GenerateTree(source->m_Class, tree);
    const Bytes data = Write(source);

    auto* copy = static_cast<Inventory*>(ScriptingObjectNew(source->m_Class));
    SafeRead(copy, tree, data);
    // The safe read is judged by its result: written again, the copy must give the very bytes that
    // the stream held.
    EXPECT_EQ(ToList(data), ToList(Write(copy)));
    EXPECT_EQ(77, ListItem(copy->m_Items, 1)->m_Count);
    ASSERT_EQ(3u, copy->m_Points->Length());
    // A Point takes 8 stored bytes, a float and an int, so element 2 begins 16 bytes after element
    // 0. A wrong element size would give the value of another field.
    EXPECT_EQ(5.5f, copy->m_Points->Data()[2].x);
    EXPECT_EQ(4, copy->m_Points->Data()[1].y);
}

// ---- Type tree -------------------------------------------------------------------

struct NodeRow
{
    // Counted from the root, which has depth 0. Together with the order of the rows it fixes which
    // node is the parent of which.
    int depth;
    const char* name;
    const char* type;
    // The stored size in bytes, or -1 for a node whose size depends on its contents, such as a
    // string, an array or a class that holds one.
    int32_t byteSize;
    uint32_t metaFlags;
    int isArray;
    int version;
};

TEST(ScriptFieldTypeTree, MixedFieldsGiveTheirNodes)
{
    // Rows are in depth-first order, each parent before its children, because they are compared
    // with the tree's nodes index by index. A string is itself a node with an array of characters
    // below it, so m_Tags has one array inside another.
    const NodeRow golden[] = {
        {0, "Base", "Mix", -1, 0x8000, 0, 1},
        {1, "m_Flag", "UInt8", 1, 0x4900, 0, 1},
        {1, "m_Letter", "UInt16", 2, 0x2004800, 0, 1},
        {1, "m_Small", "SInt16", 2, 0x4800, 0, 1},
        {1, "m_Count", "int", 4, 0x800, 0, 1},
        {1, "m_Speed", "float", 4, 0x800, 0, 1},
        {1, "m_Precise", "double", 8, 0x800, 0, 1},
        {1, "m_Name", "string", -1, 0x8800, 0, 1},
        {2, "Array", "Array", -1, 0x4801, 1, 1},
        {3, "size", "int", 4, 0x801, 0, 1},
        {3, "data", "char", 1, 0x801, 0, 1},
        {1, "m_Shorts", "vector", -1, 0x4800, 0, 1},
        {2, "Array", "Array", -1, 0x800, 1, 1},
        {3, "size", "int", 4, 0x800, 0, 1},
        {3, "data", "SInt16", 2, 0x800, 0, 1},
        {1, "m_Tags", "vector", -1, 0x8800, 0, 1},
        {2, "Array", "Array", -1, 0x8800, 1, 1},
        {3, "size", "int", 4, 0x800, 0, 1},
        {3, "data", "string", -1, 0x8800, 0, 1},
        {4, "Array", "Array", -1, 0x4801, 1, 1},
        {5, "size", "int", 4, 0x801, 0, 1},
        {5, "data", "char", 1, 0x801, 0, 1},
        {1, "m_Target", "PPtr<$Object>", 12, 0x800, 0, 1},
        {2, "m_FileID", "int", 4, 0x801, 0, 1},
        {2, "m_PathID", "SInt64", 8, 0x801, 0, 1},
    };
    TypeTree tree;
    GenerateTree(ClassNamed("Mix"), tree);
    const auto& nodes = tree.GetNodes();
    // Has to stop the test on a mismatch: the loop runs over the tree's nodes and would index past
    // the end of the table if the tree had more.
    ASSERT_EQ(sizeof(golden) / sizeof(golden[0]), nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        SCOPED_TRACE(golden[i].name);
        EXPECT_EQ(golden[i].depth, nodes[i].m_Depth);
        EXPECT_STREQ(golden[i].name, node.Name());
        EXPECT_STREQ(golden[i].type, node.Type());
        EXPECT_EQ(golden[i].byteSize, nodes[i].m_ByteSize);
        // The value is also printed in hex on failure, so it can be compared with the table as
        // written.
        EXPECT_EQ(golden[i].metaFlags, nodes[i].m_MetaFlag) << std::hex << nodes[i].m_MetaFlag;
        EXPECT_EQ(golden[i].isArray, nodes[i].m_IsArray);
        EXPECT_EQ(golden[i].version, nodes[i].m_Version);
    }
}

TEST(ScriptFieldTypeTree, NestedObjectArraysHoldAGenericElement)
{
    TypeTree tree;
    GenerateTree(ClassNamed("Inventory"), tree);
    // The first child is m_Main, so one step to the next sibling reaches m_Items. The name is
    // asserted because all later steps start from this node.
    TypeTreeIterator items = tree.Root().Children().Next();
    ASSERT_STREQ("m_Items", items.Name());
    EXPECT_STREQ("Item", items.Type());
    // Goes down to the array node, down again to its size, and across to data. The same three
    // steps reach the element node of m_Refs below.
    TypeTreeIterator data = items.Children().Children().Next();
    EXPECT_STREQ("data", data.Name());
    EXPECT_STREQ("Generic Trellis", data.Type());
    EXPECT_STREQ("m_Count", data.Children().Name());
    TypeTreeIterator points = items.Next();
    EXPECT_STREQ("Point", points.Type());
    TypeTreeIterator origin = points.Next();
    EXPECT_STREQ("m_Origin", origin.Name());
    EXPECT_STREQ("Point", origin.Type());
    // Point holds a 4-byte float and a 4-byte int, so it has a fixed size of 8 and not -1.
    EXPECT_EQ(8, origin.GetNode().m_ByteSize);
    TypeTreeIterator refs = origin.Next();
    EXPECT_STREQ("PPtr<$Object>", refs.Children().Children().Next().Type());
}

// ---- Field selection -------------------------------------------------------------

TEST(ScriptFieldSelection, OnlySerializableFieldsTakePart)
{
    ConsoleCapture console;
    TypeTree tree;
    GenerateTree(ClassNamed("Selection"), tree);
    // Compares names and order. keptAfterEnum being present shows that the refused enum field in
    // front of it does not end the selection.
    EXPECT_EQ((std::vector<std::string>{"keptPublic", "keptPrivate", "keptAfterEnum"}), ChildNames(tree));
    EXPECT_NE(std::string::npos,
              console.Text().find("Unsupported enum type 'System.Int64' used for field 'droppedWideEnum' in class 'Selection'"));
}

// -1 means that no matching report has been seen. It differs from 0, which the asset finder below
// gives for other classes.
int32_t s_DepthErrorContext = -1;

// Installed as a plain function pointer, so it hands its result over through the static above. It
// receives other reports too, hence the search for the text, and it leaves the arguments passed by
// reference unchanged.
void CaptureDepthErrorContext(const char* message, std::string&, std::string&, int, std::string&, int&, int, int32_t contextInstanceID)
{
    if (std::strstr(message, "Serialization depth limit") != nullptr)
        s_DepthErrorContext = contextInstanceID;
}

TEST(ScriptFieldSelection, DepthLimitStopsACycleWithOneError)
{
    ConsoleCapture console;
    ScriptSerializationCache cache;
    auto* ring = Trellis::New<Ring>();
    // Only Ring gets 77, so finding that number in the report shows that the error was attributed
    // to the script class Ring and not to Loop.
    SetScriptFieldScriptAssetFinder([](ScriptingClassPtr klass) { return klass == ClassNamed("Ring") ? 77 : 0; });
    SetReportPreprocessHook(&CaptureDepthErrorContext);
    // Starts with a null m_Next. Since a write creates missing nested objects, Ring and Loop would
    // go on creating each other without end if the depth were not limited.
    Write(ring, 0, &cache);
    // The hook and the finder are put back before the first check, because a failing ASSERT leaves
    // the test at once and would pass them on to later tests.
    SetReportPreprocessHook(&ScriptingPreprocessReport);
    // Back to the finder the runtime installs.
    InstallScriptingObjectHooks();
    EXPECT_EQ(77, s_DepthErrorContext);
    const std::string message = "Serialization depth limit exceeded at 'Tests::Ring'. There may be an object composition cycle in one "
                                "or more of your serialized classes.";
    const size_t first = console.Text().find(message);
    ASSERT_NE(std::string::npos, first);
    // Searching again from one character past the first match proves that the message was not
    // repeated, for instance once per level.
    EXPECT_EQ(std::string::npos, console.Text().find(message, first + 1));

    // Eight levels of class fields below the script class.
    int depth = 0;
    // Each round steps over one Loop and the Ring below it, hence 2 levels at a time. Four rounds
    // along the chain that the write created give 8.
    for (Ring* level = ring; level != nullptr && level->m_Next != nullptr; level = level->m_Next->m_Next)
        depth += 2;
    EXPECT_EQ(8, depth);
}

// ---- Engine value types -------------------------------------------------------------

TEST_F(ScriptFieldTest, EngineValueTypesUseTheEngineForms)
{
    auto* values = Trellis::New<Values>();
    values->m_Position = Vector3{1, 2, 3};
    // Each element holds its own memory index, so a stored value tells where it came from.
    for (int i = 0; i < 16; ++i)
        values->m_Matrix.m[i] = float(i);
    values->m_Tint = Color32{1, 2, 3, 4};
    values->m_Area = Rect{5, 6, 7, 8};
    values->m_Box = Bounds{{1, 1, 1}, {2, 2, 2}};
    values->m_Path = NewArray<Vector3>(Trellis::ClassOf<Vector3>(), {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});

    for (uint32_t flags : {0u, uint32_t(kSwapEndianess)})
    {
        SCOPED_TRACE(flags != 0 ? "byte-swapped" : "native");
        const Bytes data = Write(values, flags);
        // The terms follow the fields: vector 12, matrix 64, colour 4, rectangle 16, bounds 24,
        // then the path as a count of 4 and three vectors of 12. That is 160 bytes, with no fill
        // between them.
        ASSERT_EQ(12u + 64 + 4 + 16 + 24 + 4 + 36, data.size());
        float second;
        // The matrix begins at byte 12, behind the position, so byte 16 is its second stored
        // float. Memory goes by columns and the stream by rows, so this must be m[4] and not m[1].
        std::memcpy(&second, &data[16], 4);
        if (flags != 0)
            second = SwapEndianBytesCopy(second);
        EXPECT_EQ(4.0f, second); // row 0, column 1 follows row 0, column 0
        // The colour lies behind 12 + 64 = 76 bytes. Its four bytes are expected in the same order
        // in both rounds, since they are separate bytes and not one 4-byte number.
        EXPECT_EQ((ByteList{1, 2, 3, 4}), ByteList(data.begin() + 76, data.begin() + 80));

        auto* copy = static_cast<Values*>(ScriptingObjectNew(values->m_Class));
        ASSERT_TRUE(flags != 0 ? Read<true>(copy, data, flags) : Read(copy, data, flags));
        // Spans the fields from m_Position up to m_Path. The path is left out because the copy has
        // an array of its own, so the two pointers differ; its elements are checked separately.
        const size_t valueBytes = size_t(reinterpret_cast<char*>(&values->m_Path) - reinterpret_cast<char*>(&values->m_Position));
        EXPECT_EQ(0, std::memcmp(&values->m_Position, &copy->m_Position, valueBytes));
        ASSERT_EQ(3u, copy->m_Path->Length());
        EXPECT_EQ(8.0f, copy->m_Path->Data()[2].y);
    }

    TypeTree tree;
    // The tree carries no byte order, so the one built here serves the native and the swapped safe
    // read further down.
    GenerateTree(values->m_Class, tree);
    TypeTreeIterator position = tree.Root().Children();
    EXPECT_STREQ("Vector3f", position.Type());
    EXPECT_EQ(0x200800u, position.GetNode().m_MetaFlag);
    EXPECT_EQ(12, position.GetNode().m_ByteSize);
    TypeTreeIterator matrix = position.Next();
    EXPECT_STREQ("Matrix4x4f", matrix.Type());
    // The second matrix node is row 0, column 1, which agrees with the order of the stored floats
    // checked above.
    EXPECT_STREQ("e01", matrix.Children().Next().Name());
    TypeTreeIterator tint = matrix.Next();
    EXPECT_STREQ("ColorRGBA", tint.Type());
    EXPECT_EQ(2, tint.GetNode().m_Version);
    EXPECT_STREQ("rgba", tint.Children().Name());
    TypeTreeIterator area = tint.Next();
    EXPECT_STREQ("Rectf", area.Type());
    EXPECT_EQ(2, area.GetNode().m_Version);
    EXPECT_STREQ("height", area.Children().Last().Name());
    TypeTreeIterator box = area.Next();
    EXPECT_STREQ("AABB", box.Type());
    EXPECT_EQ(24, box.GetNode().m_ByteSize);
    // The nodes carry the engine's names, not those of the script type: the script field is
    // m_Extents and the node m_Extent.
    EXPECT_STREQ("m_Extent", box.Children().Next().Name());
    EXPECT_STREQ("Vector3f", box.Next().Children().Children().Next().Type());

    // The safe read of the same data through its tree gives the same values,
    // in both byte orders; the colour's bytes keep their order.
    for (uint32_t flags : {0u, uint32_t(kSwapEndianess)})
    {
        SCOPED_TRACE(flags != 0 ? "byte-swapped" : "native");
        const Bytes data = Write(values, flags);
        auto* copy = static_cast<Values*>(ScriptingObjectNew(values->m_Class));
        // The byte order is given by the flags at run time here, without the template argument
        // that the streamed read needs.
        SafeRead(copy, tree, data, flags);
        // Both sides are written in native order whatever order was read, so one expected result
        // fits both rounds.
        EXPECT_EQ(ToList(Write(values)), ToList(Write(copy)));
        EXPECT_EQ(1, copy->m_Tint.r);
        EXPECT_EQ(4, copy->m_Tint.a);
        // Back in memory the value stands at index 4 again, so the read has undone the change from
        // columns to rows.
        EXPECT_EQ(4.0f, copy->m_Matrix.m[4]);
        ASSERT_EQ(3u, copy->m_Path->Length());
        EXPECT_EQ(8.0f, copy->m_Path->Data()[2].y);
    }
}

// Arrays of values in both byte orders: every 4-byte word of a value turned
// but a colour's bytes kept; the matrix rows as for a single matrix.
TEST_F(ScriptFieldTest, ValueArraysKeepTheirLayoutInBothByteOrders)
{
    auto* palette = Trellis::New<Palette>();
    palette->m_Colors = NewArray<Color32>(Trellis::ClassOf<Color32>(), {{1, 2, 3, 4}, {5, 6, 7, 8}});
    palette->m_Areas = NewArray<Rect>(Trellis::ClassOf<Rect>(), {{0.5f, 1.5f, 2.5f, 3.5f}});
    // Kept as a local so that the matrix read back can be compared with it as a whole block of
    // memory.
    Matrix4x4 frame{};
    for (int i = 0; i < 16; ++i)
        frame.m[i] = float(i);
    palette->m_Frames = NewArray<Matrix4x4>(Trellis::ClassOf<Matrix4x4>(), {frame});

    for (uint32_t flags : {0u, uint32_t(kSwapEndianess)})
    {
        SCOPED_TRACE(flags != 0 ? "byte-swapped" : "native");
        const Bytes data = Write(palette, flags);
        // Each array is a 4-byte count and its values: two colours of 4, one rectangle of 16, one
        // matrix of 64, 100 bytes in all. The values therefore begin at 4, 16 and 36.
        ASSERT_EQ(4u + 8 + 4 + 16 + 4 + 64, data.size());
        EXPECT_EQ((ByteList{1, 2, 3, 4, 5, 6, 7, 8}), ByteList(data.begin() + 4, data.begin() + 12));
        float x;
        std::memcpy(&x, &data[16], 4);
        EXPECT_EQ(0.5f, flags != 0 ? SwapEndianBytesCopy(x) : x);
        float second;
        // The matrix values begin at 36, so byte 40 holds the second stored float.
        std::memcpy(&second, &data[40], 4);
        EXPECT_EQ(4.0f, flags != 0 ? SwapEndianBytesCopy(second) : second); // row 0, column 1

        auto* copy = static_cast<Palette*>(ScriptingObjectNew(palette->m_Class));
        ASSERT_TRUE(flags != 0 ? Read<true>(copy, data, flags) : Read(copy, data, flags));
        ASSERT_EQ(2u, copy->m_Colors->Length());
        EXPECT_EQ(0, std::memcmp(palette->m_Colors->Data(), copy->m_Colors->Data(), 8));
        ASSERT_EQ(1u, copy->m_Areas->Length());
        EXPECT_EQ(3.5f, copy->m_Areas->Data()[0].m_Height);
        ASSERT_EQ(1u, copy->m_Frames->Length());
        EXPECT_EQ(0, std::memcmp(&frame, copy->m_Frames->Data(), sizeof(frame)));
    }
}

// With a resource image pending, an array of values holds only its count and
// its offset in the image: the field becomes empty and the request ends there.
TEST_F(ScriptFieldTest, AValueArrayTakesAPendingResourceImageRequest)
{
    // Removed with its folder however the test ends.
    const ScratchFolder scratch;
    const std::string path = (scratch.Path() / "velko_script_value_array_image.bin").string();
    // Nine floats are the contents of three Vector3 values, matching the count of 3 put into the
    // stream below.
    const std::vector<float> image(9, 1.0f);
    ASSERT_TRUE(WriteBytesToFile(image.data(), image.size() * 4, path.c_str()));
    ResourceImage resource(path.c_str(), false);

    auto* values = Trellis::New<Values>();
    // An empty array, so the written data ends in a 4-byte count of 0. That is easy to cut off
    // because m_Path is the last field of Values.
    values->m_Path = NewArray<Vector3>(Trellis::ClassOf<Vector3>(), {});
    Bytes data = Write(values);
    // Replaces the count of 0 with a count of 3 and an offset of 0, both 4 bytes low byte first.
    // The data goes from 124 bytes to 120 and then to 128.
    data.resize(data.size() - 4);
    for (uint8_t byte : std::initializer_list<uint8_t>{3, 0, 0, 0, 0, 0, 0, 0})
        data.push_back(byte);

    auto* copy = static_cast<Values*>(ScriptingObjectNew(values->m_Class));
    // One element is put in beforehand, so the empty array found at the end must be the work of
    // the read and not the initial state.
    copy->m_Path = NewArray<Vector3>(Trellis::ClassOf<Vector3>(), {{1, 2, 3}});
    MemoryCacheReader cacher(data);
    StreamedBinaryRead<false> transfer(0);
    transfer.GetCachedReader().InitRead(cacher, 0, data.size());
    ResourceImageGroup group;
    // Slot 0 has to match the index that is made active below, since that index is what links the
    // pending request to this image.
    group.resourceImages[0] = &resource;
    transfer.GetCachedReader().SetResourceImage(group);
    transfer.GetCachedReader().SetActiveResourceImage(0);
    // The reader is set up by hand and driven directly, because the image has to be attached
    // between opening the data and transferring the object.
    TransferScriptInstance(transfer, copy, copy->m_Class, nullptr);
    // The array must use up the request. If it stayed active, a later array read from the same
    // stream could take it for its own.
    EXPECT_EQ(nullptr, transfer.GetCachedReader().GetActiveResourceImage());
    EXPECT_FALSE(transfer.HasReadError());
    // Reaching the end shows that both the count and the offset were consumed, although no element
    // was stored in the field.
    EXPECT_EQ(data.size(), transfer.GetCachedReader().End());
    ASSERT_NE(nullptr, copy->m_Path);
    EXPECT_EQ(0u, copy->m_Path->Length());
    DeleteFileOrDirectory(path.c_str());
}

TEST(ScriptFieldSelection, BaseClassFieldsComeFirst)
{
    TypeTree tree;
    GenerateTree(ClassNamed("SpecialItem"), tree);
    // m_Bonus comes last, so the data of a SpecialItem begins with the fields of an Item in the
    // same order as for a plain Item.
    EXPECT_EQ((std::vector<std::string>{"m_Count", "m_Name", "m_Target", "m_Weights", "m_Bonus"}), ChildNames(tree));
}

TEST_F(ScriptFieldTest, ThreadsBuildingTheCacheTogetherShareIt)
{
    ScriptSerializationCache cache;
    auto* item = Trellis::New<Item>();
    item->m_Count = 9;
    item->m_Name = ScriptingStringNew("shared");
    // Four threads work with the item and allocate nothing that refers to it, so the handle keeps
    // it alive and in place until they have finished.
    const ScriptingGCHandle keep = ScriptingGCHandleNewPinned(item);
    // Made without the shared cache, which is therefore still empty when the threads start, so
    // they can meet while building it.
    const ByteList expected = ToList(Write(item));
    ByteList results[4];
    std::vector<std::thread> threads;
    for (ByteList& result : results)
    {
        threads.emplace_back(
            [&]
            {
                // A thread has to be attached to the scripting runtime before it touches script
                // objects, and detached again before it ends.
                ScriptingThreadPtr thread = ScriptingThreadAttach(ScriptingDomainGet());
                result = ToList(Write(item, 0, &cache));
                ScriptingThreadDetach(thread);
            });
    }
    // Everything the threads use is local to the test, so they must be joined before the results
    // are compared and before the handle is freed.
    for (std::thread& thread : threads)
        thread.join();
    for (const ByteList& result : results)
        EXPECT_EQ(expected, result);
    EXPECT_NE(nullptr, cache.m_Commands.load());
    ScriptingGCHandleFree(keep);
}

// ---- Callbacks and remapping ----------------------------------------------------------

TEST_F(ScriptFieldTest, CallbacksRunOncePerTransferAroundNestedOnes)
{
    auto* speaker = Trellis::New<Speaker>();
    // m_Inner is null here, so the write creates the Listener first and then calls it as well.
    // That is why the log holds two letters.
    const Bytes data = Write(speaker);
    EXPECT_STREQ("Bb", g_CallbackLog);
    ClearCallbackLog();
    ASSERT_TRUE(Read(speaker, data));
    EXPECT_STREQ("aA", g_CallbackLog);
    ClearCallbackLog();
    TypeTree tree;
    // The object is handed over too, yet building a tree must not run its callbacks, as the empty
    // log confirms.
    GenerateTree(speaker->m_Class, tree, speaker);
    EXPECT_STREQ("", g_CallbackLog);

    // The remap calls OnBeforeSerialize, and OnAfterDeserialize only when it
    // writes the references back.
    for (const bool readBack : {false, true})
    {
        ClearCallbackLog();
        RemapPPtrTransfer transfer(0, readBack);
        TransferScriptInstance(transfer, speaker, speaker->m_Class, nullptr);
        // With read back the log is that of a write followed by that of a read: "Bb" and then
        // "aA".
        EXPECT_STREQ(readBack ? "BbaA" : "Bb", g_CallbackLog);
    }
}

// Maps the three wrapper IDs onto each other, 10 to 12, 12 to 14 and 14 to 10, so a changed
// reference always finds a wrapper. 0 stays 0, which keeps null references null.
class ShiftIDs : public GenerateIDFunctor
{
public:
    int32_t GenerateID(int32_t instanceID, TransferMetaFlags) override
    {
        // Counted before the ID is looked at, so null references are included in the total.
        ++m_Calls;
        return instanceID == 0 ? 0 : (instanceID == 14 ? 10 : instanceID + 2);
    }
    int m_Calls = 0;
};

TEST_F(ScriptFieldTest, RemapVisitsEveryReferenceAndStoresWithReadBack)
{
    for (bool readBack : {false, true})
    {
        SCOPED_TRACE(readBack ? "read back" : "visit only");
        // Built anew for each round, because the round with read back changes the object's
        // references.
        auto* inventory = Trellis::New<Inventory>();
        inventory->m_Main = Trellis::New<Item>();
        inventory->m_Main->m_Target = Wrapper(10);
        inventory->m_Refs = NewArray<ScriptingObjectWrapper*>(GetScriptingObjectWrapperClass(), {Wrapper(12), nullptr, Wrapper(14)});
        ShiftIDs functor;
        RemapPPtrTransfer transfer(0, readBack);
        transfer.SetGenerateIDFunctor(&functor);
        TransferScriptInstance(transfer, inventory, inventory->m_Class, nullptr);
        // One call for the target of m_Main and three for m_Refs, whose null element counts as
        // well. The missing m_Items adds none.
        EXPECT_EQ(4, functor.m_Calls);
        // Without read back the new IDs are computed but dropped, so the fields keep 10, 12 and
        // 14. With it they become 12, 14 and 10.
        EXPECT_EQ(Wrapper(readBack ? 12 : 10), inventory->m_Main->m_Target);
        EXPECT_EQ(Wrapper(readBack ? 14 : 12), inventory->m_Refs->Data()[0]);
        EXPECT_EQ(Wrapper(readBack ? 10 : 14), inventory->m_Refs->Data()[2]);
        // A missing list of nested objects becomes an empty one only with read back.
        EXPECT_EQ(readBack, inventory->m_Items != nullptr);
    }
}

TEST_F(ScriptFieldTest, RemapSkipsClassesWithoutReferences)
{
    // Before holds numbers, text, an int array and a struct of numbers, but no reference to an
    // engine object.
    auto* numbers = Trellis::New<Before>();
    ShiftIDs functor;
    RemapPPtrTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    TransferScriptInstance(transfer, numbers, numbers->m_Class, nullptr);
    EXPECT_EQ(0, functor.m_Calls);
    // Read back is on, yet the missing array stays null instead of becoming empty, which shows
    // that the object's fields were not walked at all.
    EXPECT_EQ(nullptr, numbers->m_Values);
}

TEST_F(ScriptFieldTest, CachedListsServeEveryKind)
{
    ScriptSerializationCache cache;
    auto* item = Trellis::New<Item>();
    item->m_Count = 5;
    item->m_Name = ScriptingStringNew("cached");
    // The write fills the cache, and the read below is given the same one, so the list built for
    // writing also has to serve reading.
    const Bytes data = Write(item, 0, &cache);
    ASSERT_NE(nullptr, cache.m_Commands.load());
    auto* copy = Trellis::New<Item>();
    ASSERT_TRUE(Read(copy, data, 0, &cache));
    EXPECT_EQ("cached", Utf8(copy->m_Name));
    // This write uses no cache, so the cached and the uncached path are shown to give the same
    // bytes.
    EXPECT_EQ(ToList(data), ToList(Write(copy)));
}
} // namespace
} // namespace ScriptSerializationTestsFile
