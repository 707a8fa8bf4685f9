/*
 * Keeps the one settings object, loaded by the first call.
 */
#include "kits/platform-services/PavrelSettings.h"

PavrelSettings& PavrelSettings::Instance()
{
    static PavrelSettings s_PavrelSettings = Load();
    return s_PavrelSettings;
}
