// The on-screen controls as components: the scene's touch tracker, the
// analog joystick, buttons and directional pad drawn with GUI textures (as
// the game's HUD is), each registered by name, and the two demonstrations.
#include <cmath>
#include <map>
#include <memory>

#include "game/GameScripts.h"
#include "game/ScriptInstanceSlot.h"
#include "game/controls/VirtualControlRegistry.h"
#include "game/controls/VirtualControls.h"
#include "game/world/WorldScriptSupport.h"
#include "Platform/Trellis/TrellisGCAllocator.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/gui/GUI.h"

namespace
{
using namespace WorldScripts;
using namespace VirtualControls;
using VelkoEngine::GUITexture;
using VelkoEngine::Input;
using VelkoEngine::Vector2;

// The tracker's records live for the process: controls keep pointers to
// them across a scene change, when the scene's tracker goes.
VCTouchPool& SharedTouchPool()
{
    // A function-local static is built at the first call, so callers need not care about the order
    // in which globals are initialized.
    static VCTouchPool s_Pool;
    return s_Pool;
}

VCVec2 ScreenSize()
{
    // Read anew at each call, so positions worked out from it follow a change of resolution or
    // orientation.
    return {float(VelkoEngine::Screen::width()), float(VelkoEngine::Screen::height())};
}

struct VCTouchController;

// What every control uses: the tracker added to an object, the refusal that
// destroys a control's object, the camera that sees an object, its own
// active flag, and two small sums (not every control file uses each).
namespace VCUtils
{
VCTouchController* AddTouchController(GameObject* go);
// Logs the error and destroys the object (the tracker's too, giving up its
// place as the scene's tracker).
void DestroyWithError(GameObject* go, const std::string& message);
VelkoEngine::Camera* GetCamera(GameObject* go);
[[maybe_unused]] inline bool GetActive(GameObject* go)
{
    return go->get_activeSelf();
}
[[maybe_unused]] inline void SetActive(GameObject* go, bool active)
{
    go->SetActive(active);
}
inline void ScaleRect(VelkoEngine::Rect& rect, float sx, float sy)
{
    // The qualification matters: inside VCUtils the plain name finds this very overload, and the
    // call would recurse instead of reaching the shared function.
    VirtualControls::ScaleRect(rect, sx, sy);
}
[[maybe_unused]] inline void ScaleRect(VelkoEngine::Rect& rect, VCVec2 scale)
{
    ScaleRect(rect, scale.x, scale.y);
}
[[maybe_unused]] inline float GetSign(float value)
{
    // Qualified for the same reason as in ScaleRect, since the plain name is this function.
    return VirtualControls::GetSign(value);
}
} // namespace VCUtils
using VCUtils::DestroyWithError;


// Callers test the result with op_Implicit and not against nullptr, because that test also fails
// for a destroyed object whose pointer is still set.
GUITexture* TextureOf(GameObject* object)
{
    return ComponentOf<GUITexture>(object, "GUITexture");
}

// A GUI texture's rectangle on the screen, in pixels from the lower left:
// its position is the centre and its scale the size, as parts of the screen.
bool TextureContains(GameObject* object, VCVec2 point)
{
    // Asks whether the texture component exists, not whether it is enabled, so a control hidden by
    // ShowTexture can still be touched.
    if (!Object::op_Implicit(TextureOf(object)))
        return false;
    const VCVec2 screen = ScreenSize();
    const Vector3 centre = object->get_transform()->position();
    const Vector3 size = object->get_transform()->localScale();
    // On a 1000 by 500 screen, a centre of (0.5, 0.5) and a size of (0.2, 0.1) give x from 400 to
    // 600 and y from 225 to 275, with the edges inside. A negative scale swaps the limits, and
    // then no point is inside.
    const float minX = (centre.x - size.x * 0.5f) * screen.x, maxX = (centre.x + size.x * 0.5f) * screen.x;
    const float minY = (centre.y - size.y * 0.5f) * screen.y, maxY = (centre.y + size.y * 0.5f) * screen.y;
    return point.x >= minX && point.y >= minY && point.x <= maxX && point.y <= maxY;
}

// Switches the component and not the object, so scripts on the object keep running while it is
// hidden. An object without a texture is left alone.
void ShowTexture(GameObject* object, bool shown)
{
    if (GUITexture* texture = TextureOf(object); Object::op_Implicit(texture))
        texture->set_enabled(shown);
}

// The first camera whose culling mask holds the object's layer, or null.
VelkoEngine::Camera* VCUtils::GetCamera(GameObject* object)
{
    if (!Object::op_Implicit(object))
        return nullptr;
    // The culling mask has one bit per layer: layer 5 gives 1 << 5 = 32, and a camera sees the
    // object when that bit is set in its mask.
    const int32_t layerBit = 1 << object->get_layer();
    const int32_t count = VelkoEngine::Camera::allCamerasCount();
    // A script array on the collected heap, allocated at each call. InitCollider therefore keeps
    // the camera it gets, and hit tests do not repeat the search.
    auto* cameras = static_cast<Trellis::ScriptArrayOf<VelkoEngine::Camera*>*>(
        Trellis::NewArray(Trellis::ClassOf<VelkoEngine::Camera>(), count));
    VelkoEngine::Camera::GetAllCameras(cameras);
    for (int32_t i = 0; i < count; ++i)
    {
        VelkoEngine::Camera* camera = cameras->Data()[i];
        // Slots that hold no live camera are passed over. Among several matching cameras the order
        // given by GetAllCameras decides.
        if (Object::op_Implicit(camera) && (camera->cullingMask() & layerBit) != 0)
            return camera;
    }
    return nullptr;
}

// The base of the controls that hit-test their collider's rectangle on the
// screen.
struct VCCollideableObject : VelkoEngine::TrellisBehaviour
{
    // Looked up once by InitCollider. A later change of the object's layer or of the cameras is
    // not noticed until InitCollider runs again.
    VelkoEngine::Camera* _colliderCamera = nullptr;
    VelkoEngine::Collider* _collider = nullptr;
    // Scratch for AABBContains: it ends up holding the projected minimum or maximum, depending on
    // where the test stopped, so its value means nothing between calls.
    Vector3 _tempVec;

