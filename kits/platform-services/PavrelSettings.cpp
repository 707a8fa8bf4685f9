#include "kits/platform-services/PavrelSettings.h"

PavrelSettings& PavrelSettings::Instance()
{
    static PavrelSettings s_PavrelSettings;
    return s_PavrelSettings;
}
