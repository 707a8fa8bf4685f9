/*
 * Asks the table around a size tween to lay out again, and caches that table between steps.
 */
#include "kits/ui/TweenWidgetSize.h"

#include "kits/ui/TweenTargets.h"
#include "kits/ui/UIGrid.h"
#include "kits/ui/WexelTools.h"

namespace UI
{
void TweenTableStep(UIBehaviour& tween, bool& updateTable, UITable*& table)
{
    if (!updateTable)
        return;
    // A destroyed table is looked up again.
    if (TweenLive(table) == nullptr)
        table = WexelTools::FindInParents<UITable>(tween.transform());
    if (table == nullptr)
    {
        // Clearing the flag saves searching the parents on every later step.
        updateTable = false;
        return;
    }
    table->set_repositionNow(true);
}
} // namespace UI
