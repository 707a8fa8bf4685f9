/*
 * Turns mouse, touch and key input into named events such as OnPress, OnDrag, OnClick and
 * OnSelect, sent to the game object under the pointer or to the selected one. In Update a camera
 * that handles events polls the input, raycasts through the camera list and feeds each pointer
 * record to ProcessTouch, the state machine behind press, drag, click and drop. Results travel
 * through Notify and SendMessage to kit receivers first, then to script components. Pointer
 * records, hover, selection and the `current...` fields are static, so the cameras share them, and
 * handlers see the event's context there. Selection changes queued by SetSelection wait for
 * LateUpdate.
 */
#include "kits/ui/UICamera.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "Runtime/Objects/Input/TouchInput.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIInput.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelDebug.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Input/KeyCode.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/Camera.h"

namespace UI
{
UICamera::OnScreenResize UICamera::onScreenResize;
UICamera::OnCustomInput UICamera::onCustomInput;
bool UICamera::showTooltips = true;
Vector2 UICamera::lastTouchPosition;
UICamera::Hit UICamera::lastHit;
// Set only while a camera runs Update or announces a new selection, and null again afterwards.
UICamera* UICamera::current = nullptr;
Camera* UICamera::currentCamera = nullptr;
UICamera::ControlScheme UICamera::currentScheme = UICamera::ControlScheme::Mouse;
// Tells which pointer record an event belongs to: -1, -2 and -3 are the three mouse buttons, -100
// is the controller, and touches use their finger ID, or 1 when multi-touch is off.
int UICamera::currentTouchID = -1;
int UICamera::currentKey = 0;
UICamera::MouseOrTouch* UICamera::currentTouch = nullptr;
bool UICamera::inputHasFocus = false;
GameObject* UICamera::genericEventHandler = nullptr;
GameObject* UICamera::fallThrough = nullptr;
// What the latest raycast found, or the fallback object. This can differ from mHover, the object
// holding the hover state, because hover changes are held back while a mouse button is down.
GameObject* UICamera::hoveredObject = nullptr;
bool UICamera::isDragging = false;
UICamera::MouseOrTouch UICamera::controller;
UICamera::DepthEntry UICamera::mHit;
// Scratch list for Raycast, kept static so its storage can be reused. Raycast must leave it empty
// on each way out, or the next cast would sort old hits in with its own.
BetterList<UICamera::DepthEntry> UICamera::mHits;
const UICamera::Hit UICamera::mEmpty;
// The plane z = 0, facing the camera.
const VelkoEngine::Plane UICamera::m2DPlane(Vector3(0, 0, -1), 0.0f);
UICamera::MouseOrTouch UICamera::mMouse[3];
std::map<int, UICamera::MouseOrTouch> UICamera::mTouches;
GameObject* UICamera::mCurrentSelection = nullptr;
GameObject* UICamera::mNextSelection = nullptr;
UICamera::ControlScheme UICamera::mNextScheme = UICamera::ControlScheme::Controller;
GameObject* UICamera::mHover = nullptr;
// Earliest time at which a controller axis may count as a step again. Being static, it is shared
// by the vertical and the horizontal axis.
float UICamera::mNextEvent = 0.0f;
int UICamera::mWidth = 0;
int UICamera::mHeight = 0;
bool UICamera::mNotifying = false;

namespace
{
// Mouse buttons follow one another from here, so button i is read as kKeyMouse0 + i: 323, 324 and
// 325.
const int kKeyMouse0 = 323;
const int kKeyTab = 9;
const int kKeyEscape = 27;
const int kKeyUp = 273, kKeyDown = 274, kKeyRight = 275, kKeyLeft = 276;
const int kKeyW = 'w', kKeyA = 'a', kKeyS = 's', kKeyD = 'd';
const int kKeyLeftShift = 304, kKeyRightShift = 303;

// A function-local static is built on first use, so the input is ready even if another file's
// static initialiser asks for it.
UICamera::Input& CameraInput()
{
    static UICamera::Input input = UICamera::EngineInput();
    return input;
}

// Squared length, so callers compare it with squared limits and need no square root.
float SqrLength(const Vector2& v)
{
    return v.x * v.x + v.y * v.y;
}
} // namespace

// Hands back the previous input so that a caller can put it back later. It is copied out first
// because CameraInput() returns the shared object itself, which the next line overwrites.
UICamera::Input UICamera::SetInput(Input input)
{
    Input previous = CameraInput();
    CameraInput() = std::move(input);
    return previous;
}

const UICamera::Input& UICamera::input()
{
    return CameraInput();
}

// Each reader looks the input manager up when it is called, not when it is built, so this can run
// before the manager exists. Without a manager, keys read as up, axes as 0 and the mouse as (0,
// 0).
UICamera::Input UICamera::EngineInput()
{
    Input in;
    in.mousePosition = [] {
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr ? Vector2(input->GetMousePosition().x, input->GetMousePosition().y) : Vector2(0, 0);
    };
    in.key = [](int k) {
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->GetKey(k);
    };
    in.keyDown = [](int k) {
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->GetKeyDown(k);
    };
    in.keyUp = [](int k) {
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr && input->GetKeyUp(k);
    };
    in.axis = [](const std::string& name) {
        const InputManager* input = GetInputManagerPtr();
        return input != nullptr ? input->GetAxis(name) : 0.0f;
    };
    in.touches = [] {
        std::vector<UITouchSample> out;
        for (int i = 0, n = GetFrameTouchCount(); i < n; ++i)
        {
            Touch t;
            // A touch that can't be read is skipped, so the result may hold fewer entries than the
            // frame's touch count.
            if (!GetFrameTouch(i, t))
                continue;
            UITouchSample s;
            s.fingerId = t.m_FingerId;
            s.position = Vector2(t.m_Position.x, t.m_Position.y);
            // The phase is converted by number, so UITouchSample::Phase must keep the same values
            // as the engine's touch phase.
            s.phase = UITouchSample::Phase(t.m_Phase);
            s.tapCount = t.m_TapCount;
            out.push_back(s);
        }
        return out;
    };
    return in;
}

// Built on first use, like the input. OnEnable keeps it sorted with the highest camera depth
// first, and Raycast, eventHandler and FindCameraForLayer rely on that order.
BetterList<UICamera*>& UICamera::list()
{
    static BetterList<UICamera*> cameras;
    return cameras;
}

// Puts the shared static state back to its starting values and drops the subscribers of both
// callbacks. The list of enabled cameras and the installed input are left as they are.
void UICamera::ResetState()
{
    for (MouseOrTouch& m : mMouse)
        m = MouseOrTouch();
    controller = MouseOrTouch();
    mTouches.clear();
    mCurrentSelection = mNextSelection = mHover = nullptr;
    mNextScheme = ControlScheme::Controller;
    genericEventHandler = fallThrough = hoveredObject = nullptr;
    current = nullptr;
    currentCamera = nullptr;
    currentTouch = nullptr;
    currentScheme = ControlScheme::Mouse;
    currentTouchID = -1;
    currentKey = 0;
    inputHasFocus = isDragging = mNotifying = false;
    lastHit = Hit();
    lastTouchPosition = Vector2(0, 0);
    mNextEvent = 0.0f;
    mWidth = mHeight = 0;
    showTooltips = true;
    onScreenResize = nullptr;
    onCustomInput = nullptr;
}

namespace
{
// Boxes an event argument for the script side, with one overload per type the variant can hold. An
// empty argument and a null game object both become a null script reference.
Trellis::ScriptObject* ScriptArgument(const UIEventArgument& arg)
{
    struct Boxer
    {
        Trellis::ScriptObject* operator()(std::monostate) const { return nullptr; }
        Trellis::ScriptObject* operator()(bool v) const { return Trellis::Box(Trellis::TypeOf<bool>::Class(), &v); }
        Trellis::ScriptObject* operator()(float v) const { return Trellis::Box(Trellis::TypeOf<float>::Class(), &v); }
        Trellis::ScriptObject* operator()(int v) const
        {
            // Integers are key codes ("OnKey").
            const auto key = VelkoEngine::KeyCode(v);
            return Trellis::Box(Trellis::TypeOf<VelkoEngine::KeyCode>::Class(), &key);
        }
        Trellis::ScriptObject* operator()(const Vector2& v) const { return Trellis::Box(Trellis::TypeOf<Vector2>::Class(), &v); }
        Trellis::ScriptObject* operator()(GameObject* v) const { return v != nullptr ? ScriptingWrapperFor(v) : nullptr; }
        Trellis::ScriptObject* operator()(const std::string& v) const { return Trellis::NewString(v.c_str()); }
    };
    return std::visit(Boxer(), arg);
}

// The script argument as the kit's receivers take it; one they have no use
// for is no argument.
UIEventArgument KitArgument(Trellis::ScriptObject* value)
{
    if (value == nullptr)
        return std::monostate();
    Trellis::ScriptClass* klass = Trellis::GetObjectClass(value);
    void* raw = Trellis::Unbox(value);
    if (klass == Trellis::TypeOf<bool>::Class())
        return *static_cast<const bool*>(raw);
    if (klass == Trellis::TypeOf<float>::Class())
        return *static_cast<const float*>(raw);
    if (klass == Trellis::TypeOf<VelkoEngine::KeyCode>::Class())
        return int(*static_cast<const VelkoEngine::KeyCode*>(raw));
    if (klass == Trellis::TypeOf<int32_t>::Class())
        return *static_cast<const int32_t*>(raw);
    if (klass == Trellis::TypeOf<Vector2>::Class())
        return *static_cast<const Vector2*>(raw);
    if (klass == Trellis::GetStringClass())
        return Trellis::StringToUTF8(static_cast<const Trellis::ScriptString*>(value));
    // Only an engine game object's wrapper holds an engine pointer.
    if (Trellis::IsInstanceOf(value, Trellis::ClassOf<VelkoEngine::GameObject>()))
        if (auto* go = dynamic_cast<GameObject*>(static_cast<Object*>(ScriptingObjectGetCachedPtr(value))))
            return go;
    return std::monostate();
}

// Set while the kit hands its own message on to the script components: the
// kit's receivers have had it already.
bool s_DeliveringToScripts = false;

// Calls OnUIEvent on each kit receiver of the object and returns whether there was one. A receiver
// that threw a script exception still counts as having received the message.
bool DeliverToKit(GameObject* go, const std::string& funcName, const UIEventArgument& arg)
{
    bool received = false;
    const int32_t id = go->GetInstanceID();
    // A copy: a handler may add or remove components; one it removed is
    // not called.
    const std::vector<UIBehaviour*> receivers = UIBehaviour::On(go);
    for (size_t i = 0; i < receivers.size(); ++i)
    {
        // The first receiver needs no check, since no handler has run since the copy was taken.
        // Before each later one the live list is fetched again, because an earlier handler may
        // have removed that component.
        if (i > 0)
        {
            const std::vector<UIBehaviour*>& now = UIBehaviour::On(go);
            if (std::find(now.begin(), now.end(), receivers[i]) == now.end())
                continue;
        }
        if (auto* r = dynamic_cast<UIEventReceiver*>(receivers[i]))
        {
            // As the engine's send-message: a receiver's error is reported
            // and ends that receiver only, so the dispatch that sent it
            // (a press, a release, the notify guard) finishes its work.
            try
            {
                r->OnUIEvent(funcName, arg);
            }
            catch (const Trellis::ScriptException& e)
            {
                ScriptingLogException(e.GetException(), id);
            }
            received = true;
        }
    }
    return received;
}
} // namespace

// Entry for messages that start on the script side. While SendMessage is passing the kit's own
// event to the scripts it refuses, otherwise the kit receivers would get the same event a second
// time.
bool UICamera::ReceiveScriptMessage(GameObject& go, const char* funcName, Trellis::ScriptObject* value)
{
    if (s_DeliveringToScripts)
        return false;
    return DeliverToKit(&go, funcName, KitArgument(value));
}

// The kit's own components answer through their receiver; script components
// of the object get the message by name.
void UICamera::SendMessage(GameObject* go, const std::string& funcName, const UIEventArgument& arg)
{
    if (go == nullptr)
        return;
    // The ID is read before any handler runs. Afterwards the pointer may dangle, so the object is
    // looked up again by this ID instead of being touched.
    const int32_t id = go->GetInstanceID();
    DeliverToKit(go, funcName, arg);
    // A handler may have destroyed the object.
    go = dynamic_cast<GameObject*>(Object::IDToPointer(id));
    if (go == nullptr)
        return;
    if (auto* wrapper = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(go)))
    {
        // The old value is put back rather than false: a script handler may cause a nested
        // SendMessage, and when that one ends the outer delivery is still under way and must keep
        // the flag set.
        const bool outer = s_DeliveringToScripts;
        s_DeliveringToScripts = true;
        wrapper->SendMessage(Trellis::NewString(funcName.c_str()), ScriptArgument(arg), VelkoEngine::SendMessageOptions::DontRequireReceiver);
        s_DeliveringToScripts = outer;
    }
}