    void InitCollider(GameObject* go)
    {
        _collider = ComponentOf<VelkoEngine::Collider>(go, "Collider");
        _colliderCamera = VCUtils::GetCamera(go);
    }

    // The screen rectangle between the projected corners of the collider's
    // bounds, edges inside; false without a collider or a camera to see it.
    bool AABBContains(float x, float y)
    {
        if (!Object::op_Implicit(_collider) || !Object::op_Implicit(_colliderCamera))
            return false;
        const VelkoEngine::Bounds bounds = _collider->bounds();
        // The comparison relies on the minimum corner projecting to the lower left of the maximum
        // corner. With corners at (100, 50) and (180, 90), the point (180, 90) is inside and (181,
        // 60) is not.
        _tempVec = _colliderCamera->WorldToScreenPoint(bounds.min());
        if (x < _tempVec.x || y < _tempVec.y)
            return false;
        _tempVec = _colliderCamera->WorldToScreenPoint(bounds.max());
        return x <= _tempVec.x && y <= _tempVec.y;
    }
};

const GameScript<VCCollideableObject> s_VCCollideableObject("VCCollideableObject", [](auto& c) {
    c.template Method<&VCCollideableObject::InitCollider>("InitCollider");
    c.template Method<&VCCollideableObject::AABBContains>("AABBContains");
});

// A name registry of one control family; the controls are held where the
// collector sees them.
template <class T> using VCRegistry = std::map<std::string, T*, std::less<>, Trellis::gc_allocator<std::pair<const std::string, T*>>>;

// The static belongs to the instantiation, so sticks, buttons and pads have separate registries
// and may share a name. The result is a reference to the pointer, which lets AddInstance create
// the map on first use.
template <class T> VCRegistry<T>*& RegistryOf()
{
    static VCRegistry<T>* s_Registry = nullptr;
    return s_Registry;
}

template <class T> void AddInstance(T* control, Trellis::ScriptString*& vcName)
{
    std::string name = ToText(vcName);
    // A control without a name works as usual but is not registered, so GetInstance cannot find
    // it.
    if (name.empty())
        return;
    VCRegistry<T>*& registry = RegistryOf<T>();
    if (registry == nullptr)
        registry = new VCRegistry<T>();
    // The first callback tells AddVCInstance which held controls are dead, so an entry left by an
    // earlier scene can be told from a living control of the same name. The second receives its
    // warnings.
    AddVCInstance(
        *registry, name, control, [](T* held) { return !Object::op_Implicit(held); },
        [](const std::string& warning) { VelkoEngine::Debug::LogWarning(Text(warning)); });
    // Written back after registration, so the control's own field agrees with whatever name
    // AddVCInstance left in the string.
    vcName = Text(name);
}

template <class T> T* GetInstance(const char* name)
{
    // Taken by value: a lookup does not create the registry, and one made before any control of
    // this family registered yields null.
    VCRegistry<T>* registry = RegistryOf<T>();
    if (registry == nullptr)
        return nullptr;
    // The map's transparent std::less<> compares the characters directly, without building a
    // std::string. The control found may have been destroyed since, so callers go through Logic()
    // or op_Implicit before using it.
    const auto found = registry->find(name);
    return found != registry->end() ? found->second : nullptr;
}

// --- The tracker ---

struct VCTouchController : VelkoEngine::TrellisBehaviour
{
    static constexpr int kMaxTouches = VCTouchPool::kMaxTouches;
    // Copied to the input system at each Update, so a change takes effect in the next frame.
    bool multitouch = true;

    // The pool's records in slot order; the Began, Moved and Stationary ones
    // (refilled after each update, empty before the first); the first with
    // a finger id (-1: the first free one), or null.
    std::array<VCTouchWrapper, kMaxTouches>& touches() { return SharedTouchPool().Records(); }
    const std::vector<VCTouchWrapper*>& ActiveTouches() { return SharedTouchPool().ActiveTouches(); }
    VCTouchWrapper* GetTouch(int32_t fingerId) { return SharedTouchPool().GetTouch(fingerId); }

    static VCTouchController* Instance() { return ScriptInstanceSlot<VCTouchController>::Get(); }
    static void ResetInstance() { ScriptInstanceSlot<VCTouchController>::Set(nullptr); }

    void Awake()
    {
        // The test against itself lets the tracker that already holds the slot wake again without
        // being refused as a second one.
        if (Instance() != nullptr && Instance() != this)
        {
            // A refused tracker returns before the resets below, so the touches followed by the
            // first tracker are not lost. If both sit on the same object, DestroyWithError also
            // empties the slot, because that object goes away with both.
            DestroyWithError(get_gameObject(), "Only one VCTouchController can be in a scene!  Destroying the gameObject with this component.");
            return;
        }
        ScriptInstanceSlot<VCTouchController>::Set(this);
        // Assigns into the one shared pool, so references to the pool stay good while touches of
        // the previous scene are forgotten.
        SharedTouchPool() = VCTouchPool();
        // This list is static as well and would otherwise carry entries from the previous scene's
        // touches into the new one.
        VCAnalogJoystickBase::TouchesInUse().clear();
    }

