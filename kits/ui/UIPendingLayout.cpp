#include "kits/ui/UIPendingLayout.h"

#include "kits/ui/WexelTools.h"

namespace UI
{
// A grid's or a table's pending layout: the component wakes for it.
void AskForLayout(UIBehaviour& owner, bool& pending, bool value)
{
    if (!value)
        return;
    pending = true;
    owner.set_enabled(true);
}

// In play before its start, an enabled component leaves the layout to it.
bool DeferLayout(UIBehaviour& owner, bool initDone, bool& pending)
{
    if (UIBehaviour::isPlaying() && !initDone && WexelTools::GetActive(&owner))
    {
        pending = true;
        return true;
    }
    return false;
}
} // namespace UI
