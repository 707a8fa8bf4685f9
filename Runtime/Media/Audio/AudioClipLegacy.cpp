/*
 * Feeds clips from a web download, a byte queue or script callbacks, and picks the way in which a
 * clip's sound is made. InitWWWStream and InitScriptPCM record the source in m_LegacyData and then
 * call ReloadSound, which comes back to CreateSound here; that order matters, because CreateSound
 * reads the recorded fields. Afterwards the kit pulls data through the static callbacks, which
 * find their clip through the sound's record or, for downloads, work on the request itself. The
 * queue, the script sample buffer and the download each have their own lock, since the kit reads
 * on its own threads.
 */
#include <cstring>

#include "Runtime/Media/Audio/AudioClip.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Media/Audio/AudioScriptBuffer.h"
#include "Runtime/Media/WebRequest/WWW.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingInvocation.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "Runtime/Simulation/Scripting/ScriptingThreadAttach.h"

// Clips that no resource backs: fed through a queue of decoded bytes, or by
// the script's PCM reader on the kit's threads.
namespace
{
const char* const kAudioClipLegacyPath = "Runtime/Media/Audio/AudioClip";

// The clip a kit sound was made for, through the sound handle's record.
AudioClip* LegacyClipOfSound(AudioKit::Sound* sound)
{
    SoundHandle::Instance* instance = SoundHandle::Instance::FromKitSound(sound);
    if (instance == nullptr || instance->m_Clip == nullptr)
        return nullptr;
    // The downcast is unchecked, so the record's owner has to be an AudioClip. That holds for
    // sounds made in CreateSound, which passes the clip itself as owner.
    return static_cast<AudioClip*>(instance->m_Clip);
}

// True means that the error was logged and the caller has to stop; false means that
// GetLegacyData() can be used.
bool ReportNonLegacyClip(const AudioClip* clip, const char* function)
{
    if (clip->GetLegacyData() != nullptr)
        return false;
    ErrorStringObject(FormatString("Trying to call %s on non-legacy AudioClip!", function).c_str(), clip->GetInstanceID());
    return true;
}
} // namespace

// One lock serves the queues of all clips, so a long append to one clip also holds up readers of
// another. The local static is built on first use, which C++ makes thread-safe.
std::recursive_mutex& AudioClip::GetQueueLock()
{
    static std::recursive_mutex s_AudioClipQueueLock;
    return s_AudioClipQueueLock;
}

bool AudioClip::InitWWWStream(WWW* webRequest, void* dataSource, bool stream, bool compressed, int audioType)
{
    // Existing data is reused, so a second call changes the source of the same clip. A refused
    // type returns before the old request is let go, leaving that request and the current sound in
    // place.
    if (m_LegacyData == nullptr)
        m_LegacyData = std::make_unique<LegacyData>();
    if (webRequest != nullptr)
    {
        if (audioType == 0)
        {
            const std::string& url = webRequest->GetUrl();
            // For "song.wav?x=1" the dot is at 4 and the cut at 8, so three characters from 5 on
            // give "wav". A slash after the last dot means that the dot is not in the file name,
            // as in "host/v1.2/clip", and the type stays 0.
            const size_t dot = url.find_last_of('.');
            const size_t cut = url.find_first_of("?#", dot == std::string::npos ? 0 : dot);
            if (dot != std::string::npos && url.find('/', dot) == std::string::npos)
                audioType = GetAudioTypeFromExtension(url.substr(dot + 1, cut == std::string::npos ? std::string::npos : cut - dot - 1));
        }
        m_LegacyData->audioType = audioType;
        if (audioType == 0)
        {
            ErrorStringObject(FormatString("Unable to determine the audio type from the URL (%s) . Please specify the type.", webRequest->GetUrl().c_str())
                                  .c_str(),
                              GetInstanceID());
            return false;
        }
        // These are the types GetAudioTypeFromExtension gives for "it", "mod", "s3m" and "xm".
        // Without streaming they pass.
        if (stream && (audioType == 10 || audioType == 12 || audioType == 17 || audioType == 21))
        {
            ErrorStringObject("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.",
                              GetInstanceID());
            return false;
        }
        // Refused whether streamed or not, unlike the tracker types above.
        if (audioType == 14)
        {
            const std::string& url = webRequest->GetUrl();
            const size_t dot = url.find_last_of('.');
            ErrorStringObject(FormatString("Streaming of '%s' on this platform is not supported", dot == std::string::npos ? "" : url.c_str() + dot + 1)
                                  .c_str(),
                              GetInstanceID());
            return false;
        }
        ReleaseWebRequest();
        m_LegacyData->webRequest = webRequest;
        webRequest->SetAudioClip(this);
        // This reference is given back in ReleaseWebRequest, so the two have to stay paired.
        webRequest->Retain();
        m_LegacyData->externallyFed = true;
        m_LegacyData->webStream = stream;
        m_LegacyData->webCompressed = compressed;
        {
            // Kit threads may be reading the queue. Reserving changes the capacity but adds no
            // bytes, so the first 65536 queued need no reallocation.
            std::lock_guard<std::recursive_mutex> lock(GetQueueLock());
            m_LegacyData->queuedData.reserve(65536);
        }
        // This may yield no sound yet: a clip that is not streamed has to wait for its download,
        // and CreateChannel tries again later.
        ReloadSound();
    }
    else
    {
        m_LegacyData->audioType = audioType;
        m_LegacyData->webStream = stream;
        m_LegacyData->webCompressed = compressed;
    }
    // Stored even when null, so that a source from an earlier call is dropped.
    m_LegacyData->dataSource = dataSource;
    if (dataSource != nullptr)
    {
        m_LegacyData->externallyFed = true;
        ReloadSound();
    }
    return true;
}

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
    // The length counts samples per channel: 88200 at 44100 Hz is 2 seconds, whatever the channel
    // count. A frequency of 0 gives length 0 instead of a division by zero.
    m_Length = frequency > 0 ? float(lengthInSamples) / float(frequency) : 0.0f;
    ReloadSound();
}

