/*
 * Makes and feeds kit sounds for clips whose samples come from queued bytes or from a script.
 * InitWWWStream or InitScriptPCM first creates the legacy data and picks the kind; CreateSound
 * then builds the matching sound. The static callbacks find the clip again from the sound's
 * record: pcmread drains the queue that QueueAudioData fills, and the script callbacks run the
 * script and copy its samples out. One lock guards the queue; another, in the audio manager's
 * script buffer, guards the sample array.
 */
#include <cstring>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBuffer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Scripting/ScriptingBackend.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjectServices.h"
#include "Runtime/Scripting/ScriptingThreadAttach.h"

// Clips that no resource backs: fed through a queue of decoded bytes, or by
// the script's PCM reader on the kit's threads.
namespace
{
const char* const kAudioClipLegacyPath = "Runtime/Audio/AudioClip";

// The clip a kit sound was made for, through the sound handle's record.
AudioClip* LegacyClipOfSound(AudioKit::Sound* sound)
{
    SoundHandle::Instance* instance = SoundHandle::Instance::FromKitSound(sound);
    if (instance == nullptr || instance->m_Clip == nullptr)
        return nullptr;
    // The cast is unchecked, so only an AudioClip may be stored as the record's clip.
    return static_cast<AudioClip*>(instance->m_Clip);
}

// True tells the caller to stop, the error being logged already. Legacy data of either kind passes
// the test.
bool ReportNonLegacyClip(const AudioClip* clip, const char* function)
{
    if (clip->GetLegacyData() != nullptr)
        return false;
    ErrorStringObject(FormatString("Trying to call %s on non-legacy AudioClip!", function).c_str(), clip->GetInstanceID());
    return true;
}
} // namespace

// One lock serves the queues of all clips. As a local static it is built once, on the first call,
// even when threads race for it.
std::recursive_mutex& AudioClip::GetQueueLock()
{
    static std::recursive_mutex s_AudioClipQueueLock;
    return s_AudioClipQueueLock;
}

bool AudioClip::InitWWWStream(void* webRequest, void* dataSource, bool stream, bool compressed, int audioType)
{
    if (m_LegacyData == nullptr)
        m_LegacyData = std::make_unique<LegacyData>();
    if (webRequest != nullptr)
    {
        // No web request exists in this engine to download from.
        ErrorStringObject("Streaming audio from a web request is not supported.", GetInstanceID());
        return false;
    }
    m_LegacyData->audioType = audioType;
    m_LegacyData->webStream = stream;
    m_LegacyData->webCompressed = compressed;
    m_LegacyData->dataSource = dataSource;
    if (dataSource != nullptr)
    {
        m_LegacyData->externallyFed = true;
        ReloadSound();
    }
    return true;
}

// The length counts samples per channel: 88200 at 44100 Hz is 2.0 seconds whatever the channel
// count. A frequency of 0 or less gives a length of 0 in place of a division by zero.
void AudioClip::InitScriptPCM(int32_t lengthInSamples, int32_t channels, int32_t frequency, bool stream)
{
    if (m_LegacyData == nullptr)
        m_LegacyData = std::make_unique<LegacyData>();
    m_LegacyData->generatedByScript = true;
    m_LegacyData->soundFormat = AudioKit::SoundFormat::kPCMFloat;
    m_LegacyData->lengthInSamples = lengthInSamples;
    m_LegacyData->stream = stream;
    m_Channels = channels;
    m_Frequency = frequency;
    m_Length = frequency > 0 ? float(lengthInSamples) / float(frequency) : 0.0f;
    // Runs last because it drops any sound built from the earlier settings.
    ReloadSound();
}

// The bytes are copied to the queue's end, so the caller may reuse its memory on return. Calls
// before the legacy data exists, or with nothing to add, are ignored.
void AudioClip::QueueAudioData(const void* data, size_t bytes)
{
    if (m_LegacyData == nullptr || data == nullptr || bytes == 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(GetQueueLock());
    const uint8_t* first = static_cast<const uint8_t*>(data);
    m_LegacyData->queuedData.insert(m_LegacyData->queuedData.end(), first, first + bytes);
}

// All or nothing: with 1500 bytes queued, a request for 1024 copies them and leaves 476; a second
// such request returns false and leaves those 476 in place.
bool AudioClip::GetQueuedAudioData(void* destination, unsigned int bytes)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || m_LegacyData == nullptr)
        return false;
    // Held over the size check, copy and erase together, because an insert from another thread can
    // move the vector's storage.
    std::lock_guard<std::recursive_mutex> lock(GetQueueLock());
    std::vector<uint8_t>& queue = m_LegacyData->queuedData;
    if (queue.size() < bytes)
        return false;
    std::memcpy(destination, queue.data(), bytes);
    queue.erase(queue.begin(), queue.begin() + bytes);
    return true;
}

AudioKit::Result AudioClip::pcmread(AudioKit::Sound* sound, void* data, unsigned int bytes)
{
    AudioClip* clip = LegacyClipOfSound(sound);
    if (clip == nullptr)
        return AudioKit::kErrFileNotFound;
    if (ReportNonLegacyClip(clip, "static AudioKit::Result AudioClip::pcmread(AudioKit::Sound*, void*, unsigned int)"))
        return AudioKit::kErrFileNotFound;
    // A short queue is reported as not ready, with the kit's block left unwritten.
    return clip->GetQueuedAudioData(data, bytes) ? AudioKit::kOK : AudioKit::kErrNotReady;
}

