#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "kits/platform-services/PAV_Singleton.h"
#include "kits/platform-services/Pavrel.h"

// A game object that stays across scene loads, to take device tokens.
struct DeviceTokenListener : VelkoEngine::TrellisBehaviour
{
    static DeviceTokenListener* Create();
    void Awake();
};