void AudioClip::QueueAudioData(const void* data, size_t bytes)
{
    if (m_LegacyData == nullptr || data == nullptr || bytes == 0)
        return;
    // The bytes are copied in under the lock, so the caller may reuse its buffer on return.
    std::lock_guard<std::recursive_mutex> lock(GetQueueLock());
    const uint8_t* first = static_cast<const uint8_t*>(data);
    m_LegacyData->queuedData.insert(m_LegacyData->queuedData.end(), first, first + bytes);
}

bool AudioClip::GetQueuedAudioData(void* destination, unsigned int bytes)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || m_LegacyData == nullptr)
        return false;
    std::lock_guard<std::recursive_mutex> lock(GetQueueLock());
    std::vector<uint8_t>& queue = m_LegacyData->queuedData;
    // All or nothing: with 10 bytes queued, a request for 4 leaves 6, and a following one for 8
    // fails and leaves those 6 in place.
    if (queue.size() < bytes)
        return false;
    std::memcpy(destination, queue.data(), bytes);
    // Moves the remaining bytes to the front, so a long backlog makes each read dearer.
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
    // A short queue is "not ready" and not an end of file, because more bytes may still be queued.
    return clip->GetQueuedAudioData(data, bytes) ? AudioKit::kOK : AudioKit::kErrNotReady;
}

// Has the script fill a shared managed array, then copies it into the kit's block.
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
    // The kit calls on a thread of its own, which has to be attached before script objects are
    // touched.
    ScriptingThreadAttachScope attach;
    AudioScriptBuffer& buffer = manager->GetScriptBuffer();
    // The buffer belongs to the manager and is shared between clips. The lock is held across both
    // the script call and the copy, or another clip's callback could overwrite the samples in
    // between.
    std::lock_guard<std::recursive_mutex> lock(buffer.sampleLock);
    // Whole floats only: 4096 bytes are 1024 samples, and up to three odd bytes at the end would
    // stay unwritten.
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
    // The position is passed on as the kit gives it, and the unit is not looked at.
    invocation.Arguments().AddInt(int32_t(position));
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    // A script exception is caught in the variable above and does not turn the seek into a
    // failure.
    return AudioKit::kOK;
}

