#pragma once

#include "Core/Misc/EngineModule.h"

// The VR device interface with the one device this system has, which
// answers as if no VR display were attached.
extern const EngineModule kVRModule;
