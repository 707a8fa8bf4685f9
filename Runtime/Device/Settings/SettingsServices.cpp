/*
 * Holds the one hook table that callers of GetSettingsServices share by reference.
 */
#include "Runtime/Device/Settings/SettingsServices.h"

namespace
{
SettingsServices s_SettingsServices;
}

SettingsServices& GetSettingsServices()
{
    return s_SettingsServices;
}
