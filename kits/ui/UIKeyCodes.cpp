/*
 * Reads both shift keys from the camera's input; either one counts.
 */
#include "kits/ui/UIKeyCodes.h"

#include "kits/ui/UICamera.h"

namespace UI
{
bool ShiftHeld()
{
    const UICamera::Input& in = UICamera::input();
    return in.key(kKeyBindLeftShift) || in.key(kKeyBindRightShift);
}
} // namespace UI
