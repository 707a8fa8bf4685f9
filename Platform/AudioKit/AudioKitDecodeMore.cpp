#include <cstring>
#include <string>

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
namespace
{
// Compressed streams expand by a factor the data chooses: no decoded sound
// may grow past this many samples (about 23 minutes of 48 kHz stereo).
constexpr size_t kMaxDecodedSamples = size_t(1) << 27;

bool IsMpegFrameHeader(const uint8_t* p)
{
    // Sync, a known version, a layer, a bitrate index that is neither free
    // nor bad, and a known sample rate.
    return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0 && ((p[1] >> 3) & 3) != 1 && ((p[1] >> 1) & 3) != 0 &&
           (p[2] >> 4) != 15 && ((p[2] >> 2) & 3) != 3;
}

struct Mpg123Handle
{
    mpg123_handle* handle = nullptr;
    ~Mpg123Handle()
    {
        if (handle != nullptr)
        {
            mpg123_close(handle);
            mpg123_delete(handle);
        }
    }
};

void DiscardOpenMptLog(const char*, void*)
{
}

int KeepGoingOnOpenMptError(int, void*)
{
    return OPENMPT_ERROR_FUNC_RESULT_NONE;
}

struct OpenMptModule
{
    openmpt_module* module = nullptr;
    ~OpenMptModule()
    {
        if (module != nullptr)
            openmpt_module_destroy(module);
    }
};

// The tracker formats the kit plays; libopenmpt reads many more.
bool IsKitTrackerType(openmpt_module* module)
{
    const char* type = openmpt_module_get_metadata(module, "type");
    const std::string name = type != nullptr ? type : "";
    openmpt_free_string(type);
    return name == "it" || name == "xm" || name == "s3m" || name == "mod";
}
} // namespace

bool IsMpegAudio(const uint8_t* data, size_t size)
{
    if (size >= 10 && std::memcmp(data, "ID3", 3) == 0)
        return true;
    return size >= 4 && IsMpegFrameHeader(data);
}

Result DecodeMpeg(const uint8_t* data, size_t size, DecodedAudio& out)
{
    out = DecodedAudio();
    if (!IsMpegAudio(data, size))
        return kErrFormat;
    Mpg123Handle mpg;
    int error = MPG123_OK;
    mpg.handle = mpg123_new(nullptr, &error);
    if (mpg.handle == nullptr)
        return kErrMemory;
    // Quiet: a damaged stream is reported by the result, not on stderr.
    mpg123_param(mpg.handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    mpg123_format_none(mpg.handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i)
        mpg123_format(mpg.handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(mpg.handle) != MPG123_OK || mpg123_feed(mpg.handle, data, size) != MPG123_OK)
        return kErrFormat;

    std::vector<float> block(4096);
    Result result = kOK;
    for (;;)
    {
        size_t bytes = 0;
        const int status = mpg123_read(mpg.handle, block.data(), block.size() * sizeof(float), &bytes);
        if (status == MPG123_NEW_FORMAT)
        {
            long rate = 0;
            int channels = 0;
            int encoding = 0;
            mpg123_getformat(mpg.handle, &rate, &channels, &encoding);
            // Every frame of a stream is read as the first one's format.
            if (out.channels != 0 && (channels != out.channels || int(rate) != out.frequency))
            {
                result = kErrFormat;
                break;
            }
            out.channels = channels;
            out.frequency = int(rate);
            continue;
        }
        const size_t count = bytes / sizeof(float);
        if (out.samples.size() + count > kMaxDecodedSamples)
        {
            result = kErrFormat;
            break;
        }
        out.samples.insert(out.samples.end(), block.begin(), block.begin() + long(count));
        if (status == MPG123_NEED_MORE || status == MPG123_DONE)
            break;
        if (status != MPG123_OK)
        {
            result = kErrFormat;
            break;
        }
    }
    if (result != kOK)
        return result;
    if (out.channels < 1 || out.frequency <= 0 || out.samples.empty())
        return kErrFormat;
    out.frames = int(out.samples.size() / size_t(out.channels));
    out.samples.resize(size_t(out.frames) * size_t(out.channels));
    // The stream's own tag says how long it is: fewer frames means it was cut.
    const off_t declared = mpg123_length(mpg.handle);
    if (declared > 0 && out.frames < declared)
        return kErrFileEOF;
    return kOK;
}

bool IsTrackerModule(const uint8_t* data, size_t size)
{
    const int found = openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_MODULES, data, size, uint64_t(size),
                                                &DiscardOpenMptLog, nullptr, &KeepGoingOnOpenMptError, nullptr,
                                                nullptr, nullptr);
    return found == OPENMPT_PROBE_FILE_HEADER_RESULT_SUCCESS;
}

Result DecodeTracker(const uint8_t* data, size_t size, int frequency, DecodedAudio& out)
{
    out = DecodedAudio();
    if (frequency < 8000 || frequency > 192000)
        return kErrInvalidParam;
    OpenMptModule mpt;
    int error = OPENMPT_ERROR_OK;
    mpt.module = openmpt_module_create_from_memory2(data, size, &DiscardOpenMptLog, nullptr, &KeepGoingOnOpenMptError,
                                                    nullptr, &error, nullptr, nullptr);
    if (mpt.module == nullptr || !IsKitTrackerType(mpt.module))
        return kErrFormat;
    // Once through the song; its loops are the voice's business.
    openmpt_module_set_repeat_count(mpt.module, 0);
    const double seconds = openmpt_module_get_duration_seconds(mpt.module);
    if (!(seconds > 0.0) || seconds * frequency * 2.0 > double(kMaxDecodedSamples))
        return kErrFormat;
    out.channels = 2;
    out.frequency = frequency;
    out.samples.reserve(size_t(seconds * frequency) * 2 + 2048);
    std::vector<float> block(2048);
    for (;;)
    {
        const size_t frames = openmpt_module_read_interleaved_float_stereo(mpt.module, frequency, block.size() / 2,
                                                                           block.data());
        if (frames == 0)
            break;
        // The duration is the library's estimate: the cap still holds.
        if (out.samples.size() + frames * 2 > kMaxDecodedSamples)
            return kErrFormat;
        out.samples.insert(out.samples.end(), block.begin(), block.begin() + long(frames * 2));
    }
    out.frames = int(out.samples.size() / 2);
    return out.frames > 0 ? kOK : kErrFormat;
}
} // namespace AudioKit