// Sends an event to the object and then to genericEventHandler, unless they are the same object.
// An inactive target means neither gets it. Notifications raised while a handler runs are dropped,
// not queued, so code called from a handler can't count on its own Notify reaching anyone.
void UICamera::Notify(GameObject* go, const std::string& funcName, const UIEventArgument& arg)
{
    if (mNotifying)
        return;
    mNotifying = true;
    if (WexelTools::GetActive(go))
    {
        SendMessage(go, funcName, arg);
        if (WexelTools::GetActive(genericEventHandler) && genericEventHandler != go)
            SendMessage(genericEventHandler, funcName, arg);
    }
    mNotifying = false;
}

// Under the mouse scheme the hovered object is highlighted, under the controller scheme the
// selected one. Touch has no highlight, so the answer is then false.
bool UICamera::IsHighlighted(GameObject* go)
{
    if (currentScheme == ControlScheme::Mouse)
        return hoveredObject == go;
    if (currentScheme == ControlScheme::Controller)
        return mCurrentSelection == go;
    return false;
}

int UICamera::touchCount()
{
    int count = 0;
    for (const auto& [id, touch] : mTouches)
        count += touch.pressed != nullptr ? 1 : 0;
    for (const MouseOrTouch& m : mMouse)
        count += m.pressed != nullptr ? 1 : 0;
    return count + (controller.pressed != nullptr ? 1 : 0);
}

