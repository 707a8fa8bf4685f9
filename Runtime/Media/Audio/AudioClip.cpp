/*
 * Makes, releases and reports on the kit sound behind a clip, and hands out voices on it.
 * AudioClip drives the work: waking and reloading go through ReloadSound to CreateSound, which for
 * a resource-backed clip ends in SampleClip's CreateSoundFromResource, and CreateChannel takes the
 * same route when a voice is wanted and no sound exists yet. The paths share m_Sound and three
 * flags: m_LoadedOnDemand lets a clip without preloading have a sound, m_LoadFailed stops
 * CreateChannel from trying again, and m_FailureReported keeps the log to one message.
 * CleanupBeforeDestroy has to run before the destructor, which leaves the sound to it.
 */
#include "Runtime/Media/Audio/AudioClip.h"

#include <cctype>

#include "Runtime/Media/Audio/AudioManager.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/StringUtilities.h"

SampleClip::SampleClip(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}

// The sound went in CleanupBeforeDestroy, on the main thread: the batch
// deleter frees clips on its own thread, where the sound manager is not to
// be touched.
SampleClip::~SampleClip() = default;

void SampleClip::CleanupBeforeDestroy()
{
    LeaveModifiedClips();
    ReleaseSound();
    Super::CleanupBeforeDestroy();
}

// Undoes the registration LoadAudioData makes, so it has to run while this object is still whole.
// The manager may already be gone at shutdown, hence the null test.
void SampleClip::LeaveModifiedClips()
{
    if (SoundManager* sounds = GetSoundManager())
        sounds->ForgetModifiedClip(this);
}

void SampleClip::ReleaseSound()
{
    m_Sound.Release();
}

void SampleClip::ReportLoadFailure(const char* reason)
{
    // Set before the early return, so a repeated failure still marks the clip although nothing is
    // logged. ReloadSound clears m_FailureReported, after which a new failure is logged again.
    m_LoadFailed = true;
    // Once per clip: a broken clip is played as silence every time after.
    if (m_FailureReported)
        return;
    m_FailureReported = true;
    ErrorStringObject(FormatString("The audio clip \"%s\" could not be decoded and plays silence (%s)", GetName(), reason).c_str(),
                      GetInstanceID());
}

void SampleClip::CreateSoundFromResource()
{
    SoundManager* sounds = GetSoundManager();
    if (sounds == nullptr)
        return;
    // A clip that is not preloaded gets its sound only after LoadAudioData has set
    // m_LoadedOnDemand. Leaving here is not a failure: m_LoadFailed stays as it was and any
    // present sound is kept.
    if ((!m_PreloadAudioData && !m_LoadedOnDemand) || m_Resource.m_Source.empty())
        return;
    ReleaseSound();
    uint32_t mode = AudioKit::kMode3D | AudioKit::kModeLoopNormal;
    uint32_t flags = 0;
    // Background clips decode off the main thread; voices asked for meanwhile
    // start when the data is there. Tracker music always loads at once.
    if (m_LoadInBackground && m_IsTrackerFormat)
        ErrorStringObject("At present background loading of tracked music files is not supported and will therefore block the system. "
                          "Consider changing the load type of the AudioClip such that it is loaded when the scene is initialized.",
                          GetInstanceID());
    else if (m_LoadInBackground)
        mode |= AudioKit::kModeNonBlocking;
    // Works on a copy, because m_LoadType is serialized and must keep its value. Load type 1 with
    // more than two channels and a non-zero compression format becomes 2: a six-channel clip of
    // that kind is opened as a stream and gets kInstancePerPlay.
    int loadType = m_LoadType;
    if (m_Channels > 2 && loadType == 1 && m_CompressionFormat != 0)
        loadType = 2;
    // Streamed clips (and compressed tracker clips) give every overlapping
    // playback a sound of its own.
    if (m_IsTrackerFormat ? m_LoadType == 1 : loadType == 2)
        flags |= SoundHandle::kInstancePerPlay;
    // Indexed by load type, so the range test has to come before the lookup. A value outside 0 to
    // 2 leaves the clip without a sound, as the old one was released above.
    static const uint32_t kLoadTypeModes[3] = {AudioKit::kModeCreateSample, AudioKit::kModeCreateCompressedSample, AudioKit::kModeCreateStream};
    if (loadType < 0 || loadType > 2)
        return;
    mode |= kLoadTypeModes[loadType];
    m_Sound = sounds->GetHandle(m_Resource.m_Source, m_Resource.m_Offset, m_Resource.m_Size, m_SubsoundIndex, mode, flags, this, false);
    if (!m_Sound.IsValid())
    {
        ReportLoadFailure("the audio kit cannot open its resource");
        return;
    }
    m_LoadFailed = false;
    // Loops are chosen per voice. A sound still opening takes the mode from
    // its bank.
    AudioKit::Sound* kitSound = m_Sound.GetKitSound();
    if (kitSound == nullptr)
        kitSound = m_Sound.GetInstance()->m_FSB;
    if (kitSound != nullptr)
        kitSound->setMode(AudioKit::kModeLoopOff | AudioKit::kMode3D);
}

