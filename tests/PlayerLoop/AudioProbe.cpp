/*
 * Records the order of audio steps in a log by watching their side effects. A video texture, the
 * end of a voice and a fixed-step behaviour act as hooks, and each calls Look before doing
 * anything else. Look compares the listener, the pause state and the kit with what it saw last, so
 * a change is logged ahead of the hook that noticed it. The hooks reach the probe through
 * file-wide pointers, so only one probe can exist at a time.
 */
#include "tests/PlayerLoop/AudioProbe.h"

#include <gtest/gtest.h>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Device/Textures/VideoTexture.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Runtime/Objects/BaseClasses/BehaviourManager.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"

namespace
{
// Used as a mark in the listener's y coordinate. The exact comparison works because the same float
// is written and read back, but a listener really placed at this height would go unnoticed.
const float kUnplaced = -1000.0f;
std::vector<std::string>* s_ProbeLog = nullptr;
AudioProbe* s_Probe = nullptr;

// Plays whenever it is stepped, writing the module's step to the log.
class LoggingVideoTexture : public BaseVideoTexture
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(LoggingVideoTexture, BaseVideoTexture, ClassID::BaseVideoTexture)

public:
    LoggingVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}
    void Update() override
    {
        s_Probe->Look();
        s_ProbeLog->push_back("Audio.UpdateVideoTextures");
    }
    void Stop() override
    {
        s_Probe->Look();
        s_ProbeLog->push_back("Audio.StopVideoTextures");
    }
};

// Runs right after the audio of each fixed step.
class FixedStepWatcher : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(FixedStepWatcher, Behaviour, ClassID::Behaviour)

public:
    FixedStepWatcher(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    void FixedUpdate() override { s_Probe->Look(); }
    void AddToManager() override { GetFixedBehaviourManager().AddBehaviour(m_Node, -1); }
    void RemoveFromManager() override { GetFixedBehaviourManager().RemoveBehaviour(m_Node); }

private:
    BehaviourListNode m_Node{this};
};

AudioKit::Result VoiceEnded(AudioKit::Channel*, void*)
{
    s_Probe->Look();
    s_ProbeLog->push_back("Audio.Update");
    // Each reported end starts the next voice, so the following kit update has an end to report
    // too.
    s_Probe->ArmVoice();
    return AudioKit::kOK;
}
} // namespace

AudioProbe::AudioProbe(std::vector<std::string>& log, bool watchFrameSteps) : m_Log(log)
{
    // Set before the texture and the voice exist, because their callbacks use both pointers
    // without a check.
    s_ProbeLog = &log;
    s_Probe = this;
    AudioOutputSelection selection;
    selection.type = AudioKit::OutputType::kManual;
    // The output has to be chosen before the manager awakes and starts its kit system.
    SetAudioOutputSelection(selection);
    m_Manager = static_cast<AudioManager*>(Object::Produce(ClassID::AudioManager));
    m_Manager->Reset();
    m_Manager->AwakeAfterLoad(kAwakeDefault);
    SetManagerPtrInContext(ManagerContext::kAudioManager, m_Manager);
    EXPECT_NE(m_Manager->GetKitSystem(), nullptr);
    m_Running = true;

    m_Texture = static_cast<BaseVideoTexture*>(ProduceObjectHelper<LoggingVideoTexture>(kMemTexture, kCreateObjectDefault));
    m_Texture->Play();
    if (watchFrameSteps)
    {
        // A kinematic body stays where it is put and makes the listener
        // follow the fixed steps.
        m_Listener = CreateGameObjectWithComponents("listener", "Transform", "Rigidbody", "AudioListener", nullptr);
        m_Listener->QueryComponent<Rigidbody>()->SetIsKinematic(true);
        m_Watcher = static_cast<Behaviour*>(ProduceObjectHelper<FixedStepWatcher>(kMemBaseObject, kCreateObjectDefault));
        static_cast<FixedStepWatcher*>(m_Watcher)->AddToManager();
        // Marked at once, or the listener's starting position would be logged as a fixed step.
        MarkListener();
        const float silence[16] = {};
        const std::vector<uint8_t> wav = AudioKit::EncodeWav16(silence, 16, 1, 48000);
        AudioKit::CreateSoundInfo info;
        info.memory = wav.data();
        info.memoryLength = wav.size();
        EXPECT_EQ(AudioKit::kOK, m_Manager->GetKitSystem()->createSound("silence", AudioKit::kModeLoopOff, &info, &m_Silence));
        ArmVoice();
    }
}

