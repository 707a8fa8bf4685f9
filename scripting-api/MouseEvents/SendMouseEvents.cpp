#include "scripting-api/MouseEvents/SendMouseEvents.h"

#include "Runtime/imgui/GUIState.h"

#include <cmath>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Object/ObjectNativeSupport.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/CameraBindings.h"
#include "scripting-api/Rendering/RenderingBindingSupport.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
enum MouseHitSlot
{
    kHitIndexGUI = 0,
    kHitIndexPhysics3D = 1,
    kHitIndexPhysics2D = 2,
    kMouseHitSlotCount = 3,
};

// A hit by instance IDs: target game object and camera; 0 is empty.
struct MouseHitInfo
{
    int32_t target = 0;
    int32_t camera = 0;

    ::GameObject* Target() const { return RenderingBindings::LoadedObjectOf<::GameObject>(target); }
    // Both still there.
    explicit operator bool() const { return Target() != nullptr && RenderingBindings::LoadedObjectOf<::Camera>(camera) != nullptr; }
    bool operator==(const MouseHitInfo& other) const { return target == other.target && camera == other.camera; }
};

struct MouseEventState
{
    MouseHitInfo lastHit[kMouseHitSlotCount];
    MouseHitInfo mouseDownHit[kMouseHitSlotCount];
    MouseHitInfo currentHit[kMouseHitSlotCount];
    std::vector<::Camera*> cameras;
    GUILayerHitTestFunction guiLayerHitTest = nullptr;
};

MouseEventState& MouseEvents()
{
    static MouseEventState s_MouseEvents;
    return s_MouseEvents;
}

MouseHitInfo HitOf(::GameObject* target, ::Camera& camera)
{
    MouseHitInfo hit;
    if (target != nullptr)
    {
        hit.target = target->GetInstanceID();
        hit.camera = camera.GetInstanceID();
    }
    return hit;
}

// Engine-object comparison: a destroyed object equals nothing but null.
bool SameHit(const MouseHitInfo& a, const MouseHitInfo& b)
{
    auto live = [](int32_t id) { return id != 0 && ::Object::IDToPointer(id) != nullptr ? id : 0; };
    return live(a.target) == live(b.target) && live(a.camera) == live(b.camera);
}

void SendMouseMessage(const MouseHitInfo& hit, const char* message)
{
    ::GameObject* target = hit.Target();
    if (target == nullptr)
        return;
    ScriptingStringPtr name = ScriptingStringNewLen(message, std::char_traits<char>::length(message));
    SendScriptMessage(*target, kScriptMessageSend, name, nullptr, 1);
}

void SendSlotEvents(int slot, const MouseHitInfo& hit)
{
    MouseEventState& state = MouseEvents();
    const bool down = VelkoEngine::Input::GetMouseButtonDown(0);
    const bool held = VelkoEngine::Input::GetMouseButton(0);
    MouseHitInfo& pressed = state.mouseDownHit[slot];
    if (down)
    {
        if (hit)
        {
            pressed = hit;
            SendMouseMessage(pressed, "OnMouseDown");
        }
    }
    else if (held)
    {
        if (pressed)
            SendMouseMessage(pressed, "OnMouseDrag");
    }
    else if (pressed)
    {
        if (SameHit(hit, pressed))
            SendMouseMessage(pressed, "OnMouseUpAsButton");
        SendMouseMessage(pressed, "OnMouseUp");
        pressed = MouseHitInfo();
    }

    MouseHitInfo& last = state.lastHit[slot];
    if (SameHit(hit, last))
    {
        if (hit)
            SendMouseMessage(hit, "OnMouseOver");
    }
    else
    {
        if (last)
            SendMouseMessage(last, "OnMouseExit");
        if (hit)
        {
            SendMouseMessage(hit, "OnMouseEnter");
            SendMouseMessage(hit, "OnMouseOver");
        }
    }
    last = hit;
}

bool PixelRectContains(const Rectf& rect, const Vector3f& p)
{
    return p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y && p.y < rect.y + rect.height;
}

void HitTestCamera(::Camera& camera, const Vector3f& position, MouseHitInfo (&current)[kMouseHitSlotCount])
{
    MouseEventState& state = MouseEvents();
    ::GameObject* guiHit = nullptr;
    if (state.guiLayerHitTest != nullptr && state.guiLayerHitTest(camera, position, guiHit))
        current[kHitIndexGUI] = HitOf(guiHit, camera);
    if (camera.GetEventMask() == 0)
        return;
    const CameraRay cameraRay = camera.ScreenPointToRay(Vector2f(position.x, position.y));
    const CameraBindings::ScriptRay ray{cameraRay.origin, cameraRay.direction};
    const float dz = ray.direction.z;
    const bool parallel = Mathf::Approximately(0.0f, dz);
    const float distance = parallel ? INFINITY : std::fabs((camera.GetFar() - camera.GetNear()) / dz);
    const bool clears = camera.GetClearFlags() == kClearSkybox || camera.GetClearFlags() == kClearSolidColor;
    if (::GameObject* hit3D = CameraRaycastTry(camera, ray, distance))
        current[kHitIndexPhysics3D] = HitOf(hit3D, camera);
    else if (clears)
        current[kHitIndexPhysics3D] = MouseHitInfo();
    if (::GameObject* hit2D = CameraRaycastTry2D(camera, ray, distance))
        current[kHitIndexPhysics2D] = HitOf(hit2D, camera);
    else if (clears)
        current[kHitIndexPhysics2D] = MouseHitInfo();
}
} // namespace

