#pragma once

#include <cstdint>

#include "Runtime/Media/Audio/AudioFilters.h"
#include "Core/Math/Vector3.h"

// The ear of the scene: its transform gives the kit's listener position,
// velocity and orientation, and the filters on its game object process
// everything that does not bypass the listener's effects. Main thread.
class AudioListener : public AudioBehaviour
{
    VELKO_DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(AudioListener)

public:
    AudioListener(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioListener() override;

    static void InitializeClass();

    void Update() override;
    void FixedUpdate() override;
    void CleanupBeforeDestroy() override;

    void ApplyFilters();
    void ReleaseFilters();
    void UpdateAttributes();
    const Vector3f& GetLastPosition() const { return m_LastPosition; }

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    Vector3f m_LastPosition = Vector3f(0.0f, 0.0f, 0.0f);
    int32_t m_VelocityUpdateMode = 0;
};

VELKO_DECLARE_CLASS_CALLBACKS(AudioListener)

template <class TransferFunction> void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
