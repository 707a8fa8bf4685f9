/*
 * Works out where an object pinned to one of nine points of a camera's visible area belongs, and
 * moves its transform there. The VexoKit class holds the arithmetic; the VexoScripts component
 * finds the camera and its own transform, copies its fields into a temporary model in
 * UpdateTransform and applies the result. Older stored data is upgraded on read: the anchor point
 * and camera getters move a legacy field into its newer one. UpdateTransform calls those getters
 * before AnchorVexoCamera, which looks at the newer camera field directly.
 */
#include "kits/sprite/camera/vexoCameraAnchor.h"

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoTextComponents.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Transform/Transform.h"

namespace VexoKit
{
// Converts a pending legacy value on the first read and stores it. Resetting anchor to -1 keeps a
// later read from overwriting a point set through SetAnchorPoint.
Anchor vexoCameraAnchor::AnchorPoint()
{
    if (anchor != -1)
    {
        int v = anchor;
        // The outer rows swap because legacy numbering starts at the top and the newer one at the
        // bottom; the middle row keeps its numbers. So 0 becomes 6, 8 becomes 2 and 4 stays 4.
        if (v >= 0 && v <= 2)
            v += 6;
        else if (v >= 6 && v <= 8)
            v -= 6;
        _anchorPoint = static_cast<Anchor>(v);
        anchor = -1;
    }
    return _anchorPoint;
}

Vector3 vexoCameraAnchor::AnchoredPosition(vexoCamera* kitCamera, int pixelWidth, int pixelHeight, float z, bool& local)
{
    // A kit camera in perspective is handled like no kit camera at all: the rectangle is the full
    // pixel size, the scale is 1 and local comes back false.
    bool kit = kitCamera != nullptr && kitCamera->cameraSettings.projection != vexoCameraSettings::ProjectionType::Perspective;
    Rect r = kit ? (anchorToNativeBounds ? kitCamera->NativeScreenExtents() : kitCamera->ScreenExtents())
                 : Rect(0, 0, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
    // Scales the pixel offset to the units of the rectangle. If the camera gives 0.01 here, an
    // offset of 20 moves the object by 0.2; on the screen point path it moves by 20 pixels.
    float p = kit ? kitCamera->GetSizeAtDistance(1.0f) : 1.0f;
    float xMin = r.x(), xMax = r.x() + r.width(), yMin = r.y(), yMax = r.y() + r.height();
    float xm = (xMin + xMax) / 2, ym = (yMin + yMax) / 2;
    Vector3 a;
    Anchor point = AnchorPoint();
    int column = AnchorColumn(point), row = AnchorRow(point);
    if (column >= 0)
    {
        // In an 800 by 600 pixel rectangle, column 2 and row 1 give (800, 300), and an offset of
        // (-10, 5) then makes it (790, 305).
        float x = column == 0 ? xMin : (column == 1 ? xm : xMax);
        float y = row == 0 ? yMin : (row == 1 ? ym : yMax);
        a = Vector3(x, y, z);
    }
    local = kit;
    return a + Vector3(p * offset.x, p * offset.y, 0.0f);
}
} // namespace VexoKit

// The script side: the anchor component over the model above.
namespace VexoScripts
{
// Runs the conversion through a temporary model and copies both fields back. Without storing
// anchor again, the legacy value would be converted on each call and would undo set_AnchorPoint.
int32_t vexoCameraAnchor::AnchorPoint()
{
    VexoKit::vexoCameraAnchor model;
    model.anchor = anchor;
    model._anchorPoint = static_cast<VexoKit::Anchor>(_anchorPoint);
    _anchorPoint = static_cast<int32_t>(model.AnchorPoint());
    anchor = model.anchor;
    return _anchorPoint;
}

VelkoEngine::Camera* vexoCameraAnchor::AnchorCamera()
{
    // A legacy kit camera is replaced by the engine camera on the same game object. Clearing the
    // legacy field makes this a one-time step, so later calls return the stored camera.
    if (m_LegacyCamera != nullptr)
    {
        ::TrellisBehaviour* legacy = NativeBehaviourOf(m_LegacyCamera);
        GameObject* gameObject = legacy != nullptr ? legacy->GetGameObjectPtr() : nullptr;
        ::Camera* camera = gameObject != nullptr ? gameObject->QueryComponent<::Camera>() : nullptr;
        _anchorCamera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(camera));
        m_LegacyCamera = nullptr;
    }
    return _anchorCamera;
}

void vexoCameraAnchor::set_AnchorCamera(VelkoEngine::Camera* value)
{
    _anchorCamera = value;
    // Dropping the remembered camera makes AnchorVexoCamera search again for a non-null value,
    // even when the same camera is assigned twice.
    _anchorCameraCached = nullptr;
}

// Finds the kit camera script that sits beside the anchor camera, and repeats the component scan
// only when the camera differs from the one last searched.
vexoCamera* vexoCameraAnchor::AnchorVexoCamera()
{
    if (_anchorCameraCached != _anchorCamera)
    {
        _anchorVexoCamera = nullptr;
        ::Object* native = _anchorCamera != nullptr ? static_cast<::Object*>(ScriptingObjectGetCachedPtr(_anchorCamera)) : nullptr;
        auto* camera = dynamic_cast<::Camera*>(native);
        GameObject* gameObject = camera != nullptr ? camera->GetGameObjectPtr() : nullptr;
        // Stops at the first matching script, in component order.
        for (int i = 0; gameObject != nullptr && i < gameObject->GetComponentCount() && _anchorVexoCamera == nullptr; ++i)
            if (auto* behaviour = dynamic_cast<::TrellisBehaviour*>(&gameObject->GetComponentAtIndex(i)))
                if (ScriptingObjectPtr instance = behaviour->GetInstance())
                    if (Trellis::IsInstanceOf(instance, Trellis::ClassOf<vexoCamera>()))
                        _anchorVexoCamera = static_cast<vexoCamera*>(instance);
        // Recorded even when the search found nothing, so a plain engine camera does not cost a
        // scan on each LateUpdate.
        _anchorCameraCached = _anchorCamera;
    }
    return _anchorVexoCamera;
}

// Places the object once; Start, LateUpdate and ForceUpdateTransform all end up here. If either
// the camera or the transform has no native object, nothing is moved.
void vexoCameraAnchor::UpdateTransform()
{
    VelkoEngine::Camera* wrapper = AnchorCamera();
    auto* camera = wrapper != nullptr ? dynamic_cast<::Camera*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(wrapper))) : nullptr;
    VelkoEngine::Transform* own = myTransform();
    auto* transform = own != nullptr ? dynamic_cast<Transform*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(own))) : nullptr;
    if (camera == nullptr || transform == nullptr)
        return;
    VexoKit::vexoCameraAnchor model;
    // The script getter has already converted any legacy value, so the model's own anchor stays at
    // -1 and its conversion is skipped.
    model._anchorPoint = static_cast<VexoKit::Anchor>(AnchorPoint());
    model.anchorToNativeBounds = anchorToNativeBounds;
    model.offset = offset;
    vexoCamera* kit = AnchorVexoCamera();
    const Rectf pixels = camera->GetPixelRect();
    // The present local z is passed through, so anchoring changes x and y in the camera's space
    // and leaves depth to the user.
    const Vector3f local = transform->GetLocalPosition();
    bool isLocal = false;
    const VelkoEngine::Vector3 p = model.AnchoredPosition(kit != nullptr ? &kit->m_Model : nullptr, static_cast<int>(pixels.width),
                                                          static_cast<int>(pixels.height), local.z, isLocal);
    const Vector3f placed(p.x, p.y, p.z);
    // Written only on a change, so a still layout leaves its transforms alone.
    if (isLocal)
    {
        if (!(local == placed))
            transform->SetLocalPosition(placed);
        return;
    }
    // Here placed is a screen point whose z is the object's local z, so it has to pass through the
    // camera before it can be compared with a world position.
    const Vector3f world = camera->ScreenToWorldPoint(placed);
    if (!(transform->GetPosition() == world))
        transform->SetPosition(world);
}