AudioProbe::~AudioProbe()
{
    // The hooks go first and the pointers they use are cleared last, so that a Stop or a voice's
    // end reported during teardown still finds the probe.
    VELKO_DELETE(m_Texture, kMemTexture);
    if (m_Listener != nullptr)
    {
        static_cast<FixedStepWatcher*>(m_Watcher)->RemoveFromManager();
        VELKO_DELETE(m_Watcher, kMemBaseObject);
        DestroyGameObjectHierarchy(*m_Listener);
        // The kit may already be gone if the audio module has quit; the sound is released only
        // while its system exists.
        if (m_Silence != nullptr && m_Manager->GetKitSystem() != nullptr)
            m_Silence->release();
        // The manager's stop still reports the last voice's end: no new one.
        m_Silence = nullptr;
    }
    SetManagerPtrInContext(ManagerContext::kAudioManager, nullptr);
    DestroyObjectWithChecks(m_Manager, true);
    // Later tests get the default output again.
    SetAudioOutputSelection(AudioOutputSelection());
    s_Probe = nullptr;
    s_ProbeLog = nullptr;
}

// A voice stopped at once: its end is reported at the kit's next update, and
// the report arms the next one.
void AudioProbe::ArmVoice()
{
    AudioKit::System* kit = m_Manager->GetKitSystem();
    if (kit == nullptr || m_Silence == nullptr)
        return;
    AudioKit::Channel* voice = nullptr;
    // A failed assertion returns from this function, so voice is not used unless a channel was
    // given. The callback is attached before the stop, or the end would go unreported.
    ASSERT_EQ(AudioKit::kOK, kit->playSound(m_Silence, true, &voice));
    voice->setCallback(&VoiceEnded);
    voice->stop();
}

// Whether a fixed step placed the listener in the kit since the last look;
// then a mark that the next one overwrites.
void AudioProbe::LookAtListener()
{
    AudioKit::System* kit = m_Manager->GetKitSystem();
    if (kit == nullptr || m_Listener == nullptr)
        return;
    AudioKit::Vector position, velocity, forward, up;
    kit->get3DListenerAttributes(&position, &velocity, &forward, &up);
    // The mark is still there, so no step has placed the listener. Several fixed steps between two
    // looks leave one entry.
    if (position.y == kUnplaced)
        return;
    m_Log.push_back("Audio.FixedUpdate");
    MarkListener();
}

// The kit must exist here, as it is not checked. The four vectors are read first because they are
// set together, and only y may change.
void AudioProbe::MarkListener()
{
    AudioKit::System* kit = m_Manager->GetKitSystem();
    AudioKit::Vector position, velocity, forward, up;
    kit->get3DListenerAttributes(&position, &velocity, &forward, &up);
    position.y = kUnplaced;
    kit->set3DListenerAttributes(&position, &velocity, &forward, &up);
}

// Logs changes, not states: pausing and resuming between two looks leaves no entry, and a quit is
// logged once because m_Running then stays false until a kit is seen again. The listener is
// checked first, so a fixed step comes before a pause noticed in the same look.
void AudioProbe::Look()
{
    LookAtListener();
    const bool paused = m_Manager->IsPaused(true);
    if (paused != m_Paused)
        m_Log.push_back(paused ? "Audio.Pause" : "Audio.Resume");
    m_Paused = paused;
    const bool running = m_Manager->GetKitSystem() != nullptr;
    if (m_Running && !running)
        m_Log.push_back("Audio.Quit");
    m_Running = running;
}
