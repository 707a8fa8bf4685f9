// Movie files: the demuxing, decoding and conversion of the media layer. A
// clip that opens must give frames of its own size and end in a bounded number
// of reads; its sound must decode to whole samples.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Platform/Media/MediaClip.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Media::MediaClip clip;
    if (!clip.OpenMemory(data, size, "fuzz.mkv"))
    {
        if (clip.GetError().empty())
            std::abort();
        return 0;
    }
    if (clip.HasVideo())
    {
        const int width = clip.GetWidth();
        const int height = clip.GetHeight();
        if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
            std::abort();
        // Small pictures only: a large one costs the fuzzer time, not coverage.
        std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4 <= (size_t(1) << 24) ? size_t(width) * size_t(height) * 4 : 0);
        for (int step = 0; step < 48; ++step)
        {
            const Media::FrameResult result = clip.ReadFrameAt(step * 0.05);
            if (result == Media::FrameResult::kError || result == Media::FrameResult::kEnd)
                break;
            if (!pixels.empty())
                clip.ConvertFrame(pixels.data(), size_t(width) * 4, pixels.size(), Media::PixelOrder::kBGRA);
        }
        clip.ReadFrameAt(0.0);
    }
    std::vector<float> samples;
    if (clip.DecodeAudio(samples) && clip.GetAudioChannels() > 0 && samples.size() % size_t(clip.GetAudioChannels()) != 0)
        std::abort();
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
    // The test clip, with its tone and without, and cut short.
    FuzzSeeds seeds;
    const std::string path = "/tmp/velko-fuzz-media-seed.mkv";
    std::string error;
    for (bool tone : {true, false})
        if (Media::WriteTestClip(path, 16, 16, 3, 30, tone, error))
            seeds.push_back(ReadFuzzFile(path));
    std::remove(path.c_str());
    if (!seeds.empty())
        seeds.push_back(std::vector<uint8_t>(seeds[0].begin(), seeds[0].begin() + seeds[0].size() * 2 / 3));
    return seeds;
}
