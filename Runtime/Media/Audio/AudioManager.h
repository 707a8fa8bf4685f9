#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Objects/BaseClasses/GameManager.h"
#include "Core/Allocator/MemoryLabels.h"
#include "Core/Serialize/SerializeTraits.h"
#include "Core/Math/Vector3.h"

class AudioClip;
class AudioSource;
class AudioListener;
class AudioMixer;
class AudioReverbZone;
struct AudioScriptBuffer;
class GameObject;
class SoundManager;
class TrellisBehaviour;

// Where the kit sends its sound. The player's -audio-out switch selects the
// WAV file; tests select the manual pump. Read when the kit starts.
struct AudioOutputSelection
{
    AudioKit::OutputType type = AudioKit::OutputType::kAuto;
    std::string wavPath;
    // Sound files are read only from here; empty: the data folder.
    std::string fileRoot;
    // The null and WAV-file outputs mix in game time, frame by frame (runs at
    // a fixed frame rate), instead of following the wall clock.
    bool gameTime = false;
};
void SetAudioOutputSelection(const AudioOutputSelection& selection);
// The file callbacks start-up gives the kit: the name a path (a char string),
// the handle an engine file accessor.
AudioKit::Result AudioFileOpen(const void* name, unsigned int* fileSize, void** handle, void** userData);
AudioKit::Result AudioFileClose(void* handle, void* userData);
AudioKit::Result AudioFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void* userData);
AudioKit::Result AudioFileSeek(void* handle, unsigned int position, void* userData);
// The memory callbacks start-up gives the kit: 16-byte aligned blocks under
// the label of the kit's memory type (stream, sample data, effect buffers,
// the rest).
MemLabelIdentifier AudioKitMemoryLabel(AudioKit::MemoryType type);
void* AudioKitMemoryAlloc(unsigned int size, AudioKit::MemoryType type, const char* source);
void* AudioKitMemoryRealloc(void* ptr, unsigned int size, AudioKit::MemoryType type, const char* source);
void AudioKitMemoryFree(void* ptr, AudioKit::MemoryType type, const char* source);
const AudioOutputSelection& GetAudioOutputSelection();

// Logs a failed kit call: "<path>(<line>) : Error executing <call> (<text>)".
void ReportAudioKitError(const char* sourcePath, int line, const char* callText, int result, int32_t contextInstanceID = 0);

// The project's audio settings and the owner of the audio kit: the fixed
// group tree, the lists of live sources and listeners, the global volume and
// pause, scheduled starts on the kit's sample clock. Main thread. Global
// manager slot 3.
class AudioManager : public GlobalGameManager
{
    VELKO_DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager)
    VELKO_DECLARE_OBJECT_SERIALIZE(AudioManager)