    void Update()
    {
        // Set ahead of reading the touch count, so the setting is in place before this frame's
        // touches are collected.
        Input::set_multiTouchEnabled(multitouch);
        std::vector<VCPlatformTouch> touches;
        const int32_t count = Input::touchCount();
        for (int32_t i = 0; i < count; ++i)
        {
            const VelkoEngine::Touch touch = Input::GetTouch(i);
            // Copies each touch into plain values for the pool. The phase travels as its number,
            // so the pool's meaning of the numbers must agree with the engine's enumeration.
            touches.push_back(VCPlatformTouch{touch.fingerId(), int32_t(touch.phase()), touch.position(), touch.deltaPosition()});
        }
        // Called with an empty list too: this is how the pool learns that the last finger has
        // gone. Skipping the call when there are no touches would leave the old records active.
        SharedTouchPool().Update(touches, [](const char* warning) { VelkoEngine::Debug::LogWarning(Text(warning)); });
    }
};

const GameScript<VCTouchController> s_VCTouchController("VCTouchController", [](auto& c) { c.Field("multitouch", &VCTouchController::multitouch); });

VCTouchController* VCUtils::AddTouchController(GameObject* go)
{
    return AddGameScript<VCTouchController>(go, "VCTouchController");
}

void VCUtils::DestroyWithError(GameObject* object, const std::string& message)
{
    VelkoEngine::Debug::LogError(Text(message));
    // Compares objects, not components: the slot is given up when the tracker sits on the object
    // about to go, as happens when EnsureTouchController added it to a control that then fails its
    // start. A tracker on another object keeps its place.
    if (VCTouchController* tracker = VCTouchController::Instance(); tracker != nullptr && tracker->get_gameObject() == object)
        VCTouchController::ResetInstance();
    Object::Destroy(object);
}

// A control's start: a tracker must be in the scene.
void EnsureTouchController(GameObject* object)
{
    // A control that ends in DestroyWithError after this call may take the tracker it was given
    // with it. The slot is then empty, so the next control to start adds one to its own object.
    if (VCTouchController::Instance() != nullptr)
        return;
    VelkoEngine::Debug::LogWarning(Text("Cannot find VCTouchController!\nVirtualControls requires a gameObject which has VCTouchController "
                                        "component attached in scene. Adding one for you..."));
    VCUtils::AddTouchController(object);
}

// --- The joystick ---

struct VCAnalogJoystickGUITexture;

// Draws the stick with GUI textures: the base's and the knob's, the knob
// moved in pixels from its rest point.
struct VCJoystickTextures final : VCJoystickView
{
    // Binds the reference and nothing more: the view is a member of its owner and is constructed
    // while the owner is still being built. The methods are defined further down, where the
    // owner's type is complete.
    explicit VCJoystickTextures(VCAnalogJoystickGUITexture& owner) : owner(owner) {}
    bool Colliding(const VCTouchWrapper& touch) override;
    VCVec2 KnobScreenPoint() override;
    void MoveTo(VCVec2 screenPoint) override;
    void SetKnobOffset(VCVec2 offsetPixels) override;
    void ShowStick(bool visible) override;
    void ShowKnob(bool visible) override;
    VCAnalogJoystickGUITexture& owner;
    // The knob's rest point, as parts of the screen.
    Vector3 knobRest;
};

// The settings are the stick's fields (its second base).
struct VCAnalogJoystickGUITexture : VCCollideableObject, VCAnalogJoystickSettings
{
    Trellis::ScriptString* vcName = nullptr;
    // The one part that must be assigned. Start fills the other two when they are empty: the base
    // with the control's own object, the collider object with this part.
    GameObject* movingPart = nullptr;
    GameObject* basePart = nullptr;
    GameObject* colliderObject = nullptr;
    // Keyboard emulation: kept with the control, no behaviour on the device.
    // Keyboard emulation: stored with the control, no behaviour on a device.
    bool debugKeysEnabled = false;
    float debugTouchMovementSpeedPixels = 100.0f;
    int32_t debugTouchKey = int32_t(VelkoEngine::KeyCode::LeftControl);
    bool debugTouchKeyTogglesTouch = false;
    int32_t debugLeftKey = int32_t(VelkoEngine::KeyCode::LeftArrow);
    int32_t debugRightKey = int32_t(VelkoEngine::KeyCode::RightArrow);
    int32_t debugUpKey = int32_t(VelkoEngine::KeyCode::UpArrow);
    int32_t debugDownKey = int32_t(VelkoEngine::KeyCode::DownArrow);

    // Declared before logic on purpose of order: members are destroyed in reverse, so the logic,
    // which is built from this view, goes first.
    VCJoystickTextures view{*this};
    std::unique_ptr<VCAnalogJoystickBase> logic;

    // The leading :: selects the function template; the plain name would find this member.
    static VCAnalogJoystickGUITexture* GetInstance(const char* name) { return ::GetInstance<VCAnalogJoystickGUITexture>(name); }
    // Null once the control has been destroyed, even though the logic still exists, and also
    // before Start succeeds. Being a member call, it needs a non-null pointer, which callers check
    // first.
    VCAnalogJoystickBase* Logic() { return Object::op_Implicit(this) ? logic.get() : nullptr; }

