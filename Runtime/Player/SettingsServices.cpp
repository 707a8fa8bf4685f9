/*
 * Holds the one table of settings services, built on first use.
 */
#include "Runtime/Player/SettingsServices.h"

SettingsServices& GetSettingsServices()
{
    static SettingsServices services;
    return services;
}
