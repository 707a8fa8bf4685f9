/*
 * Sets up and clears away the world that terrain tests run in. The module list at the top
 * registers the engine parts, then each test's fixture installs its own physics manager and
 * records the objects and terrain data it makes, so that teardown can destroy them in a fixed
 * order. Report capture works beside this through two global hooks that feed one shared message
 * list.
 */
#include "tests/Runtime/Simulation/Terrain/TerrainTestSupport.h"

#include <cmath>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/RenderLoop/RenderLoopModule.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Meshes/MeshesModule.h"
#include "Runtime/Simulation/Physics/PhysicsModule.h"
#include "Runtime/Device/Shaders/ShadersModule.h"
#include "Runtime/Simulation/Terrain/TerrainModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "Runtime/Simulation/Wind/WindModule.h"
#include "tests/Support/TestWorld.h"

namespace
{
// Terrain before the camera, as in the player: its load callback runs before
// the lightmap settings merge an additive load.
VELKO_TEST_WORLD(&kObjectsModule, &kPhysicsModule, &kWindModule, &kTerrainModule, &kShadersModule, &kTexturesModule, &kMeshesModule,
                 &kLightingModule, &kCameraModule, &kRenderLoopModule);

void TerrainCaptureRecord(const char* message, std::string&, std::string&, int, std::string&, int&, int mode, int32_t)
{
    // A report is kept when its mode shares at least one bit with either flag; other reports leave
    // the list as it was.
    if (mode & (kError | kScriptingWarning))
        TerrainReportCapture::Messages().push_back(message);
}

int TerrainCaptureSwallow(int, const char*, va_list)
{
    return 0;
}
} // namespace

// Large maps wrap past the 16-bit range; the wrap goes through int, as a
// double out of int16_t's range converts to it undefined.
int16_t TestTerrainHeight(int x, int z)
{
    // At (1, 0) this is 8000 + 1220.2 + 150 + 280, cut to 9650; at (200, 0) the sum of about 35163
    // wraps to -30373.
    return int16_t(int32_t(8000.0 + 4000.0 * std::sin(x * 0.31) * std::cos(z * 0.23) + 150.0 * x - 90.0 * z + ((x * 7 + z * 13) % 11) * 40.0));
}

TerrainData& MakeTerrainData(std::vector<TerrainData*>& owned, int size, const Vector3f& scale)
{
    TerrainData* data = static_cast<TerrainData*>(Object::Produce(ClassID::TerrainData));
    data->SetName("test terrain");
    std::vector<int16_t> heights(size_t(size) * size_t(size));
    // z runs fastest: with size 17, sample (2, 3) lands at index 3 + 2 * 17 = 37.
    for (int x = 0; x < size; ++x)
        for (int z = 0; z < size; ++z)
            heights[size_t(z) + size_t(x) * size_t(size)] = TestTerrainHeight(x, z);
    EXPECT_TRUE(data->m_Heightmap.SetHeights(size, heights.data(), scale));
    // Recorded even if SetHeights failed, since EXPECT_TRUE does not return, so the owner of the
    // list still destroys it.
    owned.push_back(data);
    return *data;
}

void TerrainWorldTest::SetUp()
{
    m_Manager = static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager));
    m_Manager->Reset();
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, m_Manager);
    m_Manager->AwakeAfterLoad(kAwakeDefault);
}

void TerrainWorldTest::TearDown()
{
    // Newest first, so a child made after its parent goes before the parent's hierarchy does.
    // Terrains go before the data they refer to.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        DestroyGameObjectHierarchy(**it);
    m_Objects.clear();
    for (TerrainData* data : m_Data)
        DestroyObjectWithChecks(data, true);
    m_Data.clear();
    // Taken out of the context before it is destroyed, so the context never holds a dangling
    // pointer.
    SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
    DestroyObjectWithChecks(m_Manager, true);
    m_Manager = nullptr;
}

GameObject& TerrainWorldTest::Make(const char* name, const Vector3f& position, const char* component1, const char* component2)
{
    GameObject* gameObject = CreateGameObjectWithComponents(name, "Transform", nullptr);
    static_cast<Transform*>(gameObject->GetTransform())->SetPosition(position);
    // Either name may be null and is skipped. Components are added once the object stands at its
    // position.
    for (const char* component : {component1, component2})
        if (component != nullptr)
            AddComponentsByName(*gameObject, component, nullptr);
    m_Objects.push_back(gameObject);
    return *gameObject;
}

TerrainReportCapture::TerrainReportCapture()
{
    // The list outlives each capture, so a new one must drop the messages of the last.
    Messages().clear();
    SetReportPreprocessHook(&TerrainCaptureRecord);
    SetConsoleHook(&TerrainCaptureSwallow);
}

TerrainReportCapture::~TerrainReportCapture()
{
    SetReportPreprocessHook(nullptr);
    SetConsoleHook(nullptr);
}

std::vector<std::string>& TerrainReportCapture::Messages()
{
    static std::vector<std::string> messages;
    return messages;
}

int TerrainReportCapture::Count(const std::string& part)
{
    int n = 0;
    // Counts messages, not occurrences: one that holds the part twice adds 1.
    for (const std::string& m : Messages())
        n += m.find(part) != std::string::npos;
    return n;
}