int UICamera::dragCount()
{
    int count = 0;
    for (const auto& [id, touch] : mTouches)
        count += touch.dragged != nullptr ? 1 : 0;
    for (const MouseOrTouch& m : mMouse)
        count += m.dragged != nullptr ? 1 : 0;
    return count + (controller.dragged != nullptr ? 1 : 0);
}

// The first active camera in the sorted list, so the one with the highest depth at the last sort.
UICamera* UICamera::eventHandler()
{
    BetterList<UICamera*>& cams = list();
    for (int i = 0; i < cams.size; ++i)
    {
        UICamera* cam = cams.buffer[size_t(i)];
        if (cam != nullptr && WexelTools::GetActive(cam))
            return cam;
    }
    return nullptr;
}

VelkoEngine::Ray UICamera::currentRay()
{
    // With no camera or no pointer being processed there is nothing to cast from, and callers get
    // a ray with zero origin and zero direction.
    if (currentCamera == nullptr || currentTouch == nullptr)
        return VelkoEngine::Ray(Vector3(0, 0, 0), Vector3(0, 0, 0));
    const CameraRay ray = currentCamera->ScreenPointToRay(Vector2f(currentTouch->pos.x, currentTouch->pos.y));
    return VelkoEngine::Ray(Vector3(ray.origin.x, ray.origin.y, ray.origin.z), Vector3(ray.direction.x, ray.direction.y, ray.direction.z));
}

Camera* UICamera::mainCamera()
{
    UICamera* mouse = eventHandler();
    return mouse != nullptr ? mouse->cachedCamera() : nullptr;
}

// Returns the first camera in list order whose culling mask contains the layer, or null. Layer 5
// gives the mask 1 << 5 = 32. The layer must lie in 0 to 31, as a larger shift of a 32-bit value
// is undefined.
UICamera* UICamera::FindCameraForLayer(int layer)
{
    const uint32_t layerMask = 1u << uint32_t(layer);
    BetterList<UICamera*>& cams = list();
    for (int i = 0; i < cams.size; ++i)
    {
        UICamera* cam = cams.buffer[size_t(i)];
        Camera* uc = cam->cachedCamera();
        if (uc != nullptr && (uc->GetCullingMask() & layerMask) != 0)
            return cam;
    }
    return nullptr;
}

// IDs -1 to -3 map to the mouse records: -2 gives index 2 - 1 = 1. Any other ID gets a map entry,
// made on first use. Map entries don't move when others are added, so the returned pointer holds
// until its own entry is removed.
UICamera::MouseOrTouch* UICamera::GetTouch(int id)
{
    if (id < 0 && id >= -3)
        return &mMouse[-id - 1];
    auto found = mTouches.find(id);
    if (found == mTouches.end())
        found = mTouches.emplace(id, MouseOrTouch()).first;
    return &found->second;
}

// Looks the component up on the same object at the first call and stores it, so later calls skip
// the search.
Camera* UICamera::cachedCamera() const
{
    // Kept by instance ID: a camera destroyed under the component reads as none.
    if (mCam.GetInstanceID() == 0 && gameObject() != nullptr)
        mCam = gameObject()->QueryComponent<Camera>();
    return mCam;
}

// Orders by descending camera depth: for depths 5 and 2 it returns -1, which puts the 5 first. A
// UICamera without a camera component counts as depth 0.
int UICamera::CompareFunc(UICamera* a, UICamera* b)
{
    const float da = a->cachedCamera() != nullptr ? a->cachedCamera()->GetDepth() : 0.0f;
    const float db = b->cachedCamera() != nullptr ? b->cachedCamera()->GetDepth() : 0.0f;
    if (da < db)
        return 1;
    if (da > db)
        return -1;
    return 0;
}

bool UICamera::IsVisible(const Hit& hit)
{
    // Checks the hit point against the nearest panel above the object. An object under no panel
    // can't be clipped by one and passes.
    UIPanel* panel = WexelTools::FindInParents<UIPanel>(hit.gameObject);
    return panel == nullptr || panel->IsVisible(hit.point);
}

