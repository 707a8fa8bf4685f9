/*
 * Declares effect components whose fields are each described once, in a list macro that is
 * expanded for declaration, reset, clamping, serialization and sending to the kit unit. A row
 * gives type, member, default, stored name and options, where FieldClamp limits the value and
 * FilterParameter ties it to a unit parameter. AudioFilter owns the unit and turns the rows into
 * parameter writes through SetListedParameters. An effect therefore needs only its list, its unit
 * type and whatever does not fit a row, such as a curve or a preset. CheckConsistency limits the
 * values and Update sends them; neither calls the other.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Core/Math/AnimationCurve.h"
#include "Core/Serialize/FieldList.h"

// The base of the two components that own a place in the kit's graph: the
// source and the listener.
class AudioBehaviour : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(AudioBehaviour, Behaviour)

public:
    AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioBehaviour() override;
};

// The unit parameter a filter field drives: Update writes it into the unit.
struct FilterParameter
{
    // Being a type of its own lets overload resolution in ListParameter tell this option from
    // others such as FieldClamp.
    explicit constexpr FilterParameter(int value) : index(value) {}
    // Passed unchanged to the unit's setParameter. It must be from 0 to kMaxFilterParameters - 1,
    // because it also indexes the arrays in SetListedParameters.
    int index;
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

    // Releases the unit while the component still exists; the destructor itself does not release
    // one.
    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Writes every parameter into the unit; nothing without one.
    void Update() override {}

    // May still return null, when audio is disabled or the kit refuses the unit. GetDSP returns
    // the current pointer and never creates a unit.
    AudioKit::DSP* GetOrCreateDSP();
    AudioKit::DSP* GetDSP() const { return m_DSP; }
    // May be called without a unit. The field values stay in the component, so a unit made later
    // can be given the same settings by Update.
    void ReleaseDSP();

    // The component when its class derives from AudioFilter, else null.
    static AudioFilter* IsAudioFilter(Component* component);
    // The units of the game object's filters and script filters in
    // component order; the source and the listener insert them. Built-in
    // units are made on demand, script filter units only when asked.
    static std::vector<AudioKit::DSP*> CollectChainUnits(GameObject& gameObject, bool createScriptFilters = true);

protected:
    // Makes the unit if needed, sends the parameters and ends the bypass. RemoveFromManager only
    // bypasses, so switching a component off and on keeps the same unit.
    void AddToManager() override;
    void RemoveFromManager() override;
    void CreateDSP();
    void SetParameter(int index, float value);
    // Writes into the unit the fields whose rows name a parameter, in
    // parameter order; `rows` visits the list (VELKO_FIELD_VISIT).
    template <class Rows> void SetListedParameters(const Rows& rows)
    {
        // Both arrays are indexed by unit parameter, not by row. The echo list names its wet mix
        // (4) before its dry mix (3), yet the loop below writes 3 first. An index no row names
        // keeps its false flag and is skipped, so the unit's value there is not overwritten with
        // 0.
        float values[kMaxFilterParameters] = {};
        bool listed[kMaxFilterParameters] = {};
        // Called once per row with the member and its options; the fold then calls ListParameter
        // once per option. A row without options, such as m_ReverbPreset, expands to nothing.
        rows([&](const auto& member, const auto&... options) { (ListParameter(values, listed, member, options), ...); });
        for (int i = 0; i < kMaxFilterParameters; ++i)
            if (listed[i])
                SetParameter(i, values[i]);
    }
    // Chosen for options that name no parameter, so a clamp in a row has no effect here. The
    // overload below is more specialized and wins for FilterParameter.
    template <class T, class Option> static void ListParameter(float*, bool*, const T&, const Option&) {}
    template <class T> static void ListParameter(float* values, bool* listed, const T& value, const FilterParameter& parameter)
    {
        // Unit parameters are floats, so integer fields are converted here: an echo delay of 500
        // is sent as 500.0.
        values[parameter.index] = float(value);
        listed[parameter.index] = true;
    }
    // Size of the arrays in SetListedParameters. The highest index in use is 13, in the reverb
    // list; an index of 16 or more needs a larger value here.
    static constexpr int kMaxFilterParameters = 16;

    // Each effect's constructor replaces this default. CreateDSP reads it when it makes a unit, so
    // a change afterwards does not alter an existing one.
    AudioKit::DSPType m_DSPType = AudioKit::DSPType::kLowPass;
    // Owned by this component; null before CreateDSP succeeds and after ReleaseDSP. Chains
    // collected by CollectChainUnits hold the same pointer without owning it.
    AudioKit::DSP* m_DSP = nullptr;
};

// Cutoff and resonance go to the unit; the level curve is kept beside them for callers and is not
// part of Update.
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
    // Gives direct access to the stored curve, so edits bypass CheckConsistency. A curve emptied
    // through it stays empty until that runs and adds a key derived from the cutoff.
    AnimationCurve& GetCustomLowpassLevelCurve() { return m_LowpassLevelCustomCurve; }

// The stored name is part of the data format: renaming it would keep existing data from matching
// the field, while the member can be renamed on its own.
#define VELKO_AUDIO_LOW_PASS_FIELDS(X)                                                                                                     \
    X(float, m_CutoffFrequency, 5000.0f, "m_CutoffFrequency", FieldClamp(10.0f, 22000.0f), FilterParameter(0))                             \
    X(float, m_LowpassResonanceQ, 1.0f, "m_LowpassResonanceQ", FieldClamp(1.0f, 10.0f), FilterParameter(1))
    VELKO_AUDIO_LOW_PASS_FIELDS(VELKO_FIELD_DECLARE)
    AnimationCurve m_LowpassLevelCustomCurve;
    // Set when data of version 2 or older is read, and tested in AwakeAfterLoad, which rescales
    // the curve's times by the source's maximum distance. Reset sets it to false.
    bool m_CurveNeedsConversion = false;
};

// Has the same ranges and parameter indexes as the low-pass filter but no curve, so it needs
// neither a version check nor an AwakeAfterLoad of its own.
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

#define VELKO_AUDIO_HIGH_PASS_FIELDS(X)                                                                                                    \
    X(float, m_CutoffFrequency, 5000.0f, "m_CutoffFrequency", FieldClamp(10.0f, 22000.0f), FilterParameter(0))                             \
    X(float, m_HighpassResonanceQ, 1.0f, "m_HighpassResonanceQ", FieldClamp(1.0f, 10.0f), FilterParameter(1))
    VELKO_AUDIO_HIGH_PASS_FIELDS(VELKO_FIELD_DECLARE)
};

// The delay is unsigned in storage but limited as a signed number from 10 to 5000, which is why
// its row has no FieldClamp while the other three do.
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

    // The delay's clamp is in CheckConsistency: it compares as a signed value.
#define VELKO_AUDIO_ECHO_FIELDS(X)                                                                                                         \
    X(uint32_t, m_Delay, 500, "m_Delay", FilterParameter(0))                                                                               \
    X(float, m_DecayRatio, 0.5f, "m_DecayRatio", FieldClamp(0.0f, 1.0f), FilterParameter(1))                                               \
    X(float, m_WetMix, 1.0f, "m_WetMix", FieldClamp(0.0f, 1.0f), FilterParameter(4))                                                       \
    X(float, m_DryMix, 1.0f, "m_DryMix", FieldClamp(0.0f, 1.0f), FilterParameter(3))
    // Expands the same list to declare the members, so a new row also takes part in reset,
    // transfer and Update without further code.
    VELKO_AUDIO_ECHO_FIELDS(VELKO_FIELD_DECLARE)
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

// One row is enough for the whole effect: the level is held between 0 and 1 and sent as parameter
// 0.
#define VELKO_AUDIO_DISTORTION_FIELDS(X)                                                                                                   \
    X(float, m_DistortionLevel, 0.5f, "m_DistortionLevel", FieldClamp(0.0f, 1.0f), FilterParameter(0))
    VELKO_AUDIO_DISTORTION_FIELDS(VELKO_FIELD_DECLARE)
};

// One dry and three wet levels, each held from 0 to 1, are sent with delay, rate and depth as
// parameters 0 to 6. The delay here is a float from 0.1 to 100, unlike the echo filter's integer
// delay.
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

#define VELKO_AUDIO_CHORUS_FIELDS(X)                                                                                                       \
    X(float, m_DryMix, 0.5f, "m_DryMix", FieldClamp(0.0f, 1.0f), FilterParameter(0))                                                       \
    X(float, m_WetMix1, 0.5f, "m_WetMix1", FieldClamp(0.0f, 1.0f), FilterParameter(1))                                                     \
    X(float, m_WetMix2, 0.5f, "m_WetMix2", FieldClamp(0.0f, 1.0f), FilterParameter(2))                                                     \
    X(float, m_WetMix3, 0.5f, "m_WetMix3", FieldClamp(0.0f, 1.0f), FilterParameter(3))                                                     \
    X(float, m_Delay, 40.0f, "m_Delay", FieldClamp(0.1f, 100.0f), FilterParameter(4))                                                      \
    X(float, m_Rate, 0.8f, "m_Rate", FieldClamp(0.0f, 20.0f), FilterParameter(5))                                                          \
    X(float, m_Depth, 0.03f, "m_Depth", FieldClamp(0.0f, 1.0f), FilterParameter(6))
    VELKO_AUDIO_CHORUS_FIELDS(VELKO_FIELD_DECLARE)
};

// Works in two modes chosen by m_ReverbPreset. With 0 to 26 Update copies a table row into the
// fields on every call, so a single room field edited by hand is overwritten again; with the
// default 27 the fields are sent as set.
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

    // A preset (0 to 26) overwrites the room fields before they reach the unit.
#define VELKO_AUDIO_REVERB_FIELDS(X)                                                                                                       \
    X(float, m_DryLevel, 0.0f, "m_DryLevel", FieldClamp(-10000.0f, 0.0f), FilterParameter(0))                                              \
    X(float, m_Room, 0.0f, "m_Room", FieldClamp(-10000.0f, 0.0f), FilterParameter(1))                                                      \
    X(float, m_RoomHF, 0.0f, "m_RoomHF", FieldClamp(-10000.0f, 0.0f), FilterParameter(2))                                                  \
    X(float, m_RoomRolloff, 10.0f, "m_RoomRolloff", FieldClamp(0.0f, 10.0f))                                                               \
    X(float, m_DecayTime, 1.0f, "m_DecayTime", FieldClamp(0.1f, 20.0f), FilterParameter(3))                                                \
    X(float, m_DecayHFRatio, 0.5f, "m_DecayHFRatio", FieldClamp(0.1f, 2.0f), FilterParameter(4))                                           \
    X(float, m_ReflectionsLevel, -10000.0f, "m_ReflectionsLevel", FieldClamp(-10000.0f, 1000.0f), FilterParameter(5))                      \
    X(float, m_ReverbLevel, 0.0f, "m_ReverbLevel", FieldClamp(-10000.0f, 2000.0f), FilterParameter(7))                                     \
    X(float, m_ReverbDelay, 0.04f, "m_ReverbDelay", FieldClamp(0.0f, 0.1f), FilterParameter(8))                                            \
    X(float, m_Diffusion, 100.0f, "m_Diffusion", FieldClamp(0.0f, 100.0f), FilterParameter(9))                                             \
    X(float, m_Density, 100.0f, "m_Density", FieldClamp(0.0f, 100.0f), FilterParameter(10))                                                \
    X(float, m_HFReference, 5000.0f, "m_HFReference", FieldClamp(20.0f, 20000.0f), FilterParameter(11))                                    \
    X(float, m_RoomLF, 0.0f, "m_RoomLF", FieldClamp(-10000.0f, 0.0f), FilterParameter(12))                                                 \
    X(float, m_LFReference, 250.0f, "m_LFReference", FieldClamp(20.0f, 10000.0f), FilterParameter(13))                                     \
    X(float, m_ReflectionsDelay, 0.0f, "m_ReflectionsDelay", FilterParameter(6))                                                           \
    X(int32_t, m_ReverbPreset, 27, "m_ReverbPreset")
    // The reflections delay has a parameter but no clamp, and the rolloff a clamp but no
    // parameter: the first is sent as stored, the second is limited and saved but never sent.
    VELKO_AUDIO_REVERB_FIELDS(VELKO_FIELD_DECLARE)
};

// One row of the reverb presets (numbers 0 to 26; 27 is user settings).
struct ReverbPreset
{
    // One less than the row's number in the table, so it must not be used as an index for
    // GetReverbPreset: row 5 holds 4.
    int32_t environment;
    float envDiffusion;
    // Levels are whole numbers in the table and become floats when AudioReverbFilter::Update
    // copies them into its fields.
    int32_t room, roomHF;
    float decayTime, decayHFRatio;
    int32_t reflections;
    // Not copied by AudioReverbFilter::Update, which leaves the component's own reflections delay
    // in force.
    float reflectionsDelay;
    int32_t reverb;
    // Of these, Update copies the reverb delay, diffusion and density; the two modulation values
    // stay in the table for callers of GetReverbPreset.
    float reverbDelay, modulationTime, modulationDepth, diffusion, density;
    uint32_t flags;
};
// Takes any number and limits it to 0 to 26, so 27 does not report user settings but returns the
// last row. Callers must test for 27 themselves.
const ReverbPreset& GetReverbPreset(int index);

// Releases the units of the game object's filters and script filters; the
// next chain collection makes them again.
void ReleaseFilterUnits(GameObject& gameObject);

// One line for each component class of this header, the two abstract bases included; a new effect
// needs its line here as well as its lines at the end of the source file.
VELKO_DECLARE_CLASS_CALLBACKS(AudioBehaviour)
VELKO_DECLARE_CLASS_CALLBACKS(AudioFilter)
VELKO_DECLARE_CLASS_CALLBACKS(AudioLowPassFilter)
VELKO_DECLARE_CLASS_CALLBACKS(AudioHighPassFilter)
VELKO_DECLARE_CLASS_CALLBACKS(AudioEchoFilter)
VELKO_DECLARE_CLASS_CALLBACKS(AudioDistortionFilter)
VELKO_DECLARE_CLASS_CALLBACKS(AudioChorusFilter)
VELKO_DECLARE_CLASS_CALLBACKS(AudioReverbFilter)
