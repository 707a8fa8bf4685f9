#pragma once

#include "Platform/Trellis/TrellisDelegate.h"
#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/components/vexoUIInput.h"

// The kit's older, self-contained button: it polls touches and the mouse,
// hits its own collider through its view camera and runs a press as a
// coroutine (see vexoSpriteComponents.h).
namespace VexoScripts
{
struct vexoButton;

// A button event's script callback: a target, a method and the methods
// combined after it, called in that order with the button.
struct vexoButtonHandlerDelegate
    : Trellis::ScriptDelegate<vexoButtonHandlerDelegate, void (*)(Trellis::ScriptObject* target, vexoButton* button)>
{
    void Invoke(vexoButton* button);
};

struct vexoButton : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Camera* viewCamera = nullptr;
    Trellis::ScriptString* buttonDownSprite = Trellis::NewString("button_down");
    Trellis::ScriptString* buttonUpSprite = Trellis::NewString("button_up");
    Trellis::ScriptString* buttonPressedSprite = Trellis::NewString("button_up");
    VelkoEngine::AudioClip* buttonDownSound = nullptr;
    VelkoEngine::AudioClip* buttonUpSound = nullptr;
    VelkoEngine::AudioClip* buttonPressedSound = nullptr;
    VelkoEngine::GameObject* targetObject = nullptr;
    Trellis::ScriptString* messageName = Trellis::NewString("");
    float targetScale = 1.1f;
    float scaleTime = 0.05f;
    float pressedWaitTime = 0.3f;

    void UpdateSpriteIds();
    void PlaySound(VelkoEngine::AudioClip* clip);
    void Start();
    void OnEnable() { buttonDown = false; }
    void Update();
    ScriptEnumerator* coHandleButtonPress(int32_t fingerId);
    ScriptEnumerator* coScale(VelkoEngine::Vector3 base, float from, float to);
    ScriptEnumerator* LocalWaitForSeconds(float seconds);

    void Down();
    bool HitsOwnCollider(const VelkoEngine::Vector2& screen, float maxDistance, float& distance);
    bool PressStartsAt(const VelkoEngine::Vector2& screen);
    bool FindPointer(int32_t fingerId, VelkoEngine::Vector2& position);

    int32_t buttonDownSpriteId = -1;
    int32_t buttonUpSpriteId = -1;
    int32_t buttonPressedSpriteId = -1;
    vexoBaseSprite* sprite = nullptr;
    bool buttonDown = false;
    VexoKit::vexoCallbackList<vexoButton*> ButtonPressedEvent, ButtonAutoFireEvent, ButtonDownEvent, ButtonUpEvent;

    // Script callbacks go into the lists above, in the order added; these
    // chains keep them (and their targets) reachable while they are there.
    vexoButtonHandlerDelegate* m_PressedHandlers = nullptr;
    vexoButtonHandlerDelegate* m_AutoFireHandlers = nullptr;
    vexoButtonHandlerDelegate* m_DownHandlers = nullptr;
    vexoButtonHandlerDelegate* m_UpHandlers = nullptr;
    void add_ButtonPressedEvent(vexoButtonHandlerDelegate* value);
    void remove_ButtonPressedEvent(vexoButtonHandlerDelegate* value);
    void add_ButtonAutoFireEvent(vexoButtonHandlerDelegate* value);
    void remove_ButtonAutoFireEvent(vexoButtonHandlerDelegate* value);
    void add_ButtonDownEvent(vexoButtonHandlerDelegate* value);
    void remove_ButtonDownEvent(vexoButtonHandlerDelegate* value);
    void add_ButtonUpEvent(vexoButtonHandlerDelegate* value);
    void remove_ButtonUpEvent(vexoButtonHandlerDelegate* value);
};
} // namespace VexoScripts
