#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Media/Audio/mixer/AudioMixerConstant.h"
#include "Core/Allocator/KinemoAllocator.h"

class EffectDefinitionEntry;

enum AudioMixerFaderFlags : uint32_t
{
    kMixerFaderAppliesGain = 1,
    kMixerFaderDetectsLevel = 4,
};

// A fader unit's state. The main thread writes the target and the countdown,
// the mixer thread the gain reached, the level and the countdown.
struct AudioMixerFaderState
{
    std::atomic<float> targetGain{1.0f};
    float currentGain = 1.0f;
    float levelCoefficient = 0.0f;
    std::atomic<float> suspendLevel{0.0f};
    std::atomic<uint32_t> flags{0};
    std::atomic<int32_t> suspendCountdown{0};
};

struct AudioMixerEffectState
{
    AudioKit::DSP* dsp = nullptr;
    AudioKit::DSPConnection* wetConnection = nullptr;
    AudioKit::DSPConnection* dryConnection = nullptr;
    std::atomic<float> wetLevel{0.0f};
    float* sideChainBuffer = nullptr;
    // Floats in each side-chain buffer: no block may use more.
    size_t sideChainLength = 0;
};

struct DuckVolumeState
{
    float envelope = 0.0f;
    float gain = 0.0f;
    float threshold = -10.0f;
    float ratio = 2.0f;
    float attackTime = 0.1f;
    float releaseTime = 0.3f;
    float makeUpGain = 0.0f;
    float knee = 10.0f;
    float sidechainMix = 1.0f;
    size_t sideChainLength = 0;
};

// 10^(level/20) by the mixer's fast power of two; 0 at -80 dB and below (and for NaN).
float MixerDecibelsToGain(float decibels);
// 2^x by a quadratic on the fraction, x clamped to [-127, 127].
float MixerFastPow2(float x);
// log2 from the exponent bits plus a polynomial on the mantissa.
float MixerFastLog2(float x);
// The per-sample coefficient that closes `fraction` of a gap over `samples`
// samples, 1 - (1 - fraction)^(1 / samples) by the fast log and power; 1
// when samples <= 0.
float MixerSmoothingCoefficient(float fraction, float samples);

// The live side of one mixer: a channel group per mixer group, the groups'
// effects as kit units, a muted holding group, and per frame the snapshot
// blend and the exposed overrides pushed into the kit where they changed.
// Main thread; the units' process callbacks run on the kit's mixer thread.
// The record and every array of it come from the owning mixer's allocator.
class AudioMixerRuntime
{
public:
    template <class T> using Array = std::vector<T, kinemo::memory::ContainerAllocator<T>>;

    static AudioMixerRuntime* Create(const AudioMixerConstant& constant, AudioKit::System& system, kinemo::memory::Allocator& allocator,
                                     int32_t startSnapshot, bool enableSuspend);
    static void Destroy(AudioMixerRuntime* runtime, const AudioMixerConstant& constant, AudioKit::System& system,
                        kinemo::memory::Allocator& allocator);
    ~AudioMixerRuntime();

    void Update(AudioKit::System& system, float deltaTime, float suspendThreshold);
    void SetTargetSnapshot(int32_t snapshot, float duration);
    void SetExposedParameterValue(uint32_t exposedIndex, float value);
    void ClearExposedParameterValue(uint32_t exposedIndex);
    void ClearAllExposedParameterValues();
    AudioKit::ChannelGroup* GetGroupChannelGroup(const MixerGUID& id) const;
    // Hangs the master under `parent`; refused (false) when `parent` is the
    // master or lies below it, which would close a loop.
    bool AttachOutput(AudioKit::ChannelGroup* parent);
    void SetGroupMuted(uint32_t group, bool muted);
    void ApplyEffectBypass();
    void SetSuspended(bool suspended);
    static bool IsAnyChannelPlaying(AudioKit::ChannelGroup* group);
    static EffectDefinitionEntry* FindPluginEffectDefinition(const AudioMixerConstant& constant, int32_t type);

    const AudioMixerConstant& GetConstant() const { return m_Constant; }
    AudioKit::ChannelGroup* GetMasterChannelGroup() const { return m_GroupChannelGroups[0]; }
    AudioKit::ChannelGroup* GetChannelGroup(uint32_t group) const { return m_GroupChannelGroups[group]; }
    AudioKit::ChannelGroup* GetMuteGroup() const { return m_MuteGroup; }
    const Array<float>& GetCurrentValues() const { return m_CurrentValues; }
    const AudioMixerFaderState& GetVUFaderState(uint32_t group) const { return m_VUFaderStates[group]; }
    const AudioMixerFaderState& GetEmbeddedFaderState(uint32_t group) const { return m_EmbeddedFaderStates[group]; }
    const AudioMixerEffectState& GetEffectState(uint32_t effect) const { return m_Effects[effect]; }
    AudioKit::DSP* GetVUFader(uint32_t group) const { return m_VUFaders[group]; }
    bool IsGroupMuted(uint32_t group) const { return m_MutedGroups[group] != 0; }
    float GetTransitionProgress() const { return m_TransitionProgress; }
    int32_t GetTargetSnapshot() const { return m_TargetSnapshot; }
    bool IsSuspended() const;

private:
    AudioMixerRuntime(const AudioMixerConstant& constant, kinemo::memory::Allocator& allocator);
    void MakeEffectUnit(uint32_t index, AudioKit::System& system);
    bool IsBypassed(uint32_t effect, float wetLevel) const;
    void ApplyBypass(uint32_t effect, float wetLevel);

    const AudioMixerConstant& m_Constant;
    kinemo::memory::Allocator& m_Allocator;
    Array<AudioKit::ChannelGroup*> m_GroupChannelGroups;
    // Where a group's voices and children join, ahead of its effects.
    Array<AudioKit::DSP*> m_GroupInputs;
    Array<AudioKit::DSP*> m_VUFaders;
    // Of the group count, and of the constant's effect count.
    AudioMixerFaderState* m_EmbeddedFaderStates = nullptr;
    AudioMixerFaderState* m_VUFaderStates = nullptr;
    AudioMixerEffectState* m_Effects = nullptr;
    size_t m_EffectCount = 0;
    size_t m_ValueCount = 0;
    Array<float> m_SourceValues;
    Array<float> m_CurrentValues;
    Array<float> m_AppliedValues;
    Array<uint8_t> m_Changed;
    Array<float> m_ExposedOverrides;
    float m_TransitionProgress = 1.0f;
    float m_TransitionDuration = 0.0f;
    int32_t m_TargetSnapshot = 0;
    Array<uint8_t> m_MutedGroups;
    AudioKit::ChannelGroup* m_MuteGroup = nullptr;
    Array<float> m_SideChainBuffers;
    size_t m_FrameLength = 0;
    int m_SampleRate = AudioKit::kOutputRate;
};
