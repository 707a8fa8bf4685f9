/*
 * Hooks the sprite classes into the engine through the module table at the end: registerClasses
 * adds the class callbacks, start fills the hooks that let other modules ask about sprites, and
 * cleanup empties them again.
 */
#include "Runtime/Rendering/Sprites/SpritesModule.h"

#include "Runtime/Objects/BaseClasses/RectTransform.h"
#include "Runtime/Rendering/Camera/CameraModule.h"
#include "Runtime/Rendering/Sprites/LineRenderer.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "Runtime/Rendering/Sprites/SpriteRenderer.h"
#include "Runtime/Rendering/Sprites/TrailRenderer.h"
#include "Runtime/Device/Textures/Texture.h"
#include "Runtime/Device/Textures/TexturesModule.h"

namespace
{
void RegisterSpritesClasses()
{
    RegisterClassCallbacks_Sprite();
    RegisterClassCallbacks_SpriteRenderer();
    RegisterClassCallbacks_LineRenderer();
    RegisterClassCallbacks_TrailRenderer();
}

// A RectTransform reset on a sprite's object takes the sprite's size.
bool GetRendererSprite(Component& component, Vector2f& rectSize, float& pixelsPerUnit, Vector2f& boundsMin)
{
    // The class ID check makes the static cast below valid; on false the outputs are left
    // untouched.
    if (component.GetClassID() != ClassID::SpriteRenderer)
        return false;
    const Sprite* sprite = static_cast<SpriteRenderer&>(component).GetSprite();
    if (sprite == nullptr)
        return false;
    rectSize = Vector2f(sprite->GetRect().width, sprite->GetRect().height);
    pixelsPerUnit = sprite->GetPixelsToUnits();
    const AABB bounds = sprite->ComputeLocalBounds(0.0f, 0.0f);
    // The lower corner is centre minus extent: a centre of (0.5, 0) with an extent of (1, 1) gives
    // (-0.5, -1).
    boundsMin = Vector2f(bounds.m_Center.x - bounds.m_Extent.x, bounds.m_Center.y - bounds.m_Extent.y);
    return true;
}

// The script side's part is the script API's (SetRectTransformReapplyHook).
const RectTransformHooks kSpriteRectTransformHooks = {&GetRendererSprite, nullptr};

void StartSprites()
{
    SetRectTransformHooks(&kSpriteRectTransformHooks);
    g_MarkSpriteUVsDirty.Fill(&Sprite::MarkAllUVsDirty);
}

void CleanupSprites()
{
    // Undoes both steps of StartSprites, so no pointer into this module stays behind.
    SetRectTransformHooks(nullptr);
    g_MarkSpriteUVsDirty.Fill(nullptr);
}
} // namespace

// StartSprites fills a hook of the textures module, one reason for that module to be listed here.
const EngineModule* const kSpritesModuleNeeds[] = {&kTexturesModule, &kCameraModule};

const EngineModule kSpritesModule = {
    .name = "Sprites",
    .needs = kSpritesModuleNeeds,
    .registerClasses = &RegisterSpritesClasses,
    .start = &StartSprites,
    .cleanup = &CleanupSprites,
};
