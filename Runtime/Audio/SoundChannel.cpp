/*
 * Ties a kit channel to an engine object through the channel's user data, and gives callers a
 * shared record in place of a raw pointer. Create links the two, the Update methods push the
 * stored factors to the kit, and the end callback unlinks and deletes the instance. A changed
 * factor reaches the kit only when the matching Update method runs.
 */
#include "Runtime/Audio/SoundChannel.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/SoundManager.h"

namespace
{
// Marks kit user data as ours, so foreign data is never taken for an instance.
constexpr uint32_t kSoundChannelTypeTag = 0x53434849;
const char* const kSoundChannelPath = "Runtime/Audio/sound/SoundChannel";
} // namespace

SoundChannel SoundChannelInstance::Create(AudioKit::Channel* channel, bool paused, const SoundHandle* sound)
{
    if (channel == nullptr)
        return SoundChannel();
    SoundChannelInstance* instance = new SoundChannelInstance();
    instance->m_TypeTag = kSoundChannelTypeTag;
    instance->m_KitChannel = channel;
    instance->m_Paused = paused;
    // The instance and its handles share this record, so clearing the one target empties them all.
    instance->m_Record = std::make_shared<SoundChannelRecord>();
    instance->m_Record->target = instance;
    if (sound != nullptr)
        instance->m_Sound = std::make_unique<SoundHandle>(*sound);
    // Set before the callback, which finds its instance through the user data.
    channel->setUserData(instance);
    channel->setCallback(&SoundChannelInstance::ChannelEndCallback);
    // UpdatePitch scales this starting frequency: with a base of 44100, a pitch of 0.5 sets 22050.
    channel->getFrequency(&instance->m_BaseFrequency);
    return SoundChannel(instance->m_Record);
}

SoundChannelInstance::~SoundChannelInstance()
{
    // The source is told first, while the record still leads to this instance.
    if (m_Source != nullptr)
        m_Source->OnChannelDestroyed(m_Record);
    m_Record->target = nullptr;
    m_TypeTag = 0;
    // Last: letting go of the sound may dispose it.
    m_Sound.reset();
}

SoundChannelInstance* SoundChannelInstance::FromKitChannel(AudioKit::Channel* channel)
{
    void* data = nullptr;
    if (channel == nullptr || channel->getUserData(&data) != AudioKit::kOK || data == nullptr)
        return nullptr;
    SoundChannelInstance* instance = static_cast<SoundChannelInstance*>(data);
    return instance->m_TypeTag == kSoundChannelTypeTag ? instance : nullptr;
}

AudioKit::Result SoundChannelInstance::ChannelEndCallback(AudioKit::Channel* channel, void*)
{
    SoundChannelInstance* instance = FromKitChannel(channel);
    if (instance == nullptr)
        return AudioKit::kOK;
    // Cleared before the delete, so a later FromKitChannel on this channel finds nothing instead
    // of a freed instance.
    channel->setUserData(nullptr);
    instance->m_KitChannel = nullptr;
    delete instance;
    return AudioKit::kOK;
}

void SoundChannelInstance::UpdateVolume()
{
    if (m_KitChannel == nullptr)
        return;
    // The extra scale counts only for one-shots: source volume 0.5 and scale 0.5 give 0.25 for a
    // one-shot, 0.5 otherwise.
    float mixVolume = m_SourceVolume * (m_IsOneShot ? m_OneShotVolumeScale : 1.0f);
    int result = m_KitChannel->setVolume(mixVolume);
    if (result != AudioKit::kOK)
        ReportAudioKitError(kSoundChannelPath, __LINE__, "m_KitChannel->setVolume(mixVolume)", result);
}

void SoundChannelInstance::UpdatePitch()
{
    if (m_KitChannel == nullptr)
        return;
    int result = m_KitChannel->setFrequency(m_Pitch * m_BaseFrequency);
    if (result != AudioKit::kOK)
        ReportAudioKitError(kSoundChannelPath, __LINE__, "m_KitChannel->setFrequency(m_Pitch * m_BaseFrequency)", result);
}

void SoundChannelInstance::UpdatePauseState()
{
    if (m_KitChannel != nullptr)
        m_KitChannel->setPaused(m_Paused);
}

void SoundChannelInstance::Stop()
{
    if (m_KitChannel != nullptr)
        m_KitChannel->stop();
}

AudioKit::Result SoundChannelInstance::isPlaying(bool* playing) const
{
    // A voice without a kit channel answers "not playing" and reports success, not an error.
    if (m_KitChannel == nullptr)
    {
        *playing = false;
        return AudioKit::kOK;
    }
    return m_KitChannel->isPlaying(playing);
}
