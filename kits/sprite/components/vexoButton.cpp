/*
 * Runs a push button from polling to callbacks. Start settles the camera, sprite ids, collider and
 * audio source; Update then looks for a press that begins on the button and hands it to
 * coHandleButtonPress, which follows that one pointer until it is let go. buttonDown is the lock
 * between the two: Update sets it and ignores further input while it is set, and the coroutine
 * clears it at its end. Hit tests need both viewCamera and a collider on the object, and without
 * either no press can begin.
 */
#include "kits/sprite/components/vexoButton.h"

#include <algorithm>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/sprite/camera/vexoCamera.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/vexoEngineBinding.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/ScriptApi.h"
#include "scripting-api/Transform/Transform.h"

namespace VexoScripts
{
using VelkoEngine::Vector2;
using VelkoEngine::Vector3;

namespace
{
::GameObject* NativeButtonObject(Trellis::ScriptObject* component)
{
    auto* self = KitNative<::Component>(component);
    return self != nullptr ? self->GetGameObjectPtr() : nullptr;
}

// Gives -1 for an empty name or a sprite that is not alive. The press code changes the sprite only
// for ids other than -1, so such a state keeps the current picture.
int32_t ButtonSpriteId(vexoBaseSprite* sprite, Trellis::ScriptString* name)
{
    return IsEmpty(name) || !KitAlive(sprite) ? -1 : sprite->GetSpriteIdByName(name);
}
} // namespace

// The ids are cached, so this has to run again after a sprite name is changed. Start runs it only
// when it finds a sprite; otherwise the ids keep their initial -1.
void vexoButton::UpdateSpriteIds()
{
    buttonDownSpriteId = ButtonSpriteId(sprite, buttonDownSprite);
    buttonUpSpriteId = ButtonSpriteId(sprite, buttonUpSprite);
    buttonPressedSpriteId = ButtonSpriteId(sprite, buttonPressedSprite);
}

void vexoButton::PlaySound(VelkoEngine::AudioClip* clip)
{
    // Looked up on each call, so an audio source added after Start is used too. Without a source
    // or a live clip the call does nothing.
    auto* source = static_cast<VelkoEngine::AudioSource*>(EngineComponentOn(gameObject(), ClassID::AudioSource));
    if (source != nullptr && KitAlive(clip))
        source->PlayOneShot(clip);
}

void vexoButton::Start()
{
    // A live camera that was assigned beforehand is kept; the search is only for a button without
    // one.
    if (!KitAlive(viewCamera))
    {
        // Climbs from the button's own object through its parents and stops at the first camera
        // found, so the nearest one wins.
        for (VelkoEngine::Transform* t = transform(); t != nullptr && viewCamera == nullptr; t = t->parent())
            viewCamera = static_cast<VelkoEngine::Camera*>(EngineComponentOn(t->gameObject(), ClassID::Camera));
        // Then the camera of the kit camera in use, then the main one.
        if (viewCamera == nullptr)
            if (auto* view = VexoKit::vexoCamera::Instance() != nullptr
                                 ? dynamic_cast<VexoKit::vexoEngineCamera*>(VexoKit::vexoCamera::Instance()->VelkoCamera())
                                 : nullptr)
                if (::Camera* engine = view->EngineCamera())
                    viewCamera = static_cast<VelkoEngine::Camera*>(ScriptingWrapperFor(engine));
        if (viewCamera == nullptr)
            viewCamera = VelkoEngine::Camera::main();
    }
    sprite = KitScriptOn<vexoBaseSprite>(gameObject());
    if (sprite != nullptr)
        UpdateSpriteIds();
    ::GameObject* holder = NativeButtonObject(this);
    // The sprite ids are already set at this point; only the adding of components needs the native
    // object.
    if (holder == nullptr)
        return;
    std::string error;
    // A collider of whatever kind is left as it is. The box is added only when the object has
    // none, because the hit tests cannot work without one.
    if (EngineComponentOn(gameObject(), ClassID::Collider) == nullptr)
        if (auto* box =
                static_cast<VelkoEngine::BoxCollider*>(ScriptingWrapperFor(AddComponent(*holder, ClassID::BoxCollider, nullptr, &error))))
        {
            // Width and height stay as the new box has them and only the depth is replaced: a box
            // of 1.5 by 0.5 by 0 becomes 1.5 by 0.5 by 0.2.
            const Vector3 size = box->size();
            box->set_size(Vector3(size.x, size.y, 0.2f));
        }
    // An audio source is added only if a clip is set by now. A clip assigned later to a button
    // without a source stays silent.
    const bool sounds = KitAlive(buttonDownSound) || KitAlive(buttonUpSound) || KitAlive(buttonPressedSound);
    if (sounds && EngineComponentOn(gameObject(), ClassID::AudioSource) == nullptr)
        if (auto* source =
                static_cast<VelkoEngine::AudioSource*>(ScriptingWrapperFor(AddComponent(*holder, ClassID::AudioSource, nullptr, &error))))
            source->set_playOnAwake(false);
}

// Tests the ray against this object's collider alone, so objects in front do not matter here.
// distance is written only on a hit, and callers must not read it after false.
bool vexoButton::HitsOwnCollider(const Vector2& screen, float maxDistance, float& distance)
{
    auto* collider = static_cast<VelkoEngine::Collider*>(EngineComponentOn(gameObject(), ClassID::Collider));
    if (!KitAlive(viewCamera) || collider == nullptr)
        return false;
    VelkoEngine::RaycastHit hit;
    if (!collider->Raycast(viewCamera->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f)), hit, maxDistance))
        return false;
    distance = hit.m_Distance;
    return true;
}