    void Start()
    {
        EnsureTouchController(get_gameObject());
        // Checked before the fallbacks below, since the collider object falls back on this part.
        if (!Object::op_Implicit(movingPart))
        {
            DestroyWithError(get_gameObject(), "movingPart is null, VCAnalogJoystick requires it to be assigned to a gameObject! Destroying this control.");
            return;
        }
        if (!Object::op_Implicit(basePart))
            basePart = get_gameObject();
        if (!Object::op_Implicit(colliderObject))
            colliderObject = movingPart;
        // The hit test in Colliding measures a GUI texture, so a collider object without one could
        // not be touched.
        if (!Object::op_Implicit(TextureOf(colliderObject)))
        {
            DestroyWithError(get_gameObject(), "No collider attached to colliderGameObject!  Destroying this gameObject.");
            return;
        }
        // Taken before the logic is made, because the view answers KnobScreenPoint from this value
        // and the logic may ask for it from Init on.
        view.knobRest = movingPart->get_transform()->position();
        InitCollider(colliderObject);
        logic = std::make_unique<VCAnalogJoystickBase>(*this, view);
        // An empty string means success; any other result is the error to log before the control
        // is destroyed.
        if (const std::string error = logic->Init(); !error.empty())
        {
            // Without logic, Update and LateUpdate do nothing, so the rejected stick does not run
            // again while its object still exists.
            logic.reset();
            DestroyWithError(get_gameObject(), error);
            return;
        }
        // Comes last, so a stick that failed one of the checks above cannot be found by name.
        AddInstance(this, vcName);
    }
    void Update()
    {
        // Update and LateUpdate test the flag in opposite senses, so with an unchanged flag the
        // stick is advanced once per frame. The late choice runs after the tracker's Update has
        // refilled the pool.
        if (logic != nullptr && !useLateUpdate)
            logic->PerformUpdate(VelkoEngine::Time::time(), SharedTouchPool(), ScreenSize());
    }
    void LateUpdate()
    {
        if (logic != nullptr && useLateUpdate)
            logic->PerformUpdate(VelkoEngine::Time::time(), SharedTouchPool(), ScreenSize());
    }
};

bool VCJoystickTextures::Colliding(const VCTouchWrapper& touch)
{
    // The record's state is tested first: a touch that has ended keeps its record in the pool, and
    // its last position must not count as a hit.
    return touch.Active() && TextureContains(owner.colliderObject, touch.position);
}

VCVec2 VCJoystickTextures::KnobScreenPoint()
{
    const VCVec2 screen = ScreenSize();
    // Uses the rest point and not the knob's present position, so dragging does not shift the
    // reference. A rest point of (0.2, 0.25) on a 1000 by 800 screen gives (200, 200).
    return {knobRest.x * screen.x, knobRest.y * screen.y};
}

void VCJoystickTextures::MoveTo(VCVec2 p)
{
    const VCVec2 screen = ScreenSize();
    // Guards the divisions below: with a zero-sized screen the parts stay where they are.
    if (screen.x <= 0.0f || screen.y <= 0.0f)
        return;
    for (GameObject* part : {owner.basePart, owner.movingPart})
    {
        Transform* transform = part->get_transform();
        const Vector3 at = transform->position();
        // Both parts go to the same point, given as fractions of the screen: (300, 200) on 1000 by
        // 800 becomes (0.3, 0.25). Each part keeps its own z, so their depth order is unchanged.
        transform->set_position(Vector3(p.x / screen.x, p.y / screen.y, at.z));
    }
    // The new place becomes the rest point; otherwise the next SetKnobOffset would send the knob
    // back to where the stick stood before.
    knobRest = owner.movingPart->get_transform()->position();
}

void VCJoystickTextures::SetKnobOffset(VCVec2 offset)
{
    const VCVec2 screen = ScreenSize();
    if (screen.x <= 0.0f || screen.y <= 0.0f)
        return;
    // Measured from the rest point, not from the present position, so repeated calls do not add up
    // and a zero offset centres the knob. On a screen 1000 pixels wide, 50 pixels move it by 0.05.
    owner.movingPart->get_transform()->set_position(Vector3(knobRest.x + offset.x / screen.x, knobRest.y + offset.y / screen.y, knobRest.z));
}

void VCJoystickTextures::ShowStick(bool visible)
{
    // Affects the base alone; the knob has its own switch in ShowKnob. If both parts are the same
    // object, the later call decides.
    ShowTexture(owner.basePart, visible);
}

void VCJoystickTextures::ShowKnob(bool visible)
{
    ShowTexture(owner.movingPart, visible);
}

// The second template argument names the script base, so the class is registered as derived from
// VCCollideableObject. The settings struct is a plain C++ base, and its members are therefore
// listed here one by one.
const GameScript<VCAnalogJoystickGUITexture, VCCollideableObject> s_VCAnalogJoystick("VCAnalogJoystickGUITexture", [](auto& c) {
    using J = VCAnalogJoystickGUITexture;
    using S = VCAnalogJoystickSettings;
    c.Field("vcName", &J::vcName);
    c.Field("movingPart", &J::movingPart);
    c.Field("basePart", &J::basePart);
    c.Field("colliderObject", &J::colliderObject);
    c.Field("visibleWhenNotActive", &S::visibleWhenNotActive);
    c.Field("positionAtTouchLocation", &S::positionAtTouchLocation);
    c.Field("positionAtTouchLocationAreaMin", &S::positionAtTouchLocationAreaMin);
    c.Field("positionAtTouchLocationAreaMax", &S::positionAtTouchLocationAreaMax);
    c.Field("stopDraggingOnMoveOut", &S::stopDraggingOnMoveOut);
    c.Field("anyTouchActivatesControl", &S::anyTouchActivatesControl);
    c.Field("measureDeltaRelativeToCenter", &S::measureDeltaRelativeToCenter);
    c.Field("hideMovingPart", &S::hideMovingPart);
    c.Field("useLateUpdate", &S::useLateUpdate);
    c.Field("requireExclusiveTouch", &S::requireExclusiveTouch);
    c.Field("dragDeltaMagnitudeMaxPixels", &S::dragDeltaMagnitudeMaxPixels);
    c.Field("tapCountResetTime", &S::tapCountResetTime);
    c.Field("dragScaleFactor", &S::dragScaleFactor);
    c.Field("rangeMin", &S::rangeMin);
    c.Field("rangeMax", &S::rangeMax);
    c.Field("debugKeysEnabled", &J::debugKeysEnabled);
    c.Field("debugTouchMovementSpeedPixels", &J::debugTouchMovementSpeedPixels);
    c.Field("debugTouchKey", &J::debugTouchKey);
    c.Field("debugTouchKeyTogglesTouch", &J::debugTouchKeyTogglesTouch);
    c.Field("debugLeftKey", &J::debugLeftKey);
    c.Field("debugRightKey", &J::debugRightKey);
    c.Field("debugUpKey", &J::debugUpKey);
    c.Field("debugDownKey", &J::debugDownKey);
});

// --- Buttons ---

struct VCButtonGUITexture;

struct VCButtonTextures final : VCButtonView
{
    // As with the stick's view, the owner is not finished at this point, so the reference is bound
    // and not used.
    explicit VCButtonTextures(VCButtonGUITexture& owner) : owner(owner) {}
    bool Colliding(const VCTouchWrapper& touch) override;
    void ShowPressedState(bool pressed) override;
    VCButtonGUITexture& owner;
};

struct VCButtonGUITexture : VCCollideableObject, VCButtonSettings
{
    Trellis::ScriptString* vcName = nullptr;
    // Keyboard emulation: stored with the control, no behaviour on a device.
    bool debugKeyEnabled = false;
    int32_t debugTouchKey = int32_t(VelkoEngine::KeyCode::A);
    bool debugTouchKeyTogglesPress = false;
    GameObject* upStateObject = nullptr;
    GameObject* pressedStateObject = nullptr;
    GameObject* colliderObject = nullptr;

