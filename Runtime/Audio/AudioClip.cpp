/*
 * Turns a clip's stored audio resource into a kit sound and starts voices from it. Loading the
 * object runs ReloadSound, which drops the old sound and builds a new one through
 * CreateSoundFromResource; a clip without preloading gets one from its resource only after
 * LoadAudioData sets the on-demand flag. CreateChannel plays the sound and is also where a
 * background decode that failed late is noticed. These paths share m_Sound, m_LoadFailed and
 * m_FailureReported: the second keeps a broken clip from being opened again at each play, the
 * third keeps its error from repeating.
 */
#include "Runtime/Audio/AudioClip.h"

#include <cctype>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Serialize/TransferKinds.h"
#include "Runtime/Core/Strings/StringUtilities.h"

SampleClip::SampleClip(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

SampleClip::~SampleClip()
{
    ReleaseSound();
}

// The kit sound is released only while the kit system still exists; after that the pointer is just
// dropped. Clearing it lets the destructor call this again after CleanupBeforeDestroy without a
// second release.
void SampleClip::ReleaseSound()
{
    if (m_Sound != nullptr)
    {
        AudioManager* manager = GetAudioManagerPtr();
        if (manager != nullptr && manager->GetKitSystem() != nullptr)
            m_Sound->release();
        m_Sound = nullptr;
    }
}

void SampleClip::CreateSoundFromResource()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetKitSystem() == nullptr)
        return;
    // Without preloading or an on-demand request a clip stays unloaded even when it is played,
    // since CreateChannel comes through here too.
    if ((!m_PreloadAudioData && !m_LoadedOnDemand) || m_Resource.m_Source.empty())
        return;
    ReleaseSound();
    uint32_t mode = AudioKit::kMode3D | AudioKit::kModeLoopNormal;
    AudioKit::CreateSoundInfo info;
    info.fileOffset = m_Resource.m_Offset;
    info.length = m_Resource.m_Size;
    // Background clips decode off the main thread; voices asked for meanwhile
    // keep their settings and start when the data is there.
    if (m_LoadInBackground)
    {
        mode |= AudioKit::kModeNonBlocking;
        info.expectedFrequency = m_Frequency;
    }
    int result = manager->GetKitSystem()->createSound(m_Resource.m_Source, mode, &info, &m_Sound);
    // In a background load this result covers only the opening; a decode error shows up later in
    // the sound's open state, which GetLoadState and CreateChannel read.
    m_LoadFailed = result != AudioKit::kOK;
    if (m_LoadFailed)
    {
        m_Sound = nullptr;
        // Once per clip: a broken clip is played as silence every time after.
        if (!m_FailureReported)
        {
            m_FailureReported = true;
            ErrorStringObject(FormatString("Error: Cannot create audio kit sound for resource %s, (%s)", m_Resource.m_Source.c_str(),
                                           AudioKit::ResultText(result))
                                  .c_str(),
                              GetInstanceID());
            ErrorStringObject(FormatString("The audio clip \"%s\" could not be decoded and plays silence", GetName()).c_str(), GetInstanceID());
        }
        return;
    }
    // Loops are chosen per voice.
    m_Sound->setMode(AudioKit::kModeLoopOff | AudioKit::kMode3D);
}

SampleClip::LoadState SampleClip::GetLoadState() const
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return kUnloaded;
    if (m_Sound != nullptr)
    {
        AudioKit::OpenState state = AudioKit::kOpenStateReady;
        m_Sound->getOpenState(&state);
        return state == AudioKit::kOpenStateLoading ? kLoading : state == AudioKit::kOpenStateError ? kFailed : kLoaded;
    }
    return m_LoadFailed ? kFailed : kUnloaded;
}

// True means the request was taken or audio is off, not that decoding worked; GetLoadState tells
// that. False means the clip preloads or was already requested.
bool SampleClip::LoadAudioData()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return true;
    if (m_LoadedOnDemand || m_PreloadAudioData)
        return false;
    // Set before the call below, which returns early for a clip that neither preloads nor carries
    // this flag.
    m_LoadedOnDemand = true;
    CreateSoundFromResource();
    return true;
}