bool vexoButton::PressStartsAt(const Vector2& screen)
{
    float distance = 0.0f;
    if (!HitsOwnCollider(screen, 1.0e8f, distance))
        return false;
    // Nothing may lie in front of the button.
    const VelkoEngine::Ray ray = viewCamera->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
    // The ray ends 0.01 before the button's own hit, so its own collider does not count as an
    // obstacle. With a hit at 10, whatever is struck within 9.99 blocks the press.
    return !VelkoEngine::Physics::Raycast(ray, distance - 0.01f);
}

void vexoButton::Update()
{
    if (buttonDown)
        return;
    // Touches are tried before the mouse, and the first one that qualifies returns, so a single
    // frame cannot start two presses.
    if (VelkoEngine::Input::multiTouchEnabled())
        for (int32_t i = 0; i < VelkoEngine::Input::touchCount(); ++i)
        {
            const VelkoEngine::Touch touch = VelkoEngine::Input::GetTouch(i);
            if (touch.m_Phase == VelkoEngine::TouchPhase::Began && PressStartsAt(touch.m_Position))
            {
                buttonDown = true;
                StartCoroutine(coHandleButtonPress(touch.m_FingerId));
                return;
            }
        }
    // The mouse is also polled when touches are enabled but none of them began a press.
    if (VelkoEngine::Input::GetMouseButtonDown(0) && PressStartsAt(Vector2(VelkoEngine::Input::mousePosition())))
    {
        buttonDown = true;
        // -1 stands for the mouse; FindPointer then follows the left button instead of a finger.
        StartCoroutine(coHandleButtonPress(-1));
    }
}

// Runs at the start of a press and again each time the held pointer returns to the button, so one
// hold can fire ButtonDownEvent more than once.
void vexoButton::Down()
{
    PlaySound(buttonDownSound);
    if (buttonDownSpriteId != -1 && KitAlive(sprite))
        sprite->set_spriteId(buttonDownSpriteId);
    ButtonDownEvent.Fire(this);
}

// False means the pointer has been let go, which ends the press loop. A finger gone from the touch
// list counts the same as one that ended or was canceled. For a finger, position is written only
// when the result is true.
bool vexoButton::FindPointer(int32_t fingerId, Vector2& position)
{
    if (fingerId == -1)
    {
        position = Vector2(VelkoEngine::Input::mousePosition());
        return VelkoEngine::Input::GetMouseButton(0);
    }
    for (int32_t i = 0; i < VelkoEngine::Input::touchCount(); ++i)
    {
        // Matched by finger id, because the index of a touch may change from frame to frame.
        const VelkoEngine::Touch touch = VelkoEngine::Input::GetTouch(i);
        if (touch.m_FingerId != fingerId)
            continue;
        if (touch.m_Phase == VelkoEngine::TouchPhase::Ended || touch.m_Phase == VelkoEngine::TouchPhase::Canceled)
            return false;
        position = touch.m_Position;
        return true;
    }
    return false;
}

