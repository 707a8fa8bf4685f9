#include "Runtime/Textures/TexturesModule.h"

#include "Runtime/Textures/Texture2D.h"

namespace
{
void RegisterTexturesClasses()
{
    RegisterClassCallbacks_Texture();
    RegisterClassCallbacks_Texture2D();
}
} // namespace

const EngineModule kTexturesModule = {.name = "Textures", .registerClasses = &RegisterTexturesClasses};