VELKO_API_METHOD(SendMouseEvents, void, DoSendMouseEvents, (int32_t mouseUsed, int32_t skipRTCameras), "DoSendMouseEvents")
{
    MouseEventState& state = MouseEvents();
    const VelkoEngine::Vector3 scriptPosition = VelkoEngine::Input::mousePosition();
    const Vector3f position(scriptPosition.x, scriptPosition.y, scriptPosition.z);
    state.cameras.clear();
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        state.cameras.insert(state.cameras.end(), manager->GetScreenCameras().begin(), manager->GetScreenCameras().end());
        state.cameras.insert(state.cameras.end(), manager->GetTextureCameras().begin(), manager->GetTextureCameras().end());
    }
    for (MouseHitInfo& hit : state.currentHit)
        hit = MouseHitInfo();
    if (mouseUsed == 0)
    {
        for (::Camera* camera : state.cameras)
        {
            if (camera == nullptr || (skipRTCameras != 0 && camera->HasTargetTexture()))
                continue;
            if (!PixelRectContains(camera->GetPixelRect(), position))
                continue;
            HitTestCamera(*camera, position, state.currentHit);
        }
    }
    for (int slot = 0; slot < kMouseHitSlotCount; ++slot)
        SendSlotEvents(slot, state.currentHit[slot]);
}

VELKO_API(SendMouseEvents::HitInfo, void, SendMessage, (Trellis::ScriptString * name), "SendMessage")
{
    if (target == nullptr)
        RaiseNullReferenceException("%s", "");
    target->SendMessage(name, nullptr, SendMessageOptions::DontRequireReceiver);
}

VELKO_API_METHOD(SendMouseEvents::HitInfo, bool, Compare, (HitInfo lhs, HitInfo rhs), "Compare")
{
    return VelkoEngine::Object::op_Equality(lhs.target, rhs.target) && VelkoEngine::Object::op_Equality(lhs.camera, rhs.camera);
}

VELKO_API_METHOD(SendMouseEvents::HitInfo, bool, op_Implicit, (HitInfo exists), "op_Implicit")
{
    return VelkoEngine::Object::op_Implicit(exists.target) && VelkoEngine::Object::op_Implicit(exists.camera);
}

void SendMouseEvents::Reset()
{
    MouseEventState& state = MouseEvents();
    GUILayerHitTestFunction hitTest = state.guiLayerHitTest;
    state = MouseEventState();
    state.guiLayerHitTest = hitTest;
}

namespace
{
// The static class has no instances; this stands for it in the runtime.
struct SendMouseEventsTag : Trellis::ScriptObject
{
};

const Trellis::ClassRegistrationOf<SendMouseEventsTag> s_SendMouseEventsClass(kEngineImageName, "VelkoEngine", "SendMouseEvents",
                                                                              [](auto& c)
                                                                              {
                                                                                  c.Sealed();
                                                                                  AddScriptApiMethods<SendMouseEvents>(c);
                                                                              });

const Trellis::ClassRegistrationOf<SendMouseEvents::HitInfo> s_HitInfoClass(kEngineImageName, "VelkoEngine", "SendMouseEvents/HitInfo",
                                                                            [](auto& c)
                                                                            {
                                                                                c.Field("target", &SendMouseEvents::HitInfo::target);
                                                                                c.Field("camera", &SendMouseEvents::HitInfo::camera);
                                                                                AddScriptApiMethods<SendMouseEvents::HitInfo>(c);
                                                                            });
} // namespace

void SetGUILayerHitTest(GUILayerHitTestFunction function)
{
    MouseEvents().guiLayerHitTest = function;
}

void SendMouseEventsFrameStep()
{
    BuildSettings* settings = GetBuildSettingsPtr();
    if (settings != nullptr && !settings->GetUsesOnMouseEvents())
        return;
    // Mouse events the immediate-mode GUI used do not reach scene objects.
    const GUIManager* gui = GetGUIManagerPtr();
    SendMouseEvents::DoSendMouseEvents(gui != nullptr && gui->GetMouseUsed() ? 1 : 0, 1);
}
} // namespace VelkoEngine
