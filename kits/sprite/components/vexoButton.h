/*
 * Declares the button component: settings that scripts and stored data can fill, the press
 * coroutines with their helpers, and the working state of a running press. One press at a time is
 * tracked, through buttonDown, and four callback lists report its stages.
 */
#pragma once

#include "kits/sprite/components/vexoKitEvents.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/components/vexoUIInput.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Rendering/Camera.h"

// The kit's older, self-contained button: it polls touches and the mouse,
// hits its own collider through its view camera and runs a press as a
// coroutine (see vexoSpriteComponents.h).
namespace VexoScripts
{
// Needed ahead of the class because the delegate alias names it.
struct vexoButton;
// A button event's script callback, called with the button.
using vexoButtonHandlerDelegate = vexoKitEvent<vexoButton*>;

struct vexoButton : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Camera* viewCamera = nullptr;
    Trellis::ScriptString* buttonDownSprite = Trellis::NewString("button_down");
    Trellis::ScriptString* buttonUpSprite = Trellis::NewString("button_up");
    // Same default name as the up sprite, so a press shows no separate picture unless this is
    // changed.
    Trellis::ScriptString* buttonPressedSprite = Trellis::NewString("button_up");
    VelkoEngine::AudioClip* buttonDownSound = nullptr;
    VelkoEngine::AudioClip* buttonUpSound = nullptr;
    VelkoEngine::AudioClip* buttonPressedSound = nullptr;
    VelkoEngine::GameObject* targetObject = nullptr;
    Trellis::ScriptString* messageName = Trellis::NewString("");
    // Multiplies the object's resting scale while held, so 1.1 turns a scale of 2 into 2.2.
    // Exactly 1 turns the scaling off.
    float targetScale = 1.1f;
    float scaleTime = 0.05f;
    float pressedWaitTime = 0.3f;

    void UpdateSpriteIds();
    void PlaySound(VelkoEngine::AudioClip* clip);
    void Start();
    // Disabling the object in mid-press can stop the coroutine before it clears the flag. Without
    // this reset Update would then ignore input for good.
    void OnEnable() { buttonDown = false; }
    void Update();
    ScriptEnumerator* coHandleButtonPress(int32_t fingerId);
    ScriptEnumerator* coScale(VelkoEngine::Vector3 base, float from, float to);
    ScriptEnumerator* LocalWaitForSeconds(float seconds);

    void Down();
    bool HitsOwnCollider(const VelkoEngine::Vector2& screen, float maxDistance, float& distance);
    bool PressStartsAt(const VelkoEngine::Vector2& screen);
    bool FindPointer(int32_t fingerId, VelkoEngine::Vector2& position);

    // -1 means no sprite for that state; UpdateSpriteIds fills these from the names.
    int32_t buttonDownSpriteId = -1;
    int32_t buttonUpSpriteId = -1;
    int32_t buttonPressedSpriteId = -1;
    vexoBaseSprite* sprite = nullptr;
    bool buttonDown = false;
    VexoKit::vexoCallbackList<vexoButton*> ButtonPressedEvent, ButtonAutoFireEvent, ButtonDownEvent, ButtonUpEvent;

    VEXO_KIT_EVENT(ButtonPressedEvent, vexoButton*)
    VEXO_KIT_EVENT(ButtonAutoFireEvent, vexoButton*)
    VEXO_KIT_EVENT(ButtonDownEvent, vexoButton*)
    VEXO_KIT_EVENT(ButtonUpEvent, vexoButton*)
};
} // namespace VexoScripts
