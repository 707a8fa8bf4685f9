/*
 * Calls the registration functions of the sprite UI's component scripts one after another, from
 * the mask and the input to the buttons.
 */
#include "kits/sprite/components/vexoUIComponents.h"

#include "kits/sprite/components/vexoUIInput.h"

namespace VexoScripts
{
// No call returns a result that is checked here. A component's registration function has to be
// listed to run with the rest.
void RegisterUIKitScripts()
{
    RegisterUIMaskKitScript();
    RegisterUIInputKitScripts();
    RegisterUIToggleButtonKitScript();
    RegisterUIToggleControlKitScript();
    RegisterUIToggleButtonGroupKitScript();
    RegisterUIMultiStateToggleButtonKitScript();
    RegisterUIUpDownButtonKitScript();
    RegisterUIUpDownHoverButtonKitScript();
    RegisterUIHoverItemKitScript();
    RegisterUITweenItemKitScript();
    RegisterUIDropDownItemKitScript();
    RegisterUIDropDownMenuKitScript();
    RegisterUIDragItemKitScript();
    RegisterUIProgressBarKitScript();
    RegisterUIScrollingKitScripts();
    RegisterUITextInputKitScripts();
    RegisterButtonKitScripts();
}
} // namespace VexoScripts
