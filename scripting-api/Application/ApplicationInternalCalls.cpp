/*
 * Gathers the internal-call tables of the application script classes into one array, which can be
 * either handed out with its count or registered with the runtime in one go. Registration links
 * the script classes first, then passes on the array.
 */
#include "scripting-api/Application/ApplicationBindings.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/ApplicationScriptClasses.h"
#include "scripting-api/Application/Debug.h"
#include "scripting-api/Application/Device.h"
#include "scripting-api/Application/PlayerPrefs.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Application/Time.h"

namespace
{
// In order of the managed class name. Built at first use: the generated
// tables exist once static construction is over.
const InternalCallTable* ApplicationTables()
{
    // A function-local static is filled once, on the first call, and lives until the program ends,
    // so the returned pointer stays valid.
    static const InternalCallTable tables[] = {
        VelkoEngine::GetApplicationClassInternalCalls(),
        VelkoEngine::GetCursorInternalCalls(),
        VelkoEngine::GetDebugInternalCalls(),
        VelkoEngine::iOS::GetDeviceInternalCalls(),
        VelkoEngine::iOS::GetLocalNotificationInternalCalls(),
        VelkoEngine::iOS::GetNotificationServicesInternalCalls(),
        VelkoEngine::GetPlayerPrefsInternalCalls(),
        VelkoEngine::GetQualitySettingsInternalCalls(),
        VelkoEngine::GetSystemInfoInternalCalls(),
        VelkoEngine::GetTimeInternalCalls(),
    };
    return tables;
}
// Must equal the number of entries in tables, since the returned pointer carries no length. Adding
// a class means changing both.
const int kApplicationTableCount = 10;
} // namespace

const InternalCallTable* GetApplicationInternalCallTables(int& outCount)
{
    outCount = kApplicationTableCount;
    return ApplicationTables();
}

void RegisterApplicationInternalCalls()
{
    LinkApplicationScriptClasses();
    RegisterInternalCallTables(ApplicationTables(), kApplicationTableCount);
}
