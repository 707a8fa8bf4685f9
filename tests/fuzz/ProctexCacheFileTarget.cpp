// Files of the procedural output cache: the header check every cached
// output passes before its pixels are read. A header that passes must
// describe exactly the bytes after it.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/Images/TextureFormat.h"
#include "Runtime/Device/Textures/Procedural/ProceduralOutputCache.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= kProceduralCacheHeaderBytes)
    {
        OutputImageRecord record{};
        uint32_t pixelBytes = 0;
        std::string error;
        if (CheckProceduralCacheHeader(data, size, 100, kTexFormatRGBA32, record, pixelBytes, error))
        {
            if (size != size_t(pixelBytes) + kProceduralCacheHeaderBytes || record.width == 0 || record.height == 0)
                std::abort();
            // What the upload reads: every level of the recorded image.
            const int mips = record.mipCount != 0 ? record.mipCount : CalculateMipMapCount3D(record.width, record.height, 1);
            if (CalculateImageMipMapSize(record.width, record.height, kTexFormatRGBA32, mips) > pixelBytes)
                std::abort();
            std::vector<uint8_t> pixels(data + kProceduralCacheHeaderBytes, data + size);
            (void)pixels;
        }
        else if (error.empty())
            std::abort();
    }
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
    // A whole 4 x 4 output with its chain and one cut short.
    FuzzSeeds seeds;
    std::vector<uint8_t> file(kProceduralCacheHeaderBytes);
    const uint64_t identifier = 100;
    std::memcpy(file.data(), &identifier, 8);
    const uint16_t side = 4;
    std::memcpy(file.data() + 8, &side, 2);
    std::memcpy(file.data() + 10, &side, 2);
    const uint32_t n = CalculateImageMipMapSize(4, 4, kTexFormatRGBA32, 3);
    std::memcpy(file.data() + 16, &n, 4);
    file.resize(file.size() + n, 0x80);
    seeds.push_back(file);
    seeds.push_back(std::vector<uint8_t>(file.begin(), file.begin() + 30));
    return seeds;
}
