/*
 * Registers the popup script with the scripting runtime, so that it can be found by its class
 * name.
 */
#include "kits/platform-services/BaseIOSPopup.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"

namespace
{
const ScriptBehaviourRegistration<BaseIOSPopup> s_BaseIOSPopupScript("KitScripts.dll", "", "BaseIOSPopup",
                                                                     [](auto& c)
                                                                     {
                                                                         // Exposes the two texts under the names of their
                                                                         // members; the lambda runs with the registration's
                                                                         // class builder.
                                                                         c.Field("title", &BaseIOSPopup::title);
                                                                         c.Field("message", &BaseIOSPopup::message);
                                                                     });
} // namespace
