#pragma once

// One-time runtime start at process start: records the main thread, gives it
// its thread memory and runs the static initialisation table.
void RuntimeInitialize();
// The reverse, at process exit.
void RuntimeCleanup();
