#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Media/Audio/SoundChannel.h"
#include "Runtime/Media/Audio/SoundManager.h"
#include "Runtime/Objects/BaseClasses/NamedObject.h"
#include "Core/Files/StreamedResource.h"

class WWW;

// The clip data shared by every kind of clip: the format, the load type and
// the byte range of its sound inside a resource file.
class SampleClip : public NamedObject
{
    VELKO_DECLARE_OBJECT_CLASS(SampleClip, NamedObject)

public:
    SampleClip(MemLabelIdentifier label, ObjectCreationMode mode);
    ~SampleClip() override;

    void CleanupBeforeDestroy() override;

    enum LoadState
    {
        kUnloaded = 0,
        kLoading = 1,
        kLoaded = 3,
        kFailed = 4,
    };

    // Creates the kit sound from the resource. A sound that cannot be made is
    // reported once with the clip's name; the clip then plays silence.
    void CreateSoundFromResource();
    void ReleaseSound();
    bool LoadAudioData();
    bool UnloadAudioData();
    virtual LoadState GetLoadState() const;
    AudioKit::Sound* GetKitSound() const { return m_Sound.GetKitSound(); }
    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    bool IsLoadedOnDemand() const { return m_LoadedOnDemand; }
    // Back to what the clip's file says: on-demand state cleared, the sound
    // made again when the clip is preloaded.
    void ReloadFromFile();

    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    float m_Length = 0.0f;
    int32_t m_LoadType = 0;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat = 0;

protected:
    void ReportLoadFailure(const char* reason);
    void LeaveModifiedClips();

    SoundHandle m_Sound;
    bool m_LoadFailed = false;
    bool m_FailureReported = false;
    bool m_LoadedOnDemand = false;
};

// The clip asset that sources play.
class AudioClip : public SampleClip
{
    VELKO_DECLARE_OBJECT_CLASS(AudioClip, SampleClip)
    VELKO_DECLARE_OBJECT_SERIALIZE(AudioClip)

public:
    AudioClip(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioClip() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;

    bool ReloadSound();
    // The clip's sound, made by the path that suits it: fed from outside,
    // from script callbacks or from its resource.
    SoundHandle CreateSound();
    // A new paused voice of the clip (start clock 0: at once); empty when the
    // clip has no sound.
    SoundChannel CreateChannel(bool paused, uint64_t startClock);
    // Seconds: the serialized length, or the sound's own when it exists.
    float GetLength() const;

    // Clips not backed by a resource: fed by a data source through the
    // queue, or by the script's PCM reader.
    struct LegacyData
    {
        int32_t audioType = 0;
        AudioKit::SoundFormat soundFormat = AudioKit::SoundFormat::kNone;
        // Guarded by GetQueueLock().
        std::vector<uint8_t> queuedData;
        bool generatedByScript = false;
        int32_t lengthInSamples = 0;
        bool stream = true;
        bool externallyFed = false;
        void* dataSource = nullptr;
        bool webStream = false;
        bool webCompressed = false;
        // The download feeding the clip; the clip holds a reference.
        WWW* webRequest = nullptr;
    };
    LegacyData* GetLegacyData() const { return m_LegacyData.get(); }
    // A clip fed by a web request's download, or by the data source through
    // the queue.
    bool InitWWWStream(WWW* webRequest, void* dataSource, bool stream, bool compressed, int audioType);
    // A clip whose samples come from the script's PCM reader (32-bit float,
    // channels interleaved) and whose seeks go to its position setter.
    void InitScriptPCM(int32_t lengthInSamples, int32_t channels, int32_t frequency, bool stream);
    // Appends bytes for the kit to read (a data source's side of the queue).
    void QueueAudioData(const void* data, size_t bytes);
    // Takes exactly `bytes` from the front of the queue; false (and nothing
    // taken) when it holds fewer.
    bool GetQueuedAudioData(void* destination, unsigned int bytes);
    static std::recursive_mutex& GetQueueLock();

    // Kit callbacks, on the kit's threads.
    static AudioKit::Result pcmread(AudioKit::Sound* sound, void* data, unsigned int bytes);
    static AudioKit::Result ScriptPCMReadCallback(AudioKit::Sound* sound, void* data, unsigned int bytes);
    static AudioKit::Result ScriptPCMSetPositionCallback(AudioKit::Sound* sound, int subsound, unsigned int position,
                                                         AudioKit::TimeUnit unit);
    // The kit's file callbacks over a web request, read while it downloads.
    static AudioKit::Result WWWOpen(const void* name, unsigned int* fileSize, void** handle, void** userData);
    static AudioKit::Result WWWClose(void* handle, void* userData);
    static AudioKit::Result WWWRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void* userData);
    static AudioKit::Result WWWSeek(void* handle, unsigned int position, void* userData);
    // Lets go of the web request: its clip pointer cleared, the reference dropped.
    void ReleaseWebRequest();

private:
    std::unique_ptr<LegacyData> m_LegacyData;
};

VELKO_DECLARE_CLASS_CALLBACKS(SampleClip)
VELKO_DECLARE_CLASS_CALLBACKS(AudioClip)

// Kit sound type by file extension (lower-cased): "ogg" 14, "mp2"/"mp3" 13,
// "wav" 20, "it" 10, "xm" 21, "s3m" 17, "mod" 12; else 0.
int GetAudioTypeFromExtension(const std::string& extension);
// Known and not Ogg.
bool IsFormatSupportedByExtension(const std::string& extension);

template <class TransferFunction> void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_LoadType, "m_LoadType");
        transfer.Transfer(m_Channels, "m_Channels");
        transfer.Transfer(m_Frequency, "m_Frequency");
        transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
        transfer.Align();
        transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
        transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
        transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
        transfer.Transfer(m_Legacy3D, "m_Legacy3D");
        transfer.Align();
        transfer.TransferWithTypeString(m_Resource, "m_Resource", "StreamedResource");
        transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
        transfer.Align();
    }
}
