/*
 * Each pass gathers the cameras, tests the pointer against those whose pixel rectangle holds it,
 * and leaves one hit per slot in a static array, where a later camera can overwrite an earlier
 * one. Each slot is then compared with its hit from the press and from the pass before, and the
 * differences go out as script messages. These two records live on between passes. A pass
 * therefore has work to do even when nothing is hit, since that is how release and exit messages
 * come about.
 */
#include "scripting-api/MouseEvents/SendMouseEvents.h"

#include "Runtime/Interface/imgui/GUIState.h"

#include <cmath>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Device/Settings/BuildSettings.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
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
// Must agree with the array bounds of 3 in the class and with the slot indices 0 to 2, as the
// loops over the slots run to this count.
constexpr int kMouseHitSlotCount = 3;

// While this is null, cameras are tested by rays alone and the GUI slot stays empty.
GUILayerHitTestFunction s_GUILayerHitTest = nullptr;
} // namespace

// Truth needs both objects: once the camera is destroyed, a record tests false though its target
// may still resolve, so a pressed object then gets no drag or release message.
struct SendMouseEvents::HitRecord
{
    // Instance IDs of the target game object and of the camera; 0 is empty.
    int32_t target = 0;
    int32_t camera = 0;

    ::GameObject* Target() const { return RenderingBindings::LoadedObjectOf<::GameObject>(target); }
    // Both still there.
    explicit operator bool() const { return Target() != nullptr && RenderingBindings::LoadedObjectOf<::Camera>(camera) != nullptr; }
};

SendMouseEvents::HitRecord SendMouseEvents::m_LastHit[kMouseHitSlotCount];
// Set by a press that hits something and cleared on release, so drag and release go to the object
// first pressed, even after the pointer has left it.
SendMouseEvents::HitRecord SendMouseEvents::m_MouseDownHit[kMouseHitSlotCount];
SendMouseEvents::HitRecord SendMouseEvents::m_CurrentHit[kMouseHitSlotCount];
// Raw pointers, read only in the pass that gathered them; the next pass clears the list before
// filling it.
std::vector<::Camera*> SendMouseEvents::m_Cameras;

namespace
{
typedef SendMouseEvents::HitRecord MouseHitInfo;

// Without a target both IDs stay 0, so a camera is recorded only together with an object and a
// miss equals an empty record.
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
    // An ID whose object is gone counts as 0, the same as an empty one. The cameras must match
    // too, so an object now seen through another camera is a new hit and gets an exit and an
    // enter.
    auto live = [](int32_t id) { return id != 0 && ::Object::IDToPointer(id) != nullptr ? id : 0; };
    return live(a.target) == live(b.target) && live(a.camera) == live(b.camera);
}

void SendMouseMessage(const MouseHitInfo& hit, const char* message)
{
    ::GameObject* target = hit.Target();
    // Looked up for each message, because the one before may have destroyed the object: if
    // "OnMouseUpAsButton" does so, "OnMouseUp" is dropped here.
    if (target == nullptr)
        return;
    ScriptingStringPtr name = ScriptingStringNewLen(message, std::char_traits<char>::length(message));
    SendScriptMessage(*target, kScriptMessageSend, name, nullptr, 1);
}

bool PixelRectContains(const Rectf& rect, const Vector3f& p)
{
    // The low edges are inside and the high edges outside, so adjoining views do not both claim a
    // pixel: with x 0 and width 400, 399 is inside and 400 falls to the neighbour.
    return p.x >= rect.x && p.x < rect.x + rect.width && p.y >= rect.y && p.y < rect.y + rect.height;
}

void HitTestCamera(::Camera& camera, const Vector3f& position, MouseHitInfo (&current)[kMouseHitSlotCount])
{
    ::GameObject* guiHit = nullptr;
    // A false answer keeps what an earlier camera put in the slot; true with a null object empties
    // it.
    if (s_GUILayerHitTest != nullptr && s_GUILayerHitTest(camera, position, guiHit))
        current[SendMouseEvents::m_HitIndexGUI] = HitOf(guiHit, camera);
    // An event mask of zero stops only the rays; the GUI result is already stored.
    if (camera.GetEventMask() == 0)
        return;
    const CameraRay cameraRay = camera.ScreenPointToRay(Vector2f(position.x, position.y));
    const CameraBindings::ScriptRay ray{cameraRay.origin, cameraRay.direction};
    const float dz = ray.direction.z;
    const bool parallel = Mathf::Approximately(0.0f, dz);
    // The depth range divided by the z part of the direction is the length along the ray that
    // spans it: near 1, far 100 and dz 0.5 give 99 / 0.5 = 198. A ray with z about 0 would divide
    // by zero, so it gets no limit.
    const float distance = parallel ? INFINITY : std::fabs((camera.GetFar() - camera.GetNear()) / dz);
    // A camera that clears colour paints over what earlier cameras showed, so its miss empties the
    // slot; after other clear modes the earlier hit stands.
    const bool clears = camera.GetClearFlags() == kClearSkybox || camera.GetClearFlags() == kClearSolidColor;
    if (::GameObject* hit3D = CameraRaycastTry(camera, ray, distance))
        current[SendMouseEvents::m_HitIndexPhysics3D] = HitOf(hit3D, camera);
    else if (clears)
        current[SendMouseEvents::m_HitIndexPhysics3D] = MouseHitInfo();
    if (::GameObject* hit2D = CameraRaycastTry2D(camera, ray, distance))
        current[SendMouseEvents::m_HitIndexPhysics2D] = HitOf(hit2D, camera);
    else if (clears)
        current[SendMouseEvents::m_HitIndexPhysics2D] = MouseHitInfo();
}
} // namespace

