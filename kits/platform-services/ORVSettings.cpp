/*
 * Holds one shared settings object for the deploy step and registers its fields with the scripting
 * layer. Instance finds or makes the object on first use and pins it, and later calls return the
 * pinned one until ResetForTests lets it go.
 */
#include "kits/platform-services/ORVSettings.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/platform-services/Pavrel.h"
#include "kits/platform-services/SettingsAssetSupport.h"

namespace
{
// The deploy settings the run uses, kept alive from here.
PAV_Pinned& ORVSettingsInstance()
{
    static PAV_Pinned s_ORVSettings;
    return s_ORVSettings;
}
} // namespace

ORVSettings::ORVSettings()
{
    // The loop runs over the addresses of the seven list members, so each assignment replaces the
    // null that the member's initialiser left. A new list field has to be added here too.
    for (Trellis::ScriptArrayOf<Trellis::ScriptString*>** list :
         {&frameworks, &libraries, &compileFlags, &linkFlags, &plistkeys, &plisttags, &plistvalues})
        *list = SettingsAssetSupport::EmptyTextList();
}

ORVSettings* ORVSettings::Instance()
{
    PAV_Pinned& kept = ORVSettingsInstance();
    if (kept.Get() == nullptr)
    {
        // A missing resource is no error: an object of the same script type is created instead,
        // with the constructor's defaults.
        ORVSettings* settings = SettingsAssetSupport::LoadSettingsResource<ORVSettings>("ORVSettingsResource");
        if (settings == nullptr)
            settings = static_cast<ORVSettings*>(CreateScriptableObjectFromType(Trellis::GetSystemType(Trellis::ClassOf<ORVSettings>())));
        // Pinned whichever way it was obtained, so the load is not tried again on the next call.
        kept.Reset(settings);
    }
    return static_cast<ORVSettings*>(kept.Get());
}

void ORVSettings::ResetForTests()
{
    // Drops the pin, so the next Instance call loads or creates afresh.
    ORVSettingsInstance().Reset(nullptr);
}

namespace
{
const ScriptBehaviourRegistration<ORVSettings, VelkoEngine::ScriptableObject>
    s_ORVSettingsScript("KitScripts.dll", "", "ORVSettings",
                        [](auto& c)
                        {
                            // Field names are literals: renaming a C++ member does not rename the
                            // registered field, odd spellings included.
                            c.Field("IsfwSettingOpen", &ORVSettings::IsfwSettingOpen);
                            c.Field("IsLibSettingOpen", &ORVSettings::IsLibSettingOpen);
                            c.Field("IslinkerSettingOpne", &ORVSettings::IslinkerSettingOpne);
                            c.Field("IscompilerSettingsOpen", &ORVSettings::IscompilerSettingsOpen);
                            c.Field("IsPlistSettingsOpen", &ORVSettings::IsPlistSettingsOpen);
                            c.Field("frameworks", &ORVSettings::frameworks);
                            c.Field("libraries", &ORVSettings::libraries);
                            c.Field("compileFlags", &ORVSettings::compileFlags);
                            c.Field("linkFlags", &ORVSettings::linkFlags);
                            c.Field("plistkeys", &ORVSettings::plistkeys);
                            c.Field("plisttags", &ORVSettings::plisttags);
                            c.Field("plistvalues", &ORVSettings::plistvalues);
                        });
} // namespace
