/*
 * Exercises a growable list and the geometry buffers built from it. The list pairs a backing
 * vector, open to callers as buffer, with a separate count, size, so slots past the count may
 * exist and can still be read. The tests check that split through growth, removal, trimming,
 * sorting and iteration, including changes made to the list while it is being walked. The last
 * test fills such lists with vertices, transforms them and appends the result to output lists.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "kits/ui/BetterList.h"
#include "kits/ui/UIGeometry.h"

namespace BetterListTestsFile
{
using namespace UI;

TEST(BetterList, ANewListHasNoStorageAndAnswersEmpty)
{
    BetterList<std::string> list;
    EXPECT_EQ(list.capacity(), 0);
    EXPECT_EQ(list.size, 0);
    EXPECT_FALSE(list.Contains("a"));
    EXPECT_FALSE(list.Remove("a"));
    // Pop on an empty list yields a default-constructed value instead of failing.
    EXPECT_EQ(list.Pop(), "");
    EXPECT_EQ(list.begin(), list.end());
}

TEST(BetterList, GrowsBy32ThenDoublesKeepingTheElements)
{
    BetterList<int> list;
    list.Add(0);
    EXPECT_EQ(list.capacity(), 32);
    // Entries 1 to 31 fill the first 32 slots; the 33rd entry, i = 32, forces the doubling to 64.
    for (int i = 1; i < 33; ++i)
        list.Add(i);
    EXPECT_EQ(list.capacity(), 64);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(list.buffer[size_t(i)], i);
}

TEST(BetterList, AddingAnEntryOfTheListWhileItGrows)
{
    // The entry added lives in the storage that growing replaces.
    BetterList<std::string> list;
    for (int i = 0; i < 32; ++i)
        list.Add("entry number " + std::to_string(i) + " of a full list");
    ASSERT_EQ(list.capacity(), 32);
    list.Add(list[0]);
    // No growth here, but the shift moves slot 32 to 33. Were the argument read after the shift,
    // slot 32 would already hold entry 31.
    list.Insert(0, list[32]);
    EXPECT_EQ(list.size, 34);
    EXPECT_EQ(list[33], "entry number 0 of a full list");
    EXPECT_EQ(list[0], "entry number 0 of a full list");
}

TEST(BetterList, InsertRemoveAndPop)
{
    BetterList<int> list;
    list.Add(1);
    list.Add(2);
    list.Insert(7, 3); // past the end appends
    // The list is now 0, 1, 2, 3; adding 2 and removing the first 2 leaves 0, 1, 3, 2.
    list.Insert(0, 0);
    EXPECT_EQ(list.size, 4);
    list.Add(2);
    EXPECT_TRUE(list.Remove(2)); // the first of the two
    ASSERT_EQ(list.size, 4);
    EXPECT_EQ(list.buffer[0], 0);
    EXPECT_EQ(list.buffer[1], 1);
    EXPECT_EQ(list.buffer[2], 3);
    EXPECT_EQ(list.buffer[3], 2);
    EXPECT_EQ(list.buffer[4], 0) << "the vacated slot is cleared";
    list.RemoveAt(9); // above the count: nothing
    EXPECT_EQ(list.size, 4);
    EXPECT_EQ(list.Pop(), 2);
    EXPECT_EQ(list.size, 3);
}

TEST(BetterList, ToArrayTrimsToTheCountAndAnEmptyListDropsItsStorage)
{
    BetterList<int> list;
    list.Add(4);
    list.Add(5);
    list.Add(6);
    std::vector<int>& storage = list.ToArray();
    EXPECT_EQ(&storage, &list.buffer);
    EXPECT_EQ(storage.size(), 3u);
    // Trimming left a capacity of 3, and doubling that would give only 6, so 32 acts as a floor.
    list.Add(7);
    EXPECT_EQ(list.capacity(), 32) << "a trimmed list grows to 32";
    BetterList<int> empty;
    empty.Add(1);
    empty.Clear();
    // Indexing is not checked against the count, which is 0 here.
    EXPECT_EQ(empty[0], 1) << "Clear keeps the storage and its contents";
    EXPECT_TRUE(empty.ToArray().empty());
    EXPECT_EQ(empty.capacity(), 0);
}

TEST(BetterList, SortIsStableAndAnAllEqualComparerChangesNothing)
{
    struct Entry
    {
        int key;
        int order;
    };
    BetterList<Entry> list;
    const int keys[] = {3, 1, 3, 2, 1};
    for (int i = 0; i < 5; ++i)
        list.Add({keys[i], i});
    list.Sort([](const Entry& a, const Entry& b) { return a.key - b.key; });
    // Key 1 came in at positions 1 and 4, key 2 at 3, and key 3 at 0 and 2; ties keep their
    // insertion order.
    const int expectOrder[] = {1, 4, 3, 0, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.buffer[size_t(i)].order, expectOrder[i]) << i;
    list.Sort([](const Entry&, const Entry&) { return 0; });
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.buffer[size_t(i)].order, expectOrder[i]) << i;
}

TEST(BetterList, EnumerationReadsTheListLiveAtEachStep)
{
    BetterList<int> empty;
    EXPECT_FALSE(empty.GetEnumerator().MoveNext());

    // Added entries are visited; a removal shifts what comes next.
    BetterList<int> list;
    for (int i = 0; i < 4; ++i)
        list.Add(i);
    std::vector<int> seen;
    auto walk = list.GetEnumerator();
    while (walk.MoveNext())
    {
        seen.push_back(walk.Current());
        if (walk.Current() == 1)
            list.RemoveAt(0);
        if (walk.Current() == 3)
            list.Add(9);
    }
    // At index 1 the removal leaves 1, 2, 3, so index 2 reads 3 and the 2 is skipped; the 9 added
    // then lands at index 3.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 3, 9}));
    EXPECT_FALSE(walk.MoveNext()) << "a finished walk stays finished";
    auto stopped = list.GetEnumerator();
    stopped.Dispose();
    EXPECT_FALSE(stopped.MoveNext());

    // Keeps its initial value if Reset returns normally, so the comparison below fails in that
    // case too.
    std::string raised;
    try
    {
        list.GetEnumerator().Reset();
    }
    catch (const Trellis::ScriptException& e)
    {
        raised = e.GetException()->m_Class->GetFullName();
    }
    EXPECT_EQ(raised, "System.NotSupportedException");
}

TEST(BetterList, ARangeLoopThatOutgrowsTheStorageFollowsIt)
{
    // Each pass adds: the storage is replaced at 32, and the loop goes on in
    // the new one up to the live count.
    BetterList<std::string> list;
    for (int i = 0; i < 30; ++i)
        list.Add("entry " + std::to_string(i));
    int visited = 0;
    for (const std::string& entry : list)
    {
        // The sum is a new string, complete before Add can replace the storage that entry refers
        // to; entry must not be used after the Add.
        if (list.size < 40)
            list.Add(entry + " again");
        ++visited;
    }
    EXPECT_EQ(visited, 40);
    EXPECT_EQ(list.capacity(), 64);
    // Pass i appends slot 30 + i, so slot 39 comes from entry 9.
    EXPECT_EQ(list.buffer[39], "entry 9 again");
}

TEST(UIGeometry, TransformsIntoPanelSpaceAndWritesOneNormalPerVertex)
{
    UIGeometry geometry;
    geometry.ApplyTransform(Matrix4x4::identity());
    EXPECT_FALSE(geometry.hasTransformed());
    for (int i = 0; i < 4; ++i)
    {
        geometry.verts.Add(Vector3(float(i), 0, 0));
        geometry.uvs.Add(Vector2(0, 0));
        geometry.cols.Add(Color32(255, 255, 255, 255));
    }
    // Four vertices stand against no transformed ones, so earlier results do not count as current.
    EXPECT_FALSE(geometry.hasTransformed()) << "the counts differ before the transform";
    // A quarter turn about z and a move: (1, 0) goes to (10, 21).
    Matrix4x4 m = Matrix4x4::TRS(Vector3(10, 20, 0), Quaternion::Euler(0, 0, 90), Vector3(1, 1, 1));
    geometry.ApplyTransform(m);
    EXPECT_TRUE(geometry.hasTransformed());
    BetterList<Vector3> v, n;
    BetterList<Vector2> u;
    BetterList<Color32> c;
    BetterList<Vector4> t;
    geometry.WriteToBuffers(v, u, c, &n, &t);
    ASSERT_EQ(v.size, 4);
    ASSERT_EQ(n.size, 4);
    EXPECT_NEAR(v.buffer[1].x, 10.0f, 1e-4f);
    EXPECT_NEAR(v.buffer[1].y, 21.0f, 1e-4f);
    for (int i = 0; i < 4; ++i)
    {
        // The turn about z leaves the normal at -z but carries the tangent from x to y; its w, the
        // handedness sign, is not rotated.
        EXPECT_NEAR(n.buffer[size_t(i)].z, -1.0f, 1e-5f);
        EXPECT_NEAR(t.buffer[size_t(i)].y, 1.0f, 1e-5f);
        EXPECT_EQ(t.buffer[size_t(i)].w, -1.0f);
    }
    // Writing appends to the outputs, taking v from 4 to 8, while null normals and tangents are
    // skipped.
    geometry.WriteToBuffers(v, u, c, nullptr, nullptr);
    EXPECT_EQ(v.size, 8);
    EXPECT_EQ(n.size, 4);
}
} // namespace BetterListTestsFile
