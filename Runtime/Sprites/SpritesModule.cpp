#include "Runtime/Sprites/SpritesModule.h"

#include "Runtime/Sprites/LineRenderer.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Runtime/Sprites/TrailRenderer.h"

namespace
{
void RegisterSpritesClasses()
{
    RegisterClassCallbacks_Sprite();
    RegisterClassCallbacks_SpriteRenderer();
    RegisterClassCallbacks_LineRenderer();
    RegisterClassCallbacks_TrailRenderer();
}
} // namespace

const EngineModule kSpritesModule = {
    .name = "Sprites",
    .registerClasses = &RegisterSpritesClasses,
};
