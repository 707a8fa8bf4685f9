/*
 * Implements the built-in effect components on top of one shared life cycle for their kit units.
 * AudioFilter creates, bypasses and releases the unit, while each effect picks the unit type and
 * expands its field list to reset, clamp, transfer and send its values. Values live in the
 * component and reach the unit only through Update, so they survive a released unit and are
 * written again by a later Update. CollectChainUnits gathers the units of one game object for the
 * graph, and ReleaseFilterUnits drops them again. The reverb effect also takes values from a
 * preset table.
 */
#include "Runtime/Media/Audio/AudioFilters.h"

#include <algorithm>

#include "Runtime/Media/Audio/AudioCustomFilter.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Media/Audio/AudioSource.h"
#include "Runtime/Media/Audio/ScriptAudioFilters.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"

namespace
{
// The row number is the preset number, and the first column is one less: row 0 holds -1 and row 26
// holds 25. Values are matched to the members of ReverbPreset by position, so a change in the
// order of either must be made in both.
const ReverbPreset kReverbPresets[27] = {
    {-1, 1.0f, -10000, -10000, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 0.0f, 0.0f, 0x33f},
    {0, 1.0f, -1000, -100, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
    {1, 1.0f, -1000, -6000, 0.17f, 0.1f, -1204, 0.001f, 207, 0.002f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
    {2, 1.0f, -1000, -454, 0.4f, 0.83f, -1646, 0.002f, 53, 0.003f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
    {3, 1.0f, -1000, -1200, 1.49f, 0.54f, -370, 0.007f, 1030, 0.011f, 0.25f, 0.0f, 100.0f, 60.0f, 0x3f},
    {4, 1.0f, -1000, -6000, 0.5f, 0.1f, -1376, 0.003f, -1104, 0.004f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
    {5, 1.0f, -1000, -300, 2.31f, 0.64f, -711, 0.012f, 83, 0.017f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
    {6, 1.0f, -1000, -476, 4.32f, 0.59f, -789, 0.02f, -289, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
    {7, 1.0f, -1000, -500, 3.92f, 0.7f, -1230, 0.02f, -2, 0.029f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
    {8, 1.0f, -1000, 0, 2.91f, 1.3f, -602, 0.015f, -302, 0.022f, 0.25f, 0.0f, 100.0f, 100.0f, 0x1f},
    {9, 1.0f, -1000, -698, 7.24f, 0.33f, -1166, 0.02f, 16, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
    {10, 1.0f, -1000, -1000, 10.05f, 0.23f, -602, 0.02f, 198, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
    {11, 1.0f, -1000, -4000, 0.3f, 0.1f, -1831, 0.002f, -1630, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
    {12, 1.0f, -1000, -300, 1.49f, 0.59f, -1219, 0.007f, 441, 0.011f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
    {13, 1.0f, -1000, -237, 2.7f, 0.79f, -1214, 0.013f, 395, 0.02f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
    {14, 0.3f, -1000, -270, 1.49f, 0.86f, -1204, 0.007f, -4, 0.011f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
    {15, 0.3f, -1000, -3300, 1.49f, 0.54f, -2560, 0.162f, -229, 0.088f, 0.25f, 0.0f, 79.0f, 100.0f, 0x3f},
    {16, 0.5f, -1000, -800, 1.49f, 0.67f, -2273, 0.007f, -1691, 0.011f, 0.25f, 0.0f, 50.0f, 100.0f, 0x3f},
    {17, 0.27f, -1000, -2500, 1.49f, 0.21f, -2780, 0.3f, -1434, 0.1f, 0.25f, 0.0f, 27.0f, 100.0f, 0x1f},
    {18, 1.0f, -1000, -1000, 1.49f, 0.83f, -10000, 0.061f, 500, 0.025f, 0.25f, 0.0f, 100.0f, 100.0f, 0x3f},
    {19, 0.21f, -1000, -2000, 1.49f, 0.5f, -2466, 0.179f, -1926, 0.1f, 0.25f, 0.0f, 21.0f, 100.0f, 0x3f},
    {20, 1.0f, -1000, 0, 1.65f, 1.5f, -1363, 0.008f, -1153, 0.012f, 0.25f, 0.0f, 100.0f, 100.0f, 0x1f},
    {21, 0.8f, -1000, -1000, 2.81f, 0.14f, 429, 0.014f, 1023, 0.021f, 0.25f, 0.0f, 80.0f, 60.0f, 0x3f},
    {22, 1.0f, -1000, -4000, 1.49f, 0.1f, -449, 0.007f, 1700, 0.011f, 1.18f, 0.348f, 100.0f, 100.0f, 0x3f},
    {23, 0.5f, -1000, 0, 8.39f, 1.39f, -115, 0.002f, 985, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x1f},
    {24, 0.6f, -1000, -400, 17.23f, 0.56f, -1713, 0.02f, -613, 0.03f, 0.25f, 0.31f, 100.0f, 100.0f, 0x1f},
    {25, 0.5f, -1000, -151, 7.56f, 0.91f, -626, 0.02f, 774, 0.03f, 0.25f, 0.0f, 100.0f, 100.0f, 0x1f},
};

bool IsAudioDisabledForFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    // The order matters: a null manager ends the test before the two calls that need one. When
    // this returns false, both the manager and its kit system exist, which CreateDSP relies on.
    return manager == nullptr || manager->IsAudioDisabled() || manager->GetKitSystem() == nullptr;
}
} // namespace

const ReverbPreset& GetReverbPreset(int index)
{
    // Numbers outside the table give the nearest end: -5 gives row 0, and 27, the user setting,
    // gives row 26. AudioReverbFilter::Update tests the range itself, so there 27 picks no row.
    // The reference points into a static table and stays valid.
    return kReverbPresets[std::clamp(index, 0, 26)];
}

// --- AudioBehaviour ---

AudioBehaviour::AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
AudioBehaviour::~AudioBehaviour() = default;

// --- AudioFilter ---

AudioFilter::AudioFilter(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
AudioFilter::~AudioFilter() = default;

void AudioFilter::CleanupBeforeDestroy()
{
    // The unit goes before the base class cleans up, while the component is still whole.
    ReleaseDSP();
    Super::CleanupBeforeDestroy();
}

void AudioFilter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Update is virtual, so this sends the loaded values of the actual effect. Without a unit
    // nothing is written; AddToManager calls Update again once it has tried to make one.
    Update();
}

void AudioFilter::CreateDSP()
{
    // An existing unit is kept, so repeated calls neither leak nor replace it.
    if (IsAudioDisabledForFilters() || m_DSP != nullptr)
        return;
    if (GetAudioManager().GetKitSystem()->createDSPByType(m_DSPType, &m_DSP) != AudioKit::kOK)
    {
        m_DSP = nullptr;
        return;
    }
    // Only the bypass state is set here; the effect's parameters are written by Update.
    m_DSP->setBypass(!GetEnabled());
}

AudioKit::DSP* AudioFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        CreateDSP();
    return m_DSP;
}

void AudioFilter::ReleaseDSP()
{
    if (m_DSP != nullptr)
    {
        // With audio disabled, or without a manager or kit system, release is not called and the
        // pointer is only dropped. CreateDSP can then make a new unit when audio is back.
        if (!IsAudioDisabledForFilters())
            m_DSP->release();
        m_DSP = nullptr;
    }
}

void AudioFilter::AddToManager()
{
    if (IsAudioDisabledForFilters())
        return;
    if (m_DSP == nullptr)
        CreateDSP();
    // Parameters are written while a unit made for a disabled component is still bypassed, so the
    // effect does not become audible with the kit's own defaults.
    Update();
    if (m_DSP != nullptr)
        m_DSP->setBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    // The unit is bypassed, not released: it keeps its place in a chain, and AddToManager can
    // switch the same unit on again.
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
}

void AudioFilter::SetParameter(int index, float value)
{
    // A value set without a unit is not queued. The component's field still holds it, and the next
    // Update with a unit writes it.
    if (m_DSP != nullptr)
        m_DSP->setParameter(index, value);
}

AudioFilter* AudioFilter::IsAudioFilter(Component* component)
{
    if (component != nullptr && Object::IsDerivedFrom(component->GetClassID(), ClassID::AudioFilter))
        return static_cast<AudioFilter*>(component);
    return nullptr;
}

std::vector<AudioKit::DSP*> AudioFilter::CollectChainUnits(GameObject& gameObject, bool createScriptFilters)
{
    std::vector<AudioKit::DSP*> units;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // Component order becomes chain order, so moving a component changes the order in which
        // effects are applied.
        Component& component = gameObject.GetComponentAtIndex(i);
        AudioKit::DSP* dsp = nullptr;
        if (AudioFilter* filter = IsAudioFilter(&component))
            dsp = filter->GetOrCreateDSP();
        else if (Object::IsDerivedFrom(component.GetClassID(), ClassID::TrellisBehaviour))
        {
            TrellisBehaviour& script = static_cast<TrellisBehaviour&>(component);
            // With createScriptFilters false a script contributes only a unit it already has.
            // Built-in filters above have no such choice and are always asked to create theirs.
            dsp = createScriptFilters ? GetOrCreateScriptAudioFilter(script) : GetScriptAudioFilterDSP(script);
        }
        // Components of other classes and filters whose unit could not be made leave no gap, so
        // the result may be shorter than the component list or empty.
        if (dsp != nullptr)
            units.push_back(dsp);
    }
    return units;
}

void ReleaseFilterUnits(GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component& component = gameObject.GetComponentAtIndex(i);
        // Built-in and script filters have no common base class, so each kind is found by its own
        // test. A script without a custom filter is skipped.
        if (AudioFilter* filter = AudioFilter::IsAudioFilter(&component))
            filter->ReleaseDSP();
        else if (Object::IsDerivedFrom(component.GetClassID(), ClassID::TrellisBehaviour))
            if (AudioCustomFilter* custom = GetScriptAudioFilter(static_cast<TrellisBehaviour&>(component)))
                custom->ReleaseDSP();
    }
}

// --- Low-pass ---

AudioLowPassFilter::AudioLowPassFilter(MemLabelIdentifier label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = AudioKit::DSPType::kLowPass;
}
AudioLowPassFilter::~AudioLowPassFilter() = default;

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    VELKO_AUDIO_LOW_PASS_FIELDS(VELKO_FIELD_RESET)
    m_CurveNeedsConversion = false;
    // The old keys must go before CheckConsistency, which adds its default key only to an empty
    // curve. With the default cutoff of 5000 that key has the value 1 - 5000 / 22000, about 0.773.
    m_LowpassLevelCustomCurve.RemoveKeys(0, m_LowpassLevelCustomCurve.GetKeyCount());
    CheckConsistency();
}

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // The cutoff is clamped before the key is derived from it, which keeps the key's value between
    // 0 (cutoff 22000) and just under 1 (cutoff 10). A curve that already has keys is left alone,
    // so later cutoff changes do not move it.
    VELKO_AUDIO_LOW_PASS_FIELDS(VELKO_FIELD_CLAMP)
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(AnimationCurve::Keyframe(0.0f, 1.0f - m_CutoffFrequency / 22000.0f));
}

void AudioLowPassFilter::Update()
{
    // Sends the cutoff as parameter 0 and the resonance as parameter 1. The curve has no row in
    // the list and is not written to the unit.
    SetListedParameters([this](const auto& visit) { VELKO_AUDIO_LOW_PASS_FIELDS(VELKO_FIELD_VISIT) });
}

void AudioLowPassFilter::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_CurveNeedsConversion)
    {
        // The scale needs a positive maximum distance from the source on the same game object.
        // Without a source, or with a distance of 0, the curve stays as loaded and no division by
        // zero occurs.
        AudioSource* source = QueryComponent<AudioSource>();
        if (source != nullptr && source->GetMaxDistance() > 0.0f)
        {
            // Old data keyed the curve in world distance; now in fractions of the maximum.
            m_LowpassLevelCustomCurve.ScaleTime(1.0f / source->GetMaxDistance());
        }
    }
}

template <class TransferFunction> void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The version must stay in step with the check below: data of version 2 or older holds the
    // curve in its earlier time scale. Reading only marks the curve, and AwakeAfterLoad rescales
    // it, since that needs the source component.
    transfer.SetVersion(3);
    VELKO_AUDIO_LOW_PASS_FIELDS(VELKO_FIELD_TRANSFER)
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.IsVersionSmallerOrEqual(2))
            m_CurveNeedsConversion = true;
    }
}

// --- High-pass ---

AudioHighPassFilter::AudioHighPassFilter(MemLabelIdentifier label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = AudioKit::DSPType::kHighPass;
}
AudioHighPassFilter::~AudioHighPassFilter() = default;

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    // The defaults already lie inside the clamp ranges, so no CheckConsistency follows, unlike in
    // the low-pass filter, which must also refill its curve.
    VELKO_AUDIO_HIGH_PASS_FIELDS(VELKO_FIELD_RESET)
}

void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    VELKO_AUDIO_HIGH_PASS_FIELDS(VELKO_FIELD_CLAMP)
}

