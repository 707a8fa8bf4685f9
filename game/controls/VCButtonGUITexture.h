#pragma once

// A button drawn with GUI textures: its up and pressed states shown by the
// button's logic.
#include "game/controls/VirtualControlScriptSupport.h"
#include "game/controls/VCCollideableObject.h"

namespace VirtualControlScripts
{
struct VCButtonGUITexture;

struct VCButtonTextures final : VCButtonView
{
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
    Ref<GameObject> upStateObject = nullptr;
    Ref<GameObject> pressedStateObject = nullptr;
    Ref<GameObject> colliderObject = nullptr;

    VCButtonTextures view{*this};
    std::unique_ptr<VCButtonBase> logic;

    static VCButtonGUITexture* GetInstance(const char* name) { return VirtualControlScripts::GetInstance<VCButtonGUITexture>(name); }
    // Made on first need, so a pad can reach its buttons before they start.
    VCButtonBase* Logic()
    {
        if (!Object::op_Implicit(this))
            return nullptr;
        if (logic == nullptr)
            logic = std::make_unique<VCButtonBase>(*this, view);
        return logic.get();
    }

    void Start()
    {
        EnsureTouchController(gameObject());
        Logic()->Init();
        AddInstance(this, vcName);
        if (!upStateObject && !pressedStateObject)
        {
            VelkoEngine::Debug::LogWarning(Text("No up or pressed state GameObjects specified! Setting upStateObject to this.gameObject."));
            upStateObject = gameObject();
        }
        if (!colliderObject)
            colliderObject = upStateObject ? upStateObject.get() : pressedStateObject ? pressedStateObject.get() : gameObject();
        InitCollider(colliderObject);
        if (!Object::op_Implicit(TextureOf(colliderObject)))
            DestroyWithError(gameObject(), "colliderObject must have a Collider component!  Destroying this control.");
    }
    void Update()
    {
        if (VCButtonBase* button = Logic())
            button->Update(VelkoEngine::Time::deltaTime(), SharedTouchPool());
    }
};
} // namespace VirtualControlScripts
