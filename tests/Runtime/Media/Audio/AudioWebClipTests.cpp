/*
 * Checks how clips take their sound from a web request, and how the audio module handles video
 * textures and custom filters. The requests are fed by hand with AppendData, so a test decides how
 * many bytes have arrived and what progress they stand for. The module makes a clip that holds a
 * reference to its request, and AudioClip's static WWW callbacks read a request's bytes for the
 * kit. The module's own tests call it directly and look at what became of the objects.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Media/Audio/AudioCustomFilter.h"
#include "Runtime/Media/Audio/AudioModule.h"
#include "Runtime/Media/WebRequest/WWW.h"
#include "Runtime/Device/Textures/VideoTexture.h"
#include "tests/Runtime/Media/Audio/AudioTestSupport.h"

namespace AudioWebClipTestsFile
{
using namespace AudioTests;

std::vector<uint8_t> SineWav(float frequency, int frames)
{
    std::vector<float> sine = Sine(frequency, 48000, frames);
    return AudioKit::EncodeWav16(sine.data(), frames, 1, 48000);
}

// A request to nowhere that the test feeds by hand.
WWW* Request(const char* url)
{
    // The test owns the first reference and gives it back with Release.
    return new WWW(url);
}

TEST(AudioWebClip, AClipFromADownloadPlaysOnceItsBytesHaveArrivedAndLetsGoOfTheRequest)
{
    AudioFixture fixture;
    AudioModule module;
    const std::vector<uint8_t> wav = SineWav(440.0f, 24000);
    // Upper case and a query after the name: the type must still be found from the extension.
    WWW* request = Request("http://sounds.invalid/tone.WAV?v=2");
    const size_t half = wav.size() / 2;
    request->AppendData(wav.data(), half, 0.5f);

    AudioClip* clip = module.CreateAudioClipFromWWW(*request, false, false, 0);
    ASSERT_NE(nullptr, clip);
    fixture.m_Objects.push_back(clip);
    EXPECT_EQ(20, clip->GetLegacyData()->audioType) << "the type from the address";
    EXPECT_EQ(clip, request->GetAudioClip());
    EXPECT_EQ(2, request->GetReferenceCount());
    EXPECT_FALSE(clip->CreateChannel(true, 0).IsAlive()) << "a clip that is not streamed waits for the whole download";

    request->AppendData(wav.data() + half, wav.size() - half, 1.0f);
    SoundChannel voice = clip->CreateChannel(true, 0);
    ASSERT_TRUE(voice.IsAlive());
    voice->GetKitChannel()->setMode(AudioKit::kMode2D);
    voice->m_Paused = false;
    voice->UpdatePauseState();
    // 12000 frames are half of the 24000 in the clip, so the tone does not end within them. At
    // amplitude 0.5 its RMS is near 0.35, well over the 0.2 asked for.
    std::vector<float> out = fixture.Render(12000);
    EXPECT_NEAR(440.0f, LeftFrequency(out), 8.0f);
    EXPECT_GT(LeftRms(out), 0.2f);

    // Called by hand so that the clip lets go of the request while both can still be looked at;
    // the clip itself stays in the fixture's list and is destroyed there.
    clip->CleanupBeforeDestroy();
    EXPECT_EQ(nullptr, request->GetAudioClip());
    EXPECT_EQ(1, request->GetReferenceCount());
    request->Release();
}

TEST(AudioWebClip, RequestsThatCannotFeedAClipAreRefusedWithTheirReason)
{
    AudioFixture fixture;
    AudioModule module;
    struct Case
    {
        const char* url;
        bool stream;
        int type;
        const char* message;
    };
    // Type 0 leaves the type to the address. The first has no extension to go by; the other two
    // have one but ask to be streamed.
    const Case cases[] = {
        {"http://sounds.invalid/tone", false, 0, "Unable to determine the audio type from the URL (http://sounds.invalid/tone) . Please specify the type."},
        {"http://sounds.invalid/theme.ogg", true, 0, "Streaming of 'ogg' on this platform is not supported"},
        {"http://sounds.invalid/song.xm", true, 0, "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case empties the list, so the count of 1 belongs to this address
        // alone.
        ReportCapture capture;
        WWW* request = Request(c.url);
        EXPECT_EQ(nullptr, module.CreateAudioClipFromWWW(*request, c.stream, false, c.type)) << c.url;
        EXPECT_EQ(1, capture.Count(c.message)) << c.url;
        EXPECT_EQ(1, request->GetReferenceCount()) << c.url;
        EXPECT_EQ(nullptr, request->GetAudioClip());
        request->Release();
    }
}

TEST(AudioWebClip, TheFileCallbacksReadOnlyWhatArrivedAndSizeTheFileByTheProgress)
{
    WWW* request = Request("http://sounds.invalid/data.wav");
    unsigned int size = 0;
    void* handle = nullptr;
    void* reader = nullptr;
    EXPECT_EQ(AudioKit::kErrInvalidParam, AudioClip::WWWOpen(nullptr, &size, &handle, &reader));
    EXPECT_EQ(AudioKit::kErrNotReady, AudioClip::WWWOpen(request, &size, &handle, &reader)) << "no bytes yet";
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    // 100 bytes at a progress of 0.25 stand for a file of 100 / 0.25 = 400.
    request->AppendData(bytes.data(), bytes.size(), 0.25f);
    ASSERT_EQ(AudioKit::kOK, AudioClip::WWWOpen(request, &size, &handle, &reader));
    EXPECT_EQ(400u, size);

    uint8_t buffer[64] = {};
    unsigned int read = 0;
    // The first read leaves 100 - 64 = 36 bytes. The second asks for 64 and gets those 36 together
    // with the end-of-file result; the last of them is number 64 + 35 = 99, and each byte holds
    // its own index.
    EXPECT_EQ(AudioKit::kOK, AudioClip::WWWRead(handle, buffer, 64, &read, reader));
    EXPECT_EQ(64u, read);
    EXPECT_EQ(AudioKit::kErrFileEOF, AudioClip::WWWRead(handle, buffer, 64, &read, reader));
    EXPECT_EQ(36u, read);
    EXPECT_EQ(99, buffer[35]);
    // 200 lies within the 400 given as the size, but just 100 bytes are there to seek in.
    EXPECT_EQ(AudioKit::kErrFileCouldNotSeek, AudioClip::WWWSeek(handle, 200, reader)) << "past what arrived";
    EXPECT_EQ(AudioKit::kOK, AudioClip::WWWSeek(handle, 10, reader));
    EXPECT_EQ(AudioKit::kOK, AudioClip::WWWRead(handle, buffer, 4, &read, reader));
    EXPECT_EQ(10, buffer[0]);
    EXPECT_EQ(AudioKit::kErrInvalidParam, AudioClip::WWWRead(nullptr, buffer, 4, &read, reader));
    EXPECT_EQ(AudioKit::kErrInvalidParam, AudioClip::WWWClose(nullptr, reader));
    EXPECT_EQ(AudioKit::kOK, AudioClip::WWWClose(handle, reader));
    request->Release();
}

// Counts what the module asks of it.
class CountingVideoTexture : public BaseVideoTexture
{
    // Shares the base's class ID, whose registered type is abstract, so the test makes it by its
    // C++ type and not with Object::Produce.
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(CountingVideoTexture, BaseVideoTexture, ClassID::BaseVideoTexture)

public:
    CountingVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}
    // Update counts and does nothing more, while Pause and Stop pass on to the base, whose playing
    // state the test reads after the pause.
    void Update() override { ++updates; }
    void Pause() override
    {
        ++pauses;
        BaseVideoTexture::Pause();
    }
    void Stop() override
    {
        ++stops;
        BaseVideoTexture::Stop();
    }
    int updates = 0, pauses = 0, stops = 0;
};

TEST(AudioModuleInterface, TheModuleRegistersTheVideoTextureClassesUnderTheTextureBase)
{
    AudioFixture fixture;
    const auto* base = Object::ClassIDToRTTI(ClassID::BaseVideoTexture);
    ASSERT_NE(nullptr, base);
    EXPECT_TRUE(base->isAbstract);
    ASSERT_NE(nullptr, base->base);
    EXPECT_EQ(ClassID::Texture, base->base->classID);
    const auto* camera = Object::ClassIDToRTTI(ClassID::WebCamTexture);
    ASSERT_NE(nullptr, camera);
    EXPECT_FALSE(camera->isAbstract);
    EXPECT_EQ("WebCamTexture", camera->className);
    // The camera's registered base is Texture itself, not the video texture base.
    ASSERT_NE(nullptr, camera->base);
    EXPECT_EQ(ClassID::Texture, camera->base->classID);
    EXPECT_NE(nullptr, Object::ClassIDToRTTI(ClassID::Texture)) << "the base came first";
}

TEST(AudioModuleInterface, VideoTexturesAreUpdatedWhenPlayingPausedAndStoppedThroughTheModule)
{
    AudioFixture fixture;
    AudioModule module;
    // The list outlives a single test, so the checks count from what it already holds.
    const size_t before = GetVideoTextureList().size();
    auto* playing = static_cast<CountingVideoTexture*>(ProduceObjectHelper<CountingVideoTexture>(kMemTexture, kCreateObjectDefault));
    auto* still = static_cast<CountingVideoTexture*>(ProduceObjectHelper<CountingVideoTexture>(kMemTexture, kCreateObjectDefault));
    ASSERT_EQ(before + 2, GetVideoTextureList().size());
    EXPECT_EQ(playing, GetVideoTextureList()[before]) << "in the order they were made";
    playing->Play();
    // Both flags are raised so that the update can be seen to lower both, though it calls Update
    // on the playing one alone.
    playing->SetUpdatedThisFrame(true);
    still->SetUpdatedThisFrame(true);
    module.UpdateVideoTextures();
    EXPECT_EQ(1, playing->updates);
    EXPECT_EQ(0, still->updates);
    EXPECT_FALSE(playing->IsUpdatedThisFrame());
    EXPECT_FALSE(still->IsUpdatedThisFrame());
    module.PauseVideoTextures();
    EXPECT_FALSE(playing->IsPlaying());
    module.StopVideoTextures();
    module.VideoTexturesNotifyA();
    module.VideoTexturesNotifyB();
    // This one never played, yet the pause reached it too. The two notify calls have run by now
    // and must not have added to either count.
    EXPECT_EQ(1, still->pauses);
    EXPECT_EQ(1, playing->stops);

    // A destroyed texture leaves the list.
    still->CleanupBeforeDestroy();
    // Neither texture is in the fixture's list, so the test deletes both itself, under the label
    // they were made with.
    VELKO_DELETE(still, kMemTexture);
    ASSERT_EQ(before + 1, GetVideoTextureList().size());
    playing->Play();
    module.UpdateVideoTextures();
    EXPECT_EQ(2, playing->updates);
    VELKO_DELETE(playing, kMemTexture);
    EXPECT_EQ(before, GetVideoTextureList().size());
}

TEST(AudioModuleInterface, ACameraTextureWithNoCameraPlaysWithoutCapturing)
{
    AudioFixture fixture;
    AudioModule module;
    WebCamTexture* camera = static_cast<WebCamTexture*>(Object::Produce(ClassID::WebCamTexture));
    ASSERT_NE(nullptr, camera);
    fixture.m_Objects.push_back(camera);
    EXPECT_EQ(16, camera->GetWidth());
    EXPECT_EQ(1, camera->CountMipmaps());
    ReportCapture errors;
    camera->Play();
    // Playing and capturing are separate states: with no device to open, the first is still true
    // and the second false.
    EXPECT_TRUE(camera->IsPlaying());
    EXPECT_FALSE(camera->IsCapturing());
    EXPECT_EQ(1, errors.Count("No available webcams are found."));
    camera->SetDeviceName("Front");
    camera->Play();
    EXPECT_EQ(1, errors.Count("Cannot find webcam device Front."));
    module.UpdateVideoTextures();
    EXPECT_FALSE(camera->IsUpdatedThisFrame()) << "no frame arrives without a capture";
    module.StopVideoTextures();
    EXPECT_FALSE(camera->IsPlaying());
}

TEST(AudioModuleInterface, ACustomFilterGetsItsUnitOnceAndTheModuleBypassesIt)
{
    AudioFixture fixture;
    AudioModule module;
    AudioCustomFilter* filter = module.CreateAudioCustomFilter(nullptr);
    ASSERT_NE(nullptr, filter);
    EXPECT_NE(nullptr, module.GetCustomFilterDSP(filter)) << "made with the filter";
    AudioKit::DSP* unit = module.GetOrCreateCustomFilterDSP(filter);
    ASSERT_NE(nullptr, unit);
    // The unit came with the filter, so get-or-create finds it and makes no second one.
    EXPECT_EQ(unit, module.GetOrCreateCustomFilterDSP(filter));
    EXPECT_EQ(unit, module.GetCustomFilterDSP(filter));
    void* record = nullptr;
    unit->getUserData(&record);
    EXPECT_EQ(filter, record);
    EXPECT_EQ(AudioKit::kOK, module.SetDSPBypass(unit, true));
    EXPECT_EQ(nullptr, module.GetOrCreateCustomFilterDSP(nullptr));
    EXPECT_EQ(nullptr, module.GetCustomFilterDSP(nullptr));
    // The filter is not in the fixture's list, so it goes back to the module that made it, while
    // the fixture's manager is still alive.
    module.DestroyAudioCustomFilter(filter);
    module.DestroyAudioCustomFilter(nullptr);
}
} // namespace AudioWebClipTestsFile