// Tries the cameras in list order and stops at the first that yields a hit, setting hit,
// hoveredObject and currentCamera. On a miss hit is emptied, but hoveredObject keeps its old
// value, so callers must then assign their fallback. currentCamera is left at the last camera
// tried.
bool UICamera::Raycast(const Vector3& inPos, Hit& hit)
{
    BetterList<UICamera*>& cams = list();
    for (int i = 0; i < cams.size; ++i)
    {
        UICamera* cam = cams.buffer[size_t(i)];
        if (!WexelTools::GetActive(cam))
            continue;
        Camera* c = cam->cachedCamera();
        if (c == nullptr)
            continue;
        currentCamera = c;
        const Vector3f pos = c->ScreenToViewportPoint(Vector3f(inPos.x, inPos.y, inPos.z));
        // Skips cameras whose viewport doesn't contain the pointer. NaN needs its own test because
        // each comparison with it is false, which would let it through the range checks.
        if (std::isnan(pos.x) || std::isnan(pos.y) || pos.x < 0.0f || pos.x > 1.0f || pos.y < 0.0f || pos.y > 1.0f)
            continue;
        const CameraRay ray = c->ScreenPointToRay(Vector2f(inPos.x, inPos.y));
        // A layer must be both drawn by the camera and accepted for events: a culling mask of 0110
        // and a receiver mask of 0011 leave 0010.
        const uint32_t mask = c->GetCullingMask() & uint32_t(cam->eventReceiverMask);
        // A positive rangeDistance limits the ray; otherwise it spans the clip range, so near 0.3
        // and far 1000 give 999.7.
        const float dist = cam->rangeDistance > 0.0f ? cam->rangeDistance : c->GetFar() - c->GetNear();
        PhysicsManager* physics = GetPhysicsManagerPtr();
        if (physics == nullptr)
            continue;
        auto toHit = [](const RaycastHit& h) {
            Hit out;
            out.gameObject = h.m_Collider != nullptr ? h.m_Collider->GetGameObjectPtr() : nullptr;
            out.point = Vector3(h.m_Point.x, h.m_Point.y, h.m_Point.z);
            out.distance = h.m_Distance;
            return out;
        };
        if (cam->eventType == EventType::World)
        {
            RaycastHit h;
            if (physics->Raycast(ray.origin, ray.direction, dist, mask, &h))
            {
                hit = toHit(h);
                hoveredObject = hit.gameObject;
                return true;
            }
            continue;
        }
        if (cam->eventType == EventType::Velko2D)
        {
            // Sprites lie in the plane z = 0: the ray meets it at one point,
            // and the 2D collider over that point takes the events.
            const VelkoEngine::Ray r(Vector3(ray.origin.x, ray.origin.y, ray.origin.z), Vector3(ray.direction.x, ray.direction.y, ray.direction.z));
            float enter = 0.0f;
            if (!m2DPlane.Raycast(r, enter))
                continue;
            const Vector3 point = r.GetPoint(enter);
            Physics2DManager* physics2D = GetPhysics2DManager();
            const float infinity = std::numeric_limits<float>::infinity();
            ::Collider2D* c2d = physics2D != nullptr ? physics2D->QueryOverlapPoint(Vector2f(point.x, point.y), int(mask), -infinity, infinity) : nullptr;
            if (c2d == nullptr)
                continue;
            hit = lastHit;
            hit.point = Vector3(pos.x, pos.y, pos.z);
            hoveredObject = c2d->GetGameObjectPtr();
            return true;
        }
        // Widgets that are not drawn, reject the point or are all but
        // transparent let the pointer through to what lies behind them.
        auto accepted = [](const Hit& h) {
            if (UIWidget* w = UIBehaviour::Get<UIWidget>(h.gameObject))
                return w->isVisible() && !(w->hitCheck && !w->hitCheck(h.point));
            UIRect* rect = WexelTools::FindInParents<UIRect>(h.gameObject);
            return rect == nullptr || rect->finalAlpha >= 0.001f;
        };
        const std::vector<RaycastHit> hits = physics->RaycastAll(ray.origin, ray.direction, dist, mask);
        if (hits.size() > 1)
        {
            for (const RaycastHit& rh : hits)
            {
                mHit.hit = toHit(rh);
                if (mHit.hit.gameObject == nullptr || !accepted(mHit.hit))
                    continue;
                mHit.depth = WexelTools::CalculateRaycastDepth(mHit.hit.gameObject);
                // A depth of INT_MAX marks an object that takes no part in the ordering, so it is
                // left out of the candidates.
                if (mHit.depth != INT_MAX)
                    mHits.Add(mHit);
            }
            // Highest depth first; equal depths keep the physics engine's order.
            std::stable_sort(mHits.buffer.begin(), mHits.buffer.begin() + mHits.size,
                             [](const DepthEntry& a, const DepthEntry& b) { return a.depth > b.depth; });
            // The panel test comes after the sort, so it runs from the top down and stops at the
            // first hit that passes. A hit its panel hides falls through to the next one below.
            for (int b = 0; b < mHits.size; ++b)
                if (IsVisible(mHits.buffer[size_t(b)]))
                {
                    hit = mHits.buffer[size_t(b)].hit;
                    hoveredObject = hit.gameObject;
                    mHits.Clear();
                    return true;
                }
            mHits.Clear();
            continue;
        }
        // A single hit has nothing to be ordered against, so no depth is computed, but it must
        // pass the same two visibility tests.
        if (hits.size() == 1)
        {
            const Hit h = toHit(hits[0]);
            if (h.gameObject != nullptr && accepted(h) && IsVisible(h))
            {
                hit = h;
                hoveredObject = hit.gameObject;
                return true;
            }
        }
    }
    hit = mEmpty;
    return false;
}

// Queues a selection change; ChangeSelection carries it out in LateUpdate. If a target is already
// waiting, only the target is replaced and the first request's scheme stays: asking for A and then
// B in one frame selects B alone, and A hears nothing.
void UICamera::SetSelection(GameObject* go, ControlScheme scheme)
{
    if (mNextSelection != nullptr)
    {
        mNextSelection = go;
        return;
    }
    if (mCurrentSelection == go)
        return;
    mNextSelection = go;
    mNextScheme = scheme;
    if (list().size == 0)
        return;
    // The change runs on a camera that draws the object's layer, so its handler sees a fitting
    // currentCamera. Clearing the selection has no layer to go by and uses the first camera in the
    // list.
    UICamera* cam = go != nullptr ? FindCameraForLayer(go->GetLayer()) : list().buffer[0];
    if (cam != nullptr)
        cam->mRunsSelectionChange = true;
}

