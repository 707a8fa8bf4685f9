/*
 * Keeps one of the kit's reverbs in step with its game object and with either a preset row or the
 * zone's own values. AddToManager creates the reverb or wakes the existing one, Update moves it,
 * RemoveFromManager only silences it, and CleanupBeforeDestroy releases it. A null m_KitReverb
 * means there is no reverb, and the methods that use it test for that. GetReverbProperties is the
 * single source of values, both for the kit and for the fields that RefreshFromPreset fills.
 */
#include "Runtime/Media/Audio/AudioReverbZone.h"

#include <algorithm>

#include "Runtime/Media/Audio/AudioFilters.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Serialize/TransferKinds.h"

// Runs the default preset, 1, through the table, so the reverb fields start from that row rather
// than from their initialisers in the class.
AudioReverbZone::AudioReverbZone(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    RefreshFromPreset();
}

AudioReverbZone::~AudioReverbZone() = default;

// The manager is tested first because the other two questions are asked of it.
bool AudioReverbZone::IsKitAvailable() const
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() && manager->GetKitSystem() != nullptr;
}

// Presets 0 to 26 return their table row whatever the zone's fields hold; any other number, such
// as -1 or 27, returns the fields. With preset 5, a changed m_Room therefore has no effect on the
// result.
AudioKit::ReverbProperties AudioReverbZone::GetReverbProperties(int preset) const
{
    AudioKit::ReverbProperties properties;
    if (preset >= 0 && preset <= 26)
    {
        const ReverbPreset& row = GetReverbPreset(preset);
        properties.Instance = 0;
        properties.Environment = row.environment;
        properties.EnvDiffusion = row.envDiffusion;
        properties.Room = row.room;
        properties.RoomHF = row.roomHF;
        properties.RoomLF = 0;
        properties.DecayTime = row.decayTime;
        properties.DecayHFRatio = row.decayHFRatio;
        properties.DecayLFRatio = 1.0f;
        properties.Reflections = row.reflections;
        properties.ReflectionsDelay = row.reflectionsDelay;
        properties.Reverb = row.reverb;
        properties.ReverbDelay = row.reverbDelay;
        properties.ModulationTime = row.modulationTime;
        properties.ModulationDepth = row.modulationDepth;
        properties.HFReference = 5000.0f;
        properties.LFReference = 250.0f;
        properties.Diffusion = row.diffusion;
        properties.Density = row.density;
        properties.Flags = row.flags;
        return properties;
    }
    // The zone has no fields for the environment, its diffusion, the low-frequency decay ratio or
    // the modulation, so those get fixed values here.
    properties.Instance = 0;
    properties.Environment = -1;
    properties.EnvDiffusion = 1.0f;
    properties.Room = m_Room;
    properties.RoomHF = m_RoomHF;
    properties.RoomLF = m_RoomLF;
    properties.DecayTime = m_DecayTime;
    properties.DecayHFRatio = m_DecayHFRatio;
    properties.DecayLFRatio = 1.0f;
    properties.Reflections = m_Reflections;
    properties.ReflectionsDelay = m_ReflectionsDelay;
    properties.Reverb = m_Reverb;
    properties.ReverbDelay = m_ReverbDelay;
    properties.ModulationTime = 0.25f;
    properties.ModulationDepth = 0.0f;
    properties.HFReference = m_HFReference;
    properties.LFReference = m_LFReference;
    properties.Diffusion = m_Diffusion;
    properties.Density = m_Density;
    properties.Flags = 0x33f;
    return properties;
}

void AudioReverbZone::RefreshFromPreset()
{
    // With a preset outside 0 to 26 the properties were just read from these same fields, so
    // copying them back changes nothing: an m_Room of -500 comes back as -500. With a preset
    // inside the range, earlier values are overwritten by the row.
    const AudioKit::ReverbProperties properties = GetReverbProperties(m_ReverbPreset);
    m_Room = properties.Room;
    m_RoomHF = properties.RoomHF;
    m_DecayTime = properties.DecayTime;
    m_DecayHFRatio = properties.DecayHFRatio;
    m_Reflections = properties.Reflections;
    m_ReflectionsDelay = properties.ReflectionsDelay;
    m_Reverb = properties.Reverb;
    m_ReverbDelay = properties.ReverbDelay;
    m_HFReference = properties.HFReference;
    m_Diffusion = properties.Diffusion;
    m_Density = properties.Density;
    m_RoomLF = properties.RoomLF;
    m_LFReference = properties.LFReference;
    // Serialized and clamped, but the kit's record has no such field.
    m_RoomRolloffFactor = 0.0f;
}

// Loaded reverb values are replaced by the row when the preset is in range. ApplyToReverb does
// nothing if the reverb has not been created yet.
void AudioReverbZone::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    RefreshFromPreset();
    ApplyToReverb();
}

