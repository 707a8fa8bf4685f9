/*
 * Tests realtime GI from files on disk to lit atlas texels, along with the scene manager that
 * tells clients about lights and the helpers beneath both. RoomOnDisk precomputes a box room,
 * writes its files and installs a scene override; LoadScene then reads them, and each scene
 * manager Update advances the solve. The manager, the override and the report hook are global, so
 * the helper structs install them on construction and undo them on destruction. Declaration order
 * in a test therefore decides what is still in place during teardown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ObjectsModule.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraModule.h"
#include "Runtime/Camera/GISceneMapping.h"
#include "Runtime/Core/Files/FileAccessor.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GI/GIInput.h"
#include "Runtime/GI/GIModule.h"
#include "Runtime/GI/GIRuntimeManager.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GI/VelkoGeoStream.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightingModule.h"
#include "Runtime/Meshes/MeshesModule.h"
#include "Runtime/Shaders/ShadersModule.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TexturesModule.h"
#include "tests/Platform/GIKit/GIKitTestScene.h"
#include "tests/Support/ShellTestSupport.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule, &kLightingModule, &kCameraModule, &kGIModule);

namespace GITestsFile
{
std::vector<std::string>& Reports()
{
    // The hook is a plain function with no context argument, so the messages need a home it can
    // reach without one.
    static std::vector<std::string> s_Reports;
    return s_Reports;
}

void CollectReport(const char* message, std::string&, std::string&, int, std::string&, int&, int, int32_t)
{
    Reports().push_back(message);
}

// Gathers the reports made during its lifetime. Only one may be live at a time, since the end of
// an inner scope would also unhook the outer one.
struct ReportScope
{
    ReportScope()
    {
        Reports().clear();
        SetReportPreprocessHook(&CollectReport);
    }
    ~ReportScope() { SetReportPreprocessHook(nullptr); }
    bool Saw(const std::string& text) const
    {
        // Matches on a substring, so callers can name just the stable part of a message.
        for (const std::string& r : Reports())
            if (r.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// The keys all differ, so using one in place of another shows up: the files are named by the
// radiosity key, while debug textures are looked up by the system guid.
const GIKey kSystemGuid{0x1111, 0x2222};
const GIKey kRadiosityKey{0x5555, 0x6666};
const GIKey kAtlasKey{0x7777, 0x8888};

StoredHash128 Stored(const GIKey& key)
{
    StoredHash128 hash;
    // A raw copy of the key's 16 bytes, with no reordering.
    std::memcpy(hash.bytes, &key, 16);
    return hash;
}

void WriteFile(const std::string& path, const void* bytes, size_t size)
{
    // An output stream does not create missing directories, and GI files sit in a subfolder named
    // after the key, so the parents are made first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(bytes), std::streamsize(size));
}

// The box room's files in <folder>/GI/room under the radiosity key, and a
// mapping placing its system in a 64-texel atlas.
struct RoomOnDisk
{
    TemporaryFolder temp;
    GIKit::PrecomputeResult files;
    // The override points at this mapping and the global points at the override, so a room must
    // stay at its address while it is installed.
    GISceneMapping mapping;
    GISceneOverride sceneOverride;
    std::map<std::string, std::vector<uint8_t>> bytes;

    // The room's output is 32 x 32 texels, so the default offset puts it at columns 16..47 and
    // rows 32..63, just inside the 64-texel atlas.
    explicit RoomOnDisk(int32_t offsetX = 16, int32_t offsetY = 32)
    {
        std::string error;
        // A constructor cannot use ASSERT_TRUE, which returns from the function on failure, so
        // this is an EXPECT.
        EXPECT_TRUE(GIKit::Precompute(GIKitTestScene::MakeBoxRoom(), files, error)) << error;
        const GIKit::PrecomputedSystem& s = files.systems[0];
        // The contents are keyed by file extension and kept, so a test can take a good copy,
        // damage it and write it back.
        bytes["iws.neo"] = s.inputWorkspace;
        bytes["vis"] = s.visibility;
        bytes["rsc.neo"] = s.core;
        bytes["taw"] = s.albedoWorkspace;
        bytes["rnt"] = WriteRadiosityNormalTexture(s.normalWidth, s.normalHeight, s.normalTexels);
        bytes["ecm"] = WriteChartImage(s.chartWidth, s.chartHeight, s.charts);
        for (const auto& entry : bytes)
            Write(entry.first, entry.second);
        // One record a wall; their renderers are not in this world, so the
        // walls are white.
        for (uint64_t m = 0; m < 5; ++m)
        {
            // Each record gets its own hash built from the loop index; index 2 gives {0xAA02, 2}.
            // All belong to system 0.
            GIRendererInformation renderer;
            renderer.systemId = 0;
            renderer.instanceHash = Stored({0xAA00 + m, m});
            mapping.m_Renderers.push_back(renderer);
        }
        GISystemInformation system;
        // Start and count of this system's slice of the renderer list, here records 0 to 4. The
        // count must agree with the loop above.
        system.rendererIndex = 0;
        system.rendererSize = 5;
        system.atlasIndex = 0;
        system.atlasOffsetX = offsetX;
        system.atlasOffsetY = offsetY;
        system.inputSystemHash = Stored(kSystemGuid);
        system.radiositySystemHash = Stored(kRadiosityKey);
        mapping.m_Systems.push_back(system);
        GISystemAtlasInformation atlas;
        atlas.atlasSize = 64;
        atlas.atlasHash = Stored(kAtlasKey);
        atlas.firstSystemId = 0;
        mapping.m_SystemAtlases.push_back(atlas);
        // Called once all the records have been added, so the index covers every one of them.
        mapping.BuildRendererIndex();
        sceneOverride.mapping = &mapping;
        sceneOverride.settings.hasLightmapSettings = true;
        sceneOverride.settings.enableRealtimeLightmaps = true;
        sceneOverride.settings.enableBakedLightmaps = false;
        sceneOverride.settings.runtimeCPUUsage = 25;
        SetGISceneOverride(&sceneOverride);
    }
    ~RoomOnDisk()
    {
        // The runtime lets go of the scene before the override is withdrawn. Both happen in the
        // destructor body, while the mapping and the temporary files still exist.
        GetGIRuntimeManager()->Clear();
        SetGISceneOverride(nullptr);
    }
    // Must agree with what GetGIFolder derives from ScenePath: room.level in a folder leads to
    // GI/room beside it.
    std::string Folder() const { return temp.Path() + "/GI/room"; }
    std::string ScenePath() const { return temp.Path() + "/room.level"; }
    void Write(const std::string& extension, const std::vector<uint8_t>& data) const
    {
        WriteFile(Folder() + "/" + GetGIFileName(kRadiosityKey, extension.c_str()), data.data(), data.size());
    }
};

struct SceneLight
{
    GameObject* object = nullptr;
    Light* light = nullptr;
    explicit SceneLight(const Vector3f& position)
    {
        // The component names form a variable argument list, which the null pointer ends.
        object = CreateGameObjectWithComponents("GI Light", "Transform", "Light", nullptr);
        light = object->QueryComponent<Light>();
        light->SetType(kLightPoint);
        light->SetRange(12.0f);
        light->SetIntensity(0.6f);
        // Goes through Move so that the cached values are refreshed after the type, range and
        // intensity have been set.
        Move(position);
    }
    ~SceneLight() { DestroyGameObjectHierarchy(*object); }
    void Move(const Vector3f& position)
    {
        static_cast<Transform*>(object->GetTransform())->SetPosition(position);
        // The light keeps values derived from its transform, so a new position has to be followed
        // by both refreshes before the GI code looks at the light.
        light->UpdateTransformCache();
        light->UpdateDerivedValues();
    }
};

Texture2D* IrradianceAtlas()
{
    return GetGIRuntimeManager()->GetSystemOutputTexture(kRadiosityKey, 0);
}

// Decoded irradiance of an atlas texel.
float AtlasRed(int x, int y)
{
    Texture2D* atlas = IrradianceAtlas();
    // Four bytes a texel in rows of 64: texel (24, 34) starts at (34 * 64 + 24) * 4 = 8800.
    const uint8_t* t = atlas->GetSharedData()->GetData() + (size_t(y) * 64 + size_t(x)) * 4;
    // Alpha is a multiplier shared by the colour channels, so red is the product of both fractions
    // and the range. 128 in both bytes gives about 0.25 of the range.
    return float(t[0]) / 255.0f * float(t[3]) / 255.0f * GIKit::kOutputRange;
}

TEST(GIRuntime, ALoadedSceneLightsItsAtlasAndTheLightMovingChangesIt)
{
    RoomOnDisk room;
    SceneLight light(Vector3f(0, 3.5f, 0));
    GIRuntimeManager& manager = *GetGIRuntimeManager();
    manager.LoadScene(room.ScenePath());
    ASSERT_EQ(manager.GetCurrentSystems().Size(), 1u);
    ASSERT_NE(IrradianceAtlas(), nullptr);
    EXPECT_EQ(GetPublishedRealtimeLightmaps().size(), 1u);
    EXPECT_EQ(GetPublishedRealtimeLightmaps()[0].irradiance, IrradianceAtlas()->GetTextureID());
    // Repeated updates give the bounced light time to build up. The update count checked below
    // expects one kit update for each of these calls.
    for (int i = 0; i < 8; ++i)
        GetGISceneManager().Update();
    // The floor chart (atlas texels 16..31, 32..47) received bounced light.
    const float before = AtlasRed(16 + 8, 32 + 2);
    EXPECT_GT(before, 0.02f);
    // Staying under nine tenths of the range shows that the texel is not clipped, so a later
    // change in light can be seen in it.
    EXPECT_LT(before, GIKit::kOutputRange * 0.9f);
    EXPECT_GT(manager.GetOutputTextureCount(), 0);
    EXPECT_EQ(manager.GetUpdateCount(), 8u);
    light.Move(Vector3f(-2.4f, 3.5f, 0));
    for (int i = 0; i < 4; ++i)
        GetGISceneManager().Update();
    // The absolute difference is used because the move may brighten or darken this texel. It must
    // exceed two percent of the earlier value.
    EXPECT_GT(std::fabs(AtlasRed(16 + 8, 32 + 2) - before), 0.02f * before);
    // Loading the same scene again keeps the kit's system.
    const GIKey guid = manager.GetCurrentSystems().Sorted()[0].guid;
    manager.LoadScene(room.ScenePath());
    EXPECT_EQ(manager.GetCurrentSystems().Sorted()[0].guid, guid);
}

TEST(GIRuntime, DebugTexturesShowASystemAndTheirVersionFollowsTheUpdates)
{
    RoomOnDisk room;
    SceneLight light(Vector3f(0, 3.5f, 0));
    GIRuntimeManager& manager = *GetGIRuntimeManager();
    manager.LoadScene(room.ScenePath());
    GetGISceneManager().Update();
    // These types have no texture to show for a system, so the call must return null.
    for (int type : {0, 5, 6})
        EXPECT_EQ(manager.GetGIDebugTexture(kSystemGuid, type), nullptr) << type;
    struct Case
    {
        int type, width, height;
    };
    const int32_t clusters = room.files.systems[0].clusterCount;
    // Clusters are laid out in a near-square grid. Ten clusters give 3 columns, the root 3.16 cut
    // down, and int(10 / 3 + 1) = 4 rows. Nine give 3 columns and 4 rows, one row more than
    // needed.
    const int32_t columns = std::max(1, int32_t(std::sqrt(double(clusters))));
    const Case cases[] = {
        {1, 32, 32}, {2, 32, 32}, {3, 32, 32}, {4, 32, 32}, {7, columns, int32_t(double(clusters) / double(columns) + 1.0)}};
    for (const Case& c : cases)
    {
        Texture2D* texture = manager.GetGIDebugTexture(kSystemGuid, c.type);
        ASSERT_NE(texture, nullptr) << c.type;
        EXPECT_EQ(texture->GetWidth(), c.width) << c.type;
        EXPECT_EQ(texture->GetHeight(), c.height) << c.type;
        // The caller gets a texture of its own from each request and has to destroy it.
        ObjectDestroyAndUnregister(texture);
    }
    // Versions are keys compared only for equality. Type 3 follows the irradiance and type 1 the
    // albedo.
    const GIKey irradiance = manager.GetGIDebugTextureVersion(kSystemGuid, 3);
    const GIKey albedo = manager.GetGIDebugTextureVersion(kSystemGuid, 1);
    light.Move(Vector3f(1, 3, 1));
    GetGISceneManager().Update();
    EXPECT_NE(manager.GetGIDebugTextureVersion(kSystemGuid, 3), irradiance);
    // Moving a light changes the irradiance but no surface colour, so the albedo version must stay
    // as it was.
    EXPECT_EQ(manager.GetGIDebugTextureVersion(kSystemGuid, 1), albedo);
    // Only an albedo request, followed by a render and an update, may move the albedo version on.
    manager.RequestAlbedoUpdate(0);
    manager.RenderSystemAlbedo(kSystemGuid);
    GetGISceneManager().Update();
    EXPECT_NE(manager.GetGIDebugTextureVersion(kSystemGuid, 1), albedo);
}

TEST(GIRuntime, ARegionOutsideItsAtlasIsRefusedAndTheSystemGetsNoOutput)
{
    // Declared before the room so that the hook is in place for the load and is removed only after
    // the room has been torn down.
    ReportScope reports;
    RoomOnDisk room(40, 0); // 40 + 32 > 64
    GIRuntimeManager& manager = *GetGIRuntimeManager();
    manager.LoadScene(room.ScenePath());
    EXPECT_TRUE(reports.Saw("does not fit its 64-texel atlas"));
    // A refused region is not clipped to fit: the system gets no output texture at all.
    EXPECT_EQ(IrradianceAtlas(), nullptr);
    GetGISceneManager().Update(); // the kit writes nothing anywhere
}

TEST(GIRuntime, DamagedOrMissingFilesAreNamedAndTheSystemIsNotLoaded)
{
    struct Case
    {
        const char* extension;
        int damage; // 0 missing, 1 truncated, 2 first byte changed
        const char* message;
    };
    // The message tells the cases apart: a missing file fails at opening, while a short or altered
    // one opens and fails at reading.
    const Case cases[] = {
        {"rsc.neo", 1, "Failed reading from: '"}, {"rsc.neo", 2, "Failed reading from: '"}, {"iws.neo", 1, "Failed reading from: '"},
        {"vis", 2, "Failed reading from: '"},     {"taw", 1, "Failed reading from: '"},     {"rnt", 1, "Failed reading from: '"},
        {"ecm", 1, "Failed reading from: '"},     {"rnt", 0, "Failed opening GI file: '"},
    };
    for (const Case& c : cases)
    {
        ReportScope reports;
        // A fresh room for each case, so damage to one file never carries over into the next.
        RoomOnDisk room;
        std::vector<uint8_t> bytes = room.bytes[c.extension];
        const std::string path = room.Folder() + "/" + GetGIFileName(kRadiosityKey, c.extension);
        if (c.damage == 0)
            std::filesystem::remove(path);
        else
        {
            // Truncation drops the last five bytes. The other kind of damage XORs the first byte
            // with a non-zero value, which is certain to change it.
            if (c.damage == 1)
                bytes.resize(bytes.size() - 5);
            else
                bytes[0] ^= 0x5A;
            room.Write(c.extension, bytes);
        }
        GIRuntimeManager& manager = *GetGIRuntimeManager();
        manager.LoadScene(room.ScenePath());
        // The report must name the damaged file itself, not just some file of the system.
        EXPECT_TRUE(reports.Saw(c.message + GetGIFileName(kRadiosityKey, c.extension))) << c.extension << " " << c.damage;
        EXPECT_TRUE(reports.Saw("Failed loading system data for hash: 0x" + KeyToHex(kRadiosityKey))) << c.extension;
        // The scene renders without this system's GI.
        EXPECT_EQ(IrradianceAtlas(), nullptr) << c.extension;
        // Updating after a failed load has to work without the system, which is why it is still
        // called here.
        GetGISceneManager().Update();
    }
}

// A client that records the light changes it is told of.
struct RecordingClient final : GISceneManagerClient
{
    // Bit mask of the light modes the client wants: 4 takes only lights set to mode 4, and 7 takes
    // modes 1, 2 and 4.
    int32_t mask = 4;
    // Lower orders go first, so the largest 32-bit value puts this client behind one with a
    // smaller order.
    int32_t order = 2147483647;
    std::vector<GILightChanges> changes;
    int32_t GetUpdateOrder() const override { return order; }
    uint32_t GetUpdatePasses() const override { return kGIPassLights; }
    int32_t GetLightBakeTypeMask() const override { return mask; }
    void UpdateLights(const GILightChanges& c) override
    {
        // Records first, then passes the same changes to the base class so that its own handling
        // still happens.
        changes.push_back(c);
        GISceneManagerClient::UpdateLights(c);
    }
};

TEST(GISceneManager, OnlyEnabledActiveLightsOfTheMaskAreToldAndAMoveIsARemoveAndAnAdd)
{
    RecordingClient client;
    // The manager is given the address of a local object, so the client has to be removed before
    // the test returns.
    GetGISceneManager().AddClient(&client);
    SceneLight lit(Vector3f(0, 1, 0)), disabled(Vector3f(1, 1, 0)), inactive(Vector3f(2, 1, 0)), baked(Vector3f(3, 1, 0));
    lit.light->SetLightmapping(4);
    disabled.light->SetLightmapping(4);
    inactive.light->SetLightmapping(4);
    // Mode 2 is outside the client's mask of 4, so this light is enabled and active yet still left
    // out.
    baked.light->SetLightmapping(2);
    disabled.light->SetEnabled(false);
    inactive.object->SetActive(false);
    GetGISceneManager().Update();
    ASSERT_EQ(client.changes.size(), 1u);
    ASSERT_EQ(client.changes[0].added.size(), 1u);
    EXPECT_EQ(client.changes[0].added[0].instanceID, uint32_t(lit.light->GetInstanceID()));
    GetGISceneManager().Update(); // nothing changed: nothing told
    EXPECT_EQ(client.changes.size(), 1u);
    // With every mode taken, the baked light is told too.
    client.mask = 7;
    GetGISceneManager().Update();
    // Widening the mask adds only the light that was missing. The one already told is not
    // repeated, and nothing is removed.
    ASSERT_EQ(client.changes.size(), 2u);
    EXPECT_EQ(client.changes[1].added.size(), 1u);
    EXPECT_TRUE(client.changes[1].removed.empty());
    // A point light that moves: its old hash removed, its new one added.
    lit.Move(Vector3f(0, 2, 0));
    GetGISceneManager().Update();
    // Lights are told apart by a hash of their state, so a moved light looks like one gone and
    // another arrived, both in a single call.
    ASSERT_EQ(client.changes.size(), 3u);
    EXPECT_EQ(client.changes[2].added.size(), 1u);
    EXPECT_EQ(client.changes[2].removed.size(), 1u);
    // A directional light ignores its place, not its turn.
    const GIKey before = ComputeGILightHash(*lit.light);
    lit.light->SetType(kLightDirectional);
    const GIKey directional = ComputeGILightHash(*lit.light);
    EXPECT_NE(directional, before);
    lit.Move(Vector3f(5, 5, 5));
    EXPECT_EQ(ComputeGILightHash(*lit.light), directional);
    // A quarter-circle half turned: x is sin 22.5° and w is cos 22.5°, a 45° rotation about the x
    // axis.
    static_cast<Transform*>(lit.object->GetTransform())->SetRotation(Quaternionf(0.3826834f, 0, 0, 0.9238795f));
    // The rotation is set directly on the transform instead of through Move, so the light's cached
    // transform has to be refreshed before it is hashed.
    lit.light->UpdateTransformCache();
    EXPECT_NE(ComputeGILightHash(*lit.light), directional);
    // A client of order 3 goes before one of the default order.
    RecordingClient first;
    first.order = 3;
    GetGISceneManager().AddClient(&first);
    const auto& clients = GetGISceneManager().GetClients();
    // Compares positions in the client list. The later-added client must still come first, so
    // order of registration does not decide.
    EXPECT_LT(std::find(clients.begin(), clients.end(), &first) - clients.begin(),
              std::find(clients.begin(), clients.end(), &client) - clients.begin());
    GetGISceneManager().RemoveClient(&first);
    GetGISceneManager().RemoveClient(&client);
}

TEST(GIRuntime, WorkerThreadsFollowTheProcessorsAndTheSetting)
{
    struct Case
    {
        int processors, usage, threads;
    };
    // The setting is a percentage of the processors, held to 0..100, with at least one thread. 6
    // processors at 50 give 3 and 16 at 25 give 4; 250 counts as 100, and 0 or -5 still leaves one
    // thread.
    const Case cases[] = {{2, 0, 1}, {2, -5, 1}, {2, 100, 2}, {2, 250, 2}, {4, 25, 1}, {6, 50, 3}, {16, 25, 4}, {1, 100, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ComputeWorkerThreadCount(c.processors, c.usage), c.threads) << c.processors << " " << c.usage;
}

TEST(GIRuntime, ThreadGroupRunsEveryTaskOnItsWorkersAndPreparesCleanly)
{
    HLRTThreadGroup* group = CreateHLRTThreadGroup(3);
    group->ShutdownThreads(); // never prepared: nothing
    group->PrepareThreads();
    // A second prepare must not start a second set of workers, so the count below stays at 3.
    group->PrepareThreads();
    EXPECT_EQ(group->RunningThreadCount(), 3);
    RoomOnDisk room;
    GIKit::UpdateManagerProperties properties;
    properties.threadGroup = group;
    HLRTManager* manager = CreateHLRTManager(properties);
    EXPECT_EQ(manager->GetUpdateCount(), 0u);
    manager->Update();
    EXPECT_EQ(manager->GetUpdateCount(), 1u);
    // The manager lives in memory from the kit's allocator, so it is destroyed by an explicit
    // destructor call and then freed through the kit, not with delete.
    manager->~HLRTManager();
    GIKit::KitFree(manager, "test");
}

TEST(GIRuntime, AlbedoIsDilatedAndDownsampled)
{
    // One filled texel in 3 x 3: one pass fills all eight neighbours.
    uint8_t image[9 * 4] = {};
    const uint8_t colour[4] = {200, 100, 50, 255};
    // Byte 4 * 4 is the start of texel 4, the centre of the 3 x 3 image, which touches all the
    // others.
    std::memcpy(image + 4 * 4, colour, 4);
    uint8_t out[9 * 4];
    DilateAndDownsample(image, 3, 3, 0, 1, out, nullptr);
    for (int t = 0; t < 9; ++t)
        EXPECT_EQ(std::memcmp(out + t * 4, colour, 4), 0) << t;
    // Two charts side by side: no colour crosses.
    uint8_t pair[4 * 4] = {};
    // Texels 0 and 1 belong to one chart, 2 and 3 to the other. Three passes would carry the
    // colour to the far end if the chart border did not stop it.
    const int32_t charts[4] = {0, 0, 1, 1};
    std::memcpy(pair, colour, 4);
    uint8_t dilated[4 * 4];
    DilateAndDownsample(pair, 4, 1, 0, 3, dilated, charts);
    // An alpha of 255 marks a texel as filled and 0 as empty, so the fourth byte tells how far the
    // colour spread.
    EXPECT_EQ(dilated[1 * 4 + 3], 255);
    EXPECT_EQ(dilated[2 * 4 + 3], 0);
    EXPECT_EQ(dilated[3 * 4 + 3], 0);
    // 4 x 4 down once: texel (0, 0) is the integer mean of its block.
    uint8_t square[16 * 4];
    // The largest value is 63 * 3 + 1 = 190, so none wraps and the texels all differ.
    for (int i = 0; i < 64; ++i)
        square[i] = uint8_t(i * 3 + 1);
    uint8_t half[4 * 4];
    DilateAndDownsample(square, 4, 4, 1, 0, half, nullptr);
    // The block's texels start at bytes 0, 4, 16 and 20, since a row is 16 bytes long. For channel
    // 0 that is (1 + 13 + 49 + 61) >> 2 = 124 >> 2 = 31.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(half[c], (square[c] + square[4 + c] + square[16 + c] + square[20 + c]) >> 2) << c;
}

TEST(GIRuntime, LightsOfEachKindBecomeKitInputLights)
{
    SceneLight scene(Vector3f(1, 2, 3));
    Light& light = *scene.light;
    struct Case
    {
        int type, kitType;
        bool converts;
    };
    // The kit numbers its light types differently, so the value is mapped, not copied. Type 3 has
    // no counterpart, and the conversion returns false.
    const Case cases[] = {{kLightSpot, 0, true}, {kLightDirectional, 2, true}, {kLightPoint, 1, true}, {3, -1, false}};
    for (const Case& c : cases)
    {
        light.SetType(c.type);
        light.SetSpotAngle(30.0f);
        light.SetColor(ColorRGBAf(1, 0.25f, 0, 1));
        light.SetIntensity(2.0f);
        light.UpdateDerivedValues();
        GIKit::InputLight input;
        EXPECT_EQ(ConvertLightToInputLight(light, input), c.converts) << c.type;
        // Checked before the early continue, so a refused light must leave -1 as its type.
        EXPECT_EQ(input.type, c.kitType);
        if (!c.converts)
            continue;
        // Intensity multiplies the colour before it is made linear. Red is 1 * 2 = 2 and 2 to the
        // power 2.2 is 4.5948; green is 0.25 * 2 = 0.5, whose sRGB linear value is 0.2140.
        EXPECT_NEAR(input.color[0], 4.5947934f, 1e-5f);
        EXPECT_NEAR(input.color[1], 0.2140411f, 1e-6f);
        EXPECT_EQ(input.color[2], 0.0f);
        EXPECT_EQ(input.color[3], 2.0f);
        EXPECT_EQ(input.position[1], 2.0f);
        // Lights point at one shared table instead of carrying their own, so the addresses are
        // compared.
        EXPECT_EQ(input.falloff, GetInputLightFalloffTable());
        if (c.type == kLightSpot)
        {
            // Degrees become radians: 30 * pi / 180 = 0.5235988. The inner cone is narrower than
            // the outer one.
            EXPECT_NEAR(input.spotAngle, 0.5235988f, 1e-6f);
            EXPECT_NEAR(input.innerSpotAngle, 0.3805181f, 1e-6f);
        }
        else
            EXPECT_EQ(input.spotAngle, 0.0f);
        if (c.type == kLightPoint)
        {
            EXPECT_TRUE(input.direction[0] == 0 && input.direction[1] == 0 && input.direction[2] == 0 && input.direction[3] == 0);
        }
    }
    light.SetType(kLightPoint);
    // A light that bounces nothing is refused even though its type is supported.
    light.SetBounceIntensity(0.0f);
    GIKit::InputLight none;
    EXPECT_FALSE(ConvertLightToInputLight(light, none));
    // Entry 8 holds the falloff at 0.0625, which is 8 / 128.
    EXPECT_FLOAT_EQ(GetInputLightFalloffTable()->values[8], GILightFalloff(0.0625f));
}

TEST(GIRuntime, FileNamesAndTheStreamWindow)
{
    GIKey key;
    uint8_t bytes[16];
    // Yields the bytes 00, 11, 22 up to ff, so any swapped byte would show in the file name.
    for (int i = 0; i < 16; ++i)
        bytes[i] = uint8_t(i * 0x11);
    std::memcpy(&key, bytes, 16);
    // The subfolder repeats the first two hex digits of the key, and the bytes are printed in
    // memory order.
    EXPECT_EQ(GetGIFileName(key, "taw"), "00/00112233445566778899aabbccddeeff.taw");
    EXPECT_EQ(GetGIFileName(key, "rsc.neo"), "00/00112233445566778899aabbccddeeff.rsc.neo");
    EXPECT_STREQ(GetGIDataPlatformName(6), "nil");
    EXPECT_EQ(GIRuntimeManager::GetGIFolder("Assets/Levels/cave.level"), "Assets/Levels/GI/cave");
    TemporaryFolder temp;
    std::vector<uint8_t> file(5000);
    // Each byte is its own offset modulo 256, so a value that was read shows where it came from.
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = uint8_t(i);
    WriteFile(temp.File("data"), file.data(), file.size());
    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenPath(temp.File("data").c_str(), 0, 0));
    {
        // The inner scope ends the stream before the accessor it reads through is closed.
        VelkoGeoStream stream(&accessor);
        uint32_t a = 0, b = 0;
        EXPECT_EQ(stream.Read(&a, 4, 1), 1u);
        EXPECT_EQ(stream.Read(&b, 4, 1), 1u);
        // Two reads cost a single file access, because the second is served from bytes already
        // buffered.
        EXPECT_EQ(stream.GetFileReadCount(), 1);
        EXPECT_EQ(b, 0x07060504u);
        // Ten bytes from 4090 run to 4099, across offset 4096. The last must be 4099 - 4096 = 3,
        // so no byte may be lost or repeated on the way.
        stream.SetStreamPosition(4090);
        uint8_t across[10];
        EXPECT_EQ(stream.Read(across, 10, 1), 1u);
        EXPECT_EQ(across[9], uint8_t(4099));
        // Only 4 of the 5000 bytes remain, while the read below asks for 16.
        stream.SetStreamPosition(4996);
        uint32_t items[4];
        EXPECT_EQ(stream.Read(items, 4, 4), 1u); // one whole item left
        EXPECT_FALSE(stream.IsOk());
        // The short read clears the stream's good state and leaves the position where it was, even
        // though one item was returned.
        EXPECT_EQ(stream.GetStreamPosition(), 4996u);
    }
    accessor.Close();
}
} // namespace GITestsFile