    // Must stay ahead of logic, which is built from it and is destroyed before it.
    VCButtonTextures view{*this};
    std::unique_ptr<VCButtonBase> logic;

    static VCButtonGUITexture* GetInstance(const char* name) { return ::GetInstance<VCButtonGUITexture>(name); }
    // Made on first need, so a pad can reach its buttons before they start.
    VCButtonBase* Logic()
    {
        // A destroyed button yields null and does not get new logic, so a pad that still refers to
        // it sees no button.
        if (!Object::op_Implicit(this))
            return nullptr;
        if (logic == nullptr)
            logic = std::make_unique<VCButtonBase>(*this, view);
        return logic.get();
    }

    void Start()
    {
        EnsureTouchController(get_gameObject());
        // Cannot be null here, as the component is alive. If a pad asked earlier, this is the same
        // logic object, so whatever the pad holds stays valid.
        Logic()->Init();
        AddInstance(this, vcName);
        // One of the two is enough. With neither, the control's own object serves as the up state,
        // and its texture is then hidden while the button is pressed.
        if (!Object::op_Implicit(upStateObject) && !Object::op_Implicit(pressedStateObject))
        {
            VelkoEngine::Debug::LogWarning(Text("No up or pressed state GameObjects specified! Setting upStateObject to this.gameObject."));
            upStateObject = get_gameObject();
        }
        // The up state is preferred, then the pressed state, then the control's own object. The
        // choice is made once; an object assigned to the collider field beforehand is kept.
        if (!Object::op_Implicit(colliderObject))
            colliderObject = Object::op_Implicit(upStateObject) ? upStateObject : Object::op_Implicit(pressedStateObject) ? pressedStateObject : get_gameObject();
        InitCollider(colliderObject);
        // Despite the wording of the message, what is required is a GUI texture, since that is
        // what TextureContains measures.
        if (!Object::op_Implicit(TextureOf(colliderObject)))
            DestroyWithError(get_gameObject(), "colliderObject must have a Collider component!  Destroying this control.");
    }
    void Update()
    {
        // Logic() creates the logic when needed, so this test fails for a destroyed button and not
        // for one that has yet to start.
        if (VCButtonBase* button = Logic())
            button->Update(VelkoEngine::Time::deltaTime(), SharedTouchPool());
    }
};

bool VCButtonTextures::Colliding(const VCTouchWrapper& touch)
{
    // Tests the position alone, whatever the phase of the touch. The rectangle still counts while
    // the texture is hidden, so a button whose up state vanishes when pressed can go on being
    // held.
    return TextureContains(owner.colliderObject, touch.position);
}

void VCButtonTextures::ShowPressedState(bool pressed)
{
    // The two objects get opposite states: pressed hides the up state and shows the pressed one.
    // Each is tested separately, as a button may have just one of them.
    if (Object::op_Implicit(owner.upStateObject))
        ShowTexture(owner.upStateObject, !pressed);
    if (Object::op_Implicit(owner.pressedStateObject))
        ShowTexture(owner.pressedStateObject, pressed);
}

const GameScript<VCButtonGUITexture, VCCollideableObject> s_VCButton("VCButtonGUITexture", [](auto& c) {
    using B = VCButtonGUITexture;
    using S = VCButtonSettings;
    c.Field("vcName", &B::vcName);
    c.Field("touchMustBeginOnCollider", &S::touchMustBeginOnCollider);
    c.Field("releaseOnMoveOut", &S::releaseOnMoveOut);
    c.Field("anyTouchActivatesControl", &S::anyTouchActivatesControl);
    c.Field("toggle", &S::toggle);
    c.Field("skipCollisionDetection", &S::skipCollisionDetection);
    c.Field("debugKeyEnabled", &B::debugKeyEnabled);
    c.Field("debugTouchKey", &B::debugTouchKey);
    c.Field("debugTouchKeyTogglesPress", &B::debugTouchKeyTogglesPress);
    c.Field("upStateObject", &B::upStateObject);
    c.Field("pressedStateObject", &B::pressedStateObject);
    c.Field("colliderObject", &B::colliderObject);
});

// --- The directional pad ---

struct VCDPadGUITexture : VelkoEngine::TrellisBehaviour, VCDPadSettings
{
    Trellis::ScriptString* vcName = nullptr;
    // The joystick's object: when it carries a stick, the pad is in joystick mode.
    GameObject* joystick = nullptr;
    GameObject* leftVCButtonObject = nullptr;
    GameObject* rightVCButtonObject = nullptr;
    GameObject* upVCButtonObject = nullptr;
    GameObject* downVCButtonObject = nullptr;
    // Keyboard emulation: stored with the control, no behaviour on a device.
    bool debugKeysEnabled = false;
    bool debugTouchKeysTogglesPress = false;
    int32_t debugLeftKey = int32_t(VelkoEngine::KeyCode::Keypad4);
    int32_t debugRightKey = int32_t(VelkoEngine::KeyCode::Keypad6);
    int32_t debugUpKey = int32_t(VelkoEngine::KeyCode::Keypad8);
    int32_t debugDownKey = int32_t(VelkoEngine::KeyCode::Keypad5);

    // Null until the first Update. Code that reaches the pad through GetInstance has to test it,
    // as the demonstration below does.
    std::unique_ptr<VCDPadWithButtons> logic;

    static VCDPadGUITexture* GetInstance(const char* name) { return ::GetInstance<VCDPadGUITexture>(name); }

    static VCButtonBase* ButtonOn(GameObject* object)
    {
        // Goes through the button's Logic(), which creates the logic on demand, so the pad does
        // not depend on which of them starts first.
        VCButtonGUITexture* button = GameScriptOf<VCButtonGUITexture>(object, "VCButtonGUITexture");
        return button != nullptr ? button->Logic() : nullptr;
    }
    VCDPadWithButtons::Parts Parts()
    {
        VCAnalogJoystickGUITexture* stick = GameScriptOf<VCAnalogJoystickGUITexture>(joystick, "VCAnalogJoystickGUITexture");
        // Collected again for each update and not stored, so a stick or button destroyed in the
        // meantime turns up as null instead of a stale pointer. The order is stick, left, right,
        // up, down.
        return {stick != nullptr ? stick->Logic() : nullptr, ButtonOn(leftVCButtonObject), ButtonOn(rightVCButtonObject),
                ButtonOn(upVCButtonObject), ButtonOn(downVCButtonObject)};
    }

