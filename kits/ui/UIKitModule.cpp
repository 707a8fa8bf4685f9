#include "kits/ui/UIKitModule.h"

#include "kits/ui/UIKitScripts.h"
#include "scripting-api/ScriptingAPIModule.h"

const EngineModule* const kUIKitModuleNeeds[] = {&kScriptingAPIModule};

const EngineModule kUIKitModule = {
    .name = "UIKit",
    .needs = kUIKitModuleNeeds,
    .registerClasses = &UI::RegisterUIKitScripts,
};
