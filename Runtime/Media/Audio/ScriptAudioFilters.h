#pragma once

class AudioCustomFilter;
class IAudio;
class TrellisBehaviour;
namespace AudioKit
{
class DSP;
}

// The sound filters of script behaviours whose class has OnAudioFilterRead.
// The audio area keeps them, one per behaviour, and the script bridge reaches
// them only through its AudioFilterScriptHooks, which the audio module fills
// while it runs. Main thread.

// The module's services the filters are made with; null (module cleanup)
// empties the hooks, and the filters left are destroyed.
void InstallScriptAudioFilters(IAudio* audio);

// The behaviour's filter, or null; makes nothing.
AudioCustomFilter* GetScriptAudioFilter(const TrellisBehaviour& behaviour);
// The filter's kit unit; null without the audio module. The filter is made
// on the first request that finds the method and an active object.
AudioKit::DSP* GetOrCreateScriptAudioFilter(TrellisBehaviour& behaviour);
// The existing filter's unit or null; makes nothing.
AudioKit::DSP* GetScriptAudioFilterDSP(const TrellisBehaviour& behaviour);
