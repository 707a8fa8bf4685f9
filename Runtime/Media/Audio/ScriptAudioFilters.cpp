/*
 * Keeps one custom audio filter per script behaviour and connects the script bridge's enable,
 * disable and destroy hooks to the audio services. The hooks look filters up in a map keyed by the
 * behaviour's address, so an entry has to go before its behaviour does. Enabling and disabling
 * both pass through the get-or-create path and then only switch the unit's bypass. All of it
 * depends on the services pointer set by InstallScriptAudioFilters.
 */
#include "Runtime/Media/Audio/ScriptAudioFilters.h"

#include <unordered_map>

#include "Runtime/Device/Hooks/IAudio.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"

namespace
{
IAudio* s_ScriptFilterAudio = nullptr;
std::unordered_map<const TrellisBehaviour*, AudioCustomFilter*>& ScriptFilters()
{
    static std::unordered_map<const TrellisBehaviour*, AudioCustomFilter*> s_Filters;
    return s_Filters;
}

// Does nothing when no unit comes back, as for a behaviour that has no filter yet and is inactive
// or lacks the read method.
void SetScriptFilterBypass(TrellisBehaviour& behaviour, bool bypass)
{
    if (AudioKit::DSP* filter = GetOrCreateScriptAudioFilter(behaviour))
        s_ScriptFilterAudio->SetDSPBypass(filter, bypass);
}

void EnableScriptFilter(TrellisBehaviour& behaviour)
{
    SetScriptFilterBypass(behaviour, false);
}

void DisableScriptFilter(TrellisBehaviour& behaviour)
{
    SetScriptFilterBypass(behaviour, true);
}

void DestroyScriptFilter(TrellisBehaviour& behaviour)
{
    auto found = ScriptFilters().find(&behaviour);
    if (found == ScriptFilters().end())
        return;
    AudioCustomFilter* filter = found->second;
    // The entry goes first, so a lookup made during the destruction no longer finds the filter.
    ScriptFilters().erase(found);
    if (s_ScriptFilterAudio != nullptr)
        s_ScriptFilterAudio->DestroyAudioCustomFilter(filter);
}
} // namespace

void InstallScriptAudioFilters(IAudio* audio)
{
    AudioFilterScriptHooks& hooks = GetAudioFilterScriptHooks();
    if (audio == nullptr)
    {
        hooks.enable.Fill(nullptr);
        hooks.disable.Fill(nullptr);
        hooks.destroy.Fill(nullptr);
        if (s_ScriptFilterAudio != nullptr)
            for (const auto& [behaviour, filter] : ScriptFilters())
                s_ScriptFilterAudio->DestroyAudioCustomFilter(filter);
        ScriptFilters().clear();
    }
    else
    {
        hooks.enable.Fill(&EnableScriptFilter);
        hooks.disable.Fill(&DisableScriptFilter);
        hooks.destroy.Fill(&DestroyScriptFilter);
    }
    // Set last, because the cleanup branch still needs the previous services to destroy the
    // filters.
    s_ScriptFilterAudio = audio;
}

AudioCustomFilter* GetScriptAudioFilter(const TrellisBehaviour& behaviour)
{
    auto found = ScriptFilters().find(&behaviour);
    return found != ScriptFilters().end() ? found->second : nullptr;
}

AudioKit::DSP* GetOrCreateScriptAudioFilter(TrellisBehaviour& behaviour)
{
    if (s_ScriptFilterAudio == nullptr)
        return nullptr;
    AudioCustomFilter* filter = GetScriptAudioFilter(behaviour);
    if (filter == nullptr)
    {
        // Tested only while there is no filter. A behaviour that has since become inactive keeps
        // its filter, so the disable hook can still bypass it.
        if (behaviour.GetMethod(kScriptOnAudioFilterRead) == nullptr || !behaviour.IsActive())
            return nullptr;
        filter = s_ScriptFilterAudio->CreateAudioCustomFilter(&behaviour);
        ScriptFilters()[&behaviour] = filter;
    }
    return s_ScriptFilterAudio->GetOrCreateCustomFilterDSP(filter);
}

AudioKit::DSP* GetScriptAudioFilterDSP(const TrellisBehaviour& behaviour)
{
    AudioCustomFilter* filter = GetScriptAudioFilter(behaviour);
    return s_ScriptFilterAudio != nullptr && filter != nullptr ? s_ScriptFilterAudio->GetCustomFilterDSP(filter) : nullptr;
}
