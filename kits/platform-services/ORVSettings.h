#pragma once

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"

// The deploy step's build settings ("ORVSettingsResource"): frameworks,
// libraries, flags and property-list entries for a device project, and the
// display state of their editor. Nothing reads them at run time.
struct ORVSettings : VelkoEngine::ScriptableObject
{
    bool IsfwSettingOpen = false;
    bool IsLibSettingOpen = false;
    bool IslinkerSettingOpne = false;
    bool IscompilerSettingsOpen = false;
    bool IsPlistSettingsOpen = true;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* frameworks = nullptr;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* libraries = nullptr;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* compileFlags = nullptr;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* linkFlags = nullptr;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* plistkeys = nullptr;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* plisttags = nullptr;
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* plistvalues = nullptr;

    ORVSettings();
    // The stored resource, else one made in memory; the same one after.
    static ORVSettings* Instance();
    static void ResetForTests();
};
