/*
 * Tests dynamic_array: how its capacity grows, how edits behave when their source lies in the
 * array itself, and when it owns its storage. Small tables of edits are compared through ToVector
 * and Values, which copy the elements into standard vectors. The Tracked element type counts its
 * live instances, so a skipped or doubled destructor changes the total. Memory labels are checked
 * along the way, because copying, moving and editing treat them differently.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Containers/dynamic_array.h"

namespace
{
// Counts live instances, to show that every element constructed is destroyed.
struct Tracked
{
    // Shared by all instances and not atomic, so Tracked is only for single-threaded tests. Tests
    // expect it to return to 0 when their arrays are gone.
    static int s_Live;
    std::string value;

    Tracked() { ++s_Live; }
    Tracked(const char* text) : value(text) { ++s_Live; }
    Tracked(const Tracked& other) : value(other.value) { ++s_Live; }
    // A moved-from object still exists and will be destroyed, so moving counts as one more live
    // instance.
    Tracked(Tracked&& other) noexcept : value(std::move(other.value)) { ++s_Live; }
    // Assignment creates no object, so neither operator touches the counter.
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) = default;
    ~Tracked() { --s_Live; }
};
int Tracked::s_Live = 0;

template <class T> std::vector<int> ToVector(const dynamic_array<T>& array)
{
    return std::vector<int>(array.begin(), array.end());
}

std::vector<std::string> Values(const dynamic_array<Tracked>& array)
{
    std::vector<std::string> values;
    for (const Tracked& t : array)
        values.push_back(t.value);
    return values;
}
} // namespace

TEST(DynamicArray, StartsEmptyWithDefaultLabel)
{
    dynamic_array<int> array;
    EXPECT_TRUE(array.empty());
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_TRUE(array.owns_data());
    EXPECT_EQ(array.get_memory_label(), kMemDynamicArray);
    EXPECT_EQ(dynamic_array<int>(kMemTypeTree).get_memory_label(), kMemTypeTree);
}

TEST(DynamicArray, PushBackDoublesCapacityFromOne)
{
    dynamic_array<int> array;
    // A push that finds the array full doubles the capacity: the fifth element goes from 4 to 8
    // and the ninth from 8 to 16.
    const size_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (int i = 0; i < 9; ++i)
    {
        array.push_back(i);
        EXPECT_EQ(array.capacity(), expected[i]) << i;
    }
    EXPECT_EQ(ToVector(array), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // The storage is aligned to 16 bytes although int needs less.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(array.data()) % 16, 0u);
}

TEST(DynamicArray, PushBackOfOwnElementSurvivesGrowth)
{
    dynamic_array<Tracked> array;
    array.emplace_back("first");
    // The array must be full here, or the next push would not reallocate and the test would prove
    // nothing.
    ASSERT_EQ(array.size(), array.capacity());
    // The argument refers into the storage that growth replaces, so the new element must be built
    // before the old one is destroyed.
    array.push_back(array[0]);
    // Size 2 equals capacity 2, so this grows as well, with a text pointer taken from an element
    // in the old storage.
    Tracked& added = array.emplace_back(array[1].value.c_str());
    EXPECT_EQ(&added, &array.back());
    EXPECT_EQ(Values(array), (std::vector<std::string>{"first", "first", "first"}));
}

TEST(DynamicArray, ResizeAndReserveGrowExactly)
{
    dynamic_array<int> array;
    // resize takes exactly what is asked for, 5 and then 7, where push_back would double.
    array.resize(5);
    EXPECT_EQ(array.capacity(), 5u);
    EXPECT_EQ(ToVector(array), (std::vector<int>{0, 0, 0, 0, 0}));
    // The fill value goes only to the two new elements; the existing zeros stay.
    array.resize(7, 9);
    EXPECT_EQ(array.capacity(), 7u);
    EXPECT_EQ(ToVector(array), (std::vector<int>{0, 0, 0, 0, 0, 9, 9}));
    array.resize(2);
    EXPECT_EQ(array.size(), 2u);
    EXPECT_EQ(array.capacity(), 7u);
    // A reserve below the current capacity does nothing; it does not shrink.
    array.reserve(3);
    EXPECT_EQ(array.capacity(), 7u);
    array.reserve(100);
    EXPECT_EQ(array.capacity(), 100u);
    EXPECT_EQ(ToVector(array), (std::vector<int>{0, 0}));
    // Only size and capacity are checked, because the 48 added elements have no defined value.
    array.resize_uninitialized(50);
    EXPECT_EQ(array.size(), 50u);
    EXPECT_EQ(array.capacity(), 100u);
}

TEST(DynamicArray, InsertAndErase)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing.
        void (*edit)(dynamic_array<int>&);
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"insert front", [](dynamic_array<int>& a) { a.insert(a.begin(), 9); }, {9, 0, 1, 2, 3}},
        {"insert middle", [](dynamic_array<int>& a) { a.insert(a.begin() + 2, 9); }, {0, 1, 9, 2, 3}},
        {"insert end", [](dynamic_array<int>& a) { a.insert(a.end(), 9); }, {0, 1, 2, 3, 9}},
        {"insert count", [](dynamic_array<int>& a) { a.insert(a.begin() + 1, 3, 7); }, {0, 7, 7, 7, 1, 2, 3}},
        {"insert range",
         [](dynamic_array<int>& a)
         {
             const int v[] = {5, 6};
             a.insert(a.begin() + 3, v, v + 2);
         },
         {0, 1, 2, 5, 6, 3}},
        {"insert own range", [](dynamic_array<int>& a) { a.insert(a.begin() + 1, a.begin(), a.end()); }, {0, 0, 1, 2, 3, 1, 2, 3}},
        {"insert own element", [](dynamic_array<int>& a) { a.insert(a.begin(), a[3]); }, {3, 0, 1, 2, 3}},
        {"erase one", [](dynamic_array<int>& a) { a.erase(a.begin() + 1); }, {0, 2, 3}},
        {"erase range", [](dynamic_array<int>& a) { a.erase(a.begin() + 1, a.begin() + 3); }, {0, 3}},
        {"erase nothing", [](dynamic_array<int>& a) { a.erase(a.begin(), a.begin()); }, {0, 1, 2, 3}},
        {"pop back", [](dynamic_array<int>& a) { a.pop_back(); }, {0, 1, 2}},
        {"assign", [](dynamic_array<int>& a) { a.assign(2, 4); }, {4, 4}},
        {"assign own range", [](dynamic_array<int>& a) { a.assign(a.begin() + 2, a.end()); }, {2, 3}},
    };
    // Each edit starts from {0, 1, 2, 3} at capacity 4, so every insert must grow. For the own
    // range, the source is in the storage being replaced: inserting all four at position 1 gives
    // 0, then 0 1 2 3, then 1 2 3. Assigning an own range copies from the tail of the array to its
    // front.
    for (const Case& c : cases)
    {
        // A label other than the default is used so that an edit that lost it would be noticed.
        dynamic_array<int> array(kMemTypeTree);
        for (int i = 0; i < 4; ++i)
            array.push_back(i);
        c.edit(array);
        EXPECT_EQ(ToVector(array), c.expected) << c.name;
        EXPECT_EQ(array.get_memory_label(), kMemTypeTree) << c.name;
    }
}

TEST(DynamicArray, ElementsAreConstructedAndDestroyedInPairs)
{
    ASSERT_EQ(Tracked::s_Live, 0);
    {
        dynamic_array<Tracked> array;
        const char* words[] = {"a", "b", "c", "d", "e"};
        for (const char* word : words)
            array.emplace_back(word);
        array.insert(array.begin() + 1, Tracked("x"));
        // After the insert the array holds a, x, b, c, d, e; positions 3 and 4 are c and d, so
        // four elements remain.
        array.erase(array.begin() + 3, array.begin() + 5);
        EXPECT_EQ(Values(array), (std::vector<std::string>{"a", "x", "b", "e"}));
        EXPECT_EQ(Tracked::s_Live, 4);

        dynamic_array<Tracked> copy(array);
        EXPECT_EQ(Tracked::s_Live, 8);
        copy.resize(1);
        copy.resize(3, Tracked("y"));
        EXPECT_EQ(Values(copy), (std::vector<std::string>{"a", "y", "y"}));
        // A new label may mean new storage, so the elements must survive the change.
        copy.set_memory_label(kMemTypeTree);
        EXPECT_EQ(Values(copy), (std::vector<std::string>{"a", "y", "y"}));

        dynamic_array<Tracked> moved(std::move(copy));
        EXPECT_TRUE(copy.empty());
        EXPECT_EQ(copy.data(), nullptr);
        EXPECT_EQ(moved.get_memory_label(), kMemTypeTree);
        // Moving takes over the storage without creating elements: 4 in array and 3 in moved make
        // 7.
        EXPECT_EQ(Tracked::s_Live, 7);
        // Copy assignment keeps the label of the destination, whereas the move above brought the
        // label of the source.
        array = moved;
        EXPECT_EQ(array.get_memory_label(), kMemDynamicArray);
        EXPECT_EQ(Values(array), (std::vector<std::string>{"a", "y", "y"}));
        array.clear();
        EXPECT_EQ(Tracked::s_Live, 3);
    }
    EXPECT_EQ(Tracked::s_Live, 0);
}

TEST(DynamicArray, ExternalStorageIsUsedInPlaceAndCopiedBeforeGrowing)
{
    int external[4] = {1, 2, 3, 4};
    dynamic_array<int> array;
    // Gives the array storage of its own first, so assign_external has something to replace.
    array.push_back(0);
    array.assign_external(external, external + 4);
    EXPECT_FALSE(array.owns_data());
    EXPECT_EQ(array.data(), external);
    EXPECT_EQ(array.size(), 4u);
    EXPECT_EQ(array.capacity(), 4u);
    array[0] = 10;
    EXPECT_EQ(external[0], 10);

    // The external storage is full at 4 elements, so the array copies them to its own storage.
    // Later writes no longer reach the external values.
    array.push_back(5);
    EXPECT_TRUE(array.owns_data());
    EXPECT_NE(array.data(), external);
    EXPECT_EQ(ToVector(array), (std::vector<int>{10, 2, 3, 4, 5}));
    array[1] = 20;
    EXPECT_EQ(external[1], 2);

    // Releasing storage not owned leaves it alone.
    array.assign_external(external, external + 2);
    array.clear_dealloc();
    EXPECT_EQ(array.data(), nullptr);
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_EQ(external[1], 2);

    array.assign_external(external, external + 4);
    array.resize(2);
    EXPECT_FALSE(array.owns_data());
    // Growing past the size moves to owned storage although the external array has room for 4. The
    // new element is 0, not the 3 that lies at that place in the external array.
    array.resize(3);
    EXPECT_TRUE(array.owns_data());
    EXPECT_EQ(ToVector(array), (std::vector<int>{10, 2, 0}));
}

TEST(DynamicArray, ClearDeallocReleasesStorage)
{
    dynamic_array<int> array{1, 2, 3};
    array.clear();
    // clear destroys the elements but keeps the storage; only clear_dealloc gives it back.
    EXPECT_EQ(array.capacity(), 3u);
    array.clear_dealloc();
    EXPECT_EQ(array.size(), 0u);
    EXPECT_EQ(array.capacity(), 0u);
    EXPECT_EQ(array.data(), nullptr);
    array.push_back(4);
    EXPECT_EQ(ToVector(array), (std::vector<int>{4}));
}

TEST(DynamicArray, OverAlignedElements)
{
    struct alignas(64) Wide
    {
        float values[16];
    };
    dynamic_array<Wide> array;
    for (int i = 0; i < 5; ++i)
    {
        array.push_back(Wide{{static_cast<float>(i)}});
        // Checked after each push, because growth at 1, 2, 3 and 5 elements gives new storage that
        // must again be aligned to 64.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(array.data()) % 64, 0u);
    }
    EXPECT_EQ(array[4].values[0], 4.0f);
}
