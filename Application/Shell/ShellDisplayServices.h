#pragma once

#include <cstdint>

// The display and cursor answers scripts get from the shell. A display handle
// is a screen id plus one; 0 is the main screen.
void InstallShellDisplayServices();
intptr_t DisplayHandleForScreen(int screenId);
// Whether the cursor was last asked to show (true at start).
bool IsShellCursorVisible();