void AudioHighPassFilter::Update()
{
    // The indexes match those of the low-pass filter, 0 for cutoff and 1 for resonance; the unit
    // type set in the constructor decides what they act on.
    SetListedParameters([this](const auto& visit) { VELKO_AUDIO_HIGH_PASS_FIELDS(VELKO_FIELD_VISIT) });
}

template <class TransferFunction> void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    VELKO_AUDIO_HIGH_PASS_FIELDS(VELKO_FIELD_TRANSFER)
}

// --- Echo ---

AudioEchoFilter::AudioEchoFilter(MemLabelIdentifier label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    // Must be set before the first CreateDSP, which passes the type to the kit; an existing unit
    // keeps the type it was made with.
    m_DSPType = AudioKit::DSPType::kEcho;
}
AudioEchoFilter::~AudioEchoFilter() = default;

void AudioEchoFilter::Reset()
{
    Super::Reset();
    VELKO_AUDIO_ECHO_FIELDS(VELKO_FIELD_RESET)
}

void AudioEchoFilter::CheckConsistency()
{
    // The delay is limited by hand because its row carries no FieldClamp; the three mix and decay
    // fields are limited by the list. A delay of 0 becomes 10 and 6000 becomes 5000.
    Super::CheckConsistency();
    // Compared as a signed value: 2^31 and above load as the minimum.
    m_Delay = uint32_t(std::clamp(int32_t(m_Delay), 10, 5000));
    VELKO_AUDIO_ECHO_FIELDS(VELKO_FIELD_CLAMP)
}

