#pragma once

// A button drawn with GUI textures: its up and pressed textures are the
// components its states switch, and the collider object's texture is its
// touch area.
#include "game/controls/VCButtonWithBehaviours.h"

namespace VirtualControlScripts
{
struct VCButtonTextures final : VCButtonBehaviourView
{
    using VCButtonBehaviourView::VCButtonBehaviourView;
    bool Colliding(const VCTouchWrapper& touch) override;
    void InitBehaviours() override;
};

struct VCButtonGUITexture : VCButtonWithBehaviours
{
    VCButtonTextures textures{*this};

    VCButtonGUITexture()
    {
        UseView(textures);
        _requireCollider = false;
    }

    bool Init()
    {
        VCButtonWithBehaviours::Init();
        if (!Ref(TextureOf(colliderObject)))
            DestroyWithError(gameObject(), "colliderObject must have a Collider component!  Destroying this control.");
        return true;
    }
    void Start() { Init(); }
};
} // namespace VirtualControlScripts
