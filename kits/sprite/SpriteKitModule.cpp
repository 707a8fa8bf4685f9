/*
 * Declares the sprite kit as an engine module that needs the scripting API and registers the kit's
 * script components.
 */
#include "kits/sprite/SpriteKitModule.h"

#include "kits/sprite/components/vexoSpriteComponents.h"
#include "scripting-api/ScriptingAPIModule.h"

const EngineModule* const kSpriteKitModuleNeeds[] = {&kScriptingAPIModule};

const EngineModule kSpriteKitModule = {
    .name = "SpriteKit",
    .needs = kSpriteKitModuleNeeds,
    .registerClasses = &VexoScripts::RegisterSpriteKitScripts,
};