AudioKit::Result AudioClip::ScriptPCMReadCallback(AudioKit::Sound* sound, void* data, unsigned int bytes)
{
    AudioClip* clip = LegacyClipOfSound(sound);
    if (clip == nullptr)
        return AudioKit::kErrFileEOF;
    if (ReportNonLegacyClip(clip, "static AudioKit::Result AudioClip::ScriptPCMReadCallback(AudioKit::Sound*, void*, unsigned int)"))
        return AudioKit::kErrFileEOF;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return AudioKit::kErrFileEOF;
    // Declared before the lock and the invocation, so it is destroyed after them and the thread
    // stays attached while script objects are in use.
    ScriptingThreadAttachScope attach;
    AudioScriptBuffer& buffer = manager->GetScriptBuffer();
    // The sample array belongs to the manager's shared buffer; the lock keeps another clip's
    // callback from overwriting it between the script's call and the copy.
    std::lock_guard<std::recursive_mutex> lock(buffer.sampleLock);
    const size_t count = bytes / sizeof(float);
    ScriptingArrayPtr array = buffer.GetSampleArray(count);
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(clip);
    if (array == nullptr || wrapper == nullptr)
        return AudioKit::kErrFileEOF;
    ScriptingInvocation invocation(wrapper, "InvokePCMReaderCallback_Internal");
    invocation.logContext = clip->GetInstanceID();
    invocation.Arguments().AddArray(array);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    // After a script error the block stays as the kit gave it.
    if (exception == nullptr && count != 0)
        std::memcpy(data, &ScriptingArrayElement<float>(array, 0), count * sizeof(float));
    return AudioKit::kOK;
}

// The position goes to the script as it comes, with the time unit ignored. A script exception does
// not change the result, which is still kOK.
AudioKit::Result AudioClip::ScriptPCMSetPositionCallback(AudioKit::Sound* sound, int, unsigned int position, AudioKit::TimeUnit)
{
    AudioClip* clip = LegacyClipOfSound(sound);
    if (clip == nullptr)
        return AudioKit::kErrFileCouldNotSeek;
    if (ReportNonLegacyClip(clip, "static AudioKit::Result AudioClip::ScriptPCMSetPositionCallback(AudioKit::Sound*, int, unsigned int, "
                                  "AudioKit::TimeUnit)"))
        return AudioKit::kErrFileCouldNotSeek;
    ScriptingThreadAttachScope attach;
    ScriptingObjectPtr wrapper = ScriptingWrapperFor(clip);
    if (wrapper == nullptr)
        return AudioKit::kErrFileCouldNotSeek;
    ScriptingInvocation invocation(wrapper, "InvokePCMSetPositionCallback_Internal");
    invocation.logContext = clip->GetInstanceID();
    invocation.Arguments().AddInt(int32_t(position));
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    return AudioKit::kOK;
}

// Chooses by origin: external feed first, then script, then resource. When no kit sound can be
// made for the queue, the handle already held is returned, which may be empty.
SoundHandle AudioClip::CreateSound()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetSoundManager() == nullptr)
        return SoundHandle();
    if (m_LegacyData != nullptr && m_LegacyData->externallyFed)
    {
        if (m_LegacyData->dataSource != nullptr)
            if (AudioKit::Sound* sound = manager->CreateSoundForQueuedData(this))
                m_Sound = manager->GetSoundManager()->GetHandleFromKitSound(sound, 0, this);
        return m_Sound;
    }
    if (m_LegacyData != nullptr && m_LegacyData->generatedByScript)
    {
        AudioKit::CreateSoundInfo exinfo;
        exinfo.format = m_LegacyData->soundFormat;
        exinfo.defaultFrequency = m_Frequency;
        exinfo.numChannels = m_Channels;
        // In bytes: 2 channels of 44100 samples at 4 bytes a float give 352800. The product is
        // 64-bit because 2 channels of 600000000 samples already need 4800000000 bytes, beyond 32
        // bits.
        exinfo.length = uint64_t(uint32_t(m_Channels)) * uint64_t(uint32_t(m_LegacyData->lengthInSamples)) * 4u;
        exinfo.pcmReadCallback = &AudioClip::ScriptPCMReadCallback;
        exinfo.pcmSetPosCallback = &AudioClip::ScriptPCMSetPositionCallback;
        const uint32_t mode = AudioKit::kModeOpenUser | (m_LegacyData->stream ? AudioKit::kModeCreateStream : AudioKit::kModeCreateSample) |
                              AudioKit::kMode3D | AudioKit::kModeLoopNormal;
        int result = manager->GetSoundManager()->createSound(GetName(), mode, &exinfo, m_Sound, 0, this);
        if (result != AudioKit::kOK)
            ReportAudioKitError(kAudioClipLegacyPath, __LINE__, "GetSoundManager()->createSound(GetName(), mode, &exinfo, m_Sound, 0, this)",
                                result, GetInstanceID());
        return m_Sound;
    }
    CreateSoundFromResource();
    return m_Sound;
}
