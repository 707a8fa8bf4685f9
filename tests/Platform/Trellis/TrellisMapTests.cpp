/*
 * Checks ScriptHashtable as an insertion-ordered map: which keys count as equal, how pairs keep
 * their places, and what null keys do. Pairs can be reached by key or by position, and the tests
 * compare both views after growth, replacement, removal and clearing. Tables are allocated first
 * and constructed in a separate call, and one test leaves that call out on purpose.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"

namespace TrellisMapTestsFile
{
using namespace Trellis;

namespace
{
// The parameter is a local copy, which gives Box an address even for a literal. T picks the script
// class, so the casts at the calls matter: int32_t(65) and int64_t(65) make different keys.
template <class T> ScriptObject* Boxed(T value)
{
    return Box(ClassOf<T>(), &value);
}

ScriptHashtable* NewTable()
{
    auto* table = New<ScriptHashtable>();
    // New leaves the fields zero and does not run the script constructor, so Construct has to
    // follow.
    table->Construct();
    return table;
}
} // namespace

TEST(TrellisMaps, KeysOfValueTypesMatchByValueOthersByIdentity)
{
    ScriptObject* deer = NewObject(GetSystemObjectClass());
    const struct
    {
        const char* what;
        // Functions rather than pointers, so that the stored and the asked key are separate
        // objects. Only the deer case hands out one object twice, to test identity.
        std::function<ScriptObject*()> stored;
        std::function<ScriptObject*()> asked;
        bool found;
    } cases[] = {
        {"an int boxed twice", [] { return Boxed(int32_t(65)); }, [] { return Boxed(int32_t(65)); }, true},
        {"another int", [] { return Boxed(int32_t(65)); }, [] { return Boxed(int32_t(66)); }, false},
        {"the same number as a long", [] { return Boxed(int32_t(65)); }, [] { return Boxed(int64_t(65)); }, false},
        {"a character", [] { return Boxed(char16_t(u'A')); }, [] { return Boxed(char16_t(u'A')); }, true},
        {"a float", [] { return Boxed(2.5f); }, [] { return Boxed(2.5f); }, true},
        {"a string made twice", [] { return NewString("herd"); }, [] { return NewString("herd"); }, true},
        {"a string of other text", [] { return NewString("herd"); }, [] { return NewString("Herd"); }, false},
        {"the same object", [&] { return deer; }, [&] { return deer; }, true},
        {"an equal but other object", [] { return NewObject(GetSystemObjectClass()); }, [] { return NewObject(GetSystemObjectClass()); },
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptHashtable* table = NewTable();
        ScriptObject* value = NewString("value");
        ScriptObject* stored = c.stored();
        table->Add(stored, value);
        ScriptObject* asked = c.asked();
        EXPECT_EQ(KeysEqual(stored, asked), c.found);
        if (c.found)
        {
            // Equal keys must hash alike or the lookup would miss them. Unequal keys may share a
            // hash, so nothing is claimed for them.
            EXPECT_EQ(KeyHash(stored), KeyHash(asked));
        }
        EXPECT_EQ(table->ContainsKey(asked), c.found);
        // Item answers null for a missing key instead of throwing, so only ContainsKey tells it
        // apart from a key stored with a null value.
        EXPECT_EQ(table->Item(asked), c.found ? value : nullptr);
        if (c.found)
        {
            // Add refuses a key that is already there, even when it is another object with the
            // same value; SetItem is the call that replaces.
            EXPECT_THROW(table->Add(asked, nullptr), ArgumentException);
        }
    }
}

TEST(TrellisMaps, PairsKeepTheOrderAddedThroughGrowthAndReplacement)
{
    for (int32_t count : {0, 1, 7, 100})
    {
        SCOPED_TRACE(count);
        auto* table = New<ScriptHashtable>();
        // Half the needed capacity makes the table grow while it fills: for 100 pairs it starts at
        // 50.
        table->ConstructWithCapacity(count / 2);
        for (int32_t i = 0; i < count; ++i)
            table->Add(Boxed(int32_t(i * 37 % 101)), Boxed(i));
        // Replacing keeps the key's place.
        if (count > 0)
            table->SetItem(Boxed(int32_t(0)), NewString("first"));
        // SetItem on an unknown key appends it, so this pair lands at position count and the total
        // is count + 1, also when the table was empty.
        table->SetItem(NewString("last"), nullptr);
        ASSERT_EQ(table->Count(), count + 1);
        for (int32_t i = 0; i < count; ++i)
        {
            // The keys are distinct because 101 is prime and i stays below it. They run 0, 37, 74,
            // 10, 47, so neither sorting by key nor hash order would pass for insertion order.
            EXPECT_EQ(*static_cast<int32_t*>(Unbox(table->KeyAt(i))), i * 37 % 101);
            EXPECT_TRUE(table->ContainsKey(Boxed(int32_t(i * 37 % 101))));
            // Pair 0 is left out because its value was replaced by a string, which must not be
            // read as an int.
            if (i > 0)
            {
                EXPECT_EQ(*static_cast<int32_t*>(Unbox(table->Item(Boxed(int32_t(i * 37 % 101))))), i);
            }
        }
        if (count > 0)
        {
            EXPECT_EQ(StringToUTF8(static_cast<ScriptString*>(table->ValueAt(0))), "first");
        }
        EXPECT_EQ(StringToUTF8(static_cast<ScriptString*>(table->KeyAt(count))), "last");
        EXPECT_THROW(table->KeyAt(count + 1), IndexOutOfRangeException);
    }
}

TEST(TrellisMaps, RemovingAPairKeepsTheOthersInOrderAndFindable)
{
    const struct
    {
        int32_t removed;
        const char* left;
    } cases[] = {{0, "bcde"}, {2, "abde"}, {4, "abcd"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.removed);
        ScriptHashtable* table = NewTable();
        for (const char* key : {"a", "b", "c", "d", "e"})
            table->Add(NewString(key), NewString(key));
        const int32_t version = table->_version;
        table->RemoveAt(c.removed);
        // The version has to change with the contents, so that code holding an older number can
        // tell that the table was modified.
        EXPECT_NE(table->_version, version);
        std::string left;
        for (int32_t i = 0; i < table->Count(); ++i)
        {
            left += StringToUTF8(static_cast<ScriptString*>(table->KeyAt(i)));
            // Later pairs move down one place, and the key lookup must follow: after removing 2
            // from abcde, d is found at 2 and e at 3.
            EXPECT_EQ(table->IndexOfKey(table->KeyAt(i)), i);
        }
        EXPECT_EQ(left, c.left);
        table->ClearTable();
        EXPECT_EQ(table->Count(), 0);
        EXPECT_EQ(table->IndexOfKey(NewString("a")), -1);
    }
}

TEST(TrellisMaps, NullKeysAndUnmadeTablesAnswerPlainly)
{
    ScriptHashtable* table = NewTable();
    EXPECT_THROW(table->Add(nullptr, nullptr), ArgumentException);
    EXPECT_THROW(table->SetItem(nullptr, nullptr), ArgumentException);
    EXPECT_THROW(table->Item(nullptr), ArgumentException);
    EXPECT_THROW(table->ContainsKey(nullptr), ArgumentException);
    EXPECT_THROW(table->ConstructWithCapacity(-1), ScriptException);
    // Made without its constructor (all fields zero): empty, and it still takes pairs.
    auto* unmade = New<ScriptHashtable>();
    EXPECT_FALSE(unmade->ContainsKey(Boxed(int32_t(1))));
    unmade->Add(Boxed(int32_t(1)), nullptr);
    EXPECT_TRUE(unmade->ContainsKey(Boxed(int32_t(1))));

    ScriptClass* klass = FindClass(GetCoreLibraryImage(), "System.Collections", "Hashtable");
    ASSERT_NE(klass, nullptr);
    for (const char* method : {"set_Item", "get_Item", "ContainsKey", "Add"})
        EXPECT_NE(klass->FindOwnMethod(method, -1), nullptr) << method;
    EXPECT_NE(klass->FindOwnMethod(".ctor", 1), nullptr);
}
} // namespace TrellisMapTestsFile