void UICamera::ChangeSelection()
{
    mRunsSelectionChange = false;
    if (mCurrentSelection != nullptr)
        Notify(mCurrentSelection, "OnSelect", false);
    mCurrentSelection = mNextSelection;
    // Cleared before the new object hears OnSelect, so that if its handler selects something else,
    // SetSelection treats that as a fresh request and not as a change to this one.
    mNextSelection = nullptr;
    if (mCurrentSelection != nullptr)
    {
        current = this;
        currentCamera = cachedCamera();
        currentScheme = mNextScheme;
        Notify(mCurrentSelection, "OnSelect", true);
        current = nullptr;
    }
}

void UICamera::LateUpdate()
{
    if (mRunsSelectionChange)
        ChangeSelection();
}

void UICamera::ShowTooltip(bool val)
{
    // Zero means no tooltip is waiting, which keeps Update from showing it again on the next
    // frame. mTooltip is cleared only after the notification, since it is the target.
    mTooltipTime = 0.0f;
    Notify(mTooltip, "OnTooltip", val);
    if (!val)
        mTooltip = nullptr;
}

// Uses key-down, so a held key gives one step and doesn't repeat. If both keys go down in the same
// frame, up wins.
int UICamera::GetDirection(int up, int down) const
{
    if (CameraInput().keyDown(up))
        return 1;
    if (CameraInput().keyDown(down))
        return -1;
    return 0;
}

int UICamera::GetDirection(int up0, int up1, int down0, int down1) const
{
    const Input& in = CameraInput();
    if (in.keyDown(up0) || in.keyDown(up1))
        return 1;
    if (in.keyDown(down0) || in.keyDown(down1))
        return -1;
    return 0;
}

int UICamera::GetDirection(const std::string& axis) const
{
    const float now = RealTime::time();
    // Limits axis steps to one per quarter second. At time 10 a vertical value of 0.9 returns 1
    // and sets mNextEvent to 10.25; a horizontal query in that same frame then returns 0. A held
    // stick so repeats about four times a second, and values between -0.75 and 0.75 do nothing.
    if (mNextEvent < now && !axis.empty())
    {
        const float val = CameraInput().axis(axis);
        if (val > 0.75f)
        {
            mNextEvent = now + 0.25f;
            return 1;
        }
        if (val < -0.75f)
        {
            mNextEvent = now + 0.25f;
            return -1;
        }
    }
    return 0;
}

void UICamera::Awake()
{
    using VelkoEngine::RuntimePlatform;
    const RuntimePlatform platform = VelkoEngine::Application::platform();
    // The platform overrides the inspector's input switches: phones use touch and not the mouse,
    // iPhone also drops keyboard and controller, and the consoles keep the controller alone.
    if (platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer || platform == RuntimePlatform::WP8Player ||
        platform == RuntimePlatform::BlackBerryPlayer)
    {
        useMouse = false;
        useTouch = true;
        if (platform == RuntimePlatform::IPhonePlayer)
            useKeyboard = useController = false;
    }
    else if (platform == RuntimePlatform::PS3 || platform == RuntimePlatform::XBOX360)
    {
        useMouse = useTouch = useKeyboard = false;
        useController = true;
    }
    // Seeding the size and pointer position here keeps the first Update from reporting a resize,
    // and the first mouse delta from being a jump from the origin.
    const Vector2 screen = ScreenSize();
    mWidth = int(screen.x);
    mHeight = int(screen.y);
    const Vector2 mouse = CameraInput().mousePosition();
    mMouse[0].pos = mouse;
    for (int i = 1; i < 3; ++i)
    {
        mMouse[i].pos = mouse;
        mMouse[i].lastPos = mouse;
    }
    lastTouchPosition = mouse;
}

void UICamera::OnEnable()
{
    list().Add(this);
    // Sorting takes place on enabling, not each frame, so a camera depth changed later takes
    // effect in the list at the next enable.
    list().Sort([](UICamera* const& a, UICamera* const& b) { return CompareFunc(a, b); });
}

void UICamera::OnDisable()
{
    list().Remove(this);
}

void UICamera::Start()
{
    Camera* cam = cachedCamera();
    // World cameras keep their own sort mode; for the other event types the orthographic mode is
    // set if it isn't already.
    if (cam != nullptr && eventType != EventType::World &&
        cam->GetTransparencySortMode() != int(VelkoEngine::TransparencySortMode::Orthographic))
        cam->SetTransparencySortMode(int(VelkoEngine::TransparencySortMode::Orthographic));
    // The camera dispatches every pointer event itself; the engine's own mouse
    // messages through it would come twice.
    if (cam != nullptr && UIBehaviour::isPlaying())
        cam->SetEventMask(0);
    if (handlesEvents())
        WexelDebug::set_debugRaycast(debug);
}

void UICamera::Update()
{
    // The component also runs in edit mode, so play mode has to be tested. Since pointer and
    // selection state is static, a second camera processing the same frame would send events
    // twice.
    if (!UIBehaviour::isPlaying() || !handlesEvents())
        return;
    current = this;
    const Vector2 screen = ScreenSize();
    if (int(screen.x) != mWidth || int(screen.y) != mHeight)
    {
        mWidth = int(screen.x);
        mHeight = int(screen.y);
        if (onScreenResize)
            onScreenResize();
    }
    // Touch has priority over the mouse. With both enabled, ProcessTouches itself falls back to
    // ProcessMouse in a frame without touches.
    if (useTouch)
        ProcessTouches();
    else if (useMouse)
        ProcessMouse();
    if (onCustomInput)
        onCustomInput();
    const Input& in = CameraInput();
    if (useMouse && mCurrentSelection != nullptr)
    {
        // A cancel key of 0 is switched off. If both go down together, cancelKey0 is the one
        // reported in currentKey.
        if (cancelKey0 != 0 && in.keyDown(cancelKey0))
        {
            currentScheme = ControlScheme::Controller;
            currentKey = cancelKey0;
            set_selectedObject(nullptr);
        }
        else if (cancelKey1 != 0 && in.keyDown(cancelKey1))
        {
            currentScheme = ControlScheme::Controller;
            currentKey = cancelKey1;
            set_selectedObject(nullptr);
        }
    }
    // ProcessOthers is what sets this flag, and it runs only with a selection, so without one the
    // flag has to be cleared here.
    if (mCurrentSelection == nullptr)
        inputHasFocus = false;
    if (mCurrentSelection != nullptr)
        ProcessOthers();
    if (useMouse && mHover != nullptr)
    {
        const float scroll = !scrollAxisName.empty() ? in.axis(scrollAxisName) : 0.0f;
        if (scroll != 0.0f)
            Notify(mHover, "OnScroll", scroll);
        // A nonzero mTooltipTime means the delay is running. The tooltip appears once that time
        // has passed, or at once while either Shift key is held.
        if (showTooltips && mTooltipTime != 0.0f &&
            (mTooltipTime < RealTime::time() || in.key(kKeyLeftShift) || in.key(kKeyRightShift)))
        {
            mTooltip = mHover;
            ShowTooltip(true);
        }
    }
    current = nullptr;
}