    void Start()
    {
        EnsureTouchController(get_gameObject());
        AddInstance(this, vcName);
    }
    // Set up in the first frame, when the stick and the buttons have started.
    void SetUp()
    {
        // Assigned before Init runs, so the setup happens once even if Init reports problems;
        // those are warnings and do not stop the pad.
        logic = std::make_unique<VCDPadWithButtons>(*this);
        VCAnalogJoystickGUITexture* stick = GameScriptOf<VCAnalogJoystickGUITexture>(joystick, "VCAnalogJoystickGUITexture");
        // The second argument is the stick's own setting, or true when there is no stick, in which
        // case there is no setting to read.
        for (const std::string& warning : logic->Init(Parts(), stick == nullptr || stick->measureDeltaRelativeToCenter))
            VelkoEngine::Debug::LogWarning(Text(warning));
    }
    void Update()
    {
        // Deferred from Start because a stick has no logic until its own Start has succeeded, and
        // a pad starting earlier would find none.
        if (logic == nullptr)
            SetUp();
        logic->Update(Parts());
    }
};

const GameScript<VCDPadGUITexture> s_VCDPad("VCDPadGUITexture", [](auto& c) {
    using D = VCDPadGUITexture;
    c.Field("vcName", &D::vcName);
    c.Field("joystick", &D::joystick);
    // The two axis switches come from the settings base; the other fields listed here belong to
    // the pad itself.
    c.Field("XAxisEnabled", &VCDPadSettings::XAxisEnabled);
    c.Field("YAxisEnabled", &VCDPadSettings::YAxisEnabled);
    c.Field("leftVCButtonObject", &D::leftVCButtonObject);
    c.Field("rightVCButtonObject", &D::rightVCButtonObject);
    c.Field("upVCButtonObject", &D::upVCButtonObject);
    c.Field("downVCButtonObject", &D::downVCButtonObject);
    c.Field("debugKeysEnabled", &D::debugKeysEnabled);
    c.Field("debugTouchKeysTogglesPress", &D::debugTouchKeysTogglesPress);
    c.Field("debugLeftKey", &D::debugLeftKey);
    c.Field("debugRightKey", &D::debugRightKey);
    c.Field("debugUpKey", &D::debugUpKey);
    c.Field("debugDownKey", &D::debugDownKey);
});

// --- The demonstrations ---

void DrawLabels(const std::vector<VCLabel>& labels)
{
    // Draws in list order through the immediate-mode GUI, so it has to be called from an OnGUI
    // handler, as both demonstrations do, in each GUI pass.
    for (const VCLabel& label : labels)
        VelkoEngine::GUI::Label(label.rect, Text(label.text));
}

// Moves and spins a cube with the pad "dpad", the stick "stick" and the
// button "A", and shows their state in the immediate-mode GUI.
struct VCSuiteTest : VelkoEngine::TrellisBehaviour
{
    GameObject* cube = nullptr;
    GameObject* cubeContainer = nullptr;
    float moveSpeed = 5.0f;

    void Start() {}

    void Update()
    {
        const float t = VelkoEngine::Time::deltaTime();
        // Looked up by name each frame, so the controls may register after this script starts, or
        // be missing altogether; each use below handles the missing case.
        VCDPadGUITexture* pad = VCDPadGUITexture::GetInstance("dpad");
        VCAnalogJoystickGUITexture* stickComponent = VCAnalogJoystickGUITexture::GetInstance("stick");
        VCAnalogJoystickBase* stick = stickComponent != nullptr ? stickComponent->Logic() : nullptr;
        VCButtonGUITexture* buttonComponent = VCButtonGUITexture::GetInstance("A");
        VCButtonBase* button = buttonComponent != nullptr ? buttonComponent->Logic() : nullptr;
        if (Object::op_Implicit(cubeContainer))
        {
            Transform* container = cubeContainer->get_transform();
            // Both tests are needed: the pad registers in its Start, but its logic appears with
            // its first Update, so for a while the pad can be found without it.
            if (Object::op_Implicit(pad) && pad->logic != nullptr)
            {
                // Units per second times seconds: a speed of 5 and a frame of 0.02 s give a step
                // of 0.1. Left and right held together cancel out, since each direction is applied
                // separately.
                const float step = moveSpeed * t;
                if (pad->logic->Left())
                    container->Translate(-step, 0.0f, 0.0f);
                if (pad->logic->Right())
                    container->Translate(step, 0.0f, 0.0f);
                if (pad->logic->Up())
                    container->Translate(0.0f, step, 0.0f);
                if (pad->logic->Down())
                    container->Translate(0.0f, -step, 0.0f);
            }
            // Added to the pad's movement, so using both at once moves the cube faster. An axis of
            // 0.5 at speed 5 and 0.02 s adds 0.05.
            if (stick != nullptr)
                container->Translate(moveSpeed * t * stick->AxisX(), moveSpeed * t * stick->AxisY(), 0.0f);
        }
        // The angle is the frame time, so the spin rate does not depend on the frame rate.
        if (Object::op_Implicit(cube))
            cube->get_transform()->RotateAroundLocal(Vector3(1.0f, 1.0f, 0.0f), t);
        if (button != nullptr && Object::op_Implicit(cubeContainer))
        {
            // The type is looked up once per process and kept; a null result is kept as well, and
            // the particles are then left alone.
            static Trellis::ScriptSystemType* particlesType = EngineType("ParticleSystem");
            auto* particles = particlesType != nullptr ? static_cast<VelkoEngine::ParticleSystem*>(cubeContainer->GetComponentInChildren(particlesType)) : nullptr;
            if (Object::op_Implicit(particles))
            {
                // The rate grows with the time the button is held: 2 seconds give 100, and a
                // released button with a hold time of 0 gives 0.
                particles->set_emissionRate(button->HoldTime() * 50.0f);
                // Comes second so that it overrides the hold: after a double tap the rate is 150,
                // even where a hold of 4 seconds would have given 200.
                if (stick != nullptr && stick->TapCount >= 2)
                    particles->set_emissionRate(150.0f);
            }
        }
        if (button != nullptr)
        {
            if (button->PressBeganThisFrame())
                Print("Press began on frame " + std::to_string(VelkoEngine::Time::frameCount()));
            if (button->PressEndedThisFrame())
                Print("Press ended on frame " + std::to_string(VelkoEngine::Time::frameCount()));
        }
    }