// Follows one press. pressed tells whether the button currently shows as held: dragging off sends
// the up event, coming back sends down again, and letting go counts as a press only while pressed
// is true. Press, drag off and release therefore gives down and up, but no pressed event.
ScriptEnumerator* vexoButton::coHandleButtonPress(int32_t fingerId)
{
    buttonDown = true;
    bool pressed = true;
    // Read once, before scaling starts, and passed to each coScale, so repeated drags cannot add
    // up. Scaling the current size by 1.1 twice would give 1.21 instead of 1.1.
    const Vector3 base = transform()->localScale();
    // A scale of exactly 1 skips the coroutine, so Down then follows without a wait.
    if (targetScale != 1.0f)
        co_yield StartCoroutine(coScale(base, 1.0f, targetScale));
    Down();
    for (;;)
    {
        Vector2 pointer;
        if (!FindPointer(fingerId, pointer))
            break;
        float distance = 0.0f;
        // Unlike the start of a press, this does not ask whether something lies in front, so a
        // held button stays held when another object passes over it.
        const bool over = HitsOwnCollider(pointer, VelkoEngine::Physics::kInfinity, distance);
        if (pressed && !over)
        {
            if (targetScale != 1.0f)
                co_yield StartCoroutine(coScale(base, targetScale, 1.0f));
            PlaySound(buttonUpSound);
            if (buttonUpSpriteId != -1 && KitAlive(sprite))
                sprite->set_spriteId(buttonUpSpriteId);
            ButtonUpEvent.Fire(this);
            pressed = false;
        }
        // over is sampled once per pass, so a pass that has just handled leaving cannot also
        // handle coming back.
        if (!pressed && over)
        {
            if (targetScale != 1.0f)
                co_yield StartCoroutine(coScale(base, 1.0f, targetScale));
            Down();
            pressed = true;
        }
        // Fires once per pass while held, including the pass in which the pointer came back. The
        // rate therefore follows the frame rate.
        if (pressed)
            ButtonAutoFireEvent.Fire(this);
        co_yield nullptr;
    }
    // After a release outside the button, the up sound, sprite and event have already been given,
    // so only the lock is left to clear.
    if (pressed)
    {
        if (targetScale != 1.0f)
            co_yield StartCoroutine(coScale(base, targetScale, 1.0f));
        PlaySound(buttonPressedSound);
        if (buttonPressedSpriteId != -1 && KitAlive(sprite))
            sprite->set_spriteId(buttonPressedSpriteId);
        // The order is fixed: the message to the target first, then the up event, then the pressed
        // event.
        if (KitAlive(targetObject))
            targetObject->SendMessage(messageName);
        ButtonUpEvent.Fire(this);
        ButtonPressedEvent.Fire(this);
        // The callbacks may have deactivated the button.
        if (gameObject()->activeInHierarchy())
            co_yield StartCoroutine(LocalWaitForSeconds(pressedWaitTime));
        // Comes after the wait, so the pressed sprite stays visible for pressedWaitTime, 0.3
        // seconds by default.
        if (buttonUpSpriteId != -1 && KitAlive(sprite))
            sprite->set_spriteId(buttonUpSpriteId);
    }
    // From here Update accepts a new press. A coroutine stopped before this line leaves the lock
    // set until OnEnable clears it.
    buttonDown = false;
}

// Uses real time, so it does not depend on the game's time scale. With the defaults, going from 1
// to 1.1 in 0.05 seconds, the factor is 1.05 after 0.025 seconds.
ScriptEnumerator* vexoButton::coScale(Vector3 base, float from, float to)
{
    const float t0 = VelkoEngine::Time::realtimeSinceStartup();
    float s = 0.0f;
    while (s < scaleTime)
    {
        const float factor = from + (to - from) * VelkoEngine::Mathf::Clamp01(s / scaleTime);
        transform()->set_localScale(base * factor);
        co_yield nullptr;
        s = VelkoEngine::Time::realtimeSinceStartup() - t0;
    }
    // The loop can end before the factor reaches its target, so the final scale is set exactly
    // here. A scaleTime of 0 skips the loop, and with it the division, and jumps straight to this
    // scale.
    transform()->set_localScale(base * to);
}