void UICamera::ProcessTouches()
{
    currentScheme = ControlScheme::Touch;
    const std::vector<UITouchSample> touches = CameraInput().touches();
    for (const UITouchSample& touch : touches)
    {
        // Without multi-touch the finger shares the record with ID 1, whatever its real ID, and
        // the loop ends after the first sample.
        currentTouchID = allowMultiTouch ? touch.fingerId : 1;
        currentTouch = GetTouch(currentTouchID);
        const bool pressed = touch.phase == UITouchSample::Phase::Began || currentTouch->touchBegan;
        const bool unpressed = touch.phase == UITouchSample::Phase::Ended || touch.phase == UITouchSample::Phase::Canceled;
        currentTouch->touchBegan = false;
        // A new touch has no earlier position of its own, so its delta is zero. Otherwise a reused
        // record would report the distance from the previous finger's last position as movement.
        currentTouch->delta = pressed ? Vector2(0, 0) : touch.position - currentTouch->pos;
        currentTouch->pos = touch.position;
        if (!Raycast(Vector3(currentTouch->pos.x, currentTouch->pos.y, 0), lastHit))
            hoveredObject = fallThrough;
        if (hoveredObject == nullptr)
            hoveredObject = genericEventHandler;
        currentTouch->last = currentTouch->current;
        currentTouch->current = hoveredObject;
        lastTouchPosition = currentTouch->pos;
        // The raycast has just overwritten currentCamera. The camera of the press is remembered
        // and put back while the press lasts, so a drag keeps one coordinate system even when the
        // finger passes over another camera's objects.
        if (pressed)
            currentTouch->pressedCam = currentCamera;
        else if (currentTouch->pressed != nullptr)
            currentCamera = currentTouch->pressedCam;
        // The platform has already counted the taps. Setting clickTime to now makes the 0.35
        // second test in ProcessTouch succeed, so the release sends OnDoubleClick after OnClick.
        if (touch.tapCount > 1)
            currentTouch->clickTime = RealTime::time();
        ProcessTouch(pressed, unpressed);
        if (unpressed)
            RemoveTouch(currentTouchID);
        else
            currentTouch->last = nullptr;
        currentTouch = nullptr;
        if (!allowMultiTouch)
            break;
    }
    if (touches.empty() && useMouse)
        ProcessMouse();
}

void UICamera::ProcessMouse()
{
    const Input& in = CameraInput();
    lastTouchPosition = in.mousePosition();
    mMouse[0].delta = lastTouchPosition - mMouse[0].pos;
    mMouse[0].pos = lastTouchPosition;
    // The limit applies to the squared length, so a move counts from about 0.03 pixels.
    const bool moved = SqrLength(mMouse[0].delta) > 0.001f;
    for (int i = 1; i < 3; ++i)
    {
        mMouse[i].pos = mMouse[0].pos;
        mMouse[i].delta = mMouse[0].delta;
    }
    bool isPressed = false, justPressed = false;
    for (int i = 0; i < 3; ++i)
    {
        if (in.keyDown(kKeyMouse0 + i))
        {
            currentScheme = ControlScheme::Mouse;
            justPressed = isPressed = true;
        }
        else if (in.key(kKeyMouse0 + i))
        {
            currentScheme = ControlScheme::Mouse;
            isPressed = true;
        }
    }
    const float now = RealTime::time();
    // A mouse at rest is still raycast, because objects may move under it, but at most once per
    // 0.02 seconds. Between casts the records keep their previous current object.
    if (isPressed || moved || mNextRaycast < now)
    {
        mNextRaycast = now + 0.02f;
        if (!Raycast(Vector3(lastTouchPosition.x, lastTouchPosition.y, 0), lastHit))
            hoveredObject = fallThrough;
        if (hoveredObject == nullptr)
            hoveredObject = genericEventHandler;
        for (MouseOrTouch& m : mMouse)
            m.current = hoveredObject;
    }
    const bool highlightChanged = mMouse[0].last != mMouse[0].current;
    if (highlightChanged)
        currentScheme = ControlScheme::Mouse;
    // A held button stops the tooltip timer. Otherwise movement restarts a running delay, or hides
    // a tooltip already shown; with stickyTooltip this takes a change of the object underneath.
    if (isPressed)
        mTooltipTime = 0.0f;
    else if (moved && (highlightChanged || !stickyTooltip))
    {
        if (mTooltipTime != 0.0f)
            mTooltipTime = now + tooltipDelay;
        else if (mTooltip != nullptr)
            ShowTooltip(false);
    }
    // The old object loses hover before the buttons are processed, and the new one gains it after
    // them, so the events come as leave, press or release, enter. While a button stays down
    // neither is sent, so dragging across widgets doesn't light them up.
    if ((justPressed || !isPressed) && mHover != nullptr && highlightChanged)
    {
        currentScheme = ControlScheme::Mouse;
        if (mTooltip != nullptr)
            ShowTooltip(false);
        Notify(mHover, "OnHover", false);
        mHover = nullptr;
    }
    // ProcessTouch runs for each button even without a press or release, since that is how a held
    // button's movement becomes drag events.
    for (int i = 0; i < 3; ++i)
    {
        const bool pressed = in.keyDown(kKeyMouse0 + i);
        const bool unpressed = in.keyUp(kKeyMouse0 + i);
        if (pressed || unpressed)
            currentScheme = ControlScheme::Mouse;
        currentTouch = &mMouse[i];
        currentTouchID = -1 - i;
        currentKey = kKeyMouse0 + i;
        if (pressed)
            currentTouch->pressedCam = currentCamera;
        else if (currentTouch->pressed != nullptr)
            currentCamera = currentTouch->pressedCam;
        ProcessTouch(pressed, unpressed);
        currentKey = 0;
    }
    currentTouch = nullptr;
    if (!isPressed && highlightChanged)
    {
        currentScheme = ControlScheme::Mouse;
        mTooltipTime = now + tooltipDelay;
        mHover = mMouse[0].current;
        Notify(mHover, "OnHover", true);
    }
    // Must come after the three ProcessTouch calls, which compare last with current to notice that
    // the pointer moved onto another object.
    mMouse[0].last = mMouse[0].current;
    for (int i = 1; i < 3; ++i)
        mMouse[i].last = mMouse[0].last;
}