public:
    AudioManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioManager() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void CleanupBeforeDestroy() override;

    bool StartSystem();
    void StopSystem();
    void RestartSystem();
    // Moves the kit's 3D reverb units from the output root to below the
    // master group's first two units, so listener filters process them too.
    void RerouteReverbUnits();

    void Update();
    void FixedUpdate();

    void SetListenerPause(bool pause);
    void SetApplicationPause(bool pause);
    bool IsPaused(bool ignoreListenerPause = false) const;
    bool GetListenerPause() const { return m_ListenerPause; }

    // The volume on the two use-volume groups; not clamped, m_Volume stays.
    void SetVolume(float volume);
    float GetVolume() const { return m_CurrentVolume; }
    uint64_t GetDSPClock() const;
    int GetOutputSampleRate() const { return m_OutputSampleRate; }
    int GetAppliedSpeakerMode() const { return m_AppliedSettings[0]; }
    // The scripts hear of a changed output configuration at the next update.
    bool IsConfigurationChangePending() const { return m_ConfigurationChanged; }
    bool IsResetRequested() const { return m_ResetRequested; }
    // Tells scripts (AudioSettings) of a pending configuration change; at most
    // two nested notifications run.
    void RunConfigurationNotification();
    // The kit's device-list callback: follows the default device, or asks
    // for a restart at the next update when it cannot.
    static AudioKit::Result DeviceCallback(AudioKit::System* system, AudioKit::System::CallbackType type, void* userData);

    void AddSource(AudioSource* source);
    void RemoveSource(AudioSource* source);
    void RemoveScheduledSource(AudioSource* source);
    void ScheduleSource(AudioSource* source, double time);
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);
    AudioListener* GetActiveListener() const;
    void AddReverbZone(AudioReverbZone* zone);
    void RemoveReverbZone(AudioReverbZone* zone);
    void AddMixer(AudioMixer* mixer);
    void RemoveMixer(AudioMixer* mixer);
    // Every active source finds its output again, then every mixer routes its own.
    void UpdateMixerRouting();
    // Cleans up every mixer whose output group belongs to `mixer`.
    void MixerOutputsChanged(AudioMixer* mixer);
    const std::vector<AudioMixer*>& GetMixers() const { return m_Mixers; }
    void SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward, const Vector3f& up);

    AudioKit::System* GetKitSystem() const { return m_SystemStarted ? m_KitSystem : nullptr; }
    // How many times the output device changed (the sound's route): players
    // of movies compare it between frames.
    uint32_t GetOutputDeviceChangeCount() const { return m_OutputDeviceChanges; }
    SoundManager* GetSoundManager() const { return m_SoundManager; }
    AudioKit::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVol; }
    AudioKit::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVol; }
    AudioKit::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVol; }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    uint64_t GetPausedSampleTicks() const { return m_PausedSampleTicks; }
    bool IsSourceActive(const AudioSource* source) const;

    // The kit sound of a clip fed through its queue (16-bit mono at 22,050
    // Hz, read by AudioClip::pcmread); null without a kit or on failure.
    AudioKit::Sound* CreateSoundForQueuedData(AudioClip* clip);
    // A sound read from the clip's web request through the web file
    // callbacks; null (nothing logged) when the kit refuses it.
    AudioKit::Sound* CreateSoundForWebStream(AudioClip* clip);
    // The shared arrays script callbacks on the kit's threads fill, made on
    // first use and kept while the manager lives.
    AudioScriptBuffer& GetScriptBuffer();
    // The per-sample coefficient that closes `fraction` of a gap over
    // `samples` samples: 1 - (1 - fraction)^(1 / samples); 1 when samples <= 0.
    static float ComputeSmoothingCoefficient(float fraction, float samples);

    // 1 (fixed step) when the game object or an ancestor has a rigidbody, else 2 (per frame).
    static int GetAutomaticVelocityUpdateMode(GameObject* gameObject);

    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    float m_DopplerFactor = 1.0f;
    int32_t m_DefaultSpeakerMode = 2;
    int32_t m_SampleRate = 0;
    int32_t m_DSPBufferSize = 0;
    int32_t m_VirtualVoiceCount = 512;
    int32_t m_RealVoiceCount = 32;
    bool m_DisableAudio = false;

private:
    void UpdatePauseState();
    void StartScheduledSources();
    void UpdateEffectHostState();
    // Start-up's output steps: drivers, formats, buffers, then the kit's init
    // with its fall-backs; false (logged) at the first step that fails.
    bool InitializeOutput();
    // After a restart: the bypass saved at the stop, or when the unit's
    // record cannot be read, bypassed exactly when the behaviour is disabled.
    void RestoreScriptFilterBypass(TrellisBehaviour& behaviour);

    float m_CurrentVolume = 1.0f;
    bool m_ListenerPause = false;
    bool m_ApplicationPause = false;
    bool m_TimeScalePause = false;
    std::vector<AudioSource*> m_Sources;
    std::vector<AudioListener*> m_Listeners;
    std::vector<AudioReverbZone*> m_ReverbZones;
    std::vector<AudioMixer*> m_Mixers;
    std::vector<AudioSource*> m_ScheduledSources;
    AudioKit::System* m_KitSystem = nullptr;
    SoundManager* m_SoundManager = nullptr;
    bool m_SystemStarted = false;
    AudioKit::ChannelGroup* m_ChannelGroup_Master = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroup_FX_IgnoreVol = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroup_FX_UseVol = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVol = nullptr;
    AudioKit::ChannelGroup* m_ChannelGroup_NoFX_UseVol = nullptr;
    // At the master group's output: counts the mixed frames into the effects' clock.
    AudioKit::DSP* m_MasterDSP = nullptr;
    int32_t m_AppliedSettings[5] = {2, 0, 0, 512, 32};
    uint64_t m_PausedSampleTicks = 0;
    uint64_t m_PauseStart = 0;
    int m_OutputSampleRate = AudioKit::kOutputRate;
    bool m_ConfigurationChanged = false;
    bool m_DeviceWasChanged = false;
    uint32_t m_OutputDeviceChanges = 0;
    bool m_ResetRequested = false;
    int m_NotificationDepth = 0;
    std::unique_ptr<AudioScriptBuffer> m_ScriptBuffer;
};

VELKO_DECLARE_CLASS_CALLBACKS(AudioManager)

template <class TransferFunction> void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Align();
}

// The manager of slot 3, or null when there is none.
AudioManager* GetAudioManagerPtr();
AudioManager& GetAudioManager();
