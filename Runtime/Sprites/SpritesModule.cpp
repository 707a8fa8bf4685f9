/*
 * Declares the engine module that registers Sprite and SpriteRenderer; it names no needed modules
 * and no start step.
 */
#include "Runtime/Sprites/SpritesModule.h"

#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"

namespace
{
void RegisterSpritesClasses()
{
    RegisterClassCallbacks_Sprite();
    RegisterClassCallbacks_SpriteRenderer();
}
} // namespace

const EngineModule kSpritesModule = {
    .name = "Sprites",
    .registerClasses = &RegisterSpritesClasses,
};