// The result goes into m_Sound and is returned as well. External feeding is tested first, then
// script generation; a clip with neither falls through to its resource.
SoundHandle AudioClip::CreateSound()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetSoundManager() == nullptr)
        return SoundHandle();
    if (m_LegacyData != nullptr && m_LegacyData->externallyFed)
    {
        // The web request takes precedence when a data source is set too.
        if (WWW* request = m_LegacyData->webRequest)
        {
            // The progress is read under the buffer lock, as the download may still be running.
            request->LockBuffer();
            const bool complete = request->GetProgress() >= 1.0f;
            request->UnlockBuffer();
            // A clip that is not streamed waits for the whole download.
            if (!m_LegacyData->webStream && !complete)
                return SoundHandle();
            if (AudioKit::Sound* sound = manager->CreateSoundForWebStream(this))
                m_Sound = manager->GetSoundManager()->GetHandleFromAudioKitSound(sound, 0, this);
        }
        else if (m_LegacyData->dataSource != nullptr)
        {
            if (AudioKit::Sound* sound = manager->CreateSoundForQueuedData(this))
                m_Sound = manager->GetSoundManager()->GetHandleFromAudioKitSound(sound, 0, this);
        }
        return m_Sound;
    }
    if (m_LegacyData != nullptr && m_LegacyData->generatedByScript)
    {
        AudioKit::CreateSoundInfo exinfo;
        exinfo.format = m_LegacyData->soundFormat;
        exinfo.defaultFrequency = m_Frequency;
        exinfo.numChannels = m_Channels;
        // Bytes at 4 per float sample: 2 channels of 44100 samples give 352800. Widening before
        // the multiplication keeps long clips from wrapping at 32 bits.
        exinfo.length = uint64_t(uint32_t(m_Channels)) * uint64_t(uint32_t(m_LegacyData->lengthInSamples)) * 4u;
        exinfo.pcmReadCallback = &AudioClip::ScriptPCMReadCallback;
        exinfo.pcmSetPosCallback = &AudioClip::ScriptPCMSetPositionCallback;
        // kModeOpenUser makes the kit take its samples from the two callbacks above instead of a
        // file; the clip's name is just a label here.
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

void AudioClip::ReleaseWebRequest()
{
    if (m_LegacyData == nullptr || m_LegacyData->webRequest == nullptr)
        return;
    WWW* request = m_LegacyData->webRequest;
    // Cleared first, so that a repeated call does nothing and the reference is not dropped twice.
    m_LegacyData->webRequest = nullptr;
    // The request may have been given to another clip since, and that clip's pointer must survive.
    if (request->GetAudioClip() == this)
        request->SetAudioClip(nullptr);
    // Comes last, because it may drop the final reference; the request must not be used after it.
    request->Release();
}

namespace
{
// Where a web stream's reader is; the request's bytes are read under its lock.
struct WebStreamPosition
{
    WWW* request;
    unsigned int position;
    // The estimate made when the stream was opened; it is not updated as the download goes on.
    unsigned int size;
};

// Holds the request's buffer lock for a scope, so that early returns release it too. The request
// has to outlive the object.
class WebRequestLock
{
public:
    explicit WebRequestLock(WWW* request) : m_Request(request) { m_Request->LockBuffer(); }
    ~WebRequestLock() { m_Request->UnlockBuffer(); }

private:
    WWW* m_Request;
};
} // namespace

AudioKit::Result AudioClip::WWWOpen(const void* name, unsigned int* fileSize, void** handle, void** userData)
{
    if (name == nullptr)
        return AudioKit::kErrInvalidParam;
    // The name is not text but the request pointer itself, handed through the kit's file name
    // parameter.
    WWW* request = static_cast<WWW*>(const_cast<void*>(name));
    WebRequestLock lock(request);
    const size_t arrived = request->GetDownloadedBytes();
    const float progress = request->GetProgress();
    // Without any progress no size can be estimated, and the division below would be by zero.
    if (arrived == 0 || progress <= 0.0f)
        return AudioKit::kErrNotReady;
    // The expected full size, from what arrived and how far along it is.
    const double expected = std::min(double(arrived) / double(progress), 4294967295.0);
    // 1000 bytes at progress 0.25 give 4000. The cap above keeps the conversion to unsigned within
    // range, and the lower bound keeps the size from falling below what has already arrived.
    const unsigned int size = std::max(unsigned(expected), unsigned(std::min<size_t>(arrived, 0xFFFFFFFFu)));
    *fileSize = size;
    *handle = request;
    *userData = new WebStreamPosition{request, 0, size};
    return AudioKit::kOK;
}

AudioKit::Result AudioClip::WWWClose(void* handle, void* userData)
{
    if (handle == nullptr)
        return AudioKit::kErrInvalidParam;
    // Frees the position that WWWOpen allocated. The request is left alone, since its reference
    // belongs to the clip.
    delete static_cast<WebStreamPosition*>(userData);
    return AudioKit::kOK;
}

AudioKit::Result AudioClip::WWWRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void* userData)
{
    if (handle == nullptr || userData == nullptr)
        return AudioKit::kErrInvalidParam;
    WebStreamPosition& reader = *static_cast<WebStreamPosition*>(userData);
    WebRequestLock lock(reader.request);
    const size_t arrived = reader.request->GetDownloadedBytes();
    *bytesRead = 0;
    // Keeps the unsigned subtraction below from wrapping round to a huge count.
    if (arrived < reader.position)
        return AudioKit::kErrNotReady;
    // With 5000 bytes arrived and the position at 4096, a read of 2048 copies 904 and moves the
    // position to 5000. The short count is returned together with kErrFileEOF.
    const unsigned int count = unsigned(std::min<size_t>(arrived - reader.position, size));
    std::memcpy(buffer, reader.request->GetBuffer() + reader.position, count);
    reader.position += count;
    *bytesRead = count;
    return count < size ? AudioKit::kErrFileEOF : AudioKit::kOK;
}

AudioKit::Result AudioClip::WWWSeek(void* handle, unsigned int position, void* userData)
{
    if (handle == nullptr || userData == nullptr)
        return AudioKit::kErrInvalidParam;
    WebStreamPosition& reader = *static_cast<WebStreamPosition*>(userData);
    WebRequestLock lock(reader.request);
    // The target has to lie within both the arrived bytes and the estimated size; exactly at the
    // end is accepted. With 5000 arrived of 20000, 5000 works and 5001 fails, leaving the position
    // unchanged.
    if (position > reader.request->GetDownloadedBytes() || position > reader.size)
        return AudioKit::kErrFileCouldNotSeek;
    reader.position = position;
    return AudioKit::kOK;
}
