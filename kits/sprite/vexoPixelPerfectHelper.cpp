/*
 * Derives two factors, scaleK and scaleD, from a camera's projection. The VexoKit class holds the
 * plain arithmetic; the VexoScripts component finds a camera, feeds its settings to a temporary
 * VexoKit model and copies the two factors back. Awake and inst() share one static pointer to the
 * current helper. The factors are a snapshot: once the camera's size, field of view or z changes,
 * Setup has to run again.
 */
#include "kits/sprite/vexoPixelPerfectHelper.h"

#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/ScriptApi.h"

namespace VexoKit
{
void vexoPixelPerfectHelper::Setup(bool orthographic, float orthographicSize, float fieldOfView, float cameraZ)
{
    cameraIsOrtho = orthographic;
    // Ratio of the height the collection was made for to the height aimed at: 640 over 1280 gives
    // 0.5, so sprites come out at half the scale.
    float r = static_cast<float>(collectionTargetHeight) / targetResolutionHeight;
    if (orthographic)
    {
        // Without perspective the scale does not depend on depth, so it sits in scaleK alone. With
        // r = 1, a camera size of 5 and a collection size of 1, scaleK is 5.
        scaleK = r * orthographicSize / collectionOrthoSize;
        scaleD = 0.0f;
    }
    else
    {
        // 0.017453292 turns degrees into radians; the tangent is taken of half the angle, giving
        // half the view's height at distance 1.
        float t = std::tan(fieldOfView * 0.017453292f * 0.5f);
        scaleD = r * t / collectionOrthoSize;
        // Chosen so that scaleK + scaleD * z equals scaleD * (z - cameraZ), which grows with the
        // distance from the camera. With scaleD = 1 and the camera at z -10, scaleK is 10, and an
        // object at z 0 gets 10.
        scaleK = -scaleD * cameraZ;
    }
}

float vexoPixelPerfectHelper::CalculateScaleForPerspectiveCamera(float fov, float zdist)
{
    // The absolute value makes the sign of zdist irrelevant: 90 degrees at -10 or 10 both give
    // about 10.
    return std::fabs(std::tan(fov * 0.017453292f * 0.5f) * zdist);
}
} // namespace VexoKit

namespace VexoScripts
{
vexoPixelPerfectHelper* vexoPixelPerfectHelper::_inst = nullptr;

vexoPixelPerfectHelper* vexoPixelPerfectHelper::inst()
{
    // The cached pointer counts only while its native component still exists; otherwise the scenes
    // are searched again.
    if (KitNative<::TrellisBehaviour>(_inst) != nullptr)
        return _inst;
    auto* found = VelkoEngine::As<vexoPixelPerfectHelper>(
        VelkoEngine::Object::FindObjectOfType(Trellis::GetSystemType(Trellis::ClassOf<vexoPixelPerfectHelper>())));
    if (found == nullptr)
        return nullptr;
    // A helper found by search may not have woken yet, so its factors are computed before it is
    // handed out.
    found->Setup();
    _inst = found;
    return _inst;
}

void vexoPixelPerfectHelper::Setup()
{
    ::TrellisBehaviour* self = KitNative<::TrellisBehaviour>(this);
    ::GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    // A camera on the same object replaces whatever cam held. Failing that, a cam that is still
    // alive is kept, and the main camera is the last resort.
    if (::Camera* own = gameObject != nullptr ? gameObject->QueryComponent<::Camera>() : nullptr)
        cam = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(own));
    if (KitNative<::Camera>(cam) == nullptr)
        if (::Component* main = FindMainCamera())
            cam = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(main));
    ::Camera* camera = KitNative<::Camera>(cam);
    // With no camera the earlier factors stay as they were.
    if (camera == nullptr)
        return;
    VexoKit::vexoPixelPerfectHelper model;
    model.collectionTargetHeight = collectionTargetHeight;
    model.collectionOrthoSize = collectionOrthoSize;
    model.targetResolutionHeight = targetResolutionHeight;
    const Transform* at = camera->QueryComponent<Transform>();
    model.Setup(camera->GetOrthographic(), camera->GetOrthographicSize(), camera->GetFieldOfView(),
                at != nullptr ? at->GetPosition().z : 0.0f);
    scaleD = model.scaleD;
    scaleK = model.scaleK;
}

bool vexoPixelPerfectHelper::CameraIsOrtho()
{
    ::Camera* camera = KitNative<::Camera>(cam);
    // Asks the live camera, so it follows a projection change made after Setup; without a camera
    // the answer is false.
    return camera != nullptr && camera->GetOrthographic();
}

void vexoPixelPerfectHelper::Awake()
{
    Setup();
    // With several helpers, the one that wakes last becomes the shared one.
    _inst = this;
}

namespace
{
const ScriptBehaviourRegistration<vexoPixelPerfectHelper> s_VexoPixelPerfectHelperScript(
    kVexoAssemblyName, "", "vexoPixelPerfectHelper",
    [](auto& c)
    {
        c.StaticField("_inst", &vexoPixelPerfectHelper::_inst, Trellis::kFieldAttrPrivate);
        // cam and the two factors are left out of stored data because Setup works them out again;
        // the three settings below are its inputs.
        c.Field("cam", &vexoPixelPerfectHelper::cam, Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
        c.Field("collectionTargetHeight", &vexoPixelPerfectHelper::collectionTargetHeight);
        c.Field("collectionOrthoSize", &vexoPixelPerfectHelper::collectionOrthoSize);
        c.Field("targetResolutionHeight", &vexoPixelPerfectHelper::targetResolutionHeight);
        c.Field("scaleD", &vexoPixelPerfectHelper::scaleD, Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
        c.Field("scaleK", &vexoPixelPerfectHelper::scaleK, Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
        AddScriptApiMethods<vexoPixelPerfectHelper>(c);
    });
const VelkoEngine::ClassAttributes<vexoPixelPerfectHelper> s_VexoPixelPerfectHelperScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Deprecated/Extra/vexoPixelPerfectHelper")};
} // namespace

void RegisterPixelPerfectKitScripts() {}

static const ScriptApiRows<vexoPixelPerfectHelper> s_VexoPixelPerfectHelperRows{
    ScriptApiRow::Method<&vexoPixelPerfectHelper::inst>("get_inst"),
    ScriptApiRow::Method<&vexoPixelPerfectHelper::Setup>("Setup"),
    ScriptApiRow::Method<&vexoPixelPerfectHelper::CameraIsOrtho>("get_CameraIsOrtho"),
    ScriptApiRow::MethodOnly<&vexoPixelPerfectHelper::CalculateScaleForPerspectiveCamera>("CalculateScaleForPerspectiveCamera"),
};

} // namespace VexoScripts
