// A button drawn with GUI textures: its up and pressed textures are the
// components its states switch.
#include "game/controls/VCButtonGUITexture.h"
#include "game/GameScripts.h"

namespace VirtualControlScripts
{
bool VCButtonTextures::Colliding(const VCTouchWrapper& touch)
{
    return TextureContains(owner.colliderObject, touch.position);
}

void VCButtonTextures::InitBehaviours()
{
    if (owner.upStateObject)
        owner._upBehaviour = TextureOf(owner.upStateObject);
    if (owner.pressedStateObject)
        owner._pressedBehavior = TextureOf(owner.pressedStateObject);
}

const GameScript<VCButtonGUITexture, VCButtonWithBehaviours> s_VCButtonGUITexture("VCButtonGUITexture");
} // namespace VirtualControlScripts
