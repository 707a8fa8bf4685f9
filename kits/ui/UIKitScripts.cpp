/*
 * Calls the kit's registration functions in turn, the stored components' one first.
 */
#include "kits/ui/UIKitScripts.h"

#include "kits/ui/UIStoredComponents.h"

namespace UI
{
void RegisterUIKitScripts()
{
    RegisterUIStoredComponents();
    RegisterUIKitFrameScript();
    RegisterUIDemoScreenScript();
}
} // namespace UI
