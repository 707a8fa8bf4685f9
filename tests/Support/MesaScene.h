#pragma once

#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/RenderLoop/MaterialRenderLoop.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Rendering/Renderers/Renderer.h"
#include "Runtime/Device/Shaders/Material.h"
#include "Runtime/Device/Shaders/Shader.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

// Scenes drawn through real cameras on a headless Mesa device, shared by the
// draw-test fixtures of several areas.

// Starts the shader system and the material render loop (other tests of a
// binary put their own services in and take them out) and makes the device,
// with the render manager's window over all of it.
inline bool StartMesaScene(GLESDeviceHarness& harness, int width, int height, std::string& error)
{
    InitializeShaderSystem();
    InstallMaterialRenderLoop();
    if (!harness.Create(width, height, error))
        return false;
    GetRenderManager().SetWindowRect(Rectf(0.0f, 0.0f, float(width), float(height)));
    return true;
}

// A game object with a transform at the position, kept in `objects`.
inline GameObject& MakePlacedGameObject(std::vector<GameObject*>& objects, const char* name, const Vector3f& position)
{
    GameObject* gameObject = CreateGameObjectWithComponents(name, "Transform", nullptr);
    objects.push_back(gameObject);
    static_cast<Transform*>(gameObject->GetTransform())->SetPosition(position);
    return *gameObject;
}

// An orthographic camera 10 units before the origin, 16 pixels a unit on a
// 64-pixel-high window, clearing to a dark blue; `extraComponent` (or null)
// is added with it.
inline Camera& MakeOrthoTestCamera(std::vector<GameObject*>& objects, const char* extraComponent = nullptr)
{
    GameObject& gameObject = MakePlacedGameObject(objects, "camera", Vector3f(0, 0, -10));
    AddComponentsByName(gameObject, "Camera", extraComponent, nullptr);
    Camera& camera = *gameObject.QueryComponent<Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(2.0f);
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0.12f, 0.16f, 0.22f, 1));
    return camera;
}

// Destroys the objects and brings the renderer scene to a clean frame.
inline void DestroySceneObjects(std::vector<GameObject*>& objects)
{
    for (GameObject* gameObject : objects)
        DestroyGameObjectHierarchy(*gameObject);
    objects.clear();
    ProcessPendingRendererUpdates();
}

// Destroys a test's material and shader (either may be null), then stops the
// shader system.
inline void StopShadersAfter(Velko::Material* material, Shader* shader)
{
    if (material != nullptr)
        DestroyObjectWithChecks(material, true);
    if (shader != nullptr)
        DestroyObjectWithChecks(shader, true);
    Shader::CleanupShaderAssets();
    CleanupShaderSystem();
}