// Waits in real seconds, checked once per frame, so it ends on the first frame at or after the
// time. Zero or less returns without waiting a frame.
ScriptEnumerator* vexoButton::LocalWaitForSeconds(float seconds)
{
    const float t0 = VelkoEngine::Time::realtimeSinceStartup();
    float s = 0.0f;
    while (s < seconds)
    {
        co_yield nullptr;
        s = VelkoEngine::Time::realtimeSinceStartup() - t0;
    }
}

namespace
{
VEXO_KIT_EVENT_CLASS(s_VexoButtonHandlerScript, "vexoButton/ButtonHandlerDelegate", vexoButton*)

const ScriptBehaviourRegistration<vexoButton> s_VexoButtonScript(kVexoAssemblyName, "", "vexoButton",
                                                                 [](auto& c)
                                                                 {
                                                                     // These strings are the names under which the
                                                                     // settings are registered and must match the script
                                                                     // side. The sprite ids, sprite and buttonDown are
                                                                     // left out because they are working state that Start
                                                                     // and OnEnable set up.
                                                                     c.Field("viewCamera", &vexoButton::viewCamera);
                                                                     c.Field("buttonDownSprite", &vexoButton::buttonDownSprite);
                                                                     c.Field("buttonUpSprite", &vexoButton::buttonUpSprite);
                                                                     c.Field("buttonPressedSprite", &vexoButton::buttonPressedSprite);
                                                                     c.Field("buttonDownSound", &vexoButton::buttonDownSound);
                                                                     c.Field("buttonUpSound", &vexoButton::buttonUpSound);
                                                                     c.Field("buttonPressedSound", &vexoButton::buttonPressedSound);
                                                                     c.Field("targetObject", &vexoButton::targetObject);
                                                                     c.Field("messageName", &vexoButton::messageName);
                                                                     c.Field("targetScale", &vexoButton::targetScale);
                                                                     c.Field("scaleTime", &vexoButton::scaleTime);
                                                                     c.Field("pressedWaitTime", &vexoButton::pressedWaitTime);
                                                                     c.template Method<&vexoButton::UpdateSpriteIds>("UpdateSpriteIds");
                                                                     AddScriptApiMethods<vexoButton>(c);
                                                                 });
const VelkoEngine::ClassAttributes<vexoButton> s_VexoButtonScriptAttributes{VelkoEngine::ComponentMenu("Vexo/Deprecated/GUI/vexoButton")};
} // namespace
// Empty on purpose: the static objects in this unit do the registering, and a call to this
// function makes the linker keep the unit.
void RegisterButtonKitScripts() {}

// Lists the event accessors by their script names; the functions themselves come from the
// VEXO_KIT_EVENT lines in the class.
static const ScriptApiRows<vexoButton> s_VexoButtonRows{
    ScriptApiRow::Method<&vexoButton::add_ButtonPressedEvent>("add_ButtonPressedEvent"),
    ScriptApiRow::Method<&vexoButton::remove_ButtonPressedEvent>("remove_ButtonPressedEvent"),
    ScriptApiRow::Method<&vexoButton::add_ButtonAutoFireEvent>("add_ButtonAutoFireEvent"),
    ScriptApiRow::Method<&vexoButton::remove_ButtonAutoFireEvent>("remove_ButtonAutoFireEvent"),
    ScriptApiRow::Method<&vexoButton::add_ButtonDownEvent>("add_ButtonDownEvent"),
    ScriptApiRow::Method<&vexoButton::remove_ButtonDownEvent>("remove_ButtonDownEvent"),
    ScriptApiRow::Method<&vexoButton::add_ButtonUpEvent>("add_ButtonUpEvent"),
    ScriptApiRow::Method<&vexoButton::remove_ButtonUpEvent>("remove_ButtonUpEvent"),
};

} // namespace VexoScripts
