/*
 * Turns the registered on-screen stick and buttons into four flags that other scripts can poll.
 * Instance creates the object that carries the component when the slot is empty, Start keeps that
 * object across scene loads, and Update refreshes the flags once per frame.
 */
#pragma once

// The actor kit's input from the on-screen controls.
#include "game/ScriptInstanceSlot.h"
#include "game/actors/ActorKitSupport.h"
#include "game/controls/VirtualControlRegistry.h"

namespace ActorKitScripts
{
using namespace ActorKitSupport;

struct InputManager : VelkoEngine::TrellisBehaviour
{
    // The flags hold the state of the last Update, so they read false until the first one has run.
    bool jump = false;
    bool left = false;
    bool right = false;
    bool dash = false;
    // The controls registered as "stick", "Jump" and "Dash", looked up anew
    // every frame.
    VelkoEngine::TrellisBehaviour* joy = nullptr;
    VelkoEngine::TrellisBehaviour* Bjump = nullptr;
    VelkoEngine::TrellisBehaviour* Bdash = nullptr;

    bool get_Jump() { return jump; }
    bool get_Left() { return left; }
    bool get_Right() { return right; }
    bool get_Dash() { return dash; }

    // Made on first use.
    static InputManager* Instance()
    {
        if (ScriptInstanceSlot<InputManager>::Get() == nullptr)
        {
            auto* object = static_cast<GameObject*>(GameObject::New(Text("Input Manager")));
            // The new component is stored in the slot, so later calls return it instead of making
            // another object.
            ScriptInstanceSlot<InputManager>::Set(AddGameScript<InputManager>(object, "InputManager"));
        }
        return ScriptInstanceSlot<InputManager>::Get();
    }

    void Start() { Object::DontDestroyOnLoad(gameObject()); }
    void Update()
    {
        joy = VirtualControlRegistry::Joystick("stick");
        Bjump = VirtualControlRegistry::Button("Jump");
        Bdash = VirtualControlRegistry::Button("Dash");
        const float axis = VirtualControlRegistry::AxisX(joy);
        jump = VirtualControlRegistry::Pressed(Bjump);
        // An axis of -0.3 sets left and clears right; exactly 0 clears both, so the two are never
        // true together.
        left = axis < 0.0f;
        right = axis > 0.0f;
        dash = VirtualControlRegistry::Pressed(Bdash);
    }
};
} // namespace ActorKitScripts
