#pragma once

#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"

// Starts an interstitial when its scene starts.
struct iAdIOSInterstitial : VelkoEngine::TrellisBehaviour
{
    void Start();
};