void UICamera::ProcessOthers()
{
    const Input& in = CameraInput();
    currentTouchID = -100;
    currentTouch = &controller;
    // The focus flag is true only when the selected object carries a UIInput.
    inputHasFocus = mCurrentSelection != nullptr && UIBehaviour::Get<UIInput>(mCurrentSelection) != nullptr;
    bool submitDown = false, submitUp = false;
    if (submitKey0 != 0 && in.keyDown(submitKey0))
    {
        currentKey = submitKey0;
        submitDown = true;
    }
    if (submitKey1 != 0 && in.keyDown(submitKey1))
    {
        currentKey = submitKey1;
        submitDown = true;
    }
    if (submitKey0 != 0 && in.keyUp(submitKey0))
    {
        currentKey = submitKey0;
        submitUp = true;
    }
    if (submitKey1 != 0 && in.keyUp(submitKey1))
    {
        currentKey = submitKey1;
        submitUp = true;
    }
    // Submit keys act as a pointer resting on the selected object, so they give the same press,
    // click and release events as a real one. If both flags are set in one frame, a single call
    // handles the press and then the release.
    if (submitDown || submitUp)
    {
        currentScheme = ControlScheme::Controller;
        currentTouch->last = currentTouch->current;
        currentTouch->current = mCurrentSelection;
        ProcessTouch(submitDown, submitUp);
        currentTouch->last = nullptr;
    }
    int vertical = 0, horizontal = 0;
    if (useKeyboard)
    {
        // In a focused text field W, A, S and D are letters to type, so only the arrow keys
        // navigate there.
        if (inputHasFocus)
        {
            vertical += GetDirection(kKeyUp, kKeyDown);
            horizontal += GetDirection(kKeyRight, kKeyLeft);
        }
        else
        {
            vertical += GetDirection(kKeyW, kKeyUp, kKeyS, kKeyDown);
            horizontal += GetDirection(kKeyD, kKeyRight, kKeyA, kKeyLeft);
        }
    }
    if (useController)
    {
        if (!verticalAxisName.empty())
            vertical += GetDirection(verticalAxisName);
        if (!horizontalAxisName.empty())
            horizontal += GetDirection(horizontalAxisName);
    }
    // Keyboard and axis steps are added and only the sign is used: both up gives 2 and one OnKey,
    // while key up and stick down cancel to 0 and send nothing.
    if (vertical != 0)
    {
        currentScheme = ControlScheme::Controller;
        Notify(mCurrentSelection, "OnKey", vertical > 0 ? kKeyUp : kKeyDown);
    }
    if (horizontal != 0)
    {
        currentScheme = ControlScheme::Controller;
        Notify(mCurrentSelection, "OnKey", horizontal > 0 ? kKeyRight : kKeyLeft);
    }
    if (useKeyboard && in.keyDown(kKeyTab))
    {
        currentKey = kKeyTab;
        currentScheme = ControlScheme::Controller;
        Notify(mCurrentSelection, "OnKey", kKeyTab);
    }
    // Receivers get the Escape code whichever cancel key was pressed; the real key can be read
    // from currentKey.
    for (int cancel : {cancelKey0, cancelKey1})
        if (cancel != 0 && in.keyDown(cancel))
        {
            currentKey = cancel;
            currentScheme = ControlScheme::Controller;
            Notify(mCurrentSelection, "OnKey", kKeyEscape);
        }
    currentTouch = nullptr;
    currentKey = 0;
}

