#pragma once

#include <cstdint>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Core/Math/AnimationCurve.h"

// The base of the two components that own a place in the kit's graph: the
// source and the listener.
class AudioBehaviour : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(AudioBehaviour, Behaviour)

public:
    AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioBehaviour() override;
};

// The base of the built-in effect components: each owns one kit effect unit
// of a fixed type; the source or listener on the same game object inserts
// the units into its part of the graph, in component order.
class AudioFilter : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(AudioFilter, Behaviour)

public:
    AudioFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioFilter() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Writes every parameter into the unit; nothing without one.
    void Update() override {}

    AudioKit::DSP* GetOrCreateDSP();
    AudioKit::DSP* GetDSP() const { return m_DSP; }
    void ReleaseDSP();

    // The component when its class derives from AudioFilter, else null.
    static AudioFilter* IsAudioFilter(Component* component);
    // The units of the game object's filters and script filters in
    // component order; the source and the listener insert them. Built-in
    // units are made on demand, script filter units only when asked.
    static std::vector<AudioKit::DSP*> CollectChainUnits(GameObject& gameObject, bool createScriptFilters = true);

protected:
    void AddToManager() override;
    void RemoveFromManager() override;
    void CreateDSP();
    void SetParameter(int index, float value);

    AudioKit::DSPType m_DSPType = AudioKit::DSPType::kLowPass;
    AudioKit::DSP* m_DSP = nullptr;
};

class AudioLowPassFilter : public AudioFilter
{
    VELKO_DECLARE_OBJECT_CLASS(AudioLowPassFilter, AudioFilter)
    VELKO_DECLARE_OBJECT_SERIALIZE(AudioLowPassFilter)

public:
    AudioLowPassFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioLowPassFilter() override;
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    AnimationCurve& GetCustomLowpassLevelCurve() { return m_LowpassLevelCustomCurve; }

    float m_CutoffFrequency = 5000.0f;
    float m_LowpassResonanceQ = 1.0f;
    AnimationCurve m_LowpassLevelCustomCurve;
    bool m_CurveNeedsConversion = false;
};

class AudioHighPassFilter : public AudioFilter
{
    VELKO_DECLARE_OBJECT_CLASS(AudioHighPassFilter, AudioFilter)
    VELKO_DECLARE_OBJECT_SERIALIZE(AudioHighPassFilter)

public:
    AudioHighPassFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioHighPassFilter() override;
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_CutoffFrequency = 5000.0f;
    float m_HighpassResonanceQ = 1.0f;
};

class AudioEchoFilter : public AudioFilter
{
    VELKO_DECLARE_OBJECT_CLASS(AudioEchoFilter, AudioFilter)
    VELKO_DECLARE_OBJECT_SERIALIZE(AudioEchoFilter)

public:
    AudioEchoFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioEchoFilter() override;
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    uint32_t m_Delay = 500;
    float m_DecayRatio = 0.5f;
    float m_WetMix = 1.0f;
    float m_DryMix = 1.0f;
};

class AudioDistortionFilter : public AudioFilter
{
    VELKO_DECLARE_OBJECT_CLASS(AudioDistortionFilter, AudioFilter)
    VELKO_DECLARE_OBJECT_SERIALIZE(AudioDistortionFilter)

public:
    AudioDistortionFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioDistortionFilter() override;
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_DistortionLevel = 0.5f;
};

class AudioChorusFilter : public AudioFilter
{
    VELKO_DECLARE_OBJECT_CLASS(AudioChorusFilter, AudioFilter)
    VELKO_DECLARE_OBJECT_SERIALIZE(AudioChorusFilter)

public:
    AudioChorusFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioChorusFilter() override;
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_DryMix = 0.5f;
    float m_WetMix1 = 0.5f;
    float m_WetMix2 = 0.5f;
    float m_WetMix3 = 0.5f;
    float m_Delay = 40.0f;
    float m_Rate = 0.8f;
    float m_Depth = 0.03f;
};

class AudioReverbFilter : public AudioFilter
{
    VELKO_DECLARE_OBJECT_CLASS(AudioReverbFilter, AudioFilter)
    VELKO_DECLARE_OBJECT_SERIALIZE(AudioReverbFilter)

public:
    AudioReverbFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioReverbFilter() override;
    void Reset() override;
    void CheckConsistency() override;
    void Update() override;

    float m_DryLevel = 0.0f;
    float m_Room = 0.0f;
    float m_RoomHF = 0.0f;
    float m_RoomRolloff = 10.0f;
    float m_DecayTime = 1.0f;
    float m_DecayHFRatio = 0.5f;
    float m_ReflectionsLevel = -10000.0f;
    float m_ReflectionsDelay = 0.0f;
    float m_ReverbLevel = 0.0f;
    float m_ReverbDelay = 0.04f;
    float m_Diffusion = 100.0f;
    float m_Density = 100.0f;
    float m_HFReference = 5000.0f;
    float m_RoomLF = 0.0f;
    float m_LFReference = 250.0f;
    int32_t m_ReverbPreset = 27;
};

// One row of the reverb presets (numbers 0 to 26; 27 is user settings).
struct ReverbPreset
{
    int32_t environment;
    float envDiffusion;
    int32_t room, roomHF;
    float decayTime, decayHFRatio;
    int32_t reflections;
    float reflectionsDelay;
    int32_t reverb;
    float reverbDelay, modulationTime, modulationDepth, diffusion, density;
    uint32_t flags;
};
const ReverbPreset& GetReverbPreset(int index);

// Releases the units of the game object's filters and script filters; the
// next chain collection makes them again.
void ReleaseFilterUnits(GameObject& gameObject);

VELKO_DECLARE_CLASS_CALLBACKS(AudioBehaviour)
VELKO_DECLARE_CLASS_CALLBACKS(AudioFilter)
VELKO_DECLARE_CLASS_CALLBACKS(AudioLowPassFilter)
VELKO_DECLARE_CLASS_CALLBACKS(AudioHighPassFilter)
VELKO_DECLARE_CLASS_CALLBACKS(AudioEchoFilter)
VELKO_DECLARE_CLASS_CALLBACKS(AudioDistortionFilter)
VELKO_DECLARE_CLASS_CALLBACKS(AudioChorusFilter)
VELKO_DECLARE_CLASS_CALLBACKS(AudioReverbFilter)
