/*
 * Tests the kit from decoding to output by listening to what it mixes. Most tests start a System
 * with the manual output, make sine sounds from WAV bytes in memory, pump a known number of frames
 * and measure the level and pitch of the result. ManualKit bundles that setup, and its Render runs
 * an update before it pumps, so callbacks for sounds that end during a render wait for the next
 * update. The rest covers refused input, files and the file root, loading in the background, how
 * voices give way to each other, and outputs that write a WAV file.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKitTestsFile
{
using namespace AudioKit;

namespace
{
// Mono samples. At the default amplitude of 0.5 the tone has an RMS of 0.5 / sqrt(2), about 0.354,
// the level many tests below expect.
std::vector<float> MakeSine(float frequency, int rate, int frames, float amplitude = 0.5f)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        samples[size_t(i)] = amplitude * std::sin(2.0f * 3.14159265f * frequency * float(i) / float(rate));
    return samples;
}

// Measures the left channel only, starting at a frame, not a sample. With no frames to measure it
// answers 0.
float Rms(const std::vector<float>& stereo, size_t from = 0)
{
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = from * 2; i < stereo.size(); i += 2, ++n)
        sum += double(stereo[i]) * stereo[i];
    return n == 0 ? 0.0f : float(std::sqrt(sum / double(n)));
}

// Frequency from the count of rising zero crossings of the left channel.
float MeasuredFrequency(const std::vector<float>& stereo)
{
    // Each crossing is one period, divided by the length in seconds. Over half a second, 500
    // crossings mean 1000 Hz, and one crossing more or less shifts the result by 2 Hz, which the
    // callers' tolerances allow for. It assumes output at kOutputRate.
    int crossings = 0;
    for (size_t i = 2; i < stereo.size(); i += 2)
        if (stereo[i - 2] < 0.0f && stereo[i] >= 0.0f)
            ++crossings;
    return float(crossings) * float(kOutputRate) / float(stereo.size() / 2);
}

// A mono sine sound decoded from WAV bytes in memory.
Sound* MakeSineSound(System& system, float frequency, int rate, int frames, uint32_t mode = kModeLoopNormal)
{
    // The WAV bytes are gone when this returns, so it depends on the kit not needing the caller's
    // memory afterwards. That holds for kModeNonBlocking as well, which the game time test passes.
    std::vector<float> sine = MakeSine(frequency, rate, frames);
    std::vector<uint8_t> wav = EncodeWav16(sine.data(), frames, 1, rate);
    CreateSoundInfo info;
    info.memory = wav.data();
    info.memoryLength = wav.size();
    Sound* sound = nullptr;
    EXPECT_EQ(kOK, system.createSound("sine", mode, &info, &sound));
    return sound;
}

struct ManualKit
{
    System system;
    // A constructor cannot use ASSERT, so a failed init is only recorded and the test goes on.
    ManualKit() { EXPECT_EQ(kOK, system.init(OutputType::kManual)); }

    Sound* SineSound(float frequency, int rate, int frames, uint32_t mode = kModeLoopNormal)
    {
        return MakeSineSound(system, frequency, rate, frames, mode);
    }

    // The update comes before the mixing. A sound that ends inside this render therefore has its
    // callback run by the next update or Render, not by this one.
    std::vector<float> Render(int frames)
    {
        std::vector<float> out(size_t(frames) * 2);
        system.update();
        EXPECT_EQ(kOK, system.Pump(out.data(), frames));
        return out;
    }
};
} // namespace

TEST(AudioKitDecode, WavRoundTripsAndRefusesBadHeaders)
{
    std::vector<float> sine = MakeSine(440.0f, 22050, 2205);
    std::vector<uint8_t> wav = EncodeWav16(sine.data(), 2205, 1, 22050);
    DecodedAudio decoded;
    ASSERT_EQ(kOK, DecodeWav(wav.data(), wav.size(), decoded));
    EXPECT_EQ(1, decoded.channels);
    EXPECT_EQ(22050, decoded.frequency);
    EXPECT_EQ(2205, decoded.frames);
    // Two steps of a 16-bit sample, enough for rounding on the way there and back.
    EXPECT_NEAR(sine[100], decoded.samples[100], 1.0f / 16384.0f);

    // A sample rate of 0 must not reach any duration computation.
    std::vector<uint8_t> zeroRate = wav;
    // Bytes 24 to 27 of a WAV header hold the sample rate.
    zeroRate[24] = zeroRate[25] = zeroRate[26] = zeroRate[27] = 0;
    EXPECT_EQ(kErrFormat, DecodeWav(zeroRate.data(), zeroRate.size(), decoded));
    // Data cut short of its declared size is an error, not a shorter sound.
    std::vector<uint8_t> truncated(wav.begin(), wav.end() - 100);
    // Cuts 100 bytes off the end while the header still declares the full size.
    EXPECT_EQ(kErrFileEOF, DecodeWav(truncated.data(), truncated.size(), decoded));
    std::vector<uint8_t> garbage(64, 0x55);
    EXPECT_EQ(kErrFormat, DecodeAudio(garbage.data(), garbage.size(), decoded));
}

TEST(AudioKitDecode, OggDecodesAndCorruptOrTruncatedStreamsFail)
{
    std::vector<float> sine = MakeSine(440.0f, 48000, 48000);
    std::vector<uint8_t> ogg = EncodeOgg(sine.data(), 48000, 1, 48000, 0.4f);
    // Also makes the damage below stay in range: in the smallest stream allowed here, 300 bytes
    // from the middle still end before its end.
    ASSERT_GT(ogg.size(), 1000u);
    DecodedAudio decoded;
    ASSERT_EQ(kOK, DecodeOgg(ogg.data(), ogg.size(), decoded));
    EXPECT_EQ(48000, decoded.frames);
    EXPECT_EQ(48000, decoded.frequency);
    double sum = 0.0;
    for (float v : decoded.samples)
        sum += double(v) * v;
    // Mean level of the whole clip instead of single samples, because the compression is lossy.
    EXPECT_NEAR(0.5 / std::sqrt(2.0), std::sqrt(sum / decoded.samples.size()), 0.02);

    std::vector<uint8_t> corrupt = ogg;
    // Changes the page signature at the very start, so the bytes no longer look like an Ogg
    // stream.
    for (size_t i = 0; i < 200 && i < corrupt.size(); ++i)
        corrupt[i] ^= 0xA5;
    EXPECT_NE(kOK, DecodeAudio(corrupt.data(), corrupt.size(), decoded));
    std::vector<uint8_t> headersOnly(ogg.begin(), ogg.begin() + 64);
    EXPECT_NE(kOK, DecodeOgg(headersOnly.data(), headersOnly.size(), decoded));
    std::vector<uint8_t> damagedBody = ogg;
    for (size_t i = ogg.size() / 2; i < ogg.size() / 2 + 300; ++i)
        damagedBody[i] = 0;
    Result result = DecodeOgg(damagedBody.data(), damagedBody.size(), decoded);
    // Damage in the middle may be reported or skipped over, and both are accepted. What may not
    // happen is more frames than were encoded.
    if (result == kOK)
    {
        EXPECT_LE(decoded.frames, 48000);
    }
}

namespace
{
// The checksum Ogg uses: highest bit first, starting from 0 and with no final inversion, so the
// common zlib CRC-32 gives other values. The page's own checksum field has to be zero while this
// runs.
uint32_t OggPageCrc(const uint8_t* page, size_t size)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= uint32_t(page[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// Gives every page of an Ogg stream another serial number (a new link when
// appended to a stream of the old one), page checksums made right.
void SetOggSerial(std::vector<uint8_t>& ogg, uint32_t serial)
{
    // Walks page by page. A page is a 27-byte header, a table of segment sizes and the segments
    // themselves.
    for (size_t at = 0; at + 27 <= ogg.size();)
    {
        // Returns from this helper only, with the failure recorded, if a page does not start where
        // the last one ended.
        ASSERT_EQ(0, std::memcmp(&ogg[at], "OggS", 4));
        const size_t segments = ogg[at + 26];
        // Byte 26 gives the number of table entries, and each entry the size of one segment. Two
        // entries of 255 and 10 make a page of 27 + 2 + 265 = 294 bytes.
        size_t size = 27 + segments;
        for (size_t s = 0; s < segments; ++s)
            size += ogg[at + 27 + s];
        std::memcpy(&ogg[at + 14], &serial, 4);
        // Cleared after the serial is written and before the checksum is taken, because the sum
        // covers the page with this field at zero.
        std::memset(&ogg[at + 22], 0, 4);
        const uint32_t crc = OggPageCrc(&ogg[at], size);
        std::memcpy(&ogg[at + 22], &crc, 4);
        at += size;
    }
}
} // namespace

// A chained stream whose later link has other channels or another rate is
// not one clip: its samples would be read past the link's channels.
TEST(AudioKitDecode, OggLinksThatChangeChannelsOrRateAreRefused)
{
    std::vector<float> sine = MakeSine(440.0f, 48000, 48000);
    std::vector<float> stereo(sine.size() * 2);
    // The same tone on both channels, so the two links differ in their format and not in what they
    // sound like.
    for (size_t i = 0; i < sine.size(); ++i)
        stereo[2 * i] = stereo[2 * i + 1] = sine[i];
    struct Case
    {
        const char* name;
        int secondChannels;
        int secondRate;
    };
    const Case cases[] = {
        {"a mono link after a stereo one", 1, 48000},
        {"another rate", 2, 22050},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> chained = EncodeOgg(stereo.data(), 48000, 2, 48000, 0.4f);
        std::vector<uint8_t> second = EncodeOgg(c.secondChannels == 2 ? stereo.data() : sine.data(), 48000, c.secondChannels, c.secondRate, 0.4f);
        // Links in a chained stream need different serial numbers. Without this the second part
        // would not count as a proper new link.
        SetOggSerial(second, 0x1234567u);
        chained.insert(chained.end(), second.begin(), second.end());
        DecodedAudio decoded;
        // The first link is valid by itself, so the refusal has to come from comparing the second
        // with it.
        EXPECT_EQ(kErrFormat, DecodeOgg(chained.data(), chained.size(), decoded));
    }
}

TEST(AudioKitMixer, ManualPumpPlaysALoopingSineAtItsPitch)
{
    ManualKit kit;
    // 2400 frames at 24000 Hz hold exactly 100 periods, so the loop joins without a jump that
    // would disturb the measurement.
    Sound* sound = kit.SineSound(1000.0f, 24000, 2400);
    Channel* channel = nullptr;
    ASSERT_EQ(kOK, kit.system.playSound(sound, false, &channel));
    std::vector<float> out = kit.Render(kOutputRate / 2);
    EXPECT_NEAR(0.5f / std::sqrt(2.0f), Rms(out), 0.02f);
    EXPECT_NEAR(1000.0f, MeasuredFrequency(out), 10.0f);

    // Pitch by resampling: twice the frequency plays an octave higher.
    channel->setFrequency(48000.0f);
    // The sound's own rate is 24000, so 48000 plays it twice as fast: 1000 Hz becomes 2000 Hz.
    out = kit.Render(kOutputRate / 2);
    EXPECT_NEAR(2000.0f, MeasuredFrequency(out), 20.0f);
    uint64_t clock = 0;
    kit.system.getDSPClock(&clock);
    // The clock counts mixed output frames, here two renders of half a second. The changed playing
    // speed does not affect it.
    EXPECT_EQ(uint64_t(kOutputRate), clock);
}

TEST(AudioKitMixer, ANonLoopingSoundEndsAndItsCallbackRunsAtTheNextUpdate)
{
    ManualKit kit;
    Sound* sound = kit.SineSound(500.0f, 48000, 4800, kModeLoopOff);
    Channel* channel = nullptr;
    ASSERT_EQ(kOK, kit.system.playSound(sound, false, &channel));
    // A lambda without captures cannot reach a local variable, so the count is static. It is set
    // back to 0 below in case the test runs more than once in a process.
    static int s_EndCount = 0;
    s_EndCount = 0;
    channel->setCallback([](Channel*, void*) -> Result {
        ++s_EndCount;
        return kOK;
    });
    // The sound lasts 4800 frames and ends halfway through, but the update inside Render has
    // already passed. The count is therefore still 0 right after.
    kit.Render(9600);
    EXPECT_EQ(0, s_EndCount);
    kit.system.update();
    EXPECT_EQ(1, s_EndCount);
    EXPECT_EQ(0, kit.system.getNumPlayingChannels());
}

TEST(AudioKitMixer, ALoopingSoundWithoutSamplesEndsInsteadOfPlayingSilenceForEver)
{
    ManualKit kit;
    // Zero frames: a loop of no length has no position to return to, so it must count as ended.
    Sound* empty = kit.SineSound(500.0f, 48000, 0, kModeLoopNormal);
    ASSERT_NE(nullptr, empty);
    Channel* channel = nullptr;
    ASSERT_EQ(kOK, kit.system.playSound(empty, false, &channel));
    std::vector<float> out = kit.Render(4800);
    EXPECT_EQ(0.0f, Rms(out));
    kit.system.update();
    EXPECT_EQ(0, kit.system.getNumPlayingChannels());
}

TEST(AudioKitMixer, LowPassUnitInAGroupCutsAHighTone)
{
    ManualKit kit;
    ChannelGroup* group = nullptr;
    ASSERT_EQ(kOK, kit.system.createChannelGroup("filtered", &group));
    DSP* lowPass = nullptr;
    ASSERT_EQ(kOK, kit.system.createDSPByType(DSPType::kLowPass, &lowPass));
    // Parameter 0 of this unit is its cutoff frequency.
    lowPass->setParameter(0, 500.0f);
    group->addDSP(lowPass);
    Sound* low = kit.SineSound(200.0f, 48000, 4800);
    Sound* high = kit.SineSound(6000.0f, 48000, 4800);
    Channel* channel = nullptr;
    kit.system.playSound(low, false, &channel);
    channel->setChannelGroup(group);
    std::vector<float> out = kit.Render(24000);
    // Skips the first 4800 frames, a tenth of a second, so the filter has settled. The 200 Hz tone
    // lies below the cutoff and keeps nearly its full level of 0.354.
    EXPECT_NEAR(0.35f, Rms(out, 4800), 0.04f);
    EXPECT_NEAR(200.0f, MeasuredFrequency(out), 6.0f);
    // Stopped so that only the high tone remains in the next render.
    channel->stop();
    kit.system.playSound(high, false, &channel);
    channel->setChannelGroup(group);
    out = kit.Render(24000);
    // At 6000 Hz, twelve times the cutoff, next to nothing may remain of 0.354.
    EXPECT_LT(Rms(out, 4800), 0.01f);

    // Bypassed, the unit passes the tone through.
    lowPass->setBypass(true);
    out = kit.Render(24000);
    EXPECT_NEAR(0.35f, Rms(out, 4800), 0.04f);
    EXPECT_NEAR(6000.0f, MeasuredFrequency(out), 60.0f);
}

TEST(AudioKitMixer, GroupVolumePauseAndDelayedStart)
{
    ManualKit kit;
    ChannelGroup* group = nullptr;
    kit.system.createChannelGroup("g", &group);
    Sound* sound = kit.SineSound(1000.0f, 48000, 4800);
    Channel* channel = nullptr;
    // Started paused, so the channel is already in its group before anything of it is heard.
    kit.system.playSound(sound, true, &channel);
    channel->setChannelGroup(group);
    EXPECT_EQ(0.0f, Rms(kit.Render(4800)));
    channel->setPaused(false);
    group->setVolume(0.5f);
    // Half of 0.354, the group's volume being applied to its channels.
    EXPECT_NEAR(0.177f, Rms(kit.Render(4800)), 0.01f);
    // The second volume multiplies in, and setVolume leaves it alone.
    group->setMixVolume(0.5f);
    // Both volumes at 0.5 leave a quarter: 0.354 x 0.25 is about 0.088.
    EXPECT_NEAR(0.088f, Rms(kit.Render(4800)), 0.01f);
    group->setVolume(1.0f);
    float mix = 0.0f;
    group->getMixVolume(&mix);
    EXPECT_EQ(0.5f, mix);
    EXPECT_NEAR(0.177f, Rms(kit.Render(4800)), 0.01f);
    group->setMixVolume(1.0f);
    group->setVolume(0.5f);
    // Pausing the group silences the channel although the channel itself is not paused.
    group->setPaused(true);
    EXPECT_EQ(0.0f, Rms(kit.Render(4800)));
    group->setPaused(false);
    uint64_t clock = 0;
    kit.system.getDSPClock(&clock);
    // The start is a time on the mixer's clock, 2400 frames from now, so it falls inside the next
    // render.
    channel->setDelayStart(clock + 2400);
    std::vector<float> out = kit.Render(4800);
    // 4800 floats are the first 2400 stereo frames, exactly the part before the start.
    std::vector<float> head(out.begin(), out.begin() + 4800);
    EXPECT_EQ(0.0f, Rms(head));
    EXPECT_GT(Rms(out, 2400), 0.1f);
}

TEST(AudioKitMixer, ThreeDVoicesAttenuatePanAndShiftPitchWithDoppler)
{
    ManualKit kit;
    Sound* sound = kit.SineSound(1000.0f, 48000, 4800, kModeLoopNormal | kMode3D);
    Channel* channel = nullptr;
    kit.system.playSound(sound, false, &channel);
    Vector forward{0, 0, 1}, up{0, 1, 0}, origin{};
    // The listener stands at the origin and looks along +z with +y up, which puts +x on the right.
    kit.system.set3DListenerAttributes(&origin, &origin, &forward, &up);
    Vector near{0, 0, 1}, far{0, 0, 4};
    channel->set3DAttributes(&near, nullptr);
    float nearRms = Rms(kit.Render(4800));
    channel->set3DAttributes(&far, nullptr);
    float farRms = Rms(kit.Render(4800));
    // Level falls as one over the distance: four times as far away leaves a quarter.
    EXPECT_NEAR(0.25f, farRms / nearRms, 0.02f);

    // A voice on the right is heard in the right ear only.
    Vector right{3, 0, 0};
    channel->set3DAttributes(&right, nullptr);
    std::vector<float> out = kit.Render(4800);
    double leftSum = 0, rightSum = 0;
    for (size_t i = 0; i < out.size(); i += 2)
    {
        // Absolute values, because a sine's samples would cancel in a plain sum.
        leftSum += std::fabs(out[i]);
        rightSum += std::fabs(out[i + 1]);
    }
    EXPECT_LT(leftSum, rightSum * 0.05);

    // Coming closer at a tenth of the speed of sound raises the pitch.
    Vector approaching{0, 0, -34.0f};
    // The voice is at z = 4 and moves towards the listener at 34. The position stays where it was
    // set, so only the pitch changes between renders.
    channel->set3DAttributes(&far, &approaching);
    out = kit.Render(24000);
    // With sound at 340, the pitch is 1000 x 340 / 306, about 1111 Hz.
    EXPECT_NEAR(1000.0f * 340.0f / (340.0f - 34.0f), MeasuredFrequency(out), 15.0f);

    // Facing away beyond the cone's outside angle: the outside volume.
    Vector still{};
    Vector away{0, 0, 1};
    // Velocity back to zero, so the Doppler shift does not mix into the cone measurement.
    channel->set3DAttributes(&far, &still);
    channel->set3DConeSettings(90.0f, 180.0f, 0.2f);
    channel->set3DConeOrientation(&away);
    // The voice at z = 4 faces +z, straight away from the listener and so 180 degrees off its
    // axis. That is beyond the cone, where the volume is 0.2.
    float awayRms = Rms(kit.Render(4800));
    Vector facing{0, 0, -1};
    channel->set3DConeOrientation(&facing);
    float facingRms = Rms(kit.Render(4800));
    // Both renders are at the same distance, so the falloff cancels in the ratio and only the cone
    // is left.
    EXPECT_NEAR(0.2f, awayRms / facingRms, 0.02f);
}

TEST(AudioKitFiles, SoundsOutsideTheFileRootAreRefused)
{
    // Names of this process's own: the tests of this binary run side by side.
    const std::string unique = std::to_string(getpid());
    const std::string folder = testing::TempDir() + "audiokit_root_" + unique;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    ASSERT_FALSE(error) << error.message();
    // Lies directly beside the root folder, so the path through ".." leads to a file that does
    // exist. The refusal is then about the root and not about a missing file.
    const std::string outside = "outside_" + unique + ".wav";
    std::vector<float> sine = MakeSine(440.0f, 48000, 480);
    std::vector<uint8_t> wav = EncodeWav16(sine.data(), 480, 1, 48000);
    std::ofstream(folder + "/tone.wav", std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    std::ofstream(testing::TempDir() + outside, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    System system;
    system.init(OutputType::kManual);
    system.setFileRoot(folder);
    Sound* sound = nullptr;
    // The name is looked up below the root.
    EXPECT_EQ(kOK, system.createSound("tone.wav", 0, nullptr, &sound));
    EXPECT_EQ(kErrFileNotFound, system.createSound("../" + outside, 0, nullptr, &sound));
    // An absolute path to an existing file outside is refused just as the relative one is.
    EXPECT_EQ(kErrFileNotFound, system.createSound(testing::TempDir() + outside, 0, nullptr, &sound));
    EXPECT_EQ(kErrFileNotFound, system.createSound("missing.wav", 0, nullptr, &sound));
    CreateSoundInfo beyond;
    beyond.fileOffset = 10;
    // The full file length starting from offset 10 reaches 10 bytes past the end, and this is an
    // error rather than a shortened sound.
    beyond.length = wav.size();
    EXPECT_EQ(kErrFileEOF, system.createSound("tone.wav", 0, &beyond, &sound));
    std::filesystem::remove_all(folder, error);
    std::filesystem::remove(testing::TempDir() + outside, error);
}

TEST(AudioKitOutput, WavFileOutputWritesWhatWasMixedInRealTime)
{
    const std::string path = testing::TempDir() + "audiokit_out_" + std::to_string(getpid()) + ".wav";
    {
        System system;
        ASSERT_EQ(kOK, system.init(OutputType::kWavFile, path));
        std::vector<float> sine = MakeSine(440.0f, 48000, 48000);
        // Only the first 4800 frames are used. They hold 44 whole periods of 440 Hz, so the loop
        // has no seam.
        std::vector<uint8_t> wav = EncodeWav16(sine.data(), 4800, 1, 48000);
        CreateSoundInfo info;
        info.memory = wav.data();
        info.memoryLength = wav.size();
        Sound* sound = nullptr;
        ASSERT_EQ(kOK, system.createSound("s", kModeLoopNormal, &info, &sound));
        Channel* channel = nullptr;
        system.playSound(sound, false, &channel);
        // At least 300 ms of real time in total. The check below asks for only 200 ms of sound,
        // which leaves room for a slow start.
        for (int i = 0; i < 20; ++i)
        {
            system.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        // The file is read back only after the output has closed it.
        system.close();
    }
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Removed before the first check that can end the test, so a failure leaves no file behind.
    std::remove(path.c_str());
    DecodedAudio decoded;
    ASSERT_EQ(kOK, DecodeWav(bytes.data(), bytes.size(), decoded));
    EXPECT_EQ(2, decoded.channels);
    EXPECT_EQ(kOutputRate, decoded.frequency);
    EXPECT_GT(decoded.frames, kOutputRate / 5);
    // The mixer runs from init, so a loaded machine may write silence before
    // the sound starts; the level is measured from the sound's first sample.
    const auto first = std::find_if(decoded.samples.begin(), decoded.samples.end(), [](float v) { return v != 0.0f; });
    ASSERT_NE(decoded.samples.end(), first) << "nothing was heard";
    double sum = 0;
    for (auto it = first; it != decoded.samples.end(); ++it)
        sum += double(*it) * *it;
    EXPECT_NEAR(0.35, std::sqrt(sum / double(decoded.samples.end() - first)), 0.05);
}

// A run at a fixed frame rate: the file holds whole blocks up to the game
// time it was told, whatever the wall clock did; a sound asked for in the
// background is there at once, and two runs write the same bytes.
TEST(AudioKitOutput, GameTimeOutputMixesOnlyAsFarAsItIsToldAndRepeatsExactly)
{
    const std::string path = testing::TempDir() + "audiokit_game_" + std::to_string(getpid()) + ".wav";
    std::vector<uint8_t> runs[2];
    // Both runs write to the same path, so each reads its bytes back before the next overwrites
    // them.
    for (std::vector<uint8_t>& bytes : runs)
    {
        {
            System system;
            ASSERT_EQ(kOK, system.setGameTimeOutput(true));
            ASSERT_EQ(kOK, system.init(OutputType::kWavFile, path));
            EXPECT_EQ(kErrUnsupported, system.setGameTimeOutput(false)) << "only before init";
            Sound* sound = MakeSineSound(system, 440.0f, 48000, 4800, kModeLoopNormal | kModeNonBlocking);
            ASSERT_NE(nullptr, sound);
            OpenState state = kOpenStateLoading;
            sound->getOpenState(&state);
            // In real time such a sound could still be loading here. With game time it has to be
            // ready at once, or its start would depend on the loader's speed.
            EXPECT_EQ(kOpenStateReady, state);
            Channel* channel = nullptr;
            system.playSound(sound, false, &channel);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            // Starts at 1 so that the 0 expected below must come from the call.
            uint64_t clock = 1;
            system.getDSPClock(&clock);
            EXPECT_EQ(0u, clock) << "nothing mixed on the wall clock";
            // 20 frames at 60 a second.
            for (int frame = 1; frame <= 20; ++frame)
            {
                system.update();
                // Takes the total game time since the start, not the length of one frame. The last
                // call says 20 / 60, a third of a second.
                ASSERT_EQ(kOK, system.AdvanceOutput(frame / 60.0));
            }
            system.getDSPClock(&clock);
            // Rounded down to whole blocks: a third of 48000 is 16000 frames, and with 512-frame
            // blocks that is 31 blocks or 15872 frames. The other 128 are not mixed yet.
            EXPECT_EQ(uint64_t(kOutputRate / 3 / kBlockFrames * kBlockFrames), clock);
            system.close();
        }
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Compared as a plain condition, so a difference does not print both files.
    EXPECT_TRUE(runs[0] == runs[1]) << "the two runs wrote different bytes";
    DecodedAudio decoded;
    ASSERT_EQ(kOK, DecodeWav(runs[0].data(), runs[0].size(), decoded));
    EXPECT_EQ(kOutputRate / 3 / kBlockFrames * kBlockFrames, decoded.frames);
    double sum = 0;
    for (float v : decoded.samples)
        sum += double(v) * v;
    // Measured over the whole file, silence included, so a late start would lower the level.
    EXPECT_NEAR(0.35, std::sqrt(sum / double(decoded.samples.size())), 0.05) << "the tone from the first block on";

    System realTime;
    ASSERT_EQ(kOK, realTime.init(OutputType::kNull));
    // An output that runs in real time cannot be told how far to mix.
    EXPECT_EQ(kErrUnsupported, realTime.AdvanceOutput(1.0)) << "an output on its own clock";
    realTime.close();
    std::remove(path.c_str());
}

TEST(AudioKitMixer, EchoReverbAndDistortionUnitsShapeTheSound)
{
    ManualKit kit;
    ChannelGroup* group = nullptr;
    kit.system.createChannelGroup("fx", &group);
    // A 10 ms burst, then silence.
    Sound* burst = kit.SineSound(1000.0f, 48000, 480, kModeLoopOff);
    // Adds one unit to the group, plays the burst through it and releases the unit, so the effects
    // are heard one at a time. The unit may not be used after this call.
    auto play = [&](DSP* dsp) {
        group->addDSP(dsp);
        Channel* channel = nullptr;
        kit.system.playSound(burst, false, &channel);
        channel->setChannelGroup(group);
        std::vector<float> out = kit.Render(24000);
        dsp->release();
        return out;
    };
    // The level between two frame numbers, counted from the start of the render.
    auto window = [](const std::vector<float>& out, size_t from, size_t to) {
        return Rms(std::vector<float>(out.begin() + long(from * 2), out.begin() + long(to * 2)));
    };

    DSP* echo = nullptr;
    kit.system.createDSPByType(DSPType::kEcho, &echo);
    // A delay of 100 ms, which is 4800 frames at 48000 Hz.
    echo->setParameter(0, 100.0f);
    std::vector<float> out = play(echo);
    // The burst ends at frame 480 and its first echo starts at 4800, so the time between has to be
    // silent.
    EXPECT_LT(window(out, 1000, 4700), 0.001f);
    // The first repeat lies here, as long as the burst itself.
    EXPECT_GT(window(out, 4800, 5280), 0.15f);

    DSP* reverb = nullptr;
    kit.system.createDSPByType(DSPType::kSFXReverb, &reverb);
    reverb->setParameter(1, -1000.0f);
    reverb->setParameter(3, 2.0f);
    out = play(reverb);
    // From 50 to 250 ms the burst is long over, so any level is the reverb's tail.
    EXPECT_GT(window(out, 2400, 12000), 0.005f);

    DSP* distortion = nullptr;
    kit.system.createDSPByType(DSPType::kDistortion, &distortion);
    distortion->setParameter(0, 1.0f);
    out = play(distortion);
    float peak = 0.0f;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    // The burst peaks at 0.5 going in, so a peak above 0.9 comes from the unit.
    EXPECT_GT(peak, 0.9f);
    // More than a sine of full height could have in theory allows for no more than 0.707, so 0.6
    // against the original 0.354 shows how much fuller the wave became.
    EXPECT_GT(window(out, 0, 480), 0.6f);
}

namespace
{
// Waits until the sound leaves the loading state, then runs an update.
OpenState AwaitOpenState(System& system, Sound* sound)
{
    OpenState state = kOpenStateLoading;
    // Gives up after 5000 tries of about a millisecond and then returns kOpenStateLoading, so a
    // stuck loader fails the caller's check and does not hang the run.
    for (int i = 0; i < 5000 && state == kOpenStateLoading; ++i)
    {
        sound->getOpenState(&state);
        if (state == kOpenStateLoading)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Lets the system act on the finished load, such as ending the voices of a sound that failed.
    system.update();
    return state;
}
} // namespace

TEST(AudioKitMixer, BuiltInUnitsNameTheirParametersAndStartAtTheirDefaults)
{
    ManualKit kit;
    // Number is the enum value the type must keep, count its parameters, and probe the one whose
    // name and default are compared.
    struct Case
    {
        DSPType type;
        int number, count;
        int probe;
        const char* name;
        float defaultValue;
    };
    const Case cases[] = {
        {DSPType::kLowPass, 3, 2, 0, "Cutoff freq", 5000.0f},   {DSPType::kHighPass, 5, 2, 1, "Resonance", 1.0f},
        {DSPType::kEcho, 6, 5, 4, "Wet mix", 1.0f},             {DSPType::kDistortion, 8, 1, 0, "Level", 0.5f},
        {DSPType::kChorus, 12, 8, 4, "Delay", 40.0f},           {DSPType::kSFXReverb, 17, 14, 6, "Reflections Delay", 0.0f},
        {DSPType::kSFXReverb, 17, 14, 13, "LF Reference", 250.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.number, int(c.type));
        DSP* unit = nullptr;
        ASSERT_EQ(kOK, kit.system.createDSPByType(c.type, &unit));
        int count = 0;
        unit->getNumParameters(&count);
        EXPECT_EQ(c.count, count);
        DSPParameterDesc info;
        ASSERT_EQ(kOK, unit->getParameterInfo(c.probe, &info));
        EXPECT_STREQ(c.name, info.name);
        // None of the defaults in the table is -1, so a call that writes nothing is noticed.
        float value = -1.0f;
        unit->getParameter(c.probe, &value);
        EXPECT_FLOAT_EQ(c.defaultValue, value);
        // Indexes start at 0, so the count itself is the first one out of range.
        EXPECT_EQ(kErrInvalidParam, unit->getParameterInfo(count, &info));
        unit->release();
    }
}

TEST(AudioKitLoading, BackgroundLoadKeepsVoiceSettingsUntilTheDataArrives)
{
    ManualKit kit;
    // A 24 kHz tone, announced as 24 kHz, asked for an octave up while loading.
    std::vector<float> sine = MakeSine(1000.0f, 24000, 24000);
    std::vector<uint8_t> wav = EncodeWav16(sine.data(), 24000, 1, 24000);
    CreateSoundInfo info;
    info.memory = wav.data();
    info.memoryLength = wav.size();
    info.expectedFrequency = 24000;
    Sound* sound = nullptr;
    ASSERT_EQ(kOK, kit.system.createSound("sine", kModeLoopNormal | kModeNonBlocking, &info, &sound));
    wav.assign(wav.size(), 0); // the kit kept its own copy
    Channel* channel = nullptr;
    // The voice exists before its sound's data does. What is set on it below must be kept and
    // applied once the data arrives.
    ASSERT_EQ(kOK, kit.system.playSound(sound, false, &channel));
    channel->setFrequency(48000.0f);
    channel->setVolume(0.5f);
    ASSERT_EQ(kOpenStateReady, AwaitOpenState(kit.system, sound));
    std::vector<float> out = kit.Render(kOutputRate / 2);
    // The amplitude of 0.5 at volume 0.5 leaves 0.25, so the volume set during loading was kept.
    EXPECT_NEAR(0.25f / std::sqrt(2.0f), Rms(out), 0.02f);
    // 48000 against the sound's 24000 is an octave up, so the frequency was kept too.
    EXPECT_NEAR(2000.0f, MeasuredFrequency(out), 20.0f);
    unsigned int length = 0;
    sound->getLength(&length, TimeUnit::kPCM);
    EXPECT_EQ(24000u, length);
}

TEST(AudioKitLoading, FailedBackgroundLoadEndsItsVoicesAndReleaseWaitsForTheLoader)
{
    ManualKit kit;
    // Starts like a WAV file, but what follows is no valid header, so creating it succeeds and the
    // loader fails later.
    const uint8_t garbage[64] = {'R', 'I', 'F', 'F', 1, 2, 3};
    CreateSoundInfo info;
    info.memory = garbage;
    info.memoryLength = sizeof(garbage);
    Sound* sound = nullptr;
    ASSERT_EQ(kOK, kit.system.createSound("bad", kModeNonBlocking, &info, &sound));
    // A voice asked for while loading (the loader may already have failed).
    Channel* channel = nullptr;
    static int s_FailedEnds = 0;
    s_FailedEnds = 0;
    // Either outcome is right, depending on how far the loader is. The callback count below is
    // expected only if a voice was given out.
    if (kit.system.playSound(sound, false, &channel) == kOK)
        channel->setCallback([](Channel*, void*) -> Result {
            ++s_FailedEnds;
            return kOK;
        });
    // The update inside AwaitOpenState is what ends the voice and runs its callback.
    EXPECT_EQ(kOpenStateError, AwaitOpenState(kit.system, sound));
    OpenState state = kOpenStateReady;
    Result failure = kOK;
    sound->getOpenState(&state, &failure);
    EXPECT_NE(kOK, failure);
    EXPECT_EQ(channel != nullptr ? 1 : 0, s_FailedEnds);
    // Once the failure is known, no new voice can be had.
    EXPECT_NE(kOK, kit.system.playSound(sound, false, &channel));
    EXPECT_EQ(kOK, sound->release());

    // Released while loading: gone once its loader ends; closing waits for it.
    std::vector<float> sine = MakeSine(440.0f, 48000, 48000 * 4);
    // Four seconds of sound, to give the loader enough work to be still busy at the release.
    std::vector<uint8_t> wav = EncodeWav16(sine.data(), 48000 * 4, 1, 48000);
    info.memory = wav.data();
    info.memoryLength = wav.size();
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ(kOK, kit.system.createSound("long", kModeNonBlocking, &info, &sound));
        // Released right after being created, without waiting. The pointer is not used again
        // before the next createSound replaces it.
        EXPECT_EQ(kOK, sound->release());
    }
    EXPECT_EQ(kOK, kit.system.close());
}

TEST(AudioKitVoices, ANewVoiceStealsTheLeastImportantOrFails)
{
    System system;
    // Room for two voices only, so the third has to take a place from another.
    ASSERT_EQ(kOK, system.init(OutputType::kManual, std::string(), 2));
    Sound* sound = MakeSineSound(system, 440.0f, 48000, 4800);
    ASSERT_NE(nullptr, sound);

    Channel *important = nullptr, *minor = nullptr, *stealer = nullptr, *refused = nullptr;
    ASSERT_EQ(kOK, system.playSound(sound, false, &important));
    ASSERT_EQ(kOK, system.playSound(sound, false, &minor));
    // Smaller numbers matter more: 0 is the most important, and 200 lies behind a new voice's
    // default.
    important->setPriority(0);
    minor->setPriority(200);
    // Full: the priority-200 voice gives way to a new default-priority one.
    ASSERT_EQ(kOK, system.playSound(sound, false, &stealer));
    // Starts as true, so the false expected next must have been written.
    bool playing = true;
    minor->isPlaying(&playing);
    EXPECT_FALSE(playing);
    important->isPlaying(&playing);
    EXPECT_TRUE(playing);
    // Full of voices more important than a new one: it fails.
    stealer->setPriority(64);
    EXPECT_EQ(kErrChannelAlloc, system.playSound(sound, false, &refused));
    system.update();
    // The refused call took nothing away: the important voice and the one that stole a place
    // remain.
    EXPECT_EQ(2, system.getNumPlayingChannels());
}

TEST(AudioKitVoices, OnlyTheRealVoiceCountIsHeardMostImportantFirst)
{
    ManualKit kit;
    // One voice is mixed, while more may still be playing unheard.
    ASSERT_EQ(kOK, kit.system.setSoftwareChannels(1));
    Sound* low = kit.SineSound(500.0f, 48000, 4800);
    Sound* high = kit.SineSound(2000.0f, 48000, 4800);
    Channel *quiet = nullptr, *loud = nullptr;
    ASSERT_EQ(kOK, kit.system.playSound(low, false, &quiet));
    ASSERT_EQ(kOK, kit.system.playSound(high, false, &loud));
    quiet->setPriority(100);
    loud->setPriority(10);
    std::vector<float> out = kit.Render(24000);
    // The high tone has the smaller priority number. Were both mixed, the crossings would not give
    // a clean 2000 Hz.
    EXPECT_NEAR(2000.0f, MeasuredFrequency(out), 20.0f);
    bool isVirtual = false;
    quiet->isVirtual(&isVirtual);
    EXPECT_TRUE(isVirtual);
    // The virtual voice kept its place: it is heard as soon as it leads.
    loud->stop();
    out = kit.Render(24000);
    // The low tone was started once and never restarted, so it went on playing while it was
    // virtual.
    EXPECT_NEAR(500.0f, MeasuredFrequency(out), 10.0f);
}

TEST(AudioKitFormat, RatesAndSpeakerModesTheOutputTakes)
{
    struct Case
    {
        // The last two rows have rates on either side of the accepted range and modes the output
        // does not take.
        int rate, speakerMode;
        Result rateResult, modeResult;
    };
    const Case cases[] = {
        {44100, System::kSpeakerModeStereo, kOK, kOK},
        {22050, System::kSpeakerModeMono, kOK, kOK},
        {4000, 5, kErrInvalidParam, kErrUnsupported},
        {250000, 0, kErrInvalidParam, kErrUnsupported},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rate);
        System system;
        EXPECT_EQ(c.rateResult, system.setSoftwareFormat(c.rate));
        EXPECT_EQ(c.modeResult, system.setSpeakerMode(c.speakerMode));
        // Init works even after refused settings, with the defaults still in place.
        ASSERT_EQ(kOK, system.init(OutputType::kManual));
        // Once running, the format is fixed.
        EXPECT_EQ(kErrUnsupported, system.setSoftwareFormat(48000));
        int rate = 0, mode = 0;
        system.getSoftwareFormat(&rate, nullptr);
        system.getSpeakerMode(&mode);
        const int expectedRate = c.rateResult == kOK ? c.rate : kOutputRate;
        EXPECT_EQ(expectedRate, rate);
        // A refused mode leaves the default, whose number is 2.
        EXPECT_EQ(c.modeResult == kOK ? c.speakerMode : 2, mode);

        // A 1 kHz sound pitched to the mixing rate: a hard-left pan stays
        // left in stereo and fills both sides in mono.
        Sound* sound = MakeSineSound(system, 1000.0f, 48000, 4800, kModeLoopNormal | kMode2D);
        ASSERT_NE(nullptr, sound);
        Channel* channel = nullptr;
        ASSERT_EQ(kOK, system.playSound(sound, false, &channel));
        // All the way to the left, so the right side tells stereo from mono.
        channel->setPan(-1.0f);
        system.update();
        // Half a second at the rate in use. Mono output is still written as pairs, so the buffer
        // has two floats per frame either way.
        std::vector<float> out(size_t(expectedRate / 2) * 2);
        system.Pump(out.data(), expectedRate / 2);
        int crossings = 0;
        double right = 0.0;
        for (size_t i = 2; i < out.size(); i += 2)
        {
            crossings += out[i - 2] < 0.0f && out[i] >= 0.0f ? 1 : 0;
            right += double(out[i + 1]) * out[i + 1];
        }
        // Crossings in half a second, doubled to a frequency. MeasuredFrequency would be wrong
        // here, as it assumes kOutputRate.
        EXPECT_NEAR(1000.0f, float(crossings) * 2.0f, 12.0f);
        if (mode == System::kSpeakerModeMono)
            EXPECT_GT(right, 1.0);
        else
            EXPECT_LT(right, 1e-3);
    }
}

TEST(AudioKitOutput, ADeviceListChangeRunsTheCallbackAtTheNextUpdate)
{
    ManualKit kit;
    struct Seen
    {
        int calls = 0;
        // A value that is no callback type, so the final check proves the type was passed on.
        System::CallbackType type = System::CallbackType(-1);
    } seen;
    kit.system.setCallback(
        [](System*, System::CallbackType type, void* data) {
            Seen* s = static_cast<Seen*>(data);
            ++s->calls;
            s->type = type;
            return kOK;
        },
        &seen);
    int drivers = 0;
    ASSERT_EQ(kOK, kit.system.getNumDrivers(&drivers));
    EXPECT_EQ(1, drivers);
    // Driver 0 is the only one, so choosing it works and 1 is out of range.
    EXPECT_EQ(kOK, kit.system.setDriver(0));
    EXPECT_EQ(kErrInvalidParam, kit.system.setDriver(1));
    // The change is reported from another thread, as a device notice may be. Joining first makes
    // sure it has arrived before the check that nothing ran yet.
    std::thread([&] { kit.system.NotifyDeviceListChanged(); }).join();
    EXPECT_EQ(0, seen.calls);
    kit.system.update();
    // The second update must not run the callback again: one notice gives one call.
    kit.system.update();
    EXPECT_EQ(1, seen.calls);
    EXPECT_EQ(System::kCallbackDeviceListChanged, seen.type);
}
} // namespace AudioKitTestsFile