// Advances one pointer record by a frame. The caller must already have set currentTouch,
// currentScheme and the record's current, last and delta. Press and movement exclude each other,
// but a release is handled after either, so a press and release within one frame still works.
void UICamera::ProcessTouch(bool pressed, bool unpressed)
{
    MouseOrTouch& t = *currentTouch;
    // Read once on entry because the press branch may change currentScheme, and a release in the
    // same call still depends on which device it was.
    const bool isMouse = currentScheme == ControlScheme::Mouse;
    float drag = isMouse ? mouseDragThreshold : touchDragThreshold;
    float click = isMouse ? mouseClickThreshold : touchClickThreshold;
    // Squared to match SqrLength. A threshold of 4 becomes 16, so a total move of (3, 3), squared
    // length 18, starts a drag, while (2, 3) with 13 does not.
    drag *= drag;
    click *= click;
    if (pressed)
    {
        if (mTooltip != nullptr)
            ShowTooltip(false);
        t.pressStarted = true;
        // If the record still holds a press whose release never came, that object is released
        // first, so it isn't left in its pressed state.
        Notify(t.pressed, "OnPress", false);
        t.pressed = t.current;
        t.dragged = t.current;
        t.clickNotification = ClickNotification::BasedOnDelta;
        t.totalDelta = Vector2(0, 0);
        t.dragStarted = false;
        Notify(t.pressed, "OnPress", true);
        // Pressing anything but the selected object asks for the selection to be cleared; pressing
        // the selected one keeps it.
        if (t.pressed != mCurrentSelection)
        {
            if (mTooltip != nullptr)
                ShowTooltip(false);
            currentScheme = ControlScheme::Touch;
            set_selectedObject(nullptr);
        }
    }
    else if (t.pressed != nullptr && (SqrLength(t.delta) != 0.0f || t.current != t.last))
    {
        // Movement adds up from the press on, so many small steps reach the threshold just as one
        // large step does.
        t.totalDelta = t.totalDelta + t.delta;
        const float mag = SqrLength(t.totalDelta);
        bool justStarted = false;
        // Leaving the pressed object starts the drag at once, whatever the distance. Going from A
        // to B this way sends OnDragStart to A and OnDragOver to A here, then the block below
        // sends OnDragOut to A, OnDragOver to B and OnDrag to A.
        if (!t.dragStarted && t.last != t.current)
        {
            t.dragStarted = true;
            t.delta = t.totalDelta;
            isDragging = true;
            Notify(t.dragged, "OnDragStart");
            Notify(t.last, "OnDragOver", t.dragged);
            isDragging = false;
        }
        else if (!t.dragStarted && drag < mag)
        {
            justStarted = true;
            t.dragStarted = true;
            // The first OnDrag carries the whole movement since the press, so the dragged object
            // doesn't lag behind the pointer by the threshold distance.
            t.delta = t.totalDelta;
        }
        if (t.dragStarted)
        {
            if (mTooltip != nullptr)
                ShowTooltip(false);
            isDragging = true;
            // Remembered before the handlers run. Once clicks are off they stay off for this
            // press, even if a handler changes the setting. With BasedOnDelta they go off when the
            // total movement exceeds the click threshold; other settings are left alone.
            const bool wasNone = t.clickNotification == ClickNotification::None;
            if (justStarted)
            {
                Notify(t.dragged, "OnDragStart");
                Notify(t.current, "OnDragOver", t.dragged);
            }
            else if (t.last != t.current)
            {
                Notify(t.last, "OnDragOut", t.dragged);
                Notify(t.current, "OnDragOver", t.dragged);
            }
            Notify(t.dragged, "OnDrag", t.delta);
            // Brings last up to date, so a release in this same call sends OnDragOut to the object
            // that has just had OnDragOver.
            t.last = t.current;
            isDragging = false;
            if (wasNone || (t.clickNotification == ClickNotification::BasedOnDelta && click < mag))
                t.clickNotification = ClickNotification::None;
        }
    }
    if (unpressed)
    {
        t.pressStarted = false;
        if (mTooltip != nullptr)
            ShowTooltip(false);
        if (t.pressed != nullptr)
        {
            // The drag is closed before the press: OnDragOut, OnDragEnd, then OnPress false.
            // Selection, click or drop follow.
            if (t.dragStarted)
            {
                Notify(t.last, "OnDragOut", t.dragged);
                Notify(t.dragged, "OnDragEnd");
            }
            Notify(t.pressed, "OnPress", false);
            if (isMouse)
                Notify(t.current, "OnHover", true);
            // Hover updates were held back while the button was down, so the object now under the
            // pointer becomes the hovered one here.
            mHover = t.current;
            // Either the pointer ended on the dragged object, or it strayed less than the drag
            // threshold. With a threshold of 4, pressing A and releasing over B after a move of
            // (2, 3) gives 13 < 16: A is selected, but there is no OnClick because B is
            // underneath, and no OnDrop.
            if (t.dragged == t.current ||
                (currentScheme != ControlScheme::Controller && t.clickNotification != ClickNotification::None && SqrLength(t.totalDelta) < drag))
            {
                // A clearing the press asked for still runs at the end of the frame.
                mNextSelection = nullptr;
                if (mCurrentSelection != t.pressed)
                {
                    mCurrentSelection = t.pressed;
                    Notify(t.pressed, "OnSelect", true);
                }
                if (t.clickNotification != ClickNotification::None && t.pressed == t.current)
                {
                    const float time = RealTime::time();
                    Notify(t.pressed, "OnClick");
                    // A second click within 0.35 seconds is a double click: after one at 5.00, one
                    // at 5.30 passes since 5.35 > 5.30, while one at 5.40 does not. clickTime is
                    // renewed each time, so a quick third click sends OnDoubleClick again.
                    if (t.clickTime + 0.35f > time)
                        Notify(t.pressed, "OnDoubleClick");
                    t.clickTime = time;
                }
            }
            else if (t.dragStarted)
                Notify(t.current, "OnDrop", t.dragged);
        }
        // Reset after the notifications, whose handlers may still read these fields through
        // currentTouch.
        t.dragStarted = false;
        t.pressed = nullptr;
        t.dragged = nullptr;
    }
}

// Ends each press still held, as its real release may never arrive. Clicks are turned off first,
// so objects get OnPress false and the end of any drag, but no OnClick.
void UICamera::OnApplicationPause()
{
    MouseOrTouch* prev = currentTouch;
    if (useTouch)
    {
        // IDs are collected and removed after the loop, because erasing an entry while the range
        // loop stands on it would invalidate its iterator.
        std::vector<int> ids;
        for (auto& [id, touch] : mTouches)
            if (touch.pressed != nullptr)
            {
                currentTouch = &touch;
                currentTouchID = id;
                currentScheme = ControlScheme::Touch;
                touch.clickNotification = ClickNotification::None;
                ProcessTouch(false, true);
                ids.push_back(id);
            }
        for (int id : ids)
            RemoveTouch(id);
    }
    if (useMouse)
        for (int i = 0; i < 3; ++i)
            if (mMouse[i].pressed != nullptr)
            {
                currentTouch = &mMouse[i];
                currentTouchID = -1 - i;
                currentKey = kKeyMouse0 + i;
                currentScheme = ControlScheme::Mouse;
                currentTouch->clickNotification = ClickNotification::None;
                ProcessTouch(false, true);
            }
    if (useController && controller.pressed != nullptr)
    {
        currentTouch = &controller;
        currentScheme = ControlScheme::Controller;
        currentTouchID = -100;
        // As with a submit key, the selected object stands for what is under the pointer.
        controller.last = controller.current;
        controller.current = mCurrentSelection;
        controller.clickNotification = ClickNotification::None;
        ProcessTouch(false, true);
        controller.last = nullptr;
    }
    // The pause may arrive while another pointer is being processed, so the caller's currentTouch
    // is put back.
    currentTouch = prev;
}

namespace
{
// Running in edit mode is why Start and Update test for play mode before they act on events.
const ClassAttributes<UICamera> s_UICameraClassAttributes{RequiresEngineComponent("Camera"), VelkoEngine::RunsInEditMode(),
                                                          VelkoEngine::ComponentMenu("Wexel/UI/Wexel Event System (UICamera)")};
} // namespace
} // namespace UI