    void OnGUI()
    {
        VCDPadGUITexture* pad = VCDPadGUITexture::GetInstance("dpad");
        VCAnalogJoystickGUITexture* stick = VCAnalogJoystickGUITexture::GetInstance("stick");
        VCButtonGUITexture* button = VCButtonGUITexture::GetInstance("A");
        // An absent control is passed as null. The pad's logic may also be null although the pad
        // exists, until its first Update.
        DrawLabels(SuiteTestLabels(Object::op_Implicit(pad) ? pad->logic.get() : nullptr, stick != nullptr ? stick->Logic() : nullptr,
                                   button != nullptr ? button->Logic() : nullptr));
    }
};

const GameScript<VCSuiteTest> s_VCSuiteTest("VCSuiteTest", [](auto& c) {
    c.Field("cube", &VCSuiteTest::cube);
    c.Field("cubeContainer", &VCSuiteTest::cubeContainer);
    c.Field("moveSpeed", &VCSuiteTest::moveSpeed);
});

// A twin-stick shooter's controller: one stick moves an object on x and z,
// the other turns an object to its aim and fires a ball every half second
// while pushed past a tenth of its throw.
struct VCTwinStickShmupControllerExample : VelkoEngine::TrellisBehaviour
{
    GameObject* moveJoystick = nullptr;
    GameObject* rotateJoystick = nullptr;
    GameObject* movingGo = nullptr;
    GameObject* rotatingGo = nullptr;
    Transform* bulletContainer = nullptr;
    Transform* bulletSpawnPoint = nullptr;
    float moveSpeed = 10.0f;
    // Compared with the time since the level loaded, so starting from 0 with the default interval
    // holds the first shot back until 0.5 s into the level. It is running state and is not among
    // the registered fields.
    float _lastShotTime = 0.0f;
    float shotInterval = 0.5f;
    float shotSpeed = 200.0f;

    // Null either when the object carries no stick or when the stick has no logic yet, so callers
    // need a single test.
    static VCAnalogJoystickBase* StickOn(GameObject* object)
    {
        VCAnalogJoystickGUITexture* stick = GameScriptOf<VCAnalogJoystickGUITexture>(object, "VCAnalogJoystickGUITexture");
        return stick != nullptr ? stick->Logic() : nullptr;
    }

    void Start()
    {
        // Checks that the components exist and not that their logic does, since the sticks' own
        // Start may still be to come; Update waits for that.
        if (GameScriptOf<VCAnalogJoystickGUITexture>(moveJoystick, "VCAnalogJoystickGUITexture") == nullptr ||
            GameScriptOf<VCAnalogJoystickGUITexture>(rotateJoystick, "VCAnalogJoystickGUITexture") == nullptr)
        {
            VelkoEngine::Debug::LogError(
                Text("Please assign both moveJoystick and rotateJoystick via the inspector before using.  Disabling for now."));
            // Disabling keeps Update from running, which matters because Update uses movingGo and
            // rotatingGo without testing them.
            set_enabled(false);
            return;
        }
        if (!Object::op_Implicit(movingGo) || !Object::op_Implicit(rotatingGo))
        {
            VelkoEngine::Debug::LogError(Text("Please assign both movingGo and rotatingGo via the inspector before using.  Disabling for now."));
            set_enabled(false);
        }
    }

    void Update()
    {
        VCAnalogJoystickBase* move = StickOn(moveJoystick);
        VCAnalogJoystickBase* aim = StickOn(rotateJoystick);
        if (move == nullptr || aim == nullptr)
            return;
        const float t = VelkoEngine::Time::deltaTime();
        // The stick's vertical axis drives z, keeping the object on its plane. Half throw at speed
        // 10 and 0.02 s moves it by 0.1.
        movingGo->get_transform()->Translate(move->AxisX() * moveSpeed * t, 0.0f, move->AxisY() * moveSpeed * t);
        // With x as the first argument the angle is measured from +z towards +x: (0, 1) gives 0
        // degrees and (1, 0) gives 90. 57.29578 converts radians to degrees. A released stick
        // gives atan2(0, 0) = 0, so the object turns back to face +z.
        rotatingGo->get_transform()->set_localEulerAngles(Vector3(0.0f, std::atan2(aim->AxisX(), aim->AxisY()) * 57.29578f, 0.0f));
        const float now = VelkoEngine::Time::timeSinceLevelLoad();
        // The magnitude is squared, so the limit 0.01 stands for a throw of 0.1. With the last
        // shot at 3.0 and an interval of 0.5, a frame at 3.4 is too early and one at 3.5 fires.
        if (aim->MagnitudeSqr() <= 0.01f || now < _lastShotTime + shotInterval)
            return;
        // Takes the actual time and not the time the shot was due, so a long frame yields one ball
        // and no burst to catch up.
        _lastShotTime = now;
        GameObject* bullet = GameObject::CreatePrimitive(VelkoEngine::PrimitiveType::Sphere);
        auto* body = static_cast<VelkoEngine::Rigidbody*>(bullet->AddComponent(EngineType("Rigidbody")));
        Transform* transform = bullet->get_transform();
        transform->set_localScale(Vector3(0.25f, 0.25f, 0.25f));
        // Parenting comes before the position is set. The position is in world space, so the ball
        // lands on the spawn point wherever the container is.
        if (Object::op_Implicit(bulletContainer))
            transform->set_parent(bulletContainer);
        if (Object::op_Implicit(bulletSpawnPoint))
            transform->set_position(bulletSpawnPoint->position());
        // Normalizing makes the shot equally strong at any throw: (0.3, 0.4) becomes (0.6, 0.8),
        // and with a speed of 200 the force is (120, 0, 160). The magnitude test above keeps a
        // zero vector from getting here.
        const Vector2 d = Vector2(aim->AxisX(), aim->AxisY()).normalized();
        if (Object::op_Implicit(body))
            body->AddForce(Vector3(d.x * shotSpeed, 0.0f, d.y * shotSpeed));
    }

