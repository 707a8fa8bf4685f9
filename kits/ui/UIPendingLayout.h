#pragma once

namespace UI
{
class UIBehaviour;

// A grid's or a table's pending layout: the component wakes for it.
void AskForLayout(UIBehaviour& owner, bool& pending, bool value);

// In play before its start, an enabled component leaves the layout to it.
bool DeferLayout(UIBehaviour& owner, bool initDone, bool& pending);
} // namespace UI