void AudioEchoFilter::Update()
{
    // Written in index order: delay (0), decay (1), dry mix (3), wet mix (4). No row names index
    // 2, so this never writes it.
    SetListedParameters([this](const auto& visit) { VELKO_AUDIO_ECHO_FIELDS(VELKO_FIELD_VISIT) });
}

template <class TransferFunction> void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    VELKO_AUDIO_ECHO_FIELDS(VELKO_FIELD_TRANSFER)
}

// --- Distortion ---

AudioDistortionFilter::AudioDistortionFilter(MemLabelIdentifier label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = AudioKit::DSPType::kDistortion;
}
AudioDistortionFilter::~AudioDistortionFilter() = default;

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    VELKO_AUDIO_DISTORTION_FIELDS(VELKO_FIELD_RESET)
}

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // A level of 1.5 becomes 1 and -0.2 becomes 0; the limited value reaches the unit at the next
    // Update.
    VELKO_AUDIO_DISTORTION_FIELDS(VELKO_FIELD_CLAMP)
}

void AudioDistortionFilter::Update()
{
    SetListedParameters([this](const auto& visit) { VELKO_AUDIO_DISTORTION_FIELDS(VELKO_FIELD_VISIT) });
}

template <class TransferFunction> void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    VELKO_AUDIO_DISTORTION_FIELDS(VELKO_FIELD_TRANSFER)
}

