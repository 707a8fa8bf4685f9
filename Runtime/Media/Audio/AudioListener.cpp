/*
 * Feeds a listener's position, velocity and orientation to the AudioManager and moves its game
 * object's filter units onto the manager's effects group. AddToManager registers the listener and
 * applies the filters; after that the manager calls Update and FixedUpdate, and the velocity mode
 * decides which of the two pushes the attributes. UpdateAttributes derives velocity from
 * m_LastPosition, so that field has to be current before the first push.
 */
#include "Runtime/Media/Audio/AudioListener.h"

#include "Runtime/Media/Audio/AudioCustomFilter.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"

namespace
{
const char* const kAudioListenerPath = "Runtime/Media/Audio/AudioListener";

// The added component may be a filter, so the whole chain is applied again rather than patched.
void HandleAudioListenerAddComponent(Component* receiver, int, MessageData&)
{
    static_cast<AudioListener*>(receiver)->ApplyFilters();
}

Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    // Near-zero vectors become exactly zero, as dividing by such a length would give huge or
    // undefined components.
    return length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}
} // namespace

AudioListener::AudioListener(MemLabelIdentifier label, ObjectCreationMode mode) : AudioBehaviour(label, mode) {}

AudioListener::~AudioListener() = default;

void AudioListener::InitializeClass()
{
    RegisterMessageHandler(ClassID::AudioListener, kOnDidAddComponent, &HandleAudioListenerAddComponent, kOnDidAddComponent.parameterType);
}

void AudioListener::CleanupBeforeDestroy()
{
    // RemoveFromManager may have run already; removing a listener that is no longer listed changes
    // nothing.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(this);
    Super::CleanupBeforeDestroy();
}

void AudioListener::AddToManager()
{
    // Without this seed the first velocity would be measured from a stale position: from the
    // origin to x = 100 with an inverse delta of 50 reads as 5000 units per second.
    if (Transform* transform = QueryComponent<Transform>())
        m_LastPosition = transform->GetPosition();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddListener(this);
    ApplyFilters();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveListener(this);
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    GameObject* gameObject = GetGameObjectPtr();
    if (manager == nullptr || manager->GetKitSystem() == nullptr || gameObject == nullptr)
        return;
    for (AudioKit::DSP* dsp : AudioFilter::CollectChainUnits(*gameObject))
    {
        // A script filter a source plays as its voice stays with the source.
        if (AudioCustomFilter* filter = AudioCustomFilter::FromDSP(dsp))
        {
            if (filter->m_PlayingSource != nullptr)
                continue;
            filter->m_Listener = this;
        }
        // The unit is taken off its present place before it is added, so this can run again on a
        // chain already applied. A failed removal is reported and the add is still tried.
        int result = dsp->remove();
        if (result != AudioKit::kOK)
            ReportAudioKitError(kAudioListenerPath, 146, "dsp->remove()", result, GetInstanceID());
        result = manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp);
        if (result != AudioKit::kOK)
            ReportAudioKitError(kAudioListenerPath, 147, "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)", result, GetInstanceID());
    }
}

void AudioListener::ReleaseFilters()
{
    if (GameObject* gameObject = GetGameObjectPtr())
        ReleaseFilterUnits(*gameObject);
}

void AudioListener::Update()
{
    // Mode 0 means undecided. It resolves to 1 (FixedUpdate pushes) or 2 (Update pushes) and is
    // then kept.
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::GetAutomaticVelocityUpdateMode(GetGameObjectPtr());
    if (m_VelocityUpdateMode == 2)
        UpdateAttributes();
}

void AudioListener::FixedUpdate()
{
    if (m_VelocityUpdateMode == 0)
        m_VelocityUpdateMode = AudioManager::GetAutomaticVelocityUpdateMode(GetGameObjectPtr());
    if (m_VelocityUpdateMode == 1)
        UpdateAttributes();
}

void AudioListener::UpdateAttributes()
{
    Transform* transform = QueryComponent<Transform>();
    AudioManager* manager = GetAudioManagerPtr();
    if (transform == nullptr || manager == nullptr)
        return;
    const Vector3f position = transform->GetPosition();
    // Moving 0.5 units with an inverse delta of 50 gives 25 units per second; with no time manager
    // the factor 1 leaves the plain displacement.
    const float invDelta = GetTimeManagerPtr() != nullptr ? GetTimeManager().GetInvDeltaTime() : 1.0f;
    const Vector3f velocity = (position - m_LastPosition) * invDelta;
    const Vector3f up = NormalizedOrZero(transform->TransformDirection(Vector3f(0.0f, 1.0f, 0.0f)));
    const Vector3f forward = NormalizedOrZero(transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)));
    manager->SetListenerAttributes(position, velocity, forward, up);
    m_LastPosition = position;
}

VELKO_IMPLEMENT_CLASS_FULL(AudioListener, &ProduceObjectHelper<AudioListener>, false, &AudioListener::InitializeClass, nullptr, nullptr)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AudioListener)
