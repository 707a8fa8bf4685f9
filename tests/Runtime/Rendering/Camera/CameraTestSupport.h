#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Core/Math/Quaternion.h"

enum
{
    kTestBoxRendererClassID = 281,
    kVisibilityLogClassID = 282,
};

// The calls and messages the tests watch, in order: "<name> visible",
// "<name> invisible", "<name> OnBecameVisible", "<name> OnBecameInvisible",
// and the camera messages "<name> OnPreCull", "OnPreRender", "OnPostRender".
std::vector<std::string>& CameraTestLog();

// A renderer of a unit box (or the bounds it is given) with one material.
class Light;

class TestBoxRenderer : public Renderer
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(TestBoxRenderer, Renderer, kTestBoxRendererClassID)

public:
    TestBoxRenderer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~TestBoxRenderer() override;

    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void UpdateLocalAABB() override {}

    std::string m_Name;
};

// Logs the visibility and camera messages its game object receives.
class VisibilityLog : public Component
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(VisibilityLog, Component, kVisibilityLogClassID)

public:
    VisibilityLog(MemLabelIdentifier label, ObjectCreationMode mode);
    ~VisibilityLog() override;
    static void InitializeClass();
};

VELKO_DECLARE_CLASS_CALLBACKS(TestBoxRenderer)
VELKO_DECLARE_CLASS_CALLBACKS(VisibilityLog)

// Game objects of the test, destroyed after it; the renderer scene is
// brought to a clean frame first.
class CameraTest : public testing::Test
{
protected:
    CameraTest();
    // A property-name table the test made on the way (rendering interns
    // names) goes with it: a later test starting the shader system would
    // otherwise hand out ids in another order than the render code cached.
    ~CameraTest() override;
    void TearDown() override;

    GameObject& MakeGameObject(const char* name);
    Camera& MakeCamera(const Vector3f& position = Vector3f::zero, const Quaternionf& rotation = Quaternionf::identity);
    // A directional light on a game object of its own, "Sun".
    Light& MakeDirectionalLight(const Quaternionf& rotation = Quaternionf::identity);
    // A Skybox component with that material on the camera's game object.
    void GiveSky(Camera& camera, int32_t material = 77);
    // An active box renderer at the position, in the scene after the pending updates.
    TestBoxRenderer& MakeBox(const char* name, const Vector3f& position, bool withLog = false);

    std::vector<GameObject*> m_Objects;

private:
    bool m_HadShaderPropertyNames = false;
};
