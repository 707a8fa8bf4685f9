/*
 * Tests reference-counted release and the weak pointer built on it. A WeakPtr holds a counted
 * record, and the record holds the target's address until ClearTarget, so the record can outlive
 * the target and make later reads give null. The target's side owns the reference that Create
 * returns and must call ClearTarget and then Release when the target dies. The tests count
 * references after copies, moves and resets, and repeat the target's death while threads are
 * reading.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Core/Containers/WeakPtr.h"

namespace
{
struct Channel
{
    int id = 7;
};

struct CountedObject : ThreadSharedObject
{
    explicit CountedObject(int* destroyed) : m_Destroyed(destroyed) {}
    // The counter belongs to the test and not to the object, so it can still be read after the
    // object's memory is gone.
    ~CountedObject() override { ++*m_Destroyed; }
    int* m_Destroyed;
};

// A second base first, so the counted base does not start the block.
struct Padding
{
    virtual ~Padding() {}
    double m_Filler[3] = {};
};
struct OffsetCountedObject : Padding, CountedObject
{
    explicit OffsetCountedObject(int* destroyed) : CountedObject(destroyed) {}
};
} // namespace

TEST(SharedObjectRelease, LastReleaseDestroysAndFrees)
{
    int destroyed = 0;
    CountedObject* object = VELKO_NEW(CountedObject, kMemAudio)(&destroyed);
    EXPECT_EQ(1, object->GetRefCount());
    object->AddRef();
    SharedObjectRelease(object, kMemAudio);
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(1, object->GetRefCount());
    SharedObjectRelease(object, kMemAudio);
    EXPECT_EQ(1, destroyed);
    // A null object is accepted and does nothing.
    SharedObjectRelease(nullptr, kMemAudio);
}

TEST(SharedObjectRelease, FreesTheWholeBlockThroughASecondaryBase)
{
    // Freeing the base's address instead of the block's would crash or
    // trip the address sanitizer.
    int destroyed = 0;
    OffsetCountedObject* object = VELKO_NEW(OffsetCountedObject, kMemAudio)(&destroyed);
    ThreadSharedObject* base = object;
    ASSERT_NE(static_cast<void*>(object), static_cast<void*>(base));
    SharedObjectRelease(base, kMemAudio);
    EXPECT_EQ(1, destroyed);
}

TEST(WeakPtr, ReadsNullOnceTheTargetDies)
{
    Channel channel;
    WeakPtr<Channel>::SharedData* data = WeakPtr<Channel>::SharedData::Create(&channel, kMemAudio);
    EXPECT_EQ(kMemAudio, data->GetMemoryLabel());

    WeakPtr<Channel> weak(data);
    WeakPtr<Channel> copy = weak;
    EXPECT_EQ(&channel, weak.Get());
    EXPECT_EQ(&channel, copy.Get());
    EXPECT_EQ(&channel, static_cast<WeakPtrSharedData*>(data)->GetTargetPointer());
    // One reference comes from Create and one each from weak and copy.
    EXPECT_EQ(3, data->GetRefCount());

    // The target dies: it clears the record and drops its own reference.
    data->ClearTarget();
    data->Release();
    EXPECT_TRUE(weak.IsNull());
    EXPECT_EQ(nullptr, copy.Get());
    EXPECT_EQ(2, weak.GetSharedData()->GetRefCount());
}

TEST(WeakPtr, CopiesAndMovesKeepCountsRight)
{
    Channel channel;
    WeakPtr<Channel>::SharedData* data = WeakPtr<Channel>::SharedData::Create(&channel, kMemAudio);
    {
        WeakPtr<Channel> a(data);
        WeakPtr<Channel> b;
        EXPECT_TRUE(b.IsNull());
        b = a;
        const WeakPtr<Channel>& same = b;
        // Assigning through a reference to itself must neither drop nor add a reference: the count
        // stays at 3, for data, a and b.
        b = same;
        EXPECT_EQ(3, data->GetRefCount());
        WeakPtr<Channel> c(std::move(a));
        // The move hands over a's reference instead of adding one, so a is left without a record
        // and the total stays 3.
        EXPECT_EQ(nullptr, a.GetSharedData());
        EXPECT_EQ(3, data->GetRefCount());
        // Overwriting c with an empty pointer gives up the reference c held, from 3 to 2.
        c = WeakPtr<Channel>();
        EXPECT_EQ(2, data->GetRefCount());
        b.Reset();
        EXPECT_EQ(1, data->GetRefCount());
    }
    data->Release();
}

TEST(WeakPtr, TargetDiesWhileOtherThreadsReadAndCopy)
{
    Channel channel;
    WeakPtr<Channel>::SharedData* data = WeakPtr<Channel>::SharedData::Create(&channel, kMemAudio);
    std::atomic<bool> start{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
    {
        readers.emplace_back(
            [&start, weak = WeakPtr<Channel>(data)]()
            {
                while (!start.load())
                {
                }
                for (int i = 0; i < 2000; ++i)
                {
                    WeakPtr<Channel> copy = weak;
                    // The target may be cleared right after Get returns. The read of id is still
                    // valid because channel stays on this test's stack until the readers are
                    // joined.
                    Channel* target = copy.Get();
                    EXPECT_TRUE(target == nullptr || target->id == 7);
                }
            });
    }
    start.store(true);
    data->ClearTarget();
    data->Release();
    for (std::thread& reader : readers)
        reader.join();
    // The last reader released the record; the sanitizers check the rest.
}