VelkoEngine::Transform* vexoCameraAnchor::myTransform()
{
    // Tests the native object behind the wrapper, not just the wrapper pointer, so a stored
    // wrapper whose object is gone leads to a new lookup.
    if (ScriptingObjectGetCachedPtr(_myTransform) != nullptr)
        return _myTransform;
    ::TrellisBehaviour* self = NativeBehaviourOf(this);
    GameObject* gameObject = self != nullptr ? self->GetGameObjectPtr() : nullptr;
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    _myTransform = transform != nullptr ? static_cast<VelkoEngine::Transform*>(ScriptingWrapperFor(transform)) : nullptr;
    return _myTransform;
}

namespace
{
const ScriptBehaviourRegistration<vexoCameraAnchor>
    s_VexoCameraAnchorScript(kVexoAssemblyName, "", "vexoCameraAnchor",
                             [](auto& c)
                             {
                                 c.Field("anchor", &vexoCameraAnchor::anchor);
                                 c.Field("_anchorPoint", &vexoCameraAnchor::_anchorPoint);
                                 c.Field("anchorToNativeBounds", &vexoCameraAnchor::anchorToNativeBounds);
                                 c.Field("offset", &vexoCameraAnchor::offset);
                                 // The stored name differs from the member name; renaming the
                                 // string would cut off the older data that AnchorCamera converts.
                                 c.Field("vexoCamera", &vexoCameraAnchor::m_LegacyCamera);
                                 c.Field("_anchorCamera", &vexoCameraAnchor::_anchorCamera);
                                 c.Field("_myTransform", &vexoCameraAnchor::_myTransform,
                                         Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                 AddScriptApiMethods<vexoCameraAnchor>(c);
                             });
const VelkoEngine::ClassAttributes<vexoCameraAnchor> s_VexoCameraAnchorScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Camera/vexoCameraAnchor"), VelkoEngine::RunsInEditMode()};
} // namespace
// The body is empty, but a call to it refers to this object file, which makes a linker take it
// from a static library together with the static registration objects above.
void RegisterCameraAnchorKitScript() {}

// Scripts see these names, so get_ and set_ pairs act as properties. Reading AnchorPoint or
// AnchorCamera from a script can therefore also perform the legacy conversion.
static const ScriptApiRows<vexoCameraAnchor> s_VexoCameraAnchorRows{
    ScriptApiRow::Method<&vexoCameraAnchor::AnchorPoint>("get_AnchorPoint"),
    ScriptApiRow::Method<&vexoCameraAnchor::set_AnchorPoint>("set_AnchorPoint"),
    ScriptApiRow::Method<&vexoCameraAnchor::AnchorCamera>("get_AnchorCamera"),
    ScriptApiRow::Method<&vexoCameraAnchor::set_AnchorCamera>("set_AnchorCamera"),
    ScriptApiRow::Method<&vexoCameraAnchor::AnchorVexoCamera>("get_AnchorVexoCamera"),
    ScriptApiRow::Method<&vexoCameraAnchor::UpdateTransform>("UpdateTransform"),
    ScriptApiRow::Method<&vexoCameraAnchor::ForceUpdateTransform>("ForceUpdateTransform"),
    ScriptApiRow::Method<&vexoCameraAnchor::AnchorOffsetPixels>("get_AnchorOffsetPixels"),
    ScriptApiRow::Method<&vexoCameraAnchor::set_AnchorOffsetPixels>("set_AnchorOffsetPixels"),
    ScriptApiRow::Method<&vexoCameraAnchor::AnchorToNativeBounds>("get_AnchorToNativeBounds"),
    ScriptApiRow::Method<&vexoCameraAnchor::set_AnchorToNativeBounds>("set_AnchorToNativeBounds"),
    ScriptApiRow::Method<&vexoCameraAnchor::myTransform>("get_myTransform"),
};

} // namespace VexoScripts