bool SampleClip::UnloadAudioData()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return true;
    if (m_PreloadAudioData)
    {
        ErrorStringObject("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().", GetInstanceID());
        return false;
    }
    if (!m_LoadedOnDemand)
        return false;
    // With the flag cleared, a later CreateChannel cannot quietly rebuild the sound.
    m_LoadedOnDemand = false;
    ReleaseSound();
    return true;
}

AudioClip::AudioClip(MemLabelIdentifier label, ObjectCreationMode mode) : SampleClip(label, mode) {}

AudioClip::~AudioClip() = default;

void AudioClip::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if ((int(mode) & 0x20) == 0)
        ReloadSound();
}

void AudioClip::CleanupBeforeDestroy()
{
    ReleaseSound();
    Super::CleanupBeforeDestroy();
}

bool AudioClip::ReloadSound()
{
    ReleaseSound();
    // A reload may bring different data, so its failure may be reported afresh.
    m_FailureReported = false;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return false;
    CreateSoundFromResource();
    return m_Sound != nullptr;
}

SoundChannel AudioClip::CreateChannel(bool paused, uint64_t startClock)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetKitSystem() == nullptr)
        return SoundChannel();
    // A clip already known to be broken is not opened again; it falls through to the empty channel
    // below.
    if (m_Sound == nullptr && !m_LoadFailed)
        CreateSoundFromResource();
    if (m_Sound != nullptr && GetLoadState() == kFailed)
    {
        // A background load that failed: reported once, then silence.
        AudioKit::OpenState state;
        AudioKit::Result failure = AudioKit::kOK;
        // The error code has to be read before ReleaseSound, which gives up the sound that holds
        // it.
        m_Sound->getOpenState(&state, &failure);
        ReleaseSound();
        m_LoadFailed = true;
        if (!m_FailureReported)
        {
            m_FailureReported = true;
            ErrorStringObject(FormatString("The audio clip \"%s\" could not be decoded and plays silence (%s)", GetName(),
                                           AudioKit::ResultText(failure))
                                  .c_str(),
                              GetInstanceID());
        }
    }
    if (m_Sound == nullptr)
        return SoundChannel();
    AudioKit::Channel* channel = nullptr;
    // Started paused so that nothing is heard before the channel is wrapped; the caller's own
    // choice goes to Create.
    int result = manager->GetKitSystem()->playSound(m_Sound, true, &channel);
    if (result == AudioKit::kErrChannelAlloc)
    {
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
        return SoundChannel();
    }
    if (result != AudioKit::kOK)
    {
        ErrorStringObject(FormatString("Sound could not be played. Audio kit error: %s", AudioKit::ResultText(result)).c_str(), GetInstanceID());
        return SoundChannel();
    }
    SoundChannel made = SoundChannelInstance::Create(channel, paused);
    if (startClock != 0)
        channel->setDelayStart(startClock);
    return made;
}

// In seconds: 88200 frames at 44100 Hz give 2.0. Without a sound, or with a frequency of 0, the
// stored m_Length is returned.
float AudioClip::GetLength() const
{
    if (m_Sound != nullptr)
    {
        unsigned int frames = 0;
        int frequency = 0;
        m_Sound->getLength(&frames, AudioKit::TimeUnit::kPCM);
        m_Sound->getFormat(nullptr, &frequency);
        // A clip whose frequency is 0 has no length rather than a division by zero.
        if (frequency > 0)
            return float(frames) / float(frequency);
    }
    return m_Length;
}

// Expects the extension without its dot, in upper or lower case: "MP3" gives 13, while ".mp3"
// matches nothing and gives 0.
int GetAudioTypeFromExtension(const std::string& extension)
{
    std::string lower = extension;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "ogg")
        return 14;
    if (lower == "mp2" || lower == "mp3")
        return 13;
    if (lower == "wav")
        return 20;
    if (lower == "it")
        return 10;
    if (lower == "xm")
        return 21;
    if (lower == "s3m")
        return 17;
    if (lower == "mod")
        return 12;
    return 0;
}

// "wav" maps to 20 and passes; "ogg" is recognised as 14 but is still refused, like the 0 of an
// unknown extension.
bool IsFormatSupportedByExtension(const std::string& extension)
{
    int type = GetAudioTypeFromExtension(extension);
    return type != 0 && type != 14;
}

VELKO_IMPLEMENT_CLASS(SampleClip)
VELKO_IMPLEMENT_CLASS(AudioClip)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AudioClip)
