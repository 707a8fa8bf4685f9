#include "kits/ui/UIKitModule.h"

#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIKitScripts.h"
#include "scripting-api/ScriptingAPIModule.h"

const EngineModule* const kUIKitModuleNeeds[] = {&kScriptingAPIModule};

namespace
{
// A script's send-message reaches the kit's components on the object too.
void InstallUIKitHooks()
{
    g_KitComponentMessages.Fill(&UI::UICamera::ReceiveScriptMessage);
}
} // namespace

const EngineModule kUIKitModule = {
    .name = "UIKit",
    .needs = kUIKitModuleNeeds,
    .registerClasses = &UI::RegisterUIKitScripts,
    .installFrameSteps = &InstallUIKitHooks,
};
