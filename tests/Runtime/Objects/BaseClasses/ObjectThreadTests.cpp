/*
 * Puts the object table under load from four threads and checks the results once they have ended.
 * Workers write only to the vector element of their own index, so the result vectors need no lock,
 * and the main thread reads them after the joins. The first test mixes creation, lookup and
 * deletion of run-time objects; the second has all threads ask for the same stored objects while
 * run-time objects come and go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "Runtime/Objects/BaseClasses/InMemoryPersistentManager.h"
#include "tests/Runtime/Objects/BaseClasses/ObjectTestSupport.h"

namespace
{
constexpr int kThreadCount = 4;
constexpr int kObjectsPerThread = 300;

TEST(ObjectThreads, ConcurrentCreationAndDeletionKeepIDsUniqueAndTheTableConsistent)
{
    // Both outer vectors get their full size before a thread starts, so no element moves while the
    // workers hold references to them.
    std::vector<std::vector<int32_t>> idsPerThread(kThreadCount);
    std::vector<int> mismatches(kThreadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreadCount; ++t)
    {
        threads.emplace_back(
            [t, &idsPerThread, &mismatches]
            {
                std::vector<Object*> kept;
                for (int i = 0; i < kObjectsPerThread; ++i)
                {
                    Object* object;
                    if (i % 3 == 0)
                    {
                        // A batch under the caller's lock, as cloning does.
                        ObjectCreationAutoLock lock;
                        // The NoLock flags go with the lock held here, which is released at the
                        // end of this block, before the locked lookup below.
                        object = Object::Produce(kTestAssetClassID, 0, kMemBaseObject, kCreateObjectDefaultNoLock);
                    }
                    else
                    {
                        object = Object::Produce(kTestAssetClassID);
                    }
                    const int32_t id = object->GetInstanceID();
                    idsPerThread[size_t(t)].push_back(id);
                    if (Object::IDToPointerLocked(id, 1) != object)
                        ++mismatches[size_t(t)];
                    if (i % 2 == 0)
                    {
                        DeleteObjectUnderLock(object);
                        // Fails as well if another thread was given the ID just freed, since the
                        // lookup would then find that thread's object.
                        if (Object::IDToPointerLocked(id, 1) != nullptr)
                            ++mismatches[size_t(t)];
                    }
                    else
                    {
                        kept.push_back(object);
                    }
                }
                for (Object* object : kept)
                    DeleteObjectUnderLock(object);
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    std::vector<int32_t> all;
    for (int t = 0; t < kThreadCount; ++t)
    {
        EXPECT_EQ(mismatches[size_t(t)], 0) << t;
        all.insert(all.end(), idsPerThread[size_t(t)].begin(), idsPerThread[size_t(t)].end());
    }
    std::sort(all.begin(), all.end());
    // Sorting brings equal IDs together, so this compares all 4 * 300 = 1200 IDs, including those
    // of objects deleted before others were made.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    for (int32_t id : all)
    {
        EXPECT_LT(id, 0);
        // A negative odd ID is caught too: -3 % 2 is -1 in C++.
        EXPECT_EQ(id % 2, 0);
    }
    EXPECT_EQ(Object::FindObjectsOfTypeCount(kTestAssetClassID, nullptr, false), 0);
}

TEST(ObjectThreads, ConcurrentLoadsOfStoredObjectsProduceEachOnce)
{
    InMemoryPersistentManager manager;
    SetPersistentManager(&manager);
    constexpr int kStoredCount = 64;
    std::vector<int32_t> storedIDs;
    for (int i = 0; i < kStoredCount; ++i)
        storedIDs.push_back(manager.AddStoredObject("mainData", i + 1, kTestAssetClassID));

    std::vector<std::vector<Object*>> loadedPerThread(kThreadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreadCount; ++t)
    {
        threads.emplace_back(
            [t, &storedIDs, &loadedPerThread]
            {
                for (int32_t id : storedIDs)
                {
                    // Ask the locked lookup first, as a loading thread would,
                    // then load; run-time churn goes on meanwhile.
                    Object* object = Object::IDToPointerLocked(id, 1);
                    if (object == nullptr)
                        object = LoadObjectByInstanceID(id);
                    loadedPerThread[size_t(t)].push_back(object);
                    DeleteObjectUnderLock(Object::Produce(kTestSiblingAssetClassID));
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    // The threads make 4 * 64 = 256 requests but cause 64 loads. A thread whose lookup misses just
    // before another finishes loading must get that object from LoadObjectByInstanceID, not a
    // second copy.
    EXPECT_EQ(manager.GetLoadCount(), kStoredCount);
    for (int t = 1; t < kThreadCount; ++t)
        EXPECT_EQ(loadedPerThread[size_t(t)], loadedPerThread[0]);
    for (size_t i = 0; i < storedIDs.size(); ++i)
    {
        ASSERT_NE(loadedPerThread[0][i], nullptr);
        EXPECT_EQ(loadedPerThread[0][i]->GetInstanceID(), storedIDs[i]);
        // The lists hold the same pointers, so going through the first one destroys each object
        // once.
        ObjectDestroyAndUnregister(loadedPerThread[0][i]);
    }
    SetPersistentManager(nullptr);
}
} // namespace
