/*
 * Checks realtime global illumination from the files on disk to the texels drawn. RoomOnDisk
 * precomputes a small room, writes its files and installs a scene mapping; the runtime manager
 * then loads it, and calls to the scene manager's Update make light changes reach the atlas. Other
 * tests cover the scene manager's clients, the meta pass, the captured sky, the debug views and
 * small helpers such as file names and thread counts. The managers, the scene override and the
 * report hook are process-wide, so each test or helper has to put back what it installs before its
 * own objects are destroyed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/InMemoryPersistentManager.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Runtime/Rendering/Lightmaps/GISceneMapping.h"
#include "Runtime/Rendering/Renderers/MeshRenderer.h"
#include "Runtime/Rendering/Drawers/SkyboxDrawing.h"
#include "Core/Files/FileAccessor.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Rendering/GI/GIAlbedoRendering.h"
#include "Runtime/Rendering/GI/GIAtlases.h"
#include "Runtime/Rendering/GI/GIDebugDrawing.h"
#include "Runtime/Rendering/GI/GIDebugView.h"
#include "Runtime/Rendering/GI/GIInput.h"
#include "Runtime/Rendering/GI/GIModule.h"
#include "Runtime/Rendering/GI/GIRuntimeManager.h"
#include "Runtime/Rendering/GI/HLRTManager.h"
#include "Runtime/Rendering/GI/VelkoGeoStream.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "Runtime/Device/GfxDevice/RenderBufferManager.h"
#include "Runtime/Objects/Images/ImageReference.h"
#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Lighting/Light.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Lighting/RenderSettings.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Meshes/MeshFilter.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Device/Textures/RenderTexture.h"
#include "Runtime/Device/Textures/Texture2D.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "tests/Platform/GIKit/GIKitTestScene.h"
#include "tests/Support/MesaScene.h"
#include "tests/Support/ShellTestSupport.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kShadersModule, &kTexturesModule, &kMeshesModule, &kLightingModule, &kCameraModule, &kRenderLoopModule,
                 &kGIModule);

namespace GITestsFile
{
// The hook below is a plain function without a context argument, so the collected messages sit in
// a function-level static that it can reach.
std::vector<std::string>& Reports()
{
    static std::vector<std::string> s_Reports;
    return s_Reports;
}

void CollectReport(const char* message, std::string&, std::string&, int, std::string&, int&, int, int32_t)
{
    Reports().push_back(message);
}

// Collects report messages while it lives. The constructor empties the list before it installs the
// hook, so Saw answers for this scope alone. There is one list and one hook, so scopes must not
// overlap.
struct ReportScope
{
    ReportScope()
    {
        Reports().clear();
        SetReportPreprocessHook(&CollectReport);
    }
    ~ReportScope() { SetReportPreprocessHook(nullptr); }
    // Looks for the text anywhere inside a message, so a test can give just the part it cares
    // about.
    bool Saw(const std::string& text) const
    {
        for (const std::string& r : Reports())
            if (r.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// A system goes by two keys. The guid names it in the mapping and in most manager calls, while the
// radiosity key names its files and finds its loaded data.
const GIKey kSystemGuid{0x1111, 0x2222};
const GIKey kRadiosityKey{0x5555, 0x6666};
const GIKey kAtlasKey{0x7777, 0x8888};

StoredHash128 Stored(const GIKey& key)
{
    // Copies the key's 16 bytes as they lie in memory, with no reordering, so the hash in the
    // mapping and the key compare as the same bytes.
    StoredHash128 hash;
    std::memcpy(hash.bytes, &key, 16);
    return hash;
}

void WriteFile(const std::string& path, const void* bytes, size_t size)
{
    // The names from GetGIFileName contain a subfolder, so the parent folders have to exist before
    // the stream can create the file.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(bytes), std::streamsize(size));
}

// A headless Mesa device with the shader system and the temporary render
// textures, and the objects a test makes on it.
struct MesaGI
{
    GLESDeviceHarness harness;
    // True if this object created the pool of temporary textures. Only then may the destructor
    // take it down.
    bool ownsPool = false;
    std::vector<Object*> assets;
    std::vector<GameObject*> objects;

    MesaGI()
    {
        std::string error;
        EXPECT_TRUE(StartMesaScene(harness, 32, 32, error)) << error;
        ownsPool = GetRenderBufferManager() == nullptr;
        InitRenderBufferManager();
    }
    ~MesaGI()
    {
        // The order matters: scene objects go before the meshes and materials they use, then the
        // cached capture camera and sky meshes, the assets, the pool and the shader system. The
        // device goes last, since the others hold resources on it.
        DestroySceneObjects(objects);
        ReleaseGICaptureCamera();
        ReleaseSkyboxMeshes();
        // Destroyed in reverse order of the list: a material is added after its shader, so it goes
        // before it.
        for (auto it = assets.rbegin(); it != assets.rend(); ++it)
            DestroyObjectWithChecks(*it, true);
        if (ownsPool)
        {
            DestroyAllTemporaries(GetRenderBufferManager());
            CleanupRenderBufferManager();
        }
        Shader::CleanupShaderAssets();
        CleanupShaderSystem();
        RemoveMaterialRenderLoop();
        harness.Destroy();
    }
    Shader* MakeShader(const char* text)
    {
        Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
        // Registered before parsing, so the shader is cleaned up even if its text does not parse.
        assets.push_back(shader);
        EXPECT_TRUE(shader->SetScriptAndParse(text));
        return shader;
    }
    Velko::Material* MakeMaterial(Shader* shader, const Vector4f& color, const Vector4f& emission = Vector4f(0, 0, 0, 1))
    {
        Velko::Material* material = Velko::Material::CreateMaterial(shader, 0);
        assets.push_back(material);
        material->SetColor(FastPropertyName::FindOrCreate("_Color"), color);
        material->SetColor(FastPropertyName::FindOrCreate("_EmissionColor"), emission);
        return material;
    }
    // A unit quad (texture coordinates 0..1) drawn with the material.
    MeshRenderer& MakeQuad(Velko::Material* material)
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(ClassID::Mesh));
        // Meshes go to the front of the list. As the list is destroyed from its end, they outlast
        // the materials and shaders.
        assets.insert(assets.begin(), mesh);
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        const Vector2f uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const uint32_t triangles[6] = {0, 2, 1, 0, 3, 2};
        mesh->SetVertices(positions, 4);
        mesh->SetUV(0, uv, 4);
        mesh->SetTriangles(triangles, 6, 0);
        GameObject& gameObject = MakePlacedGameObject(objects, "GI quad", Vector3f(0, 0, 0));
        AddComponentsByName(gameObject, "MeshFilter", "MeshRenderer", nullptr);
        MeshRenderer& renderer = *gameObject.QueryComponent<MeshRenderer>();
        // The slot has to exist before an instance ID can be put into it. With a null material the
        // slot stays at ID 0, which some tests want.
        renderer.SetMaterialCount(1);
        renderer.SetMaterialInstanceID(material != nullptr ? material->GetInstanceID() : 0, 0);
        gameObject.QueryComponent<MeshFilter>()->SetSharedMesh(PPtr<Mesh>(mesh));
        ProcessPendingRendererUpdates();
        return renderer;
    }
};

// The box room's files in <folder>/GI/room under the radiosity key, and a
// mapping placing its system in a 64-texel atlas. Chunked, the room is also
// a terrain of two chunk systems side by side, the second a copy of the
// first under kSecondChunkGuid and kSecondChunkKey.
const GIKey kSecondChunkGuid{0x1112, 0x2222};
const GIKey kSecondChunkKey{0x5556, 0x6666};

// A complete GI scene for one test: the device, the files, the mapping and the override that
// points the managers to it. The override holds a pointer to the mapping member, so the object
// must stay where it was built. The device is the first member and is therefore destroyed last.
struct RoomOnDisk
{
    MesaGI mesa;
    TemporaryFolder temp;
    GIKit::PrecomputeResult files;
    GISceneMapping mapping;
    GISceneOverride sceneOverride;
    // The first system's file contents by extension, kept so that a test can damage a copy and
    // write it back.
    std::map<std::string, std::vector<uint8_t>> bytes;

    // The system covers 32 x 32 texels. At the default offset it spans 16 to 47 across and 32 to
    // 63 up, which just fits the 64-texel atlas.
    explicit RoomOnDisk(int32_t offsetX = 16, int32_t offsetY = 32, bool chunked = false)
    {
        std::string error;
        GIKit::PrecomputeScene scene = GIKitTestScene::MakeBoxRoom();
        if (chunked)
        {
            scene.systems.push_back(scene.systems[0]);
            scene.systems[1].guid = {kSecondChunkGuid.a, kSecondChunkGuid.b};
        }
        EXPECT_TRUE(GIKit::Precompute(scene, files, error)) << error;
        // Writes each system's files and adds the matching records to the mapping. The index c is
        // also the system's ID in the mapping.
        for (size_t c = 0; c < files.systems.size(); ++c)
        {
            const GIKit::PrecomputedSystem& s = files.systems[c];
            std::map<std::string, std::vector<uint8_t>> chunk;
            chunk["iws.neo"] = s.inputWorkspace;
            chunk["vis"] = s.visibility;
            chunk["rsc.neo"] = s.core;
            chunk["taw"] = s.albedoWorkspace;
            chunk["rnt"] = WriteRadiosityNormalTexture(s.normalWidth, s.normalHeight, s.normalTexels);
            chunk["ecm"] = WriteChartImage(s.chartWidth, s.chartHeight, s.charts);
            for (const auto& entry : chunk)
                Write(entry.first, entry.second, c == 0 ? kRadiosityKey : kSecondChunkKey);
            if (c == 0)
                bytes = chunk;
            // One record a wall; their renderers are not in this world, so the
            // meta pass draws nothing for them (PaintWallsWhite stands in).
            for (uint64_t m = 0; m < 5; ++m)
            {
                GIRendererInformation renderer;
                renderer.systemId = int32_t(c);
                // The step of 16 keeps the hashes of two systems apart: 0xAA00 to 0xAA04 for the
                // first, 0xAA10 to 0xAA14 for the second.
                renderer.instanceHash = Stored({0xAA00 + m + 16 * c, m});
                mapping.m_Renderers.push_back(renderer);
            }
            GISystemInformation system;
            // Each system owns a run of five records, the first 0 to 4 and the second 5 to 9. This
            // relies on the loop above having appended them in the same order.
            system.rendererIndex = uint32_t(5 * c);
            system.rendererSize = 5;
            system.atlasIndex = 0;
            system.atlasOffsetX = offsetX;
            // The second chunk sits at row 0, below the first at row 32 by default, so the two
            // 32-texel regions do not overlap.
            system.atlasOffsetY = c == 0 ? offsetY : 0;
            system.inputSystemHash = Stored(c == 0 ? kSystemGuid : kSecondChunkGuid);
            system.radiositySystemHash = Stored(c == 0 ? kRadiosityKey : kSecondChunkKey);
            mapping.m_Systems.push_back(system);
        }
        if (chunked)
        {
            // Describes one terrain that starts at system 0 and is two chunks wide and one deep,
            // matching the two systems added above.
            GITerrainChunksInformation chunks;
            chunks.firstSystemId = 0;
            chunks.numChunksInX = 2;
            chunks.numChunksInY = 1;
            mapping.m_TerrainChunks.push_back(chunks);
        }
        GISystemAtlasInformation atlas;
        atlas.atlasSize = 64;
        atlas.atlasHash = Stored(kAtlasKey);
        atlas.firstSystemId = 0;
        mapping.m_SystemAtlases.push_back(atlas);
        // Built from the records, so it has to come after the last one was added.
        mapping.BuildRendererIndex();
        sceneOverride.mapping = &mapping;
        sceneOverride.settings.hasLightmapSettings = true;
        sceneOverride.settings.enableRealtimeLightmaps = true;
        sceneOverride.settings.enableBakedLightmaps = false;
        sceneOverride.settings.runtimeCPUUsage = 25;
        // Installed last, when the mapping and the settings are complete.
        SetGISceneOverride(&sceneOverride);
    }
    ~RoomOnDisk()
    {
        // The loaded systems are dropped while the mapping still exists. Then the global pointer
        // to the override, a member of this object, is taken back.
        GetGIRuntimeManager()->Clear();
        SetGISceneOverride(nullptr);
    }
    // The loaded system's albedo all white, sent to the kit at the next update.
    void PaintWallsWhite()
    {
        GIRuntimeManager& manager = *GetGIRuntimeManager();
        SystemRadiosityData* data = manager.GetDataStore().FindSystem(kRadiosityKey);
        int32_t width = 0, height = 0;
        ASSERT_TRUE(data != nullptr && RadiosityDataStore::GetAlbedoSize(*data, width, height));
        // Sets all four bytes of each texel, so the alpha is full as well and the texel counts as
        // filled.
        std::memset(RadiosityDataStore::GetAlbedoBuffer(*data), 255, size_t(width) * size_t(height) * 4);
        // The same system, now by its guid: the data store looks systems up by radiosity key, this
        // call does not.
        ASSERT_TRUE(manager.SendSystemAlbedo(kSystemGuid));
    }
    // Has to match the folder that the manager derives from ScenePath: a scene <dir>/room.level
    // has its files in <dir>/GI/room.
    std::string Folder() const { return temp.Path() + "/GI/room"; }
    std::string ScenePath() const { return temp.Path() + "/room.level"; }
    void Write(const std::string& extension, const std::vector<uint8_t>& data, const GIKey& key = kRadiosityKey) const
    {
        WriteFile(Folder() + "/" + GetGIFileName(key, extension.c_str()), data.data(), data.size());
    }
};

// A point light that lives as long as the object, so a test cannot leave one behind in the scene.
struct SceneLight
{
    GameObject* object = nullptr;
    Light* light = nullptr;
    explicit SceneLight(const Vector3f& position)
    {
        object = CreateGameObjectWithComponents("GI Light", "Transform", "Light", nullptr);
        light = object->QueryComponent<Light>();
        light->SetType(kLightPoint);
        light->SetRange(12.0f);
        light->SetIntensity(0.6f);
        // Comes last, because Move also refreshes the derived values and so takes in the type,
        // range and intensity set above.
        Move(position);
    }
    ~SceneLight() { DestroyGameObjectHierarchy(*object); }
    // Setting the transform is not enough. No frame loop runs here, so the light's cached
    // transform and the values derived from it are brought up to date by hand.
    void Move(const Vector3f& position)
    {
        static_cast<Transform*>(object->GetTransform())->SetPosition(position);
        light->UpdateTransformCache();
        light->UpdateDerivedValues();
    }
};

Texture2D* IrradianceAtlas()
{
    // Null when the system has no output, which the tests with refused or damaged systems check
    // for. AtlasRed needs it to exist.
    return GetGIRuntimeManager()->GetSystemOutputTexture(kRadiosityKey, 0);
}

// Decoded irradiance of an atlas texel.
float AtlasRed(int x, int y)
{
    Texture2D* atlas = IrradianceAtlas();
    const uint8_t* t = atlas->GetSharedData()->GetData() + (size_t(y) * 64 + size_t(x)) * 4;
    // The alpha is a shared multiplier: the value is red times alpha times the kit's range. Bytes
    // 128 and 64 give 0.502 * 0.251, about 0.126 of the range.
    return float(t[0]) / 255.0f * float(t[3]) / 255.0f * GIKit::kOutputRange;
}

TEST(GIRuntime, ALoadedSceneLightsItsAtlasAndTheLightMovingChangesIt)
{
    RoomOnDisk room;
    SceneLight light(Vector3f(0, 3.5f, 0));
    GIRuntimeManager& manager = *GetGIRuntimeManager();
    manager.LoadScene(room.ScenePath());
    ASSERT_EQ(manager.GetCurrentSystems().Size(), 1u);
    // Bounced light needs a surface that reflects, and the meta pass has no renderers to draw
    // here. The albedo is therefore painted before the first update.
    room.PaintWallsWhite();
    ASSERT_NE(IrradianceAtlas(), nullptr);
    EXPECT_EQ(GetPublishedRealtimeLightmaps().size(), 1u);
    EXPECT_EQ(GetPublishedRealtimeLightmaps()[0].irradiance, IrradianceAtlas()->GetTextureID());
    // Repeated updates give the bounced light time to build up before it is measured.
    for (int i = 0; i < 8; ++i)
        GetGISceneManager().Update();
    // The floor chart (atlas texels 16..31, 32..47) received bounced light.
    const float before = AtlasRed(16 + 8, 32 + 2);
    EXPECT_GT(before, 0.02f);
    // Staying under 90 percent of the range shows that the texel is not simply saturated; a
    // clamped value could hide the change looked for below.
    EXPECT_LT(before, GIKit::kOutputRange * 0.9f);
    EXPECT_GT(manager.GetOutputTextureCount(), 0);
    EXPECT_EQ(manager.GetUpdateCount(), 8u);
    light.Move(Vector3f(-2.4f, 3.5f, 0));
    for (int i = 0; i < 4; ++i)
        GetGISceneManager().Update();
    // The change is measured against the earlier brightness, at least two percent of it and in
    // either direction.
    EXPECT_GT(std::fabs(AtlasRed(16 + 8, 32 + 2) - before), 0.02f * before);
    // Loading the same scene again keeps the kit's system.
    const GIKey guid = manager.GetCurrentSystems().Sorted()[0].guid;
    manager.LoadScene(room.ScenePath());
    EXPECT_EQ(manager.GetCurrentSystems().Sorted()[0].guid, guid);
}

TEST(GIRuntime, TheEnvironmentIsTakenOnlyWhileSomethingLoadedReadsIt)
{
    RoomOnDisk room;
    GIRuntimeManager& manager = *GetGIRuntimeManager();
    GIKey first, second;
    first.a = 1;
    second.a = 2;
    manager.LoadScene(room.ScenePath());
    // Makes sure the first half tests what it means to: with no reader loaded, the hash would be
    // refused.
    ASSERT_TRUE(manager.EnvironmentHasReaders());
    manager.UpdateEnvironment(first);
    EXPECT_EQ(manager.m_EnvironmentHash, first) << "the loaded system reads it";
    manager.Clear();
    ASSERT_FALSE(manager.EnvironmentHasReaders());
    manager.UpdateEnvironment(second);
    EXPECT_NE(manager.m_EnvironmentHash, second) << "nothing reads it: not taken, so a reader loaded later has it taken";
    // After the reload the same hash that was refused must be accepted. Had it been stored
    // earlier, the new system would have missed this environment because nothing seemed to change.
    manager.LoadScene(room.ScenePath());
    manager.UpdateEnvironment(second);
    EXPECT_EQ(manager.m_EnvironmentHash, second);
}

TEST(GIRuntime, DebugTexturesShowASystemAndTheirVersionFollowsTheUpdates)
{
    RoomOnDisk room;
    SceneLight light(Vector3f(0, 3.5f, 0));
    GIRuntimeManager& manager = *GetGIRuntimeManager();
    manager.LoadScene(room.ScenePath());
    GetGISceneManager().Update();
    // These three kinds have no texture, and null is the right answer for them even though the
    // system is loaded.
    for (int type : {0, 5, 6})
        EXPECT_EQ(manager.GetGIDebugTexture(kSystemGuid, type), nullptr) << type;
    struct Case
    {
        int type, width, height;
    };
    const int32_t clusters = room.files.systems[0].clusterCount;
    // Kind 7 lays the clusters out in a nearly square grid. For 10 clusters there are 3 columns
    // and int(3.33 + 1) = 4 rows, so 12 places; the max keeps the division valid with no clusters.
    const int32_t columns = std::max(1, int32_t(std::sqrt(double(clusters))));
    const Case cases[] = {
        {1, 32, 32}, {2, 32, 32}, {3, 32, 32}, {4, 32, 32}, {7, columns, int32_t(double(clusters) / double(columns) + 1.0)}};
    for (const Case& c : cases)
    {
        Texture2D* texture = manager.GetGIDebugTexture(kSystemGuid, c.type);
        ASSERT_NE(texture, nullptr) << c.type;
        EXPECT_EQ(texture->GetWidth(), c.width) << c.type;
        EXPECT_EQ(texture->GetHeight(), c.height) << c.type;
        // Each call hands a new texture to the caller, who has to destroy it.
        ObjectDestroyAndUnregister(texture);
    }
    // The versions are taken before anything changes. Moving the light must change the irradiance
    // version and leave the albedo version alone.
    const GIKey irradiance = manager.GetGIDebugTextureVersion(kSystemGuid, 3);
    const GIKey albedo = manager.GetGIDebugTextureVersion(kSystemGuid, 1);
    light.Move(Vector3f(1, 3, 1));
    GetGISceneManager().Update();
    EXPECT_NE(manager.GetGIDebugTextureVersion(kSystemGuid, 3), irradiance);
    EXPECT_EQ(manager.GetGIDebugTextureVersion(kSystemGuid, 1), albedo);
    // An albedo change takes three steps here: request it, render the system's albedo, and let an
    // update pick it up.
    manager.RequestAlbedoUpdate(0);
    manager.RenderSystemAlbedo(kSystemGuid);
    GetGISceneManager().Update();
    EXPECT_NE(manager.GetGIDebugTextureVersion(kSystemGuid, 1), albedo);
}

// A chunked terrain's albedo, emission and input lighting show every chunk
// system at its place, here two side by side.
TEST(GIRuntime, AChunkedTerrainsDebugTexturesPutItsChunksSideBySide)
{
    RoomOnDisk room(16, 32, true);
    GIRuntimeManager& manager = *GetGIRuntimeManager();
    manager.LoadScene(room.ScenePath());
    // The update comes before the buffers are painted, so it cannot replace the two fill values.
    GetGISceneManager().Update();
    // Two values far apart, so a texel taken from the wrong chunk cannot pass for the right one.
    const uint8_t fills[2] = {40, 200};
    const GIKey keys[2] = {kRadiosityKey, kSecondChunkKey};
    for (int c = 0; c < 2; ++c)
    {
        SystemRadiosityData* data = manager.GetDataStore().FindSystem(keys[c]);
        int32_t width = 0, height = 0;
        ASSERT_TRUE(data != nullptr && RadiosityDataStore::GetAlbedoSize(*data, width, height));
        std::memset(RadiosityDataStore::GetAlbedoBuffer(*data), fills[c], size_t(width) * size_t(height) * 4);
    }
    // Asked for by the first chunk's guid, yet the result covers the whole terrain: 2 * 32 texels
    // wide and 32 high.
    Texture2D* albedo = manager.GetGIDebugTexture(kSystemGuid, 1);
    ASSERT_NE(albedo, nullptr);
    ASSERT_EQ(albedo->GetWidth(), 64);
    ASSERT_EQ(albedo->GetHeight(), 32);
    const uint8_t* texels = albedo->GetSharedData()->GetData();
    // Only the edges are sampled. Columns 31 and 32 lie on either side of the seam, where a shift
    // by one texel would show.
    for (int y : {0, 31})
        for (int x : {0, 31, 32, 63})
            EXPECT_EQ(texels[(size_t(y) * 64 + size_t(x)) * 4], fills[x < 32 ? 0 : 1]) << x << ", " << y;
    ObjectDestroyAndUnregister(albedo);
    const int32_t clusters = room.files.systems[0].clusterCount;
    const int32_t columns = std::max(1, int32_t(std::sqrt(double(clusters))));
    Texture2D* lighting = manager.GetGIDebugTexture(kSystemGuid, 7);
    ASSERT_NE(lighting, nullptr);
    // The two chunks share a size, so the width doubles while the row count stays that of a single
    // chunk.
    EXPECT_EQ(lighting->GetWidth(), 2 * columns);
    EXPECT_EQ(lighting->GetHeight(), int32_t(double(clusters) / double(columns) + 1.0));
    ObjectDestroyAndUnregister(lighting);
}

TEST(GIRuntime, AMaterialsEmissionIsWrittenInLinearColourIntoItsTexelsOnly)
{
    RoomOnDisk room;
    GIRuntimeManager& manager = *GetGIRuntimeManager();
    manager.LoadScene(room.ScenePath());
    SystemRadiosityData* data = manager.GetDataStore().FindSystem(kRadiosityKey);
    ASSERT_NE(data, nullptr);
    // Without system data there is nothing to write into and the call reports false. The key is
    // the hash of the first wall's record in the room.
    EXPECT_FALSE(UpdateMaterialEmission(GIKey{0xAA00, 0}, nullptr, ColorRGBAf(0.5f, 0.5f, 0.5f, 1)));
    ASSERT_TRUE(UpdateMaterialEmission(GIKey{0xAA00, 0}, data, ColorRGBAf(0.5f, 0.5f, 0.5f, 1)));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(RadiosityDataStore::GetAlbedoSize(*data, width, height));
    const uint8_t* emissive = RadiosityDataStore::GetEmissiveBuffer(*data);
    // sRGB 0.5 is 0.2140411 linear, kept as RGBM over 97; the other walls'
    // texels stay dark.
    int lit = 0, dark = 0;
    for (int32_t t = 0; t < width * height; ++t)
    {
        const uint8_t* e = emissive + size_t(t) * 4;
        // Alpha 0 means no emission was written to this texel, so there is no colour to decode.
        if (e[3] == 0)
        {
            ++dark;
            continue;
        }
        ++lit;
        // The product of the two bytes should be near 0.2140411 / 97 * 65025 = 143.5. For example
        // 12 * 12 = 144 decodes to 0.2148, which is within the tolerance.
        EXPECT_NEAR(float(e[0]) / 255.0f * float(e[3]) / 255.0f * 97.0f, 0.2140411f, 0.002f) << t;
    }
    EXPECT_GT(lit, 0);
    // One wall of five is lit, so the dark texels must outnumber it; a write that spilled over the
    // whole buffer would fail here.
    EXPECT_GT(dark, lit);
}

TEST(GIRuntime, ARegionOutsideItsAtlasIsRefusedAndTheSystemGetsNoOutput)
{
    // Comes before the room, so the hook is in place when the scene is loaded.
    ReportScope reports;
    RoomOnDisk room(40, 0); // 40 + 32 > 64
    GIRuntimeManager& manager = *GetGIRuntimeManager();
    manager.LoadScene(room.ScenePath());
    EXPECT_TRUE(reports.Saw("does not fit its 64-texel atlas"));
    EXPECT_EQ(IrradianceAtlas(), nullptr);
    GetGISceneManager().Update(); // the kit writes nothing anywhere
}

TEST(GIRuntime, DamagedOrMissingFilesAreNamedAndTheSystemIsNotLoaded)
{
    // One kind of damage to one file. Each must give a message naming that file and keep the whole
    // system from loading.
    struct Case
    {
        const char* extension;
        int damage; // 0 missing, 1 truncated, 2 first byte changed
        const char* message;
    };
    const Case cases[] = {
        {"rsc.neo", 1, "Failed reading from: '"}, {"rsc.neo", 2, "Failed reading from: '"}, {"iws.neo", 1, "Failed reading from: '"},
        {"vis", 2, "Failed reading from: '"},     {"taw", 1, "Failed reading from: '"},     {"rnt", 1, "Failed reading from: '"},
        {"ecm", 1, "Failed reading from: '"},     {"rnt", 0, "Failed opening GI file: '"},
    };
    for (const Case& c : cases)
    {
        // A new scope for each case empties the list. Otherwise a message from the previous case
        // could satisfy the check.
        ReportScope reports;
        RoomOnDisk room;
        // A copy, so that the room's own bytes stay intact while this one is shortened or changed.
        std::vector<uint8_t> bytes = room.bytes[c.extension];
        const std::string path = room.Folder() + "/" + GetGIFileName(kRadiosityKey, c.extension);
        if (c.damage == 0)
            std::filesystem::remove(path);
        else
        {
            if (c.damage == 1)
                bytes.resize(bytes.size() - 5);
            else
                bytes[0] ^= 0x5A;
            room.Write(c.extension, bytes);
        }
        GIRuntimeManager& manager = *GetGIRuntimeManager();
        manager.LoadScene(room.ScenePath());
        // The file name is part of the text searched for, so a message about a different file does
        // not count. The second message names the system by its key.
        EXPECT_TRUE(reports.Saw(c.message + GetGIFileName(kRadiosityKey, c.extension))) << c.extension << " " << c.damage;
        EXPECT_TRUE(reports.Saw("Failed loading system data for hash: 0x" + KeyToHex(kRadiosityKey))) << c.extension;
        // The scene renders without this system's GI.
        EXPECT_EQ(IrradianceAtlas(), nullptr) << c.extension;
        // An update with no system loaded must still run through.
        GetGISceneManager().Update();
    }
}

// A client that records the light changes it is told of.
struct RecordingClient final : GISceneManagerClient
{
    // One bit for each light mode. A light of mode 4 passes the mask 4, and one of mode 2 does
    // not.
    int32_t mask = 4;
    // The largest 32-bit value, so that by default this client comes after clients with smaller
    // orders.
    int32_t order = 2147483647;
    std::vector<GILightChanges> changes;
    int32_t GetUpdateOrder() const override { return order; }
    uint32_t GetUpdatePasses() const override { return kGIPassLights; }
    int32_t GetLightBakeTypeMask() const override { return mask; }
    void UpdateLights(const GILightChanges& c) override
    {
        // Records the change first and then leaves the normal handling to the base class, so that
        // the next update compares against the lights already told.
        changes.push_back(c);
        GISceneManagerClient::UpdateLights(c);
    }
};

TEST(GISceneManager, OnlyEnabledActiveLightsOfTheMaskAreToldAndAMoveIsARemoveAndAnAdd)
{
    RecordingClient client;
    GetGISceneManager().AddClient(&client);
    // Four lights that each differ in one respect. Only the first is enabled, active and of a mode
    // in the client's mask.
    SceneLight lit(Vector3f(0, 1, 0)), disabled(Vector3f(1, 1, 0)), inactive(Vector3f(2, 1, 0)), baked(Vector3f(3, 1, 0));
    lit.light->SetLightmapping(4);
    disabled.light->SetLightmapping(4);
    inactive.light->SetLightmapping(4);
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
    ASSERT_EQ(client.changes.size(), 2u);
    // The first light was told before and is not repeated. Widening the mask adds just the baked
    // one and removes nothing.
    EXPECT_EQ(client.changes[1].added.size(), 1u);
    EXPECT_TRUE(client.changes[1].removed.empty());
    // A point light that moves: its old hash removed, its new one added.
    lit.Move(Vector3f(0, 2, 0));
    GetGISceneManager().Update();
    ASSERT_EQ(client.changes.size(), 3u);
    EXPECT_EQ(client.changes[2].added.size(), 1u);
    // Lights are told apart by hash, and a point light's hash covers its position. A move
    // therefore looks like one light leaving and another arriving.
    EXPECT_EQ(client.changes[2].removed.size(), 1u);
    // A directional light ignores its place, not its turn.
    const GIKey before = ComputeGILightHash(*lit.light);
    lit.light->SetType(kLightDirectional);
    const GIKey directional = ComputeGILightHash(*lit.light);
    EXPECT_NE(directional, before);
    lit.Move(Vector3f(5, 5, 5));
    EXPECT_EQ(ComputeGILightHash(*lit.light), directional);
    // The quaternion holds the sine and cosine of 22.5 degrees, a turn of 45 degrees about the x
    // axis.
    static_cast<Transform*>(lit.object->GetTransform())->SetRotation(Quaternionf(0.3826834f, 0, 0, 0.9238795f));
    lit.light->UpdateTransformCache();
    EXPECT_NE(ComputeGILightHash(*lit.light), directional);
    // A client of order 3 goes before one of the default order.
    RecordingClient first;
    // Added second but with the smaller order, so its place in the list has to come from the order
    // and not from when it was added.
    first.order = 3;
    GetGISceneManager().AddClient(&first);
    const auto& clients = GetGISceneManager().GetClients();
    EXPECT_LT(std::find(clients.begin(), clients.end(), &first) - clients.begin(),
              std::find(clients.begin(), clients.end(), &client) - clients.begin());
    // Both clients are locals and the manager keeps pointers to them, so they are removed before
    // the test returns.
    GetGISceneManager().RemoveClient(&first);
    GetGISceneManager().RemoveClient(&client);
}

// A client that counts the scene events it is told of.
struct CountingClient final : GISceneManagerClient
{
    int entered = 0, exited = 0, cleared = 0;
    // The count goes up before the comparison, so the result is true while the call is counted in
    // the same expression.
    bool OnEnterPlayMode() override { return ++entered > 0; }
    bool OnExitPlayMode() override { return ++exited > 0; }
    void Clear() override
    {
        ++cleared;
        // The base version does the actual clearing, which the test checks through the hash and
        // the light set.
        GISceneManagerClient::Clear();
    }
};

TEST(GISceneManager, ThePlayModeListsAndASceneReplacementReachEveryClientUnlessGIIsOff)
{
    CountingClient client;
    // Filled by hand with a hash and one light, so that there is something to lose when the scene
    // is cleared.
    client.m_EnvironmentHash = GIKey{1, 2};
    client.m_LightSet.Push({GIKey{3, 4}, 7});
    GetGISceneManager().AddClient(&client);
    GISceneOverride sceneOverride;
    SetGISceneOverride(&sceneOverride);
    // Goes through the global callback lists rather than calling the manager, so the test also
    // covers that the manager is registered in them.
    GetGlobalCallbackLists().enterPlayMode.Invoke();
    GetGlobalCallbackLists().exitPlayMode.Invoke();
    EXPECT_EQ(client.entered, 1);
    EXPECT_EQ(client.exited, 1);
    // The scene going before a replacement clears every client.
    GISceneCleared();
    EXPECT_EQ(client.cleared, 1);
    EXPECT_TRUE(IsZeroKey(client.m_EnvironmentHash));
    EXPECT_TRUE(client.m_LightSet.Sorted().empty());
    // GI mode 2 forwards no play-mode change, but still the clearing.
    sceneOverride.settings.giMode = 2;
    GetGlobalCallbackLists().enterPlayMode.Invoke();
    GetGlobalCallbackLists().exitPlayMode.Invoke();
    GISceneCleared();
    // The two play-mode counts stay at 1 from the first round, while the clearing was counted a
    // second time.
    EXPECT_EQ(client.entered, 1);
    EXPECT_EQ(client.exited, 1);
    EXPECT_EQ(client.cleared, 2);
    EXPECT_EQ(GetGISceneManager().GetLastGIMode(), 2);
    // The override is a local, so the global pointer to it is taken back first.
    SetGISceneOverride(nullptr);
    GetGISceneManager().RemoveClient(&client);
}

TEST(GIRuntime, WorkerThreadsFollowTheProcessorsAndTheSetting)
{
    struct Case
    {
        int processors, usage, threads;
    };
    // The setting is a percentage held within 0 to 100, and the result is at least one thread. 6
    // processors at 50 give 3 and 16 at 25 give 4; -5 acts like 0, and 250 like 100.
    const Case cases[] = {{2, 0, 1}, {2, -5, 1}, {2, 100, 2}, {2, 250, 2}, {4, 25, 1}, {6, 50, 3}, {16, 25, 4}, {1, 100, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(ComputeWorkerThreadCount(c.processors, c.usage), c.threads) << c.processors << " " << c.usage;
}

TEST(GIRuntime, ThreadGroupRunsEveryTaskOnItsWorkersAndPreparesCleanly)
{
    HLRTThreadGroup* group = CreateHLRTThreadGroup(3);
    group->ShutdownThreads(); // never prepared: nothing
    group->PrepareThreads();
    // Preparing twice must not start a second set of workers: the count stays at the three that
    // were asked for.
    group->PrepareThreads();
    EXPECT_EQ(group->RunningThreadCount(), 3);
    RoomOnDisk room;
    GIKit::UpdateManagerProperties properties;
    // The manager is given the group that was prepared above through its properties.
    properties.threadGroup = group;
    HLRTManager* manager = CreateHLRTManager(properties);
    EXPECT_EQ(manager->GetUpdateCount(), 0u);
    manager->Update();
    EXPECT_EQ(manager->GetUpdateCount(), 1u);
    // The manager's memory goes back through the kit's own free function, so delete is not used.
    // The destructor is called by hand first, while the object is still whole.
    manager->~HLRTManager();
    GIKit::KitFree(manager, "test");
}

// A meta pass that writes the colour over the boost in albedo mode and the
// emission colour otherwise, at the realtime lightmap place.
const char* const kGIMetaShader = R"(Shader "Test/GI Meta" {
Properties {
    _Color ("Color", Color) = (1, 1, 1, 1)
    _EmissionColor ("Emission", Color) = (0, 0, 0, 1)
}
SubShader {
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
out vec4 _fragColor;
void main() { _fragColor = vec4(0.0, 0.0, 1.0, 1.0); }
#endif
"
            }
        }
    }
    Pass {
        Tags { "LightMode" = "Meta" }
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [velko_DynamicLightmapST]
                Vector 5 [velko_MetaFragmentControl]
                Float 6 [velko_OneOverOutputBoost]
                Vector 7 [_Color]
                Vector 8 [_EmissionColor]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 velko_DynamicLightmapST;
void main() {
    gl_Position = glstate_matrix_mvp * vec4(_glesMultiTexCoord0.xy * velko_DynamicLightmapST.xy + velko_DynamicLightmapST.zw, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 velko_MetaFragmentControl;
uniform float velko_OneOverOutputBoost;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
out vec4 _fragColor;
void main() {
    _fragColor = velko_MetaFragmentControl.x > 0.0 ? vec4(_Color.rgb * velko_OneOverOutputBoost, 1.0) : vec4(_EmissionColor.rgb, 1.0);
}
#endif
"
            }
        }
    }
}
})";

// The same without its meta pass.
std::string WithoutMetaPass()
{
    std::string text = kGIMetaShader;
    const size_t at = text.find(R"("LightMode" = "Meta")");
    // The searched text is 20 characters long: 11 for the quoted tag name, 3 for the equals sign
    // with its spaces and 6 for the quoted value. Changing the tag means changing this count too.
    return text.replace(at, 20, R"("LightMode" = "Vertex")");
}

GIRendererEntry EntryAt(const MeshRenderer& renderer, float offsetX)
{
    GIRendererEntry entry;
    entry.instanceID = renderer.GetInstanceID();
    // The first two numbers scale and the last two shift. The quad's coordinates run from 0 to 1,
    // so an offset of 0.5 places it from 0.5 to 1 across, the right half of the image.
    entry.lightmapST[0] = 0.5f;
    entry.lightmapST[1] = 1.0f;
    entry.lightmapST[2] = offsetX;
    entry.lightmapST[3] = 0.0f;
    return entry;
}

TEST(GIMetaPass, EachRendererIsDrawnWithItsMaterialsMetaPassAtItsLightmapPlace)
{
    MesaGI mesa;
    Shader* meta = mesa.MakeShader(kGIMetaShader);
    MeshRenderer& red = mesa.MakeQuad(mesa.MakeMaterial(meta, Vector4f(1, 0, 0, 1), Vector4f(0, 0.5f, 0, 1)));
    MeshRenderer& green = mesa.MakeQuad(mesa.MakeMaterial(meta, Vector4f(0, 1, 0, 1)));
    const GIRendererEntry entries[2] = {EntryAt(red, 0.0f), EntryAt(green, 0.5f)};
    GISceneOverride sceneOverride;
    // The shader multiplies the colour by one over the boost. A full channel of 1 becomes 0.5, or
    // 127.5 of 255, hence the 128 with a tolerance of one.
    sceneOverride.settings.albedoBoost = 2.0f;
    SetGISceneOverride(&sceneOverride);
    uint8_t image[8 * 4 * 4] = {};
    ASSERT_TRUE(RenderGIAlbedo(8, 4, entries, 2, image, 0, 0, kGIMetaAlbedoInEmission, false, nullptr));
    // The left half red, the right green, each over the boost of 2.
    const uint8_t* left = image + (1 * 8 + 1) * 4;
    const uint8_t* right = image + (2 * 8 + 6) * 4;
    EXPECT_NEAR(left[0], 128, 1);
    EXPECT_EQ(left[1], 0);
    EXPECT_EQ(left[3], 255);
    EXPECT_EQ(right[0], 0);
    EXPECT_NEAR(right[1], 128, 1);
    // Downsampled once: 4 x 2 texels of the same halves.
    uint8_t small[4 * 2 * 4] = {};
    ASSERT_TRUE(RenderGIAlbedo(8, 4, entries, 2, small, 1, 1, kGIMetaAlbedoInEmission, true, nullptr));
    EXPECT_NEAR(small[0], 128, 1);
    // Byte 1 of texel (3, 1), the green channel in the last corner of the smaller image.
    EXPECT_NEAR(small[(1 * 4 + 3) * 4 + 1], 128, 1);
    // The materials' lightmap flags (5: emission black) keep them out of the
    // emission render.
    std::memset(image, 7, sizeof(image));
    ASSERT_TRUE(RenderGIEmission(8, 4, entries, 2, image, 0, 0, kGIMetaRealtimeEmission, false, nullptr));
    // The buffer was filled with 7 beforehand, so the zeros prove that the render wrote it and did
    // not merely leave it alone.
    for (uint8_t byte : image)
        EXPECT_EQ(byte, 0);
    SetGISceneOverride(nullptr);
}

// A renderer's material stored but not loaded yet is loaded for the albedo,
// not drawn with the fallback as if the slot were empty.
TEST(GIMetaPass, AMaterialNotLoadedYetIsLoadedForTheAlbedo)
{
    // Puts an in-memory manager in place of the global one and restores the old one at the end. It
    // is declared before the device helper and so outlives it: the loaded material is destroyed
    // while this manager is still installed.
    struct Installed
    {
        // Initialised before the constructor's body runs, so it still sees the manager that is
        // about to be replaced.
        PersistentManager* previous = GetPersistentManagerPtr();
        InMemoryPersistentManager manager;
        Installed() { SetPersistentManager(&manager); }
        ~Installed() { SetPersistentManager(previous); }
    } installed;
    MesaGI mesa;
    Shader* meta = mesa.MakeShader(kGIMetaShader);
    installed.manager.SetCurrentFile("sharedassets0.assets", {"mainData"});
    // Fills in a material when it is loaded. Until then only its record exists, and neither the
    // shader nor the colour has been set on anything.
    installed.manager.SetLoadFunction([&](Object& object, int64_t) {
        if (auto* material = dynamic_cast<Velko::Material*>(&object))
        {
            material->SetShader(meta);
            material->SetColor(FastPropertyName::FindOrCreate("_Color"), Vector4f(1, 0, 0, 1));
        }
    });
    const int32_t id = installed.manager.AddStoredObject("sharedassets0.assets", 3, int32_t(ClassID::Material));
    MeshRenderer& quad = mesa.MakeQuad(nullptr);
    quad.SetMaterialInstanceID(id, 0);
    // Confirms that the material is not in memory yet; otherwise the test would not reach the
    // loading at all.
    ASSERT_EQ(Object::IDToPointer(id), nullptr);
    GIRendererEntry entry = EntryAt(quad, 0.0f);
    // Full width instead of the helper's half, so the quad covers the whole image.
    entry.lightmapST[0] = 1.0f;
    uint8_t image[8 * 4 * 4] = {};
    ASSERT_TRUE(RenderGIAlbedo(8, 4, &entry, 1, image, 0, 0, kGIMetaAlbedoInEmission, false, nullptr));
    // The loaded material has no other owner in the test. Added at the end of the list, it is
    // destroyed before its shader.
    if (Object* loaded = Object::IDToPointer(id))
        mesa.assets.push_back(loaded);
    const uint8_t* texel = image + (1 * 8 + 3) * 4;
    EXPECT_GT(texel[0], 200) << "drawn red with the stored material";
    EXPECT_EQ(texel[1], 0);
}

TEST(GIMetaPass, EmissionFollowsTheMaterialsLightmapFlags)
{
    struct Case
    {
        uint32_t lightmapFlags, flags;
        bool drawn;
    };
    // Bit 1 of the material stands for realtime, bit 2 for baked, and bit 4 marks the emission as
    // black. The material is drawn if it shares a bit with the requested kinds and bit 4 is clear:
    // 3 passes for both, while 5 and 6 fail despite a match.
    const Case cases[] = {
        {1, kGIMetaRealtimeEmission, true},  {5, kGIMetaRealtimeEmission, false}, {2, kGIMetaRealtimeEmission, false},
        {2, kGIMetaBakedEmission, true},     {6, kGIMetaBakedEmission, false},    {3, kGIMetaRealtimeEmission | kGIMetaBakedEmission, true},
        {0, kGIMetaRealtimeEmission, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GIMaterialEmitsForFlags(c.lightmapFlags, c.flags), c.drawn) << c.lightmapFlags << " " << c.flags;
}

TEST(GIMetaPass, AMaterialWithoutMetaPassFallsBackAndWithoutAnyIsNamedOnTheConsole)
{
    MesaGI mesa;
    GfxReportCapture capture;
    MeshRenderer& plain = mesa.MakeQuad(mesa.MakeMaterial(mesa.MakeShader(WithoutMetaPass().c_str()), Vector4f(1, 1, 1, 1)));
    const GIRendererEntry entry = EntryAt(plain, 0.0f);
    uint8_t image[8 * 4 * 4] = {};
    // No default shader here to fall back on: nothing drawn, and said so.
    ASSERT_TRUE(RenderGIAlbedo(8, 4, &entry, 1, image, 0, 0, kGIMetaAlbedoInEmission, false, nullptr));
    EXPECT_NE(capture.Console().find("GI: material does not have Meta pass, and could not find default material. Object will not be "
                                     "affecting GI."),
              std::string::npos);
    // The call still succeeds. A renderer that cannot be drawn is reported and left out, and the
    // image keeps its cleared state.
    for (uint8_t byte : image)
        EXPECT_EQ(byte, 0);
}

TEST(GIMetaPass, AlbedoNeedsAGraphicsDevice)
{
    ReportScope reports;
    GIRendererEntry entry;
    uint8_t image[16] = {};
    // The check for the missing device makes sense only in a run without one, so it is passed over
    // when a real device is present.
    if (GetGfxDevicePtr() == nullptr || GetGfxDevicePtr()->GetRenderer() == kGfxRendererNull)
    {
        EXPECT_FALSE(RenderGIAlbedo(2, 2, &entry, 1, image, 0, 0, 0, false, nullptr));
        EXPECT_TRUE(reports.Saw("Error: Global Illumination requires a graphics device to render albedo."));
    }
    // A width of zero is refused whether or not there is a device.
    EXPECT_FALSE(RenderGIEmission(0, 2, &entry, 1, image, 0, 0, 0, false, nullptr));
}

// A sky of the view direction: each channel 0.5 + half the direction's.
const char* const kGIDirectionSkyShader = R"(Shader "Test/GI Direction Sky" {
SubShader {
    Pass {
        Cull Off ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec3 xlv_direction;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_direction = _glesMultiTexCoord0.xyz; }
#endif
#ifdef FRAGMENT
precision highp float;
in vec3 xlv_direction;
out vec4 _fragColor;
void main() { _fragColor = vec4(normalize(xlv_direction) * 0.5 + 0.5, 1.0); }
#endif
"
            }
        }
    }
}
})";

TEST(GIEnvironment, ADrawnSkyIsCapturedFaceByFaceTowardsEachAxis)
{
    MesaGI mesa;
    RenderSettings* settings = static_cast<RenderSettings*>(Object::Produce(ClassID::RenderSettings));
    settings->Reset();
    // The capture reads the sky from the render settings in the manager context, so a settings
    // object made for this test is registered there.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, settings);
    Velko::Material* sky = mesa.MakeMaterial(mesa.MakeShader(kGIDirectionSkyShader), Vector4f(1, 1, 1, 1));
    settings->SetSkyboxMaterialInstanceID(sky->GetInstanceID());
    settings->SetAmbientMode(kAmbientSkybox);
    settings->SetAmbientIntensity(1.0f);
    constexpr int32_t r = 8;
    // Filled with -1, a value no captured colour can have, so a texel left unwritten would stand
    // out. The size is six faces of 8 x 8 texels with four floats each.
    std::vector<float> buffer(size_t(6 * r * r * 4), -1.0f);
    ASSERT_TRUE(CaptureEnvironment(r, buffer.data()));
    // The four texels round each face's centre look along its axis: that
    // channel near linear(1), the others near linear(0.5).
    const float axes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int face = 0; face < 6; ++face)
    {
        float mean[4] = {0, 0, 0, 0};
        // Rows and columns 3 and 4 surround the middle of an 8-texel face. No texel lies exactly
        // on the axis, so the four are averaged with a weight of 0.25 each.
        for (int y = r / 2 - 1; y <= r / 2; ++y)
            for (int x = r / 2 - 1; x <= r / 2; ++x)
                for (int c = 0; c < 4; ++c)
                    mean[c] += buffer[size_t(((face * r + y) * r + x) * 4 + c)] * 0.25f;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(mean[c], GIGammaToLinear(0.5f + 0.5f * axes[face][c]), 0.08f) << "face " << face << " channel " << c;
        EXPECT_FLOAT_EQ(mean[3], 1.0f) << face;
    }
    // Without the material the sky colour fills every face.
    settings->SetSkyboxMaterialInstanceID(0);
    settings->SetAmbientSkyColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    ASSERT_TRUE(CaptureEnvironment(r, buffer.data()));
    EXPECT_NEAR(buffer[0], 0.2140411f, 1e-5f);
    // The red of the very last texel, at index 1532 of 1536. Together with the first one it shows
    // that the fill spans all six faces.
    EXPECT_NEAR(buffer[size_t(6 * r * r * 4 - 4)], 0.2140411f, 1e-5f);
    // Unregistered before it is destroyed, so the context does not keep a pointer to a dead
    // object.
    SetManagerPtrInContext(ManagerContext::kRenderSettings, nullptr);
    DestroyObjectWithChecks(settings, true);
}

// A colour shader found by the name the debug drawing asks for.
const char* const kGIUnlitColorShader = R"(Shader "Unlit/Color" {
Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
out vec4 _fragColor;
void main() { _fragColor = _Color; }
#endif
"
            }
        }
    }
}
})";

TEST(GIDebugDrawing, TheOverlayFitsTheViewportAndKeepsItsAspect)
{
    struct Case
    {
        int textureWidth, textureHeight, viewWidth, viewHeight;
        float scale;
        int width, height;
    };
    // At scale 1 the overlay leaves 10 pixels on each axis: 1136 - 10 = 1126 wide, and half of
    // that, 563, high. At 0.5 the height is cut to 281 and the width follows as 2 * 281 = 562. The
    // square texture is limited by the height, 640 - 10 = 630.
    const Case cases[] = {
        {256, 128, 1136, 640, 1.0f, 1126, 563},
        {256, 128, 1136, 640, 0.5f, 562, 281},
        {256, 128, 1136, 640, 0.0f, 256, 128},
        {64, 64, 1136, 640, 1.0f, 630, 630},
    };
    for (const Case& c : cases)
    {
        int width = 0, height = 0;
        ComputeGIDebugViewSize(c.textureWidth, c.textureHeight, c.viewWidth, c.viewHeight, c.scale, width, height);
        EXPECT_EQ(width, c.width) << c.scale;
        EXPECT_EQ(height, c.height) << c.scale;
    }
}

TEST(GIDebugDrawing, WithoutItsTextureShaderOnlyTheBorderIsDrawn)
{
    MesaGI mesa;
    // Only the colour shader is made. The border can be drawn with it, while the texture pass
    // finds no shader of its own.
    mesa.MakeShader(kGIUnlitColorShader);
    Texture2D* texture = CreateGITexture2D(16, 8, kTexFormatRGBA32, 0, "GI debug test");
    GfxDevice& device = *mesa.harness.device;
    device.SetViewport(RectInt{0, 0, 32, 32});
    device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // Scale 0: the texture's own size in an orange frame.
    DrawGIDebugView(texture, 1, nullptr, 3, 0.0f);
    Image pixels(32, 32, kTexFormatRGBA32);
    ASSERT_TRUE(device.ReadbackImage(pixels, 0, 0, 32, 32, 0, 0));
    // The overlay starts at (5, 5), so pixel (4, 4) is the corner of the one-pixel frame round it.
    const uint8_t* frame = pixels.GetImageData() + (4 * 32 + 4) * 4;
    EXPECT_NEAR(frame[0], 242, 1);
    EXPECT_NEAR(frame[1], 184, 1);
    EXPECT_NEAR(frame[2], 68, 1);
    // The opposite corner. The 16 x 8 texture fills columns 5 to 20 and rows 5 to 12, which puts
    // the frame at (21, 13).
    const uint8_t* frameTop = pixels.GetImageData() + ((4 + 9) * 32 + (4 + 17)) * 4;
    EXPECT_NEAR(frameTop[0], 242, 1);
    const uint8_t* outside = pixels.GetImageData() + (20 * 32 + 25) * 4;
    EXPECT_EQ(outside[0], 0);
    ObjectDestroyAndUnregister(texture);
}

// The debug view's texture and chart shaders in their plainest form: the
// texture pass black, the chart pass its colour at the lightmap place.
std::string GIDebugTestShader(const char* name, const char* position, const char* color)
{
    // The position and colour are pasted into the program as expressions. Both variants declare
    // the same inputs, so either expression may use the lightmap placement or _Color.
    return std::string("Shader \"") + name + R"(" {
Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " {
                Bind "vertex" Vertex
                Bind "texcoord" TexCoord0
                Matrix 0 [glstate_matrix_mvp]
                Vector 4 [velko_DynamicLightmapST]
                Vector 5 [_Color]
                "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 velko_DynamicLightmapST;
void main() { gl_Position = glstate_matrix_mvp * )" +
           position + R"(; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
out vec4 _fragColor;
void main() { _fragColor = )" +
           color + R"(; }
#endif
"
            }
        }
    }
}
})";
}

TEST(GIDebugDrawing, TheRenderersChartsLieOverTheirPlaceInTheTexture)
{
    MesaGI mesa;
    // The results are not kept: the drawing looks these shaders up by name, so it is enough that
    // they exist.
    mesa.MakeShader(kGIUnlitColorShader);
    mesa.MakeShader(GIDebugTestShader("Hidden/GIDebug/TextureUV", "_glesVertex", "vec4(0.0, 0.0, 0.0, 1.0)").c_str());
    mesa.MakeShader(GIDebugTestShader("Hidden/GIDebug/UV1sAsPositions",
                                      "vec4(_glesMultiTexCoord0.xy * velko_DynamicLightmapST.xy + velko_DynamicLightmapST.zw, 0.0, 1.0)",
                                      "vec4(_Color.rgb, 1.0)")
                        .c_str());
    MeshRenderer& renderer = mesa.MakeQuad(nullptr);
    // The renderer fills the lower left quarter of its system.
    GISceneMapping mapping;
    GIRendererInformation record;
    record.renderer.SetInstanceID(renderer.GetInstanceID());
    // Scale 0.5 with no offset. Of the 22 overlay pixels the chart covers the first 11 each way, 5
    // to 15.
    record.dynamicLightmapSTInSystem = Vector4f(0.5f, 0.5f, 0.0f, 0.0f);
    record.systemId = 0;
    mapping.m_Renderers.push_back(record);
    mapping.m_Systems.push_back(GISystemInformation());
    // The record was just added and the index is built from the records, so this must follow
    // before the mapping is used.
    mapping.BuildRendererIndex();
    GISceneOverride sceneOverride;
    sceneOverride.mapping = &mapping;
    SetGISceneOverride(&sceneOverride);
    Texture2D* texture = CreateGITexture2D(16, 16, kTexFormatRGBA32, 0, "GI debug test");
    GfxDevice& device = *mesa.harness.device;
    device.SetViewport(RectInt{0, 0, 32, 32});
    device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    // Scale 1 on 32 pixels: 22 x 22 at (5, 5) in a white frame.
    DrawGIDebugView(texture, 1, &renderer, 1, 1.0f);
    Image pixels(32, 32, kTexFormatRGBA32);
    ASSERT_TRUE(device.ReadbackImage(pixels, 0, 0, 32, 32, 0, 0));
    auto at = [&](int x, int y) { return pixels.GetImageData() + (y * 32 + x) * 4; };
    EXPECT_EQ(at(4, 4)[0], 255) << "the frame";
    // The overlay covers 5 to 26, so the far side of the frame is at 27.
    EXPECT_EQ(at(27, 27)[1], 255) << "the frame's far corner";
    EXPECT_NEAR(at(8, 8)[2], 250, 1) << "the chart over the texture's lower left";
    EXPECT_NEAR(at(8, 8)[0], 125, 1);
    EXPECT_EQ(at(22, 22)[2], 0) << "the texture where the renderer has no chart";
    // Right of the chart but at its height, which shows that the chart is limited in width as well
    // as in height.
    EXPECT_EQ(at(22, 8)[2], 0);
    EXPECT_EQ(at(29, 29)[2], 0) << "outside the overlay";
    // The override and its mapping are locals, so the global pointer is taken back before they go.
    SetGISceneOverride(nullptr);
    ObjectDestroyAndUnregister(texture);
}

TEST(GIDebugView, NothingIsShownUntilSelectedAndTheSelectionWraps)
{
    RoomOnDisk room;
    GIRuntimeManager& manager = *GetGIRuntimeManager();
    manager.LoadScene(room.ScenePath());
    GIDebugView view;
    // The camera object goes into the device helper's list, which destroys it together with the
    // other scene objects.
    GameObject& holder = MakePlacedGameObject(room.mesa.objects, "GI camera", Vector3f(0, 0, -5));
    AddComponentsByName(holder, "Camera", nullptr);
    Camera& camera = *holder.QueryComponent<Camera>();
    // Drawing with nothing selected must neither create a texture nor pick a renderer.
    view.Draw(camera);
    EXPECT_EQ(view.GetTexture(), nullptr);
    EXPECT_EQ(view.GetSelectedRenderer(), 0);
    // The room's five records: back from 0 is the last.
    view.SelectNext(-1);
    // The selection wraps in both directions: 0 - 1 becomes 4 among five records, and 4 + 7 = 11
    // leaves 1.
    EXPECT_EQ(view.GetSelectionIndex(), 4);
    view.SelectNext(7);
    EXPECT_EQ(view.GetSelectionIndex(), 1);
    // Cycling steps once per interval, however often it draws.
    view.SetCycling(true, 1000.0f);
    view.Draw(camera);
    view.Draw(camera);
    // The first draw steps from 1 to 2. The second falls within the same long interval and changes
    // nothing.
    EXPECT_EQ(view.GetSelectionIndex(), 2);
    view.ReleaseTexture();
}

// The player's start-up hands the view its kind and cycle: without a kind
// nothing changes (PlayerBootTests' run with -gi-debug-view shows a kind).
TEST(GIDebugView, TheStartUpAsksForAViewOnlyWithAKind)
{
    ASSERT_TRUE(IsGIDebugViewPresent());
    GIDebugView& view = GetGIDebugView();
    // The view is shared by the whole process, so the test compares with the kind it found instead
    // of assuming one.
    const int32_t kind = view.GetTextureKind();
    StartGIDebugView({std::nullopt, 5.0f});
    EXPECT_EQ(view.GetTextureKind(), kind) << "a cycle alone asks for nothing";
    // A kind would leave the process's view selecting at its next draw, which
    // other tests of this binary draw through: the player's run shows it.
}

TEST(GIRuntime, AlbedoIsDilatedAndDownsampled)
{
    // One filled texel in 3 x 3: one pass fills all eight neighbours.
    uint8_t image[9 * 4] = {};
    const uint8_t colour[4] = {200, 100, 50, 255};
    // Texel 4 is the middle one of the nine.
    std::memcpy(image + 4 * 4, colour, 4);
    uint8_t out[9 * 4];
    DilateAndDownsample(image, 3, 3, 0, 1, out, nullptr);
    // All four bytes are compared, so the alpha that marks a texel as filled has to spread along
    // with the colour.
    for (int t = 0; t < 9; ++t)
        EXPECT_EQ(std::memcmp(out + t * 4, colour, 4), 0) << t;
    // Two charts side by side: no colour crosses.
    uint8_t pair[4 * 4] = {};
    const int32_t charts[4] = {0, 0, 1, 1};
    // Only the first texel is filled. Three passes would carry it across all four without the
    // charts; with them it stops after texel 1, since 2 and 3 belong to another chart.
    std::memcpy(pair, colour, 4);
    uint8_t dilated[4 * 4];
    DilateAndDownsample(pair, 4, 1, 0, 3, dilated, charts);
    EXPECT_EQ(dilated[1 * 4 + 3], 255);
    EXPECT_EQ(dilated[2 * 4 + 3], 0);
    EXPECT_EQ(dilated[3 * 4 + 3], 0);
    // 4 x 4 down once: texel (0, 0) is the integer mean of its block.
    uint8_t square[16 * 4];
    // The largest value is 63 * 3 + 1 = 190, so no byte wraps round and each one is different.
    for (int i = 0; i < 64; ++i)
        square[i] = uint8_t(i * 3 + 1);
    uint8_t half[4 * 4];
    DilateAndDownsample(square, 4, 4, 1, 0, half, nullptr);
    // The block's texels start at bytes 0, 4, 16 and 20. For the first channel they hold 1, 13, 49
    // and 61, which add up to 124 and give 31.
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
    // Type 3 has no counterpart in the kit: the conversion fails and marks the input with type -1.
    const Case cases[] = {{kLightSpot, 0, true}, {kLightDirectional, 2, true}, {kLightPoint, 1, true}, {3, -1, false}};
    for (const Case& c : cases)
    {
        light.SetType(c.type);
        light.SetSpotAngle(30.0f);
        light.SetColor(ColorRGBAf(1, 0.25f, 0, 1));
        light.SetIntensity(2.0f);
        // The conversion reads values derived from the settings above, so they are refreshed
        // before each case.
        light.UpdateDerivedValues();
        GIKit::InputLight input;
        EXPECT_EQ(ConvertLightToInputLight(light, input), c.converts) << c.type;
        EXPECT_EQ(input.type, c.kitType);
        if (!c.converts)
            continue;
        // The colour is multiplied by the intensity before it is made linear. Red is 1 * 2 = 2 and
        // gives 2 to the power 2.2; green is 0.25 * 2 = 0.5 and gives 0.2140411. The fourth
        // component carries the plain intensity.
        EXPECT_NEAR(input.color[0], 4.5947934f, 1e-5f);
        EXPECT_NEAR(input.color[1], 0.2140411f, 1e-6f);
        EXPECT_EQ(input.color[2], 0.0f);
        EXPECT_EQ(input.color[3], 2.0f);
        EXPECT_EQ(input.position[1], 2.0f);
        // Compares pointers: the lights share one falloff table, which must therefore outlive the
        // inputs that refer to it.
        EXPECT_EQ(input.falloff, GetInputLightFalloffTable());
        if (c.type == kLightSpot)
        {
            // The light's 30 degrees in radians. The inner angle is the smaller of the two.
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
    light.SetBounceIntensity(0.0f);
    GIKit::InputLight none;
    // With a bounce intensity of zero the light adds nothing to the indirect lighting, so it is
    // not converted, although its type is supported.
    EXPECT_FALSE(ConvertLightToInputLight(light, none));
    EXPECT_FLOAT_EQ(GetInputLightFalloffTable()->values[8], GILightFalloff(0.0625f));
}

TEST(GIRuntime, FileNamesAndTheStreamWindow)
{
    GIKey key;
    uint8_t bytes[16];
    // Gives the bytes 00, 11, 22 up to ff, so a swapped byte in the file name would be plain to
    // see.
    for (int i = 0; i < 16; ++i)
        bytes[i] = uint8_t(i * 0x11);
    std::memcpy(&key, bytes, 16);
    // The name is the 16 bytes in memory order as hex digits, inside a folder named after the
    // first byte.
    EXPECT_EQ(GetGIFileName(key, "taw"), "00/00112233445566778899aabbccddeeff.taw");
    EXPECT_EQ(GetGIFileName(key, "rsc.neo"), "00/00112233445566778899aabbccddeeff.rsc.neo");
    EXPECT_STREQ(GetGIDataPlatformName(6), "nil");
    EXPECT_EQ(GIRuntimeManager::GetGIFolder("Assets/Levels/cave.level"), "Assets/Levels/GI/cave");
    TemporaryFolder temp;
    std::vector<uint8_t> file(5000);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = uint8_t(i);
    WriteFile(temp.File("data"), file.data(), file.size());
    FileAccessor accessor;
    ASSERT_TRUE(accessor.OpenPath(temp.File("data").c_str(), 0, 0));
    {
        VelkoGeoStream stream(&accessor);
        uint32_t a = 0, b = 0;
        EXPECT_EQ(stream.Read(&a, 4, 1), 1u);
        EXPECT_EQ(stream.Read(&b, 4, 1), 1u);
        // Both small reads are served by a single file access: the first one filled the window
        // that the second reads from.
        EXPECT_EQ(stream.GetFileReadCount(), 1);
        // Bytes 4 to 7 of the file hold 4 to 7, and on a little-endian machine the first of them
        // ends up lowest.
        EXPECT_EQ(b, 0x07060504u);
        // Ten bytes from 4090 reach past 4096, a likely window boundary, up to offset 4099. That
        // byte holds 4099 mod 256 = 3.
        stream.SetStreamPosition(4090);
        uint8_t across[10];
        EXPECT_EQ(stream.Read(across, 10, 1), 1u);
        EXPECT_EQ(across[9], uint8_t(4099));
        stream.SetStreamPosition(4996);
        uint32_t items[4];
        EXPECT_EQ(stream.Read(items, 4, 4), 1u); // one whole item left
        // Only four of the sixteen bytes asked for are left. The short read returns the one whole
        // item, marks the stream as failed and leaves the position where it was.
        EXPECT_FALSE(stream.IsOk());
        EXPECT_EQ(stream.GetStreamPosition(), 4996u);
    }
    // Closed after the block above has ended, because the stream works through a pointer to this
    // accessor.
    accessor.Close();
}
} // namespace GITestsFile
