// Sound files a data folder may hold: the WAV reader, the Ogg Vorbis, MPEG
// audio and module decoding of the audio kit, and its sample banks. Every
// decoder sees every input, so each must refuse what is not its own.
// Whatever decodes must be whole: as many samples as frames times channels,
// at a rate above 0.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/content/ContentAudio.h"

namespace
{
void CheckWhole(const AudioKit::DecodedAudio& decoded)
{
    if (decoded.frequency <= 0 || decoded.channels <= 0 ||
        decoded.samples.size() != size_t(decoded.frames) * size_t(decoded.channels))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AudioKit::DecodedAudio decoded;
    // The whole decoding (DecodeAudio) also reaches modules, at the kit's rate.
    for (AudioKit::Result (*decode)(const uint8_t*, size_t, AudioKit::DecodedAudio&) :
         {&AudioKit::DecodeWav, &AudioKit::DecodeOgg, &AudioKit::DecodeMpeg, &AudioKit::DecodeAudio})
    {
        decoded = AudioKit::DecodedAudio();
        if (decode(data, size, decoded) == AudioKit::kOK)
            CheckWhole(decoded);
    }
    std::vector<AudioKit::DecodedAudio> bank;
    if (AudioKit::DecodeSampleBank(data, size, bank) == AudioKit::kOK)
        for (const AudioKit::DecodedAudio& sound : bank)
            CheckWhole(sound);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    std::vector<float> tone(480);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(float(i) * 0.2f);
    FuzzSeeds seeds;
    seeds.push_back(AudioKit::EncodeWav16(tone.data(), 480, 1, 48000));
    seeds.push_back(AudioKit::EncodeWav16(tone.data(), 240, 2, 22050));
    seeds.push_back(AudioKit::EncodeOgg(tone.data(), 480, 1, 48000, 0.1f));
    seeds.push_back(AudioKit::EncodeSampleBank({seeds[0], seeds[2]}));
    // The game's own sounds as the content builder synthesizes them, their
    // first quarter second in both of the forms it writes.
    for (const std::string& path : ContentFilesOf("audio", ".sound"))
    {
        const std::vector<uint8_t> bytes = ReadFuzzFile(path);
        std::vector<SynthesizedSound> sounds;
        std::string error;
        if (!ParseSoundRecipes(std::string(bytes.begin(), bytes.end()), path, sounds, error))
            continue;
        for (size_t i = 0; i < sounds.size() && i < 2; ++i)
        {
            const SynthesizedSound& sound = sounds[i];
            const int frames = int(std::min(sound.samples.size(), size_t(sound.frequency / 4)));
            seeds.push_back(AudioKit::EncodeOgg(sound.samples.data(), frames, 1, sound.frequency, 0.5f));
            seeds.push_back(AudioKit::EncodeWav16(sound.samples.data(), frames, 1, sound.frequency));
        }
    }
    return seeds;
}
