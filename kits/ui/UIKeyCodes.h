#pragma once

namespace UI
{
// The input's key codes the key bindings and button keys read.
const int kKeyBindUp = 273, kKeyBindDown = 274, kKeyBindRight = 275, kKeyBindLeft = 276, kKeyBindTab = 9;
const int kKeyBindRightShift = 303, kKeyBindLeftShift = 304, kKeyBindRightControl = 305, kKeyBindLeftControl = 306;
const int kKeyBindRightAlt = 307, kKeyBindLeftAlt = 308;

// Either shift key down.
bool ShiftHeld();
} // namespace UI
