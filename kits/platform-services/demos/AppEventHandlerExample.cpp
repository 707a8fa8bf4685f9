// The application events' listener of the pop-up demonstration.
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/PavrelAppEvents.h"

namespace AppEventHandlerExampleFile
{
// Tells the log of two of the application's lifecycle events.
struct AppEventHandlerExample : VelkoEngine::TrellisBehaviour
{
    void Awake()
    {
        PavrelAppEvents::instance()->Subscribe();
        PavrelAppEvents::OnApplicationDidReceiveMemoryWarning.Add(
            [] { Pavrel::AlwaysLog("Caught OnApplicationDidReceiveMemoryWarning event"); });
        PavrelAppEvents::OnApplicationDidBecomeActive.Add(&HandleOnApplicationDidBecomeActive);
    }
    static void HandleOnApplicationDidBecomeActive() { Pavrel::AlwaysLog("Caught OnApplicationDidBecomeActive event"); }
};

const ScriptBehaviourRegistration<AppEventHandlerExample> s_AppEventHandlerExampleScript("KitScripts.dll", "", "AppEventHandlerExample",
                                                                                         [](auto&) {});
} // namespace AppEventHandlerExampleFile
