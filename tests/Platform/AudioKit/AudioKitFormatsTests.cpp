/*
 * Makes MPEG audio and a tracker module in memory, decodes them through AudioKit and judges the
 * result by frame count, loudness and pitch rather than by exact samples. The helpers at the top
 * build the input bytes and measure the left channel; the tests feed those bytes whole, cut or
 * damaged. The last test takes both kinds through a full system, from creating the sound to the
 * mixed output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstring>
#include <vector>

#include <lame/lame.h>

#include "Platform/AudioKit/AudioKit.h"

namespace
{
// Given to the encoder for its error, debug and message output, so encoding prints nothing into
// the test log.
void QuietLame(const char*, va_list)
{
}

// An MPEG layer III stream of a mono sine, with the encoder's tag frame that
// tells a decoder the exact length.
std::vector<uint8_t> EncodeMp3Sine(float frequency, int rate, int frames)
{
    std::vector<short> pcm(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        pcm[size_t(i)] = short(12000.0f * std::sin(2.0f * 3.14159265f * frequency * float(i) / float(rate)));
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_mode(lame, MONO);
    lame_set_brate(lame, 64);
    lame_set_errorf(lame, &QuietLame);
    lame_set_debugf(lame, &QuietLame);
    lame_set_msgf(lame, &QuietLame);
    lame_set_bWriteVbrTag(lame, 1);
    std::vector<uint8_t> out;
    // The settings above take effect here. On failure the result is empty, which the callers catch
    // with their size check before decoding.
    if (lame_init_params(lame) < 0)
    {
        lame_close(lame);
        return out;
    }
    // The encoder's worst case is 1.25 bytes a sample plus 7200: 62325 bytes for 44100 samples.
    // The same buffer serves the flush, after the first output has been copied out.
    std::vector<uint8_t> buffer(size_t(frames) * 5 / 4 + 7200);
    int written = lame_encode_buffer(lame, pcm.data(), pcm.data(), frames, buffer.data(), int(buffer.size()));
    if (written > 0)
        out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    // The encoder holds back samples until a frame is full, so the last frames come out only here.
    written = lame_encode_flush(lame, buffer.data(), int(buffer.size()));
    if (written > 0)
        out.insert(out.end(), buffer.begin(), buffer.begin() + written);
    // The tag frame is known only at the end: it replaces the first frame.
    std::vector<uint8_t> tag(4096);
    // Must come after the flush, when the totals are final, and before the encoder is closed.
    const size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    if (tagSize > 0 && tagSize <= out.size())
        std::memcpy(out.data(), tag.data(), tagSize);
    lame_close(lame);
    return out;
}

// Counts the left channel's steps from below zero to zero or above, one a cycle, and scales them
// to a second: 220 crossings in 24000 frames at 48000 Hz give 440 Hz.
float LeftChannelFrequency(const AudioKit::DecodedAudio& audio)
{
    const size_t step = size_t(audio.channels);
    int crossings = 0;
    for (size_t i = step; i < audio.samples.size(); i += step)
        if (audio.samples[i - step] < 0.0f && audio.samples[i] >= 0.0f)
            ++crossings;
    return float(crossings) * float(audio.frequency) / float(audio.frames);
}

// Root mean square over the left samples alone, stepping by the channel count; no frames gives
// zero instead of a division by zero.
float LeftChannelRms(const AudioKit::DecodedAudio& audio)
{
    double sum = 0.0;
    for (size_t i = 0; i < audio.samples.size(); i += size_t(audio.channels))
        sum += double(audio.samples[i]) * audio.samples[i];
    return audio.frames == 0 ? 0.0f : float(std::sqrt(sum / audio.frames));
}

void PutBigEndian16(std::vector<uint8_t>& bytes, size_t at, unsigned value)
{
    bytes[at] = uint8_t(value >> 8);
    bytes[at + 1] = uint8_t(value);
}

// A four-channel module: one looped square-wave sample, one pattern with a
// single note at its start. `firstRowEffects` go on channels 2 to 4 of row 0.
std::vector<uint8_t> BuildModule(int orders, const std::vector<uint16_t>& firstRowEffects = {})
{
    // The sizes follow the module format: 1084 bytes of header, 1024 for one pattern (64 rows of 4
    // channels at 4 bytes a note), then the sample data. The order table stays zero, so every
    // order plays pattern 0.
    const size_t sampleBytes = 32;
    std::vector<uint8_t> bytes(1084 + 1024 + sampleBytes, 0);
    std::memcpy(bytes.data(), "square", 6);
    const size_t sample = 20;
    std::memcpy(bytes.data() + sample, "wave", 4);
    // Sample lengths and loop points count 16-bit words, so 32 bytes are written as 16. The loop
    // below starts at 0 and spans the whole sample, which keeps the note sounding.
    PutBigEndian16(bytes, sample + 22, unsigned(sampleBytes / 2));
    bytes[sample + 25] = 64;
    PutBigEndian16(bytes, sample + 26, 0);
    PutBigEndian16(bytes, sample + 28, unsigned(sampleBytes / 2));
    for (int s = 1; s < 31; ++s)
        PutBigEndian16(bytes, 20 + size_t(s) * 30 + 28, 1);
    bytes[950] = uint8_t(orders);
    bytes[951] = 127;
    std::memcpy(bytes.data() + 1080, "M.K.", 4);
    // Row 0, channel 1: period 428 with sample 1.
    const size_t row0 = 1084;
    // The period's 12 bits span two bytes: 0x1AC is 428. The upper half of the third byte holds
    // the sample number, so 0x10 names sample 1 with no effect.
    bytes[row0] = 0x01;
    bytes[row0 + 1] = 0xAC;
    bytes[row0 + 2] = 0x10;
    for (size_t c = 0; c < firstRowEffects.size() && c < 3; ++c)
    {
        // An effect's command sits in the low half of a note's third byte and its value in the
        // fourth: 0x0F1F on channel 2 puts 0x0F at byte 1090 and 0x1F at 1091.
        bytes[row0 + 4 * (c + 1) + 2] = uint8_t(firstRowEffects[c] >> 8);
        bytes[row0 + 4 * (c + 1) + 3] = uint8_t(firstRowEffects[c]);
    }
    for (size_t i = 0; i < sampleBytes; ++i)
        bytes[1084 + 1024 + i] = i < sampleBytes / 2 ? uint8_t(100) : uint8_t(-100);
    return bytes;
}
} // namespace

TEST(AudioKitFormats, MpegAudioDecodesAtItsOwnRateAndLength)
{
    const std::vector<uint8_t> mp3 = EncodeMp3Sine(440.0f, 44100, 44100);
    ASSERT_GT(mp3.size(), 1000u);
    AudioKit::DecodedAudio decoded;
    ASSERT_EQ(AudioKit::kOK, AudioKit::DecodeAudio(mp3.data(), mp3.size(), decoded));
    EXPECT_EQ(1, decoded.channels);
    EXPECT_EQ(44100, decoded.frequency);
    // The tag frame takes the encoder's delay and padding off.
    EXPECT_EQ(44100, decoded.frames);
    EXPECT_NEAR(440.0f, LeftChannelFrequency(decoded), 5.0f);
    // A sine of peak 12000 in 16-bit samples has an RMS of 12000 / 32768 / 1.414, about 0.259 of
    // full scale.
    EXPECT_NEAR(12000.0f / 32768.0f / std::sqrt(2.0f), LeftChannelRms(decoded), 0.03f);
}

TEST(AudioKitFormats, CutOrDamagedMpegStreamsFail)
{
    const std::vector<uint8_t> mp3 = EncodeMp3Sine(440.0f, 44100, 44100);
    ASSERT_GT(mp3.size(), 1000u);
    AudioKit::DecodedAudio decoded;

    // Cut at the middle, the stream ends long before the length its tag frame gives, and must fail
    // instead of yielding a shorter sound.
    const std::vector<uint8_t> half(mp3.begin(), mp3.begin() + long(mp3.size() / 2));
    EXPECT_EQ(AudioKit::kErrFileEOF, AudioKit::DecodeMpeg(half.data(), half.size(), decoded));

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> tagOnly = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> headerThenZeros(4096, 0);
    // The header asks for 64 kbit/s at 44.1 kHz, a frame of 208 bytes. Where the next header is
    // due there are only zeros.
    headerThenZeros[0] = 0xFF;
    headerThenZeros[1] = 0xFB;
    headerThenZeros[2] = 0x50;
    // 0x5C differs from 0x50 above in the two sample rate bits, both set here, the value the
    // standard reserves.
    std::vector<uint8_t> badRate = {0xFF, 0xFB, 0x5C, 0x00, 0, 0, 0, 0};
    const Case cases[] = {
        {"an empty tag and nothing else", tagOnly},
        {"a frame header followed by silence of zeros", headerThenZeros},
        {"a header with the reserved sample rate", badRate},
    };
    for (const Case& c : cases)
        EXPECT_NE(AudioKit::kOK, AudioKit::DecodeAudio(c.bytes.data(), c.bytes.size(), decoded)) << c.name;
}

TEST(AudioKitFormats, TrackerModulePlaysItsSongOnceAsStereo)
{
    // A tick lasts 2.5 / 125 s, or 20 ms, so one pattern takes 64 * 6 * 0.02 = 7.68 s. A second
    // pass would about double the length, far outside the tolerance below.
    const std::vector<uint8_t> module = BuildModule(1);
    ASSERT_TRUE(AudioKit::IsTrackerModule(module.data(), module.size()));
    AudioKit::DecodedAudio decoded;
    ASSERT_EQ(AudioKit::kOK, AudioKit::DecodeAudio(module.data(), module.size(), decoded));
    EXPECT_EQ(2, decoded.channels);
    EXPECT_EQ(AudioKit::kOutputRate, decoded.frequency);
    // 64 rows of 6 ticks at 125 beats: 7.68 seconds, and the library's
    // tenth of a second of release at the end; not a second time through.
    EXPECT_NEAR(7.78 * AudioKit::kOutputRate, double(decoded.frames), 0.01 * AudioKit::kOutputRate);
    EXPECT_GT(LeftChannelRms(decoded), 0.02f);
    // Period 428 steps a 32-sample cycle at 8287 Hz: about 259 Hz.
    EXPECT_NEAR(259.0f, LeftChannelFrequency(decoded), 13.0f);
}

TEST(AudioKitFormats, ModulesTooLongOrNotModulesAreRefused)
{
    AudioKit::DecodedAudio decoded;
    // Speed 31 ticks a row at 32 beats, through 128 orders: hours of song.
    const std::vector<uint8_t> endless = BuildModule(128, {0x0F1F, 0x0F20});
    // Effect F sets the ticks a row for values below 32 and the beats from 32 up, so row 0 sets
    // both. A tick is then 2.5 / 32 s, a row 2.42 s, a pattern 155 s and the song about 5.5 hours.
    EXPECT_EQ(AudioKit::kErrFormat, AudioKit::DecodeAudio(endless.data(), endless.size(), decoded));
    EXPECT_TRUE(decoded.samples.empty());

    std::vector<uint8_t> cut = BuildModule(1);
    // 600 bytes end inside the sample headers, before the signature at 1080.
    cut.resize(600);
    EXPECT_NE(AudioKit::kOK, AudioKit::DecodeAudio(cut.data(), cut.size(), decoded));

    // An output rate of zero is refused even for a good module. Both temporaries live until the
    // call returns, and the two builds have the same size.
    EXPECT_EQ(AudioKit::kErrInvalidParam,
              AudioKit::DecodeTracker(BuildModule(1).data(), BuildModule(1).size(), 0, decoded));
    // Long enough to hold a full header, so the refusal rests on the content and not on the size.
    const std::vector<uint8_t> text(2000, 'a');
    EXPECT_FALSE(AudioKit::IsTrackerModule(text.data(), text.size()));
    EXPECT_EQ(AudioKit::kErrFormat, AudioKit::DecodeTracker(text.data(), text.size(), 48000, decoded));
}

// Both kinds play as sounds: a voice of each through the mix, at its own
// length and pitch, the MPEG stream resampled from 44.1 kHz.
TEST(AudioKitFormats, MpegAndModuleSoundsPlayThroughTheMix)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        unsigned int frames;
        float frequency;
        float minimumRms;
    } cases[] = {
        {"mpeg", EncodeMp3Sine(440.0f, 44100, 44100), 44100, 440.0f, 0.2f},
        {"module", BuildModule(1), unsigned(7.78 * AudioKit::kOutputRate), 259.0f, 0.02f},
    };
    for (const Case& c : cases)
    {
        // A new system for each case keeps the previous case's voice out of the mix.
        AudioKit::System system;
        ASSERT_EQ(AudioKit::kOK, system.init(AudioKit::OutputType::kManual));
        AudioKit::CreateSoundInfo info;
        info.memory = c.bytes.data();
        info.memoryLength = c.bytes.size();
        AudioKit::Sound* sound = nullptr;
        ASSERT_EQ(AudioKit::kOK, system.createSound(c.name, AudioKit::kModeCreateSample, &info, &sound)) << c.name;
        unsigned int length = 0;
        sound->getLength(&length, AudioKit::TimeUnit::kPCM);
        EXPECT_NEAR(double(c.frames), double(length), 0.01 * AudioKit::kOutputRate) << c.name;
        AudioKit::Channel* channel = nullptr;
        ASSERT_EQ(AudioKit::kOK, system.playSound(sound, false, &channel));
        AudioKit::DecodedAudio heard;
        heard.channels = 2;
        heard.frequency = AudioKit::kOutputRate;
        heard.frames = 24000;
        heard.samples.resize(size_t(heard.frames) * 2);
        // Past the encoder's start-up delay.
        system.Pump(heard.samples.data(), heard.frames);
        // Overwrites the first block, so the measurements below see only frames 24000 to 47999 of
        // the output.
        system.Pump(heard.samples.data(), heard.frames);
        EXPECT_GT(LeftChannelRms(heard), c.minimumRms) << c.name;
        EXPECT_NEAR(c.frequency, LeftChannelFrequency(heard), c.frequency * 0.05f) << c.name;
    }
}
