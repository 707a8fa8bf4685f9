#pragma once

#include "Core/Misc/EngineModule.h"

// Networking: the network manager (a global manager) and the network view
// component, and the manager's step in the player loop.
extern const EngineModule kNetworkModule;

// The frame step, called by the player loop after the animators: the
// project's network manager takes its messages and sends its state passes.
void NetworkManagersUpdate();
// The application is quitting: the open connections are closed.
void NetworkShutdownOnQuit();