// --- Chorus ---

AudioChorusFilter::AudioChorusFilter(MemLabelIdentifier label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = AudioKit::DSPType::kChorus;
}
AudioChorusFilter::~AudioChorusFilter() = default;

void AudioChorusFilter::Reset()
{
    Super::Reset();
    VELKO_AUDIO_CHORUS_FIELDS(VELKO_FIELD_RESET)
}

void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    VELKO_AUDIO_CHORUS_FIELDS(VELKO_FIELD_CLAMP)
}

void AudioChorusFilter::Update()
{
    // The seven rows fill indexes 0 to 6 without a gap, so here row order and write order agree.
    SetListedParameters([this](const auto& visit) { VELKO_AUDIO_CHORUS_FIELDS(VELKO_FIELD_VISIT) });
}

template <class TransferFunction> void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    VELKO_AUDIO_CHORUS_FIELDS(VELKO_FIELD_TRANSFER)
}

// --- Reverb ---

AudioReverbFilter::AudioReverbFilter(MemLabelIdentifier label, ObjectCreationMode mode) : AudioFilter(label, mode)
{
    m_DSPType = AudioKit::DSPType::kSFXReverb;
}
AudioReverbFilter::~AudioReverbFilter() = default;

void AudioReverbFilter::Reset()
{
    Super::Reset();
    VELKO_AUDIO_REVERB_FIELDS(VELKO_FIELD_RESET)
}