void SampleClip::ReloadFromFile()
{
    // Cleared before the sound is made again, since CreateSoundFromResource reads it: a clip that
    // is not preloaded therefore ends up without a sound.
    m_LoadedOnDemand = false;
    ReleaseSound();
    m_LoadFailed = false;
    CreateSoundFromResource();
}

SampleClip::LoadState SampleClip::GetLoadState() const
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return kUnloaded;
    // Asked before the state switch, so a failed handle is reported as failed whatever state it
    // gives.
    if (m_Sound.HasFailed())
        return kFailed;
    switch (m_Sound.GetLoadState())
    {
        case SoundHandle::kOpeningBank:
        case SoundHandle::kOpeningSubsound:
            return kLoading;
        case SoundHandle::kLoaded:
            return kLoaded;
        case SoundHandle::kFailed:
            return kFailed;
        default:
            // Reached when the handle holds no sound. CreateChannel drops a sound that failed in
            // the background, and m_LoadFailed is then what tells that clip from one that was not
            // loaded.
            return m_LoadFailed ? kFailed : kUnloaded;
    }
}

// True means that the request was taken, not that the data is ready; with background loading it
// may still be opening. A preloaded or already requested clip gives false, and disabled audio
// counts as success.
bool SampleClip::LoadAudioData()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return true;
    if (m_LoadedOnDemand || m_PreloadAudioData)
        return false;
    // Must be set before the call below, which otherwise returns at once for a clip that is not
    // preloaded.
    m_LoadedOnDemand = true;
    CreateSoundFromResource();
    if (SoundManager* sounds = GetSoundManager())
        sounds->RegisterModifiedClip(this);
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
    // Read before the release further down, which would lose the state. An unfinished load only
    // draws a warning and is unloaded all the same.
    const SoundHandle::LoadState state = m_Sound.GetLoadState();
    if (m_Sound.IsValid() && state != SoundHandle::kLoaded && state != SoundHandle::kFailed)
        WarningStringObject("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some scripts may be "
                            "doing too many dynamic load/unload operations which will negatively affect performance.",
                            GetInstanceID());
    m_LoadedOnDemand = false;
    if (SoundManager* sounds = GetSoundManager())
        sounds->UnloadDynamicClip(this);
    ReleaseSound();
    return true;
}

AudioClip::AudioClip(MemLabelIdentifier label, ObjectCreationMode mode) : SampleClip(label, mode) {}

AudioClip::~AudioClip() = default;

void AudioClip::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // With bit 0x20 set in the mode, the clip keeps whatever sound it has.
    if ((int(mode) & 0x20) == 0)
        ReloadSound();
}

void AudioClip::CleanupBeforeDestroy()
{
    // The sound before the download it may stream from.
    ReleaseSound();
    ReleaseWebRequest();
    Super::CleanupBeforeDestroy();
}

bool AudioClip::ReloadSound()
{
    ReleaseSound();
    m_FailureReported = false;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled())
        return false;
    // The returned handle can be ignored, because CreateSound also stores what it makes in
    // m_Sound.
    CreateSound();
    return m_Sound.IsValid();
}

SoundChannel AudioClip::CreateChannel(bool paused, uint64_t startClock)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetKitSystem() == nullptr)
        return SoundChannel();
    // Makes the sound late, for instance once a download has finished. After a failure it is not
    // tried again here, so a broken clip costs no new open per voice.
    if (!m_Sound.IsValid() && !m_LoadFailed)
        CreateSound();
    if (m_Sound.HasFailed())
    {
        // A background load that failed: reported once, then silence.
        ReleaseSound();
        ReportLoadFailure("the data could not be decoded");
    }
    if (!m_Sound.IsValid())
        return SoundChannel();
    SoundChannel made = m_Sound.CreateChannel(paused);
    // The kit takes the 64-bit clock as two halves, high word first: 0x100000005 is passed as 1
    // and 5.
    if (startClock != 0 && made.IsAlive())
        made->setDelay(SoundChannelInstance::kDelayDSPClockStart, unsigned(startClock >> 32), unsigned(startClock));
    return made;
}

float AudioClip::GetLength() const
{
    // Only a clip fed from outside measures its sound; the others answer
    // their stored length, loaded or not.
    AudioManager* manager = GetAudioManagerPtr();
    if (m_LegacyData == nullptr || manager == nullptr || manager->IsAudioDisabled())
        return m_Length;
    // A queue-fed clip has no end to measure.
    if (m_LegacyData->dataSource != nullptr)
        return 0.0f;
    // Milliseconds to seconds: 2500 gives 2.5.
    return m_Sound.GetLengthMS() * 0.001f;
}

int GetAudioTypeFromExtension(const std::string& extension)
{
    std::string lower = extension;
    // The cast matters: std::tolower is undefined for negative values, which a plain char can
    // hold. The extension comes without its dot, so ".wav" would give 0.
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

bool IsFormatSupportedByExtension(const std::string& extension)
{
    int type = GetAudioTypeFromExtension(extension);
    return type != 0 && type != 14;
}

VELKO_IMPLEMENT_CLASS(SampleClip)
VELKO_IMPLEMENT_CLASS(AudioClip)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(AudioClip)
