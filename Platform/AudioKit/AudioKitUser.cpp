/*
 * Turns raw PCM supplied by a callback into interleaved float samples and mixes them into stereo
 * output. CreateUserSound either reads every frame at once or, for a stream, only records the
 * settings. MixStreamChannel then asks FillStream for the frames around its play position, and
 * FillStream calls the reader block by block. For a stream, m_Samples is a sliding window whose
 * first frame is m_StreamStart. The window only slides forwards, so going back requires SeekStream
 * first.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Platform/AudioKit/AudioKit.h"

// User sounds: samples that come from a callback, read whole when the sound
// is made or block by block while it plays.
namespace AudioKit
{
namespace
{
typedef std::lock_guard<std::recursive_mutex> UserSoundLock;

// Returns 0 for a format that can't be read. CreateUserSound refuses those, so the frame size it
// divides by is never 0.
int UserSampleBytes(SoundFormat format)
{
    switch (format)
    {
    case SoundFormat::kPCM8:
        return 1;
    case SoundFormat::kPCM16:
        return 2;
    case SoundFormat::kPCMFloat:
        return 4;
    default:
        return 0;
    }
}

// The count is in samples, not frames: 1024 stereo frames are 2048. The write pointer is taken
// after the resize because growing may move the buffer.
void AppendUserSamples(SoundFormat format, const uint8_t* bytes, size_t count, SampleBuffer& out)
{
    const size_t first = out.size();
    out.resize(first + count);
    float* dest = out.data() + first;
    switch (format)
    {
    case SoundFormat::kPCM8:
        // 8-bit input is unsigned with its middle at 128: 0 becomes -1, 128 becomes 0 and 255
        // becomes about 0.992.
        for (size_t i = 0; i < count; ++i)
            dest[i] = float(int(bytes[i]) - 128) / 128.0f;
        break;
    case SoundFormat::kPCM16:
        for (size_t i = 0; i < count; ++i)
        {
            int16_t v;
            // Copied out because the bytes carry no promise of 16-bit alignment.
            std::memcpy(&v, bytes + i * 2, 2);
            dest[i] = float(v) / 32768.0f;
        }
        break;
    default:
        std::memcpy(dest, bytes, count * sizeof(float));
        // A NaN or infinity would spread through interpolation and into the shared mix, so it
        // becomes 0. Finite values beyond 1 pass unchanged.
        for (size_t i = 0; i < count; ++i)
            if (!std::isfinite(dest[i]))
                dest[i] = 0.0f;
        break;
    }
}

// Larger user sounds than this are refused rather than read into memory.
constexpr uint64_t kMaxUserSampleBytes = uint64_t(1) << 30;
} // namespace

Result System::CreateUserSound(const std::string& name, uint32_t mode, const CreateSoundInfo& info, Sound** sound)
{
    const int sampleBytes = UserSampleBytes(info.format);
    if (sampleBytes == 0)
        return kErrFormat;
    if (info.numChannels < 1 || info.numChannels > 8 || info.defaultFrequency <= 0 || info.length == 0)
        return kErrInvalidParam;
    const uint64_t frameBytes = uint64_t(sampleBytes) * uint64_t(info.numChannels);
    // An incomplete last frame is dropped: 4099 bytes of 16-bit stereo give 1024 frames and ignore
    // 3 bytes.
    const uint64_t frames = info.length / frameBytes;
    const bool stream = (mode & kModeCreateStream) != 0;
    if (frames == 0 || (!stream && info.length > kMaxUserSampleBytes))
        return kErrInvalidParam;

    Sound* made = new Sound();
    made->m_System = this;
    made->m_Name = name;
    made->m_Mode = mode & ~uint32_t(kModeNonBlocking);
    made->m_Channels = info.numChannels;
    made->m_Frequency = info.defaultFrequency;
    made->m_Format = info.format;
    made->m_UserData = info.userData;
    made->m_ReadCallback = info.pcmReadCallback;
    made->m_SetPosCallback = info.pcmSetPosCallback;
    made->m_Frames = int(std::min<uint64_t>(frames, uint64_t(std::numeric_limits<int>::max())));
    made->m_LoopEnd = unsigned(std::min<uint64_t>(frames, std::numeric_limits<unsigned>::max()));
    // The cap also keeps a block's byte count within the callback's unsigned argument: 2^20 frames
    // of 8 float channels are 32 MiB.
    made->m_ChunkFrames = info.decodeBufferSize != 0 ? int(std::min(info.decodeBufferSize, 1u << 20)) : 1024;
    if (stream)
    {
        made->m_Stream = true;
        made->m_Samples = SampleBuffer(KitAllocator<float>(kMemoryStreamDecode));
        made->m_StreamFrames = frames;
    }
    else
    {
        // Read whole now; a reader that has nothing leaves silence.
        made->m_Samples.reserve(size_t(frames) * size_t(info.numChannels));
        ByteBuffer chunk{KitAllocator<uint8_t>(kMemoryStreamFile)};
        for (uint64_t done = 0; done < frames;)
        {
            const uint64_t count = std::min<uint64_t>(uint64_t(made->m_ChunkFrames), frames - done);
            // Cleared for each block, so a short read can't repeat the previous block's bytes.
            chunk.assign(size_t(count * frameBytes), 0);
            if (made->m_ReadCallback != nullptr)
            {
                Result result = made->m_ReadCallback(made, chunk.data(), unsigned(chunk.size()));
                // End of file keeps what was delivered. Any other error blanks this block to the
                // format's zero level and reading goes on, so creation still succeeds.
                if (result != kOK && result != kErrFileEOF)
                    std::fill(chunk.begin(), chunk.end(), info.format == SoundFormat::kPCM8 ? uint8_t(128) : uint8_t(0));
            }
            AppendUserSamples(info.format, chunk.data(), size_t(count) * size_t(info.numChannels), made->m_Samples);
            done += count;
        }
    }
    UserSoundLock lock(m_Lock);
    m_Sounds.push_back(made);
    *sound = made;
    return kOK;
}

void Sound::SeekStream(uint64_t frame)
{
    m_Samples.clear();
    m_StreamStart = frame;
    m_StreamRead = 0;
    if (m_SetPosCallback != nullptr)
        m_SetPosCallback(this, 0, unsigned(std::min<uint64_t>(frame, std::numeric_limits<unsigned>::max())), TimeUnit::kPCM);
}

// Makes frames first to last, both included, available in m_Samples. The caller must ensure that
// first is not before m_StreamStart.
bool Sound::FillStream(uint64_t first, uint64_t last)
{
    const size_t channels = size_t(m_Channels);
    // Frames before the first one needed are done with.
    if (first > m_StreamStart)
    {
        // Limited to what is buffered. With 50 frames from 100 and first at 200, the start moves
        // to 150 and the loop below reads through the gap.
        const uint64_t drop = std::min<uint64_t>(first - m_StreamStart, m_Samples.size() / channels);
        m_Samples.erase(m_Samples.begin(), m_Samples.begin() + ptrdiff_t(drop * channels));
        m_StreamStart += drop;
    }
    const int sampleBytes = UserSampleBytes(m_Format);
    // With an empty window at 0, blocks of 1024 and last at 1024, this reads twice, since the
    // first block ends at frame 1023.
    while (m_StreamStart + m_Samples.size() / channels <= last)
    {
        const uint64_t position = m_StreamStart + m_Samples.size() / channels;
        if (position >= m_StreamFrames)
            return false;
        const uint64_t count = std::min<uint64_t>(uint64_t(m_ChunkFrames), m_StreamFrames - position);
        m_ReadBuffer.assign(size_t(count) * channels * size_t(sampleBytes), 0);
        Result result = m_ReadCallback != nullptr ? m_ReadCallback(this, m_ReadBuffer.data(), unsigned(m_ReadBuffer.size())) : kOK;
        // Nothing is appended on an error, so the next call asks for the same position again.
        if (result != kOK && result != kErrFileEOF)
            return false;
        AppendUserSamples(m_Format, m_ReadBuffer.data(), size_t(count) * channels, m_Samples);
        m_StreamRead += count;
    }
    return true;
}

void System::MixStreamChannel(Channel* channel, float* out, int start, int frames, double step, float gainLeft, float gainRight)
{
    Sound* sound = channel->m_Sound;
    const size_t channels = size_t(sound->m_Channels);
    const double length = double(sound->m_StreamFrames);
    // Streams play forwards only.
    step = std::fabs(step);
    double position = channel->m_Position;
    for (int i = start; i < frames; ++i)
    {
        if (position >= length)
        {
            if (!channel->m_Loop)
            {
                channel->m_Ended = true;
                break;
            }
            // Keeps the overshoot so the pitch stays even across the loop: 1000.5 in a 1000-frame
            // stream continues at 0.5.
            position = std::fmod(position, length);
            sound->SeekStream(0);
        }
        const uint64_t i0 = uint64_t(position);
        const float t = float(position - double(i0));
        // The next frame only when it is blended in, so a queue that holds
        // exactly what was asked is played to its end.
        const uint64_t i1 = t > 0.0f && i0 + 1 < sound->m_StreamFrames ? i0 + 1 : i0;
        if (i0 < sound->m_StreamStart)
            sound->SeekStream(i0);
        // Nothing to read yet: the voice waits, silent, where it is.
        if (!sound->FillStream(i0, i1))
            break;
        // Taken only after FillStream, which can shift or reallocate the samples.
        const float* a = sound->m_Samples.data() + size_t(i0 - sound->m_StreamStart) * channels;
        const float* b = sound->m_Samples.data() + size_t(i1 - sound->m_StreamStart) * channels;
        const float left = a[0] + (b[0] - a[0]) * t;
        // Mono feeds both sides; channels after the second are not mixed.
        const float right = channels > 1 ? a[1] + (b[1] - a[1]) * t : left;
        out[i * 2] += left * gainLeft;
        out[i * 2 + 1] += right * gainRight;
        position += step;
    }
    // Stored after an early break too, so a waiting voice resumes at the frame it could not get.
    channel->m_Position = position;
}
} // namespace AudioKit