void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    VELKO_AUDIO_REVERB_FIELDS(VELKO_FIELD_CLAMP)
}

void AudioReverbFilter::Update()
{
    // This range test also guards the table access. For 27, or a negative number, the fields keep
    // their own values and are sent as they are.
    if (m_ReverbPreset >= 0 && m_ReverbPreset <= 26)
    {
        const ReverbPreset& preset = kReverbPresets[m_ReverbPreset];
        // The preset is stored in the component's own fields, so earlier user values are lost, and
        // a switch to 27 afterwards continues from the preset's numbers. Preset 1, for example,
        // leaves room at -1000, roomHF at -100 and decay time at 1.49. The dry level, room rolloff
        // and reflections delay are not touched.
        m_Room = float(preset.room);
        m_RoomHF = float(preset.roomHF);
        m_RoomLF = 0.0f;
        m_DecayTime = preset.decayTime;
        m_DecayHFRatio = preset.decayHFRatio;
        m_ReflectionsLevel = float(preset.reflections);
        m_ReverbLevel = float(preset.reverb);
        m_ReverbDelay = preset.reverbDelay;
        // This value, m_RoomLF and m_LFReference are the same for every preset and equal the
        // fields' defaults, as the table has no columns for them.
        m_HFReference = 5000.0f;
        m_LFReference = 250.0f;
        m_Diffusion = preset.diffusion;
        m_Density = preset.density;
    }
    // Must follow the preset step, or the unit would get the previous values. Rolloff and the
    // preset number name no parameter and are not sent.
    SetListedParameters([this](const auto& visit) { VELKO_AUDIO_REVERB_FIELDS(VELKO_FIELD_VISIT) });
}

template <class TransferFunction> void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    VELKO_AUDIO_REVERB_FIELDS(VELKO_FIELD_TRANSFER)
}

// The two base classes are registered as abstract and have no serialize line; each of the six
// effects has both lines. The Transfer templates are defined above in this file, so their bodies
// are visible here.
VELKO_IMPLEMENT_ABSTRACT_CLASS(AudioBehaviour)
VELKO_IMPLEMENT_ABSTRACT_CLASS(AudioFilter)
VELKO_IMPLEMENT_CLASS(AudioLowPassFilter)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)
VELKO_IMPLEMENT_CLASS(AudioHighPassFilter)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)
VELKO_IMPLEMENT_CLASS(AudioEchoFilter)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)
VELKO_IMPLEMENT_CLASS(AudioDistortionFilter)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)
VELKO_IMPLEMENT_CLASS(AudioChorusFilter)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)
VELKO_IMPLEMENT_CLASS(AudioReverbFilter)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)
