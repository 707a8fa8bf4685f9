#pragma once

#include <cstdint>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Objects/BaseClasses/Behaviour.h"

// Places one of the kit's 3D reverbs at its game object: full inside the
// minimum distance from the listener, fading out to the maximum. It hands
// the kit a whole preset row, or its own values when the preset is outside
// 0 to 26. Main thread.
class AudioReverbZone : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(AudioReverbZone, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(AudioReverbZone)

public:
    AudioReverbZone(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioReverbZone() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void CleanupBeforeDestroy() override;
    void Update() override;

    AudioKit::ReverbProperties GetReverbProperties(int preset) const;
    // Own fields from the preset row; a user preset leaves them as they are.
    void RefreshFromPreset();
    void CreateReverb();
    void ApplyToReverb();
    // Lets the kit's reverb go without leaving the manager's list (kit stop).
    void ReleaseReverb();
    AudioKit::Reverb* GetKitReverb() const { return m_KitReverb; }

    float m_MinDistance = 10.0f;
    float m_MaxDistance = 15.0f;
    int32_t m_ReverbPreset = 1;
    int32_t m_Room = -1000;
    int32_t m_RoomHF = -100;
    int32_t m_RoomLF = 0;
    float m_DecayTime = 1.49f;
    float m_DecayHFRatio = 0.83f;
    int32_t m_Reflections = -2602;
    float m_ReflectionsDelay = 0.007f;
    int32_t m_Reverb = 200;
    float m_ReverbDelay = 0.011f;
    float m_HFReference = 5000.0f;
    float m_LFReference = 250.0f;
    float m_RoomRolloffFactor = 0.0f;
    float m_Diffusion = 100.0f;
    float m_Density = 100.0f;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    bool IsKitAvailable() const;

    AudioKit::Reverb* m_KitReverb = nullptr;
};

VELKO_DECLARE_CLASS_CALLBACKS(AudioReverbZone)

template <class TransferFunction> void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}