    void OnGUI() { DrawLabels(TwinStickLabels()); }
};

const GameScript<VCTwinStickShmupControllerExample> s_VCTwinStick("VCTwinStickShmupControllerExample", [](auto& c) {
    using T = VCTwinStickShmupControllerExample;
    c.Field("moveJoystick", &T::moveJoystick);
    c.Field("rotateJoystick", &T::rotateJoystick);
    c.Field("movingGo", &T::movingGo);
    c.Field("rotatingGo", &T::rotatingGo);
    c.Field("bulletContainer", &T::bulletContainer);
    c.Field("bulletSpawnPoint", &T::bulletSpawnPoint);
    c.Field("moveSpeed", &T::moveSpeed);
    c.Field("shotInterval", &T::shotInterval);
    c.Field("shotSpeed", &T::shotSpeed);
});
// Stand-ins for the sprite classes of a second sprite kit the game does not
// contain: their marker member tells the kit check that the kit is missing.
struct SpriteRoot : VelkoEngine::TrellisBehaviour
{
    // Its presence as a registered field is what counts; IsPlaceholder looks at field names and
    // does not read the value.
    bool fakeMember = false;
    void Hide() {}
};

const GameScript<SpriteRoot> s_SpriteRoot("SpriteRoot", [](auto& c) {
    // Registered under the same constant that IsPlaceholder searches for, so the two cannot drift
    // apart.
    c.Field(VCPluginSettings::kFakeMemberName, &SpriteRoot::fakeMember);
    c.template Method<&SpriteRoot::Hide>("Hide");
});

struct SimpleSprite : SpriteRoot
{
};

// Registered with SpriteRoot as its parent, so the marker is found through the parent chain
// without being listed again.
const GameScript<SimpleSprite, SpriteRoot> s_SimpleSprite("SimpleSprite");

// Whether script class `className` of the game carries the marker member.
bool IsPlaceholder(const char* className)
{
    ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", className);
    // Climbs from the class through its parents, so an inherited marker counts too. A null class
    // skips the loop and gives false, which QuobbleEnabled takes to mean that the kit is enabled.
    for (Trellis::ScriptClass* c = klass; c != nullptr; c = c->GetParent())
        for (Trellis::ScriptField* field : c->GetFields())
            if (std::string(field->GetName()) == VCPluginSettings::kFakeMemberName)
                return true;
    return false;
}
} // namespace

namespace VCPluginSettings
{
// The UI kit is compiled in: its sprite class is the real one.
bool WexelEnabled(GameObject*)
{
    return true;
}

bool QuobbleEnabled(GameObject* go)
{
    // With the SpriteRoot above registered, the marker is found, so the call destroys the
    // control's object and returns false. A caller must stop its own setup on false.
    if (!IsPlaceholder("SpriteRoot"))
        return true;
    DestroyWithError(go, "An QUOBBLE Virtual Control is being used, but QUOBBLE is not properly enabled!\nIn order to use QUOBBLE, open "
                         "VCPluginSettings and edit line 63 to #if false.\nSee that file for further instruction.  Destroying this control.");
    return false;
}
} // namespace VCPluginSettings

namespace VirtualControlRegistry
{
float JoystickAxisX(const char* name)
{
    // Goes by way of the two functions below, so an unknown name, a destroyed stick and one
    // without logic all read as 0, the same as a centred stick.
    return AxisX(Joystick(name));
}

float JoystickAxisY(const char* name)
{
    VCAnalogJoystickGUITexture* stick = VCAnalogJoystickGUITexture::GetInstance(name);
    // The null test on the component has to come first, as Logic() is a member call; it then deals
    // with a destroyed stick itself.
    VCAnalogJoystickBase* logic = stick != nullptr ? stick->Logic() : nullptr;
    return logic != nullptr ? logic->AxisY() : 0.0f;
}

bool ButtonPressed(const char* name)
{
    return Pressed(Button(name));
}

VelkoEngine::TrellisBehaviour* Joystick(const char* name)
{
    // Returned as the general behaviour type, so callers need not know the component's class. They
    // may keep the pointer to avoid repeated lookups by name and hand it to AxisX, which checks it
    // at each call.
    return VCAnalogJoystickGUITexture::GetInstance(name);
}

VelkoEngine::TrellisBehaviour* Button(const char* name)
{
    // Null when no button registered under the name; Pressed accepts that and answers false.
    return VCButtonGUITexture::GetInstance(name);
}

float AxisX(VelkoEngine::TrellisBehaviour* joystick)
{
    // Catches null as well as a stick destroyed after the caller obtained the pointer.
    if (!VelkoEngine::Object::op_Implicit(joystick))
        return 0.0f;
    // The cast is unchecked, so the argument must be a stick, as returned by Joystick(); a pointer
    // from Button() must not be passed here.
    VCAnalogJoystickBase* logic = static_cast<VCAnalogJoystickGUITexture*>(joystick)->Logic();
    return logic != nullptr ? logic->AxisX() : 0.0f;
}

bool Pressed(VelkoEngine::TrellisBehaviour* button)
{
    if (!VelkoEngine::Object::op_Implicit(button))
        return false;
    // Unchecked as in AxisX: the argument has to come from Button(). Logic() creates the logic if
    // the button has none yet, so null here is a second guard against a destroyed button.
    VCButtonBase* logic = static_cast<VCButtonGUITexture*>(button)->Logic();
    return logic != nullptr && logic->Pressed();
}
} // namespace VirtualControlRegistry
