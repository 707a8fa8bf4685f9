/*
 * Draws the registered GUI elements for the camera on the same game object and finds the one under
 * a screen point. RenderElements commits the registry's queued changes, resolves the instance IDs
 * to objects, sorts them by local z and draws those on the camera's layers. HitTest walks the same
 * set without committing or sorting and keeps the highest z. Both depend on the registry that
 * InitializeClass creates and CleanupClass deletes, and do nothing without it.
 */
#include "Runtime/Rendering/Drawers/GUILayer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/GUIElement.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"

namespace
{
// Layer 2 ("Ignore Raycast") is drawn but never hit.
constexpr uint32_t kGUIIgnoreRaycastLayerBit = 1u << 2;

// Null when the ID no longer leads to a GUI element, so callers test the result; the registry
// holds IDs, not pointers.
GUIElement* ResolveGUIElement(int32_t instanceID)
{
    return dynamic_cast<GUIElement*>(InstanceIDToObject(instanceID));
}

float GUIElementLocalZ(const GUIElement& element)
{
    Transform* transform = element.QueryComponent<Transform>();
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

bool GUIElementOnLayers(const GUIElement& element, uint32_t mask)
{
    GameObject* gameObject = element.GetGameObjectPtr();
    return gameObject != nullptr && (gameObject->GetLayerMask() & mask) != 0;
}
} // namespace

GUILayer::GUILayer(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}

GUILayer::~GUILayer() = default;

void GUILayer::InitializeClass()
{
    CreateGUIElementRegistry();
}

void GUILayer::CleanupClass()
{
    DestroyGUIElementRegistry();
}

void GUILayer::RenderElements()
{
    GUIElementRegistry* registry = GetGUIElementRegistry();
    if (registry == nullptr)
        return;
    // Runs before the camera and device checks, so the queue is emptied even on a call that draws
    // nothing.
    registry->Commit();
    if (registry->GetElements().empty())
        return;

    std::vector<GUIElement*> elements;
    elements.reserve(registry->GetElements().size());
    for (int32_t id : registry->GetElements())
        if (GUIElement* element = ResolveGUIElement(id))
            elements.push_back(element);
    // Stable, so elements at one depth keep their order from frame to frame
    // (a button's label stays over its texture).
    std::stable_sort(elements.begin(), elements.end(),
                     [](const GUIElement* a, const GUIElement* b) { return GUIElementLocalZ(*a) < GUIElementLocalZ(*b); });

    GameObject* gameObject = GetGameObjectPtr();
    Camera* camera = gameObject != nullptr ? static_cast<Camera*>(gameObject->QueryComponentExact(ClassID::Camera)) : nullptr;
    if (camera == nullptr || !IsGfxDevice())
        return;
    const uint32_t mask = camera->GetCullingMask();
    const Rectf cameraRect = camera->GetPixelRect(true);

    GfxDevice& device = GetGfxDevice();
    // Elements are drawn with sRGB conversion on write off; the state found here goes back
    // afterwards for whatever draws next.
    const bool sRGBWrite = device.GetSRGBWrite();
    device.SetSRGBWrite(false);
    for (GUIElement* element : elements)
        if (GUIElementOnLayers(*element, mask))
            element->DrawElement(cameraRect);
    device.SetSRGBWrite(sRGBWrite);
}

GUIElement* GUILayer::HitTest(const Vector2f& screenPosition)
{
    GUIElementRegistry* registry = GetGUIElementRegistry();
    GameObject* gameObject = GetGameObjectPtr();
    Camera* camera = gameObject != nullptr ? static_cast<Camera*>(gameObject->QueryComponentExact(ClassID::Camera)) : nullptr;
    if (registry == nullptr || camera == nullptr)
        return nullptr;
    const Vector3f viewport = camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera->GetNear()));
    // Written as a negated conjunction so that a NaN coordinate is turned away too. The upper
    // bounds are exclusive: 1.0 is already outside.
    if (!(viewport.x >= 0.0f && viewport.x < 1.0f && viewport.y >= 0.0f && viewport.y < 1.0f))
        return nullptr;
    const Rectf cameraRect = camera->GetPixelRect(true);
    // The viewport point scales by the window while element rectangles use
    // the camera rectangle: the two differ for a camera smaller than the window.
    Rectf window(0.0f, 0.0f, 128.0f, 128.0f);
    if (RenderManager* manager = GetRenderManagerPtr())
        window = manager->GetWindowRect();
    // With a window 800 wide, a viewport x of 0.25 gives 200.
    const Vector2f p(viewport.x * window.width, viewport.y * window.height);
    const uint32_t mask = camera->GetCullingMask() & ~kGUIIgnoreRaycastLayerBit;

    GUIElement* best = nullptr;
    float bestZ = -std::numeric_limits<float>::infinity();
    for (int32_t id : registry->GetElements())
    {
        GUIElement* element = ResolveGUIElement(id);
        if (element == nullptr || !GUIElementOnLayers(*element, mask))
            continue;
        const Rectf r = element->ComputeScreenRect(cameraRect);
        // Half-open as well: where two elements share an edge at x = 100, a point there hits only
        // the one on the right.
        if (!(r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height))
            continue;
        const float z = GUIElementLocalZ(*element);
        // Strictly greater: at equal z the first one met stays, which is the lowest instance ID,
        // as the set iterates in ascending order.
        if (z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(GUILayer, &GUILayer::InitializeClass, nullptr, &GUILayer::CleanupClass)
