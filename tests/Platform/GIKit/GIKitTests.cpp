/*
 * Tests the kit from end to end: the box room is precomputed in memory, read back through memory
 * streams and handed to a CPU update manager, and the tests then read the lit texels and probe
 * values. LoadedRoom owns the objects read back; Room adds a manager with the system, the probe
 * set and one light enqueued. Light spreads over several updates, so the number of Update calls
 * decides what a test may expect. The data tests work on the serialized bytes and tables and need
 * no manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "Platform/GIKit/GIKit.h"
#include "tests/Platform/GIKit/GIKitTestScene.h"

namespace GIKitTestsFile
{
using namespace GIKit;

// A system whose outputs are plain buffers of its own.
struct BufferSystem : CpuSystem
{
    std::vector<uint8_t> buffers[2];
    // Zero until AllocateOutput runs, and so is the pitch derived from it.
    int32_t width = 0;
    int written = 0;
    void AllocateOutput(int32_t index) override
    {
        // Takes the size from the core's header, so m_Core has to be set before outputs are
        // allocated. The buffer starts as zeros, which decode to black.
        width = m_Core->header.outputWidth;
        buffers[index].assign(size_t(width) * size_t(m_Core->header.outputHeight) * 4, 0);
    }
    // The cast is needed because the method is const while the kit writes through the pointer. An
    // index past the two buffers gives null.
    uint8_t* GetOutputPointer(int32_t index) const override { return index < 2 ? const_cast<uint8_t*>(buffers[index].data()) : nullptr; }
    int32_t GetOutputPitch(int32_t) const override { return width * 4; }
    void OnOutputsWritten() override { ++written; }
    // Decoded irradiance at a texel.
    void Irradiance(int32_t x, int32_t y, float out[3]) const
    {
        // Alpha is a shared multiplier for the three colours: a texel of 255, 0, 0 with alpha 51
        // decodes to a red of 0.2 * kOutputRange. Only output 0 is read.
        const uint8_t* t = &buffers[0][(size_t(y) * size_t(width) + size_t(x)) * 4];
        for (int c = 0; c < 3; ++c)
            out[c] = float(t[c]) / 255.0f * float(t[3]) / 255.0f * kOutputRange;
    }
};

struct BufferManager : MultithreadCpuUpdateManager
{
    explicit BufferManager(const UpdateManagerProperties& p) : MultithreadCpuUpdateManager(p, nullptr) {}
    CpuSystem* CreateSystemObject() override
    {
        // Placement new puts the object in memory from KitAllocate, so a plain delete would not
        // match how it was obtained.
        void* memory = KitAllocate(sizeof(BufferSystem), 8, "test");
        return new (memory) BufferSystem();
    }
};

// Two plain threads as the thread group.
struct TestThreadGroup : IThreadGroup
{
    // The group deletes itself, so it has to be created with new, as the first solver test does.
    void Destroy() override { delete this; }
    void PrepareThreads() override {}
    void ShutdownThreads() override {}
    int32_t ThreadCount() const override { return 2; }
    void RunOnAllThreads(TaskRecord* tasks, const char*) override
    {
        // The calling thread works as worker 0 and the extra one as worker 1, matching
        // ThreadCount. Each takes items until the call returns something other than 1.
        std::thread other(
            [&]
            {
                while (ExecuteNextWorkItem(tasks[1].worker, 1) == 1)
                {
                }
            });
        while (ExecuteNextWorkItem(tasks[0].worker, 0) == 1)
        {
        }
        // The join keeps the call from returning while worker 1 is still busy, and it also keeps
        // the captured tasks pointer valid for that thread.
        other.join();
    }
};

// The room after a full round trip through its serialized form. It owns the four objects and
// releases them in its destructor, so a manager that uses them has to be gone by then.
struct LoadedRoom
{
    PrecomputeResult files;
    InputWorkspace* input = nullptr;
    RadSystemCore* core = nullptr;
    VisibilityData* visibility = nullptr;
    RadProbeSetCore* probes = nullptr;
    std::vector<uint8_t> albedo, emission;
    LoadedRoom()
    {
        PrecomputeScene scene = GIKitTestScene::MakeBoxRoom();
        std::string error;
        EXPECT_TRUE(Precompute(scene, files, error)) << error;
        const PrecomputedSystem& s = files.systems[0];
        MemoryStream a(s.inputWorkspace.data(), s.inputWorkspace.size()), b(s.core.data(), s.core.size()),
            c(s.visibility.data(), s.visibility.size()), d(files.probeSets[0].data(), files.probeSets[0].size());
        input = ReadInputWorkspace(a, kInputWorkspaceReadFlags);
        core = ReadRadSystemCore(b, kSystemCoreReadFlags);
        visibility = ReadVisibilityData(c);
        probes = ReadRadProbeSetCore(d, kProbeSetCoreReadFlags);
        albedo = GIKitTestScene::PaintAlbedo(scene);
        // Black emission of the albedo image's size: the walls give off no light, so what the
        // tests measure comes from the lights or the environment.
        emission.assign(albedo.size(), 0);
    }
    ~LoadedRoom()
    {
        ReleaseInputWorkspace(input);
        ReleaseRadSystemCore(core);
        ReleaseVisibilityData(visibility);
        ReleaseRadProbeSetCore(probes);
    }
};

struct Room
{
    // Declared before the manager on purpose: members are destroyed in reverse order, so the
    // manager goes before the core, input and visibility data it was given.
    LoadedRoom data;
    BufferManager manager;
    BufferSystem* system = nullptr;
    // Twelve floats for each of the two probes, four to a colour channel: red starts at 0 and
    // green at 4, and the second probe starts at 12. The manager is given the data pointer, so the
    // vector must not be resized.
    std::vector<float> probeOutput = std::vector<float>(24, 0.0f);
    explicit Room(IThreadGroup* group = nullptr) : manager(MakeProperties(group))
    {
        // The cast holds because BufferManager's CreateSystemObject makes a BufferSystem.
        system = static_cast<BufferSystem*>(manager.AllocateSystem(data.core, data.input, data.visibility, 1));
        EXPECT_TRUE(manager.EnqueueAddSystem(system));
        SystemAlbedoData albedo;
        albedo.albedo = data.albedo.data();
        albedo.emission = data.emission.data();
        manager.EnqueueSetSystemAlbedo(system->GetGuid(), albedo);
        BaseProbeSet* probes = manager.AllocateProbeSet(data.probes, nullptr, nullptr, 4, probeOutput.data());
        EXPECT_TRUE(manager.EnqueueAddProbeSet(probes));
        // Tests move or remove this light later by the same guid, {1, 1}.
        manager.EnqueueUpdateLight({1, 1}, GIKitTestScene::MakeRoomLight(0.0f), 1, 0, 0, 1);
    }
    static UpdateManagerProperties MakeProperties(IThreadGroup* group)
    {
        UpdateManagerProperties p;
        p.threadGroup = group;
        return p;
    }
    // The floor texel at world x (z = 0): the floor chart's v runs along x.
    void Floor(float x, float out[3]) const
    {
        // Maps x -3..3 to v 0..0.5, then to rows 0..15: -2.6 gives row 1, 0 gives row 8 and 2.6
        // gives row 14. At x = 3 the product is 16, already the back wall's row, hence the clamp.
        // Column 8 is z = 0.
        const float v = (x + 3.0f) / 6.0f * 0.5f;
        system->Irradiance(8, std::min(15, int32_t(v * 32.0f)), out);
    }
};

TEST(GIKitSolver, TheFloorNearTheRedWallIsRedderAndNearTheGreenWallGreener)
{
    Room room(new TestThreadGroup());
    // Twelve updates give the bounces time to build up before the colours are compared.
    for (int i = 0; i < 12; ++i)
        room.manager.Update();
    float nearRed[3], nearGreen[3];
    room.Floor(-2.6f, nearRed);
    room.Floor(2.6f, nearGreen);
    EXPECT_GT(nearRed[0], nearRed[1] * 1.15f);
    EXPECT_GT(nearGreen[1], nearGreen[0] * 1.15f);
    // The ratios would also hold for tiny values; this asks for a visible amount of light.
    EXPECT_GT(nearRed[0], 0.05f);
    // The probes see the walls too: the one near the red wall is redder.
    EXPECT_GT(room.probeOutput[0], room.probeOutput[4]);
    // Offset 12 is the second probe, by the green wall: its green term has to exceed its red one.
    EXPECT_GT(room.probeOutput[12 + 4], room.probeOutput[12 + 0]);
}

TEST(GIKitSolver, BouncesBuildUpOverUpdatesAndSettle)
{
    Room room;
    float previous = -1.0f, total[10];
    for (int i = 0; i < 10; ++i)
    {
        room.manager.Update();
        float c[3];
        room.Floor(0.0f, c);
        total[i] = c[0] + c[1] + c[2];
    }
    // One update: the light is only gathered at the clusters, nothing has
    // bounced yet; then each update adds a bounce, less each time.
    EXPECT_EQ(total[0], 0.0f);
    // Only updates two to four have to rise strictly; later gains may be too small to change an
    // 8-bit texel.
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_GT(total[i], total[i - 1]) << i;
        previous = total[i];
    }
    // The allowance is 5 percent plus a fixed 0.03 for the coarse steps of the encoded texels: a
    // total of 1.0 may differ by 0.08.
    EXPECT_NEAR(total[9], total[8], 0.05f * total[9] + 0.03f);
    EXPECT_GT(previous, 0.0f);
}

TEST(GIKitSolver, MovingTheLightChangesTheBounceAndUnchangedLightWritesNothing)
{
    Room room;
    // Far more updates than the bounces need, so that what still changes is too small to alter a
    // stored byte.
    for (int i = 0; i < 40; ++i)
        room.manager.Update();
    const int writtenBefore = room.system->written;
    room.manager.Update();
    EXPECT_EQ(room.system->written, writtenBefore); // settled: no texel changed
    float before[3], after[3];
    room.Floor(-2.6f, before);
    // Close to the red wall, the light reaches it at a grazing angle: the
    // red bounce on the floor beside it changes within a few updates.
    room.manager.EnqueueUpdateLight({1, 1}, GIKitTestScene::MakeRoomLight(-2.4f), 1, 0, 0, 1);
    for (int i = 0; i < 4; ++i)
        room.manager.Update();
    room.Floor(-2.6f, after);
    // The absolute difference is used because the test only asks for a change, not for a brighter
    // or a darker floor.
    EXPECT_GT(std::fabs(after[0] - before[0]), 0.05f * before[0]);
    EXPECT_GT(room.system->written, writtenBefore);
}

TEST(GIKitSolver, TheEnvironmentLightsThroughTheOpenSideAndUpdateCountersStopTheSolver)
{
    Room room;
    // With the point light gone, the sky is the only source left.
    room.manager.EnqueueRemoveLight({1, 1});
    // Six cube faces of 8 x 8 texels with four floats each. The edge of 8 equals the
    // environmentResolution in the core's header.
    std::vector<float> faces(6 * 8 * 8 * 4, 0.0f);
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i] = (i % 4) == 2 ? 1.0f : 0.0f; // blue sky
    const Guid environment{0, 8};
    ASSERT_TRUE(room.manager.EnqueueUpdateEnvironment(environment, 8, faces.data()));
    room.manager.EnqueueSetSystemEnvironment(room.system->GetGuid(), environment);
    // One update is enough here, while a light needs a second one before its bounce reaches the
    // floor.
    room.manager.Update();
    float c[3];
    room.Floor(0.0f, c);
    EXPECT_GT(c[2], 0.01f);
    // The sky has no red, so red has to stay below a fifth of blue.
    EXPECT_LT(c[0], c[2] * 0.2f);
    // With the counters at zero, Update returns without advancing the update count.
    room.manager.SetUpdateCounters(0);
    const uint64_t count = room.manager.GetUpdateCount();
    room.manager.Update();
    EXPECT_EQ(room.manager.GetUpdateCount(), count);
}

TEST(GIKitSolver, LightsOfEachKindReachTheClustersTheyFace)
{
    struct Case
    {
        // 0 is a spot, 1 a point light and 2 a sun, which shines along its direction.
        int32_t type;
        float position[3];
        float direction[3];
        bool floorLit;
    };
    const Case cases[] = {
        {1, {0, 3.5f, 0}, {0, 0, 0}, true},        // point above the floor
        {1, {0, -1.0f, 0}, {0, 0, 0}, false},      // point below it: the floor faces away
        {0, {0, 3.5f, 0}, {0, -1, 0}, true},       // spot down
        {0, {0, 3.5f, 0}, {0, 1, 0}, false},       // spot up, at the ceiling
        {2, {0, 0, 0}, {0, -1, 0}, false},         // sun from above: the ceiling shadows the floor
        {2, {0, 0, 0}, {0.96f, -0.28f, 0}, false}, // low sun through the left wall: shadowed
        {2, {0, 0, 0}, {0, -0.5f, 0.87f}, true},   // sun in through the open front
    };
    // Precomputed once and shared by the cases. Each case gets a manager of its own, so lights
    // from earlier cases do not add up.
    LoadedRoom data;
    for (const Case& c : cases)
    {
        BufferManager manager{UpdateManagerProperties()};
        BaseSystem* system = manager.AllocateSystem(data.core, data.input, data.visibility, 1);
        manager.EnqueueAddSystem(system);
        InputLight light = GIKitTestScene::MakeRoomLight(0);
        light.type = c.type;
        // Twelve bytes are the three coordinates; the fourth component keeps the value from
        // MakeRoomLight.
        std::memcpy(light.position, c.position, 12);
        std::memcpy(light.direction, c.direction, 12);
        light.spotAngle = 1.2f;
        light.innerSpotAngle = 0.8f;
        manager.EnqueueUpdateLight({2, 2}, light, 1, 0, 0, 1);
        manager.Update();
        std::vector<float> lighting(size_t(data.core->header.clusterCount) * 4, 0.0f);
        bool done = false;
        // The copy is a queued command, so the buffer and the flag have to stay alive until
        // FlushCommands has run it. The size is given in floats, four to a cluster.
        manager.EnqueueCopyInputLighting(system->GetGuid(), lighting.data(), int32_t(lighting.size()), &done);
        manager.FlushCommands();
        ASSERT_TRUE(done);
        float floor = 0;
        // Block 0 of the input workspace holds the cluster records, in the same order as the
        // lighting, so index i names one cluster in both.
        const ClusterRecord* clusters = static_cast<const ClusterRecord*>(data.input->blocks[0].data);
        for (int32_t i = 0; i < data.core->header.clusterCount; ++i)
            if (clusters[i].chart == 0)
                floor += lighting[size_t(i) * 4];
        // Compares two booleans, so a lit floor that should be dark fails as surely as the
        // reverse.
        EXPECT_EQ(floor > 0.01f, c.floorLit) << "type " << c.type << " y " << c.position[1] << " dir " << c.direction[1];
    }
}

template <class T> bool ReadsBack(T* object, void (*release)(T*))
{
    // Release runs for refused objects too, so the release functions have to accept null.
    // Afterwards the pointer is only compared, never followed.
    release(object);
    return object != nullptr;
}

TEST(GIKitData, ObjectsReadBackAndDamagedOrTruncatedBytesAreRefused)
{
    LoadedRoom room;
    ASSERT_NE(room.input, nullptr);
    ASSERT_NE(room.core, nullptr);
    ASSERT_NE(room.visibility, nullptr);
    ASSERT_NE(room.probes, nullptr);
    EXPECT_EQ(room.core->header.environmentResolution, 8);
    EXPECT_EQ(room.core->header.guid, (Guid{0x1111, 0x2222}));
    EXPECT_EQ(room.core->header.clusterCount, room.files.systems[0].clusterCount);
    // Blocks the mask leaves out are skipped, not read.
    EXPECT_EQ(room.core->blocks[1].data, nullptr);
    const PrecomputedSystem& s = room.files.systems[0];
    struct Case
    {
        const char* name;
        const std::vector<uint8_t>* bytes;
        // Selects the reader in the lambda below; 4, the visibility data, takes the default
        // branch.
        int kind;
    };
    const Case cases[] = {{"iws", &s.inputWorkspace, 0},
                          {"rsc", &s.core, 1},
                          {"taw", &s.albedoWorkspace, 2},
                          {"rpc", &room.files.probeSets[0], 3},
                          {"vis", &s.visibility, 4}};
    auto read = [](int kind, const std::vector<uint8_t>& bytes)
    {
        MemoryStream stream(bytes.data(), bytes.size());
        switch (kind)
        {
        case 0:
            return ReadsBack(ReadInputWorkspace(stream, kInputWorkspaceReadFlags), &ReleaseInputWorkspace);
        case 1:
            return ReadsBack(ReadRadSystemCore(stream, kSystemCoreReadFlags), &ReleaseRadSystemCore);
        case 2:
            return ReadsBack(ReadTextureAlbedoWorkspaceMaterialData(stream, kAlbedoWorkspaceReadFlags),
                             &ReleaseTextureAlbedoWorkspaceMaterialData);
        case 3:
            return ReadsBack(ReadRadProbeSetCore(stream, kProbeSetCoreReadFlags), &ReleaseRadProbeSetCore);
        default:
            return ReadsBack(ReadVisibilityData(stream), &ReleaseVisibilityData);
        }
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(read(c.kind, *c.bytes)) << c.name;
        // Three bytes short, so the data ends in the middle of its last value.
        std::vector<uint8_t> truncated(c.bytes->begin(), c.bytes->end() - 3);
        EXPECT_FALSE(read(c.kind, truncated)) << c.name << " truncated";
        std::vector<uint8_t> badMagic = *c.bytes;
        badMagic[0] ^= 0x40;
        EXPECT_FALSE(read(c.kind, badMagic)) << c.name << " first byte";
        // The version check at byte 4 is left out for the visibility data, which is tested for
        // length and first byte only.
        if (c.kind != 4)
        {
            std::vector<uint8_t> badVersion = *c.bytes;
            badVersion[4] ^= 1;
            EXPECT_FALSE(read(c.kind, badVersion)) << c.name << " version";
        }
    }
    // A form-factor entry naming a cluster past the end is refused.
    std::vector<uint8_t> core = s.core;
    const size_t n = size_t(room.core->header.clusterCount);
    // Steps over what precedes the first entry: the fixed parts, 24 bytes per cluster and a table
    // of n + 1 four-byte values. For 100 clusters that is 2820 bytes plus the header. A change to
    // the core's layout moves this offset.
    const size_t firstEntry = 8 + sizeof(SystemCoreHeader) + 8 + n * 24 + (n + 1) * 4;
    // Valid cluster indices end at n - 1.
    const uint32_t far = uint32_t(n + 5);
    std::memcpy(&core[firstEntry], &far, 4);
    EXPECT_FALSE(read(1, core));
}

TEST(GIKitData, MaterialEmissionIsWrittenIntoTheMaterialsTexelsOnly)
{
    LoadedRoom room;
    MemoryStream stream(room.files.systems[0].albedoWorkspace.data(), room.files.systems[0].albedoWorkspace.size());
    TextureAlbedoWorkspaceMaterialData* data = ReadTextureAlbedoWorkspaceMaterialData(stream, kAlbedoWorkspaceReadFlags);
    ASSERT_NE(data, nullptr);
    // Scratch memory for the guid lookup; the kit states the size and the caller provides it.
    std::vector<uint8_t> workspace(size_t(CalcMaterialGuidsLookupWorkspaceSize(data)));
    const uint32_t all[4] = {~0u, ~0u, ~0u, ~0u};
    const float range[4] = {97, 97, 97, 97}, zero[4] = {}, color[4] = {0.2140411f, 0.2140411f, 0.2140411f, 1};
    std::vector<uint8_t> emissive(32 * 32 * 4, 0);
    // The albedo pointer is null, so only the emissive image is updated. The guid {0xAA03, 3} is
    // the red wall's in MakeBoxRoom.
    EXPECT_TRUE(UpdateMaterialInAlbedoTextures(data, nullptr, emissive.data(), 32, 32, {0xAA03, 3}, all, all, range, zero, color, zero,
                                               range, workspace.data()));
    // A texel of the red wall changed, one of the floor did not.
    EXPECT_NE(emissive[(size_t(24) * 32 + 20) * 4 + 3], 0);
    EXPECT_EQ(emissive[(size_t(8) * 32 + 8) * 4 + 3], 0);
    // The same colour again changes nothing.
    EXPECT_FALSE(UpdateMaterialInAlbedoTextures(data, nullptr, emissive.data(), 32, 32, {0xAA03, 3}, all, all, range, zero, color, zero,
                                                range, workspace.data()));
    // A width of 16 differs from the 32 the room was built with, and the call reports no change.
    EXPECT_FALSE(UpdateMaterialInAlbedoTextures(data, nullptr, emissive.data(), 16, 32, {0xAA03, 3}, all, all, range, zero, color, zero,
                                                range, workspace.data()));
    ReleaseTextureAlbedoWorkspaceMaterialData(data);
}

TEST(GIKitData, FalloffFollowsTheTableBetweenItsPoints)
{
    FalloffTable table;
    EXPECT_FLOAT_EQ(EvaluateFalloff(&table, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(EvaluateFalloff(&table, 1.0f), 0.0f);
    // The default curve at a quarter of the range: 1 / (1 + 1.5625) is about 0.39.
    EXPECT_NEAR(EvaluateFalloff(&table, 0.25f), 1.0f / (1.0f + 25.0f * 0.0625f), 1e-5f);
    // Point 8 at 0.25 means the points are 1/32 apart. The lookup lands right on it, so its
    // neighbours add nothing.
    table.values[8] = 0.5f; // the point at 0.25
    EXPECT_NEAR(EvaluateFalloff(&table, 0.25f), 0.5f, 1e-6f);
    // Bytes are printed from the lowest upwards, first word first: 0x7766554433221100 starts the
    // text with 0011.
    EXPECT_EQ(GuidToString({0x7766554433221100ull, 0xffeeddccbbaa9988ull}), "00112233445566778899aabbccddeeff");
}
} // namespace GIKitTestsFile