// Handles the button first and hovering second, and replaces the last hit at the very end, as both
// exit and enter depend on the old value.
void SendMouseEvents::SendEvents(int32_t i, const HitRecord& hit)
{
    const bool down = VelkoEngine::Input::GetMouseButtonDown(0);
    const bool held = VelkoEngine::Input::GetMouseButton(0);
    HitRecord& pressed = m_MouseDownHit[i];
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
        // Pressing on A and letting go over B sends only "OnMouseUp", to A. The comparison must
        // come before the record is cleared.
        if (SameHit(hit, pressed))
            SendMouseMessage(pressed, "OnMouseUpAsButton");
        SendMouseMessage(pressed, "OnMouseUp");
        // Without this, each later frame with the button up would send "OnMouseUp" again.
        pressed = HitRecord();
    }

    HitRecord& last = m_LastHit[i];
    if (SameHit(hit, last))
    {
        // Two empty slots also compare as the same, and then there is nobody to tell.
        if (hit)
            SendMouseMessage(hit, "OnMouseOver");
    }
    else
    {
        // Exit goes before enter: moving from A to B gives exit on A, then enter and over on B, in
        // one pass. A destroyed last object tests false and is skipped.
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

void SendMouseEvents::DoSendMouseEvents(int32_t mouseUsed, int32_t skipRTCameras)
{
    const VelkoEngine::Vector3 scriptPosition = VelkoEngine::Input::mousePosition();
    const Vector3f position(scriptPosition.x, scriptPosition.y, scriptPosition.z);
    m_Cameras.clear();
    if (RenderManager* manager = GetRenderManagerPtr())
    {
        // The order matters: texture cameras are tested after screen cameras, so where both hit,
        // theirs is the hit that stays.
        m_Cameras.insert(m_Cameras.end(), manager->GetScreenCameras().begin(), manager->GetScreenCameras().end());
        m_Cameras.insert(m_Cameras.end(), manager->GetTextureCameras().begin(), manager->GetTextureCameras().end());
    }
    // Emptied even when the GUI took the mouse, so objects hovered until now get their
    // "OnMouseExit".
    for (HitRecord& hit : m_CurrentHit)
        hit = HitRecord();
    if (mouseUsed == 0)
    {
        for (::Camera* camera : m_Cameras)
        {
            if (camera == nullptr || (skipRTCameras != 0 && camera->HasTargetTexture()))
                continue;
            if (!PixelRectContains(camera->GetPixelRect(), position))
                continue;
            HitTestCamera(*camera, position, m_CurrentHit);
        }
    }
    // Messages start only after the camera loop has ended, so the scripts they run cannot disturb
    // m_Cameras while it is walked.
    for (int32_t i = 0; i < kMouseHitSlotCount; ++i)
        SendEvents(i, m_CurrentHit[i]);
}

void SendMouseEvents::HitInfo::SendMessage(Trellis::ScriptString* name)
{
    if (target == nullptr)
        RaiseNullReferenceException("%s", "");
    target->SendMessage(name, nullptr, SendMessageOptions::DontRequireReceiver);
}

bool SendMouseEvents::HitInfo::Compare(HitInfo lhs, HitInfo rhs)
{
    return VelkoEngine::Object::op_Equality(lhs.target, rhs.target) && VelkoEngine::Object::op_Equality(lhs.camera, rhs.camera);
}

bool SendMouseEvents::HitInfo::op_Implicit(HitInfo exists)
{
    return exists.target && exists.camera;
}

// Drops the press as well, so a button held across a reset sends no drag or release for the old
// object.
void SendMouseEvents::Reset()
{
    for (HitRecord* slots : {m_LastHit, m_MouseDownHit, m_CurrentHit})
        for (int i = 0; i < kMouseHitSlotCount; ++i)
            slots[i] = HitRecord();
    m_Cameras.clear();
}

namespace
{
// The static class has no instances; this stands for it in the runtime.
struct SendMouseEventsTag : Trellis::ScriptObject
{
};

// Registered under the tag type, while the methods come from the rows of SendMouseEvents itself.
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
    s_GUILayerHitTest = function;
}

void SendMouseEventsFrameStep()
{
    // Missing settings count as permission: only settings that say no stop the pass.
    BuildSettings* settings = GetBuildSettingsPtr();
    if (settings != nullptr && !settings->GetUsesOnMouseEvents())
        return;
    // Mouse events the immediate-mode GUI used do not reach scene objects.
    const GUIManager* gui = GetGUIManagerPtr();
    SendMouseEvents::DoSendMouseEvents(gui != nullptr && gui->GetMouseUsed() ? 1 : 0, 1);
}

static const ScriptApiRows<SendMouseEvents> s_SendMouseEventsRows{
    ScriptApiRow::MethodOnly<&SendMouseEvents::DoSendMouseEvents>("DoSendMouseEvents"),
};

static const ScriptApiRows<SendMouseEvents::HitInfo> s_SendMouseEventsHitInfoRows{
    ScriptApiRow::Method<&SendMouseEvents::HitInfo::SendMessage>("SendMessage"),
    ScriptApiRow::MethodOnly<&SendMouseEvents::HitInfo::Compare>("Compare"),
    ScriptApiRow::MethodOnly<&SendMouseEvents::HitInfo::op_Implicit>("op_Implicit"),
};

} // namespace VelkoEngine
