/*
 * Turns calls on the audio interface into entries of a log that the test owns, so a test can check
 * which calls came and in what order. No audio work is done: calls that return a pointer give
 * null, the format query gives false and the bypass call gives 0. Entries go through one helper
 * that adds the prefix, except in the const query, which writes its full text itself.
 */
#pragma once

#include <string>
#include <vector>

#include "Runtime/Device/Hooks/IAudio.h"

// An audio module stand-in that writes "Audio.<operation>" to a test's log
// for every call ("Audio.Pause" / "Audio.Resume" for the application pause).
class RecordingAudio : public IAudio
{
public:
    explicit RecordingAudio(std::vector<std::string>& log) : m_Log(log) {}

    void SetListenerPause(bool paused) override { Log(paused ? "ListenerPause" : "ListenerResume"); }
    void SetApplicationPause(bool paused) override { Log(paused ? "Pause" : "Resume"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void Update() override { Log("Update"); }
    void StopVideoTextures() override { Log("StopVideoTextures"); }
    void UpdateVideoTextures() override { Log("UpdateVideoTextures"); }
    void PauseVideoTextures() override { Log("PauseVideoTextures"); }
    void VideoTexturesNotifyA() override { Log("VideoTexturesNotifyA"); }
    void VideoTexturesNotifyB() override { Log("VideoTexturesNotifyB"); }
    AudioClip* CreateAudioClipFromWWW(WWW&, bool, bool, int) override
    {
        Log("CreateAudioClipFromWWW");
        return nullptr;
    }
    bool IsFormatSupported(const std::string&) const override
    {
        // Log is not const, so it can't be called here. The push still compiles because m_Log is a
        // reference, and a const method may change what it refers to.
        m_Log.push_back("Audio.IsFormatSupported");
        return false;
    }
    AudioKit::DSP* GetOrCreateCustomFilterDSP(AudioCustomFilter*) override
    {
        Log("GetOrCreateCustomFilterDSP");
        return nullptr;
    }
    AudioCustomFilter* CreateAudioCustomFilter(Behaviour*) override
    {
        Log("CreateAudioCustomFilter");
        return nullptr;
    }
    void DestroyAudioCustomFilter(AudioCustomFilter*) override { Log("DestroyAudioCustomFilter"); }
    AudioKit::DSP* GetCustomFilterDSP(AudioCustomFilter*) override
    {
        Log("GetCustomFilterDSP");
        return nullptr;
    }
    int SetDSPBypass(AudioKit::DSP*, bool) override
    {
        Log("SetDSPBypass");
        return 0;
    }
    void AwakeAudioManager(AwakeFromLoadMode) override { Log("AwakeAudioManager"); }
    void Quit() override { Log("Quit"); }
    void PrepareLevelLoad() override { Log("PrepareLevelLoad"); }

private:
    void Log(const char* operation) { m_Log.push_back(std::string("Audio.") + operation); }

    // Not owned: the vector must outlive this object. Entries already in it are kept.
    std::vector<std::string>& m_Log;
};
