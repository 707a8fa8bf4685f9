#include "tests/Runtime/Device/Lighting/LightingTestSupport.h"

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ObjectsModule.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/Lighting/LightingModule.h"
#include "Runtime/Device/Textures/TexturesModule.h"
#include "tests/Support/TestWorld.h"

VELKO_TEST_WORLD(&kObjectsModule, &kTexturesModule, &kLightingModule);

namespace
{
void CollectLightingReport(const char* message, std::string&, std::string&, int, std::string&, int&, int, int32_t)
{
    ReportCollector::Messages().push_back(message);
}
} // namespace

void LightingTest::TearDown()
{
    for (GameObject* gameObject : m_Objects)
        DestroyGameObjectHierarchy(*gameObject);
    m_Objects.clear();
}

GameObject& LightingTest::MakeGameObject(const char* name, const char* component)
{
    GameObject* gameObject = CreateGameObjectWithComponents(name, "Transform", component, nullptr);
    m_Objects.push_back(gameObject);
    return *gameObject;
}

Light& LightingTest::MakeLight(int type, const Vector3f& position, const Quaternionf& rotation)
{
    GameObject& gameObject = MakeGameObject("Light", "Light");
    Transform& transform = *static_cast<Transform*>(gameObject.GetTransform());
    transform.SetPosition(position);
    transform.SetRotation(rotation);
    Light& light = *gameObject.QueryComponent<Light>();
    light.SetType(type);
    light.UpdateTransformCache();
    light.UpdateDerivedValues();
    return light;
}

ReportCollector::ReportCollector()
{
    Messages().clear();
    SetReportPreprocessHook(&CollectLightingReport);
}

ReportCollector::~ReportCollector()
{
    SetReportPreprocessHook(nullptr);
}

std::vector<std::string>& ReportCollector::Messages()
{
    static std::vector<std::string> s_Messages;
    return s_Messages;
}
