#pragma once

#include "scripting-api/Application/ApplicationBindings.h"

// The system-information values of the graphics capability record that the
// running device filled in.
const SystemInfoCaps& GetSystemInfoCapsFromGraphicsCaps();
// Makes the system-information calls answer from the capability record;
// called once the graphics device exists.
void InstallGraphicsCapsSystemInfo();