// m_ReverbPreset is not clamped, since a number outside 0 to 26 is how a zone selects its own
// values.
void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Must follow the minimum's own correction. Distances of -5 and -2 become 0 and 0; in the
    // other order the maximum would stay at -2, below the minimum. A minimum of 20 with a maximum
    // of 15 gives 20 for both.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance);
    m_Room = std::clamp(m_Room, -10000, 0);
    m_RoomHF = std::clamp(m_RoomHF, -10000, 0);
    m_RoomLF = std::clamp(m_RoomLF, -10000, 0);
    m_DecayTime = std::clamp(m_DecayTime, 0.1f, 20.0f);
    m_DecayHFRatio = std::clamp(m_DecayHFRatio, 0.1f, 2.0f);
    m_Reflections = std::clamp(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = std::clamp(m_ReflectionsDelay, 0.0f, 0.3f);
    m_Reverb = std::clamp(m_Reverb, -10000, 2000);
    m_ReverbDelay = std::clamp(m_ReverbDelay, 0.0f, 0.1f);
    m_HFReference = std::clamp(m_HFReference, 1000.0f, 20000.0f);
    m_LFReference = std::clamp(m_LFReference, 20.0f, 1000.0f);
    m_RoomRolloffFactor = std::clamp(m_RoomRolloffFactor, 0.0f, 10.0f);
    m_Diffusion = std::clamp(m_Diffusion, 0.0f, 100.0f);
    m_Density = std::clamp(m_Density, 0.0f, 100.0f);
}

void AudioReverbZone::Reset()
{
    Super::Reset();
    m_MinDistance = 10.0f;
    m_MaxDistance = 15.0f;
    // Set before the refresh, which reads it; the other way round, the fields would be filled from
    // the old preset.
    m_ReverbPreset = 1;
    RefreshFromPreset();
}

void AudioReverbZone::CleanupBeforeDestroy()
{
    if (m_KitReverb != nullptr)
    {
        m_KitReverb->release();
        // Cleared so that a later Update or ReleaseReverb finds no reverb instead of a released
        // one.
        m_KitReverb = nullptr;
    }
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveReverbZone(this);
    Super::CleanupBeforeDestroy();
}

// Sends only the position and the two distances. A changed distance is picked up here, but a
// changed preset or reverb value reaches the kit only through ApplyToReverb.
void AudioReverbZone::Update()
{
    if (!IsKitAvailable() || m_KitReverb == nullptr)
        return;
    Transform* transform = QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    const AudioKit::Vector at{position.x, position.y, position.z};
    m_KitReverb->set3DAttributes(&at, m_MinDistance, m_MaxDistance);
}

// Can be called again: an existing reverb is kept and made active, and only a missing one is
// created.
void AudioReverbZone::CreateReverb()
{
    if (!IsKitAvailable())
        return;
    AudioManager& manager = GetAudioManager();
    if (m_KitReverb == nullptr)
    {
        const int result = manager.GetKitSystem()->createReverb(&m_KitReverb);
        if (result != AudioKit::kOK)
        {
            ErrorString(AudioKit::ResultText(result));
            // Whatever the failed call left in the pointer is dropped, so null still means no
            // reverb and the steps below skip it.
            m_KitReverb = nullptr;
        }
    }
    if (m_KitReverb != nullptr)
        m_KitReverb->setActive(true);
    manager.RerouteReverbUnits();
    ApplyToReverb();
    // Comes last, so this kit update runs with the new position and properties already set.
    manager.GetKitSystem()->update();
}

// Unlike Update, this carries on without a Transform: the position is left alone but the
// properties are still sent.
void AudioReverbZone::ApplyToReverb()
{
    if (m_KitReverb == nullptr)
        return;
    if (Transform* transform = QueryComponent<Transform>())
    {
        const Vector3f position = transform->GetPosition();
        const AudioKit::Vector at{position.x, position.y, position.z};
        m_KitReverb->set3DAttributes(&at, m_MinDistance, m_MaxDistance);
    }
    const AudioKit::ReverbProperties properties = GetReverbProperties(m_ReverbPreset);
    m_KitReverb->setProperties(&properties);
}

// The pointer is cleared, so the next CreateReverb makes a new reverb.
void AudioReverbZone::ReleaseReverb()
{
    if (m_KitReverb == nullptr)
        return;
    m_KitReverb->release();
    m_KitReverb = nullptr;
}

// The zone joins the manager's list even when CreateReverb could make nothing, for instance with
// audio disabled.
void AudioReverbZone::AddToManager()
{
    CreateReverb();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddReverbZone(this);
}

// The reverb is kept but inactive, ready for CreateReverb to switch on again when the zone
// returns.
void AudioReverbZone::RemoveFromManager()
{
    if (m_KitReverb != nullptr)
        m_KitReverb->setActive(false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveReverbZone(this);
}

VELKO_IMPLEMENT_CLASS(AudioReverbZone)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)
