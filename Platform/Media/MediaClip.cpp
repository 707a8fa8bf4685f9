/*
 * Opens a movie from a path or from memory through the FFmpeg functions that Av() gives, steps
 * through its pictures by time, and decodes its sound track in one go. ReadFrameAt decodes one
 * frame ahead, so it can stop at the last frame that is due, and ConvertFrame turns that frame
 * into 4-byte pixels. Picture and sound share one format context and so one read position:
 * DecodeAudio moves it and then rewinds the picture. Failures that carry a message leave it in
 * m_Error through Fail.
 */
#include "Platform/Media/MediaClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Media/MediaLibraries.h"

namespace Media
{
namespace
{
constexpr int kMaxClipDimension = 8192;
constexpr int kMaxAudioChannels = 16;
constexpr int kMaxAudioRate = 384000;
constexpr int kMemoryIOBufferSize = 32768;
// A clip whose frames fail to decode this many times in a row is damaged
// beyond what the decoder's concealment can show.
constexpr int kMaxDecodeFailuresInARow = 64;
// Ten minutes of stereo at 48 kHz: a longer sound track is refused.
constexpr size_t kMaxAudioSamples = size_t(48000) * 2 * 600;
// Reading forward further than this is slower than a seek.
constexpr double kSeekAheadSeconds = 2.0;

std::string AvErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    Av().av_strerror(code, text, sizeof text);
    return text;
}

// A view of the caller's bytes, which it does not own. position stays within 0 to size, so the
// subtraction in ReadClipMemory cannot wrap.
struct MemoryReader
{
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t position = 0;
};

// FFmpeg expects AVERROR_EOF at the end of the data, not a count of 0. A request larger than the
// rest gets what is left.
int ReadClipMemory(void* opaque, uint8_t* buffer, int size)
{
    MemoryReader& reader = *static_cast<MemoryReader*>(opaque);
    const size_t left = reader.size - reader.position;
    if (left == 0 || size <= 0)
        return AVERROR_EOF;
    const size_t count = std::min(left, size_t(size));
    std::memcpy(buffer, reader.bytes + reader.position, count);
    reader.position += count;
    return int(count);
}

// Moves position, or answers AVSEEK_SIZE with the total without moving. The offset is bounded
// before the addition so that the sum cannot overflow. With size 1000 and position 400, a SEEK_CUR
// of -500 gives target -100: the result is -1 and position stays 400.
int64_t SeekClipMemory(void* opaque, int64_t offset, int whence)
{
    MemoryReader& reader = *static_cast<MemoryReader*>(opaque);
    if (whence & AVSEEK_SIZE)
        return int64_t(reader.size);
    // AVSEEK_FORCE is a flag added to whence; left in, it would make the comparisons below fail.
    whence &= ~AVSEEK_FORCE;
    int64_t base;
    if (whence == SEEK_SET)
        base = 0;
    else if (whence == SEEK_CUR)
        base = int64_t(reader.position);
    else if (whence == SEEK_END)
        base = int64_t(reader.size);
    else
        return -1;
    if (offset > int64_t(reader.size) || offset < -int64_t(reader.size))
        return -1;
    const int64_t target = base + offset;
    if (target < 0 || target > int64_t(reader.size))
        return -1;
    reader.position = size_t(target);
    return target;
}

// Returns an open decoder that the caller owns, or null with error filled. The text is the tail of
// a sentence, since Fail puts the movie's name before it.
AVCodecContext* OpenDecoder(const AVStream& stream, std::string& error)
{
    const AVCodec* codec = Av().avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr)
    {
        error = "has no decoder for its codec";
        return nullptr;
    }
    AVCodecContext* context = Av().avcodec_alloc_context3(codec);
    if (context == nullptr || Av().avcodec_parameters_to_context(context, stream.codecpar) < 0)
    {
        Av().avcodec_free_context(&context);
        error = "could not set up its decoder";
        return nullptr;
    }
    context->pkt_timebase = stream.time_base;
    // One thread: the engine's frame is the unit of work, and the decode of
    // one frame must not race the next frame's request.
    context->thread_count = 1;
    const int opened = Av().avcodec_open2(context, codec, nullptr);
    if (opened < 0)
    {
        Av().avcodec_free_context(&context);
        error = "could not open its decoder (" + AvErrorText(opened) + ")";
        return nullptr;
    }
    return context;
}
} // namespace

// Holds the FFmpeg objects of one open clip. io keeps a pointer to memory, so a State must not
// move once opened; Open builds it on the heap and moves the unique_ptr alone. It is made after
// the libraries load, which its destructor relies on.
struct MediaClip::State
{
    MemoryReader memory;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr; // the frame shown
    AVFrame* next = nullptr;  // the one after it, decoded ahead
    SwsContext* scaler = nullptr;
    double timeBase = 0.0;
    double frameRate = 30.0;
    double frameTime = -1.0;
    double nextTime = 0.0;
    bool hasFrame = false;
    bool hasNext = false;
    bool draining = false;
    bool ended = false;
    int width = 0;
    int height = 0;
    // Where a frame converts when the caller's buffer has no room to spare.
    std::vector<uint8_t> padded;

    // The format context goes before io, which it reads through. With AVFMT_FLAG_CUSTOM_IO,
    // closing the format leaves io to its owner. The buffer is freed through io->buffer because
    // FFmpeg may have replaced the one Open allocated. Fields still null are skipped by FFmpeg's
    // free functions, so a half-built State can be destroyed too.
    ~State()
    {
        Av().sws_freeContext(scaler);
        Av().av_frame_free(&frame);
        Av().av_frame_free(&next);
        Av().av_packet_free(&packet);
        Av().avcodec_free_context(&video);
        Av().avcodec_free_context(&audio);
        Av().avformat_close_input(&format);
        if (io != nullptr)
        {
            Av().av_freep(&io->buffer);
            Av().avio_context_free(&io);
        }
    }
};

MediaClip::MediaClip() = default;
MediaClip::~MediaClip() = default;

bool MediaClip::Fail(const std::string& message)
{
    m_Error = "The movie '" + m_Name + "' " + message + ".";
    return false;
}

bool MediaClip::OpenFile(const std::string& path)
{
    // An empty path takes the memory branch of Open with no bytes and fails with "is empty".
    return Open(path, nullptr, 0, path);
}

bool MediaClip::OpenMemory(const void* bytes, size_t size, const std::string& name)
{
    return Open(std::string(), bytes, size, name);
}

void MediaClip::Close()
{
    m_State.reset();
}

bool MediaClip::IsOpen() const
{
    return m_State != nullptr;
}

bool MediaClip::Open(const std::string& path, const void* bytes, size_t size, const std::string& name)
{
    // The old clip goes first, so a failed Open leaves the object closed, not on its former movie.
    // m_Name is set before the first Fail, which uses it.
    Close();
    m_Name = name;
    m_Error.clear();
    std::string missing;
    if (!LoadMediaLibraries(missing))
        return Fail("cannot be read: " + missing);
    // This level holds for the whole process, not for this clip alone.
    Av().av_log_set_level(AV_LOG_QUIET);
    std::unique_ptr<State> state = std::make_unique<State>();
    state->format = Av().avformat_alloc_context();
    if (state->format == nullptr)
        return Fail("could not be opened (out of memory)");
    if (path.empty())
    {
        if (bytes == nullptr || size == 0)
            return Fail("is empty");
        // The bytes are not copied, so the caller must keep them in memory until the clip is
        // closed.
        state->memory.bytes = static_cast<const uint8_t*>(bytes);
        state->memory.size = size;
        uint8_t* buffer = static_cast<uint8_t*>(Av().av_malloc(kMemoryIOBufferSize));
        state->io = buffer != nullptr ? Av().avio_alloc_context(buffer, kMemoryIOBufferSize, 0, &state->memory, ReadClipMemory, nullptr,
                                                           SeekClipMemory)
                                      : nullptr;
        if (state->io == nullptr)
        {
            Av().av_free(buffer);
            return Fail("could not be opened (out of memory)");
        }
        state->format->pb = state->io;
        state->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // On failure FFmpeg frees the format context and sets the pointer to null, so the State
    // destructor does not free it twice. io is untouched and still released there.
    const int opened = Av().avformat_open_input(&state->format, path.empty() ? nullptr : path.c_str(), nullptr, nullptr);
    if (opened < 0)
        return Fail("could not be opened (" + AvErrorText(opened) + ")");
    const int found = Av().avformat_find_stream_info(state->format, nullptr);
    if (found < 0)
        return Fail("has no readable streams (" + AvErrorText(found) + ")");

    // A missing stream comes back as a negative error code, not necessarily -1, hence the tests
    // for below 0.
    state->videoStream = Av().av_find_best_stream(state->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    state->audioStream = Av().av_find_best_stream(state->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (state->videoStream < 0 && state->audioStream < 0)
        return Fail("has neither a video nor an audio stream");
    std::string error;
    if (state->videoStream >= 0)
    {
        const AVStream& stream = *state->format->streams[state->videoStream];
        const int width = stream.codecpar->width;
        const int height = stream.codecpar->height;
        if (width <= 0 || height <= 0 || width > kMaxClipDimension || height > kMaxClipDimension)
            return Fail("has a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels (1 to 8192 a side are read)");
        if (stream.time_base.num <= 0 || stream.time_base.den <= 0)
            return Fail("has no time base for its video");
        state->video = OpenDecoder(stream, error);
        if (state->video == nullptr)
            return Fail(error);
        state->width = width;
        state->height = height;
        state->timeBase = av_q2d(stream.time_base);
        // The average rate comes first, then the stream's base rate. A rate that is missing or
        // above 1000 becomes 30, so 1.0 / frameRate is a usable frame length in
        // DecodeNextVideoFrame and ReadFrameAt.
        AVRational rate = stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
        const double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
        state->frameRate = fps > 0.0 && fps <= 1000.0 ? fps : 30.0;
    }
    if (state->audioStream >= 0)
    {
        const AVStream& stream = *state->format->streams[state->audioStream];
        const int channels = stream.codecpar->ch_layout.nb_channels;
        const int rate = stream.codecpar->sample_rate;
        if (channels <= 0 || channels > kMaxAudioChannels || rate <= 0 || rate > kMaxAudioRate)
            state->audioStream = -1; // a sound track we cannot play: the picture still shows
        else
        {
            // A sound decoder that does not open is no failure of the clip: its message is dropped
            // and HasAudio reports false.
            state->audio = OpenDecoder(stream, error);
            if (state->audio == nullptr)
                state->audioStream = -1;
        }
    }
    state->packet = Av().av_packet_alloc();
    state->frame = Av().av_frame_alloc();
    state->next = Av().av_frame_alloc();
    if (state->packet == nullptr || state->frame == nullptr || state->next == nullptr)
        return Fail("could not be opened (out of memory)");
    m_State = std::move(state);
    return true;
}

bool MediaClip::HasVideo() const
{
    return m_State != nullptr && m_State->video != nullptr;
}

int MediaClip::GetWidth() const
{
    return m_State != nullptr ? m_State->width : 0;
}

int MediaClip::GetHeight() const
{
    return m_State != nullptr ? m_State->height : 0;
}

double MediaClip::GetDuration() const
{
    // FFmpeg counts the duration in units of 1 / AV_TIME_BASE second: 12500000 is 12.5 seconds. An
    // unknown duration gives 0.
    if (m_State == nullptr || m_State->format->duration == AV_NOPTS_VALUE || m_State->format->duration <= 0)
        return 0.0;
    return double(m_State->format->duration) / AV_TIME_BASE;
}

double MediaClip::GetFrameRate() const
{
    return m_State != nullptr ? m_State->frameRate : 0.0;
}

bool MediaClip::HasAudio() const
{
    return m_State != nullptr && m_State->audio != nullptr;
}

int MediaClip::GetAudioChannels() const
{
    // DecodeAudio mixes down to this count: 6 channels become 2, while mono stays 1.
    return HasAudio() ? std::min(m_State->audio->ch_layout.nb_channels, 2) : 0;
}

int MediaClip::GetAudioRate() const
{
    return HasAudio() ? m_State->audio->sample_rate : 0;
}

double MediaClip::GetFrameTime() const
{
    return m_State != nullptr && m_State->hasFrame ? m_State->frameTime : -1.0;
}

namespace
{
// Decodes the next video frame into state.next; false at the end or on a
// failure (error set).
bool DecodeNextVideoFrame(MediaClip::State& s, std::string& error)
{
    // Counts decode errors within this one call, from receiving and sending together. The loop
    // takes a frame if the decoder has one and feeds it a packet when it asks for more with
    // EAGAIN.
    int failures = 0;
    while (true)
    {
        const int received = Av().avcodec_receive_frame(s.video, s.next);
        if (received == 0)
        {
            // The clip's size is fixed at Open, and callers size their buffers by it, so a change
            // in mid-stream is an error.
            if (s.next->width != s.width || s.next->height != s.height)
            {
                error = "changes its picture size from " + std::to_string(s.width) + " x " + std::to_string(s.height) + " to " +
                        std::to_string(s.next->width) + " x " + std::to_string(s.next->height);
                return false;
            }
            // With a time base of 1/12800, stamp 25600 is 2.0 seconds. Without a stamp the frame
            // follows the one shown: after 2.0 at 25 frames a second it gets 2.04. The first frame
            // after an open or a rewind gets 0.
            const int64_t stamp = s.next->best_effort_timestamp;
            s.nextTime = stamp != AV_NOPTS_VALUE ? double(stamp) * s.timeBase
                                                 : (s.hasFrame ? s.frameTime + 1.0 / s.frameRate : 0.0);
            if (!std::isfinite(s.nextTime))
                s.nextTime = 0.0;
            return true;
        }
        if (received == AVERROR_EOF)
        {
            s.ended = true;
            return false;
        }
        if (received != AVERROR(EAGAIN))
        {
            if (++failures > kMaxDecodeFailuresInARow)
            {
                error = "could not be decoded (" + AvErrorText(received) + ")";
                return false;
            }
            continue;
        }
        // After the flush no packet can follow, so a decoder that still asks for one has nothing
        // left. Without this test the loop would read on at the end of the file.
        if (s.draining)
        {
            s.ended = true;
            return false;
        }
        const int read = Av().av_read_frame(s.format, s.packet);
        if (read < 0)
        {
            // The end, or a truncated file: what was read still shows.
            s.draining = true;
            // A null packet tells the decoder to give up the frames it still holds back; the loop
            // goes on to collect them.
            Av().avcodec_send_packet(s.video, nullptr);
            continue;
        }
        if (s.packet->stream_index == s.videoStream)
        {
            const int sent = Av().avcodec_send_packet(s.video, s.packet);
            if (sent < 0 && sent != AVERROR(EAGAIN) && ++failures > kMaxDecodeFailuresInARow)
            {
                Av().av_packet_unref(s.packet);
                error = "could not be decoded (" + AvErrorText(sent) + ")";
                return false;
            }
        }
        Av().av_packet_unref(s.packet);
    }
}

// Moves to the key frame at or before the time, so ReadFrameAt still has to decode forward from
// there. If that seek fails, it falls back to the start of the file. The flush drops old reference
// frames and lets a drained decoder take packets again. It needs an open video stream, since it
// divides by timeBase.
void RewindClip(MediaClip::State& s, double seconds)
{
    const int64_t target = int64_t(std::max(seconds, 0.0) / s.timeBase);
    if (Av().av_seek_frame(s.format, s.videoStream, target, AVSEEK_FLAG_BACKWARD) < 0)
        Av().av_seek_frame(s.format, -1, 0, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_BYTE);
    Av().avcodec_flush_buffers(s.video);
    s.hasFrame = false;
    s.hasNext = false;
    s.draining = false;
    s.ended = false;
    s.frameTime = -1.0;
}
} // namespace

FrameResult MediaClip::ReadFrameAt(double seconds)
{
    if (!HasVideo())
        return FrameResult::kError;
    State& s = *m_State;
    if (!std::isfinite(seconds))
        seconds = 0.0;
    // Going back needs a seek, as decoding runs forward. With a frame at 1.0 showing, 2.5 is
    // reached by decoding and 3.5 by a seek. Once the end is reached, a later time must not seek:
    // the last frames would come out as new instead of the call reporting kEnd.
    if (s.hasFrame && (seconds < s.frameTime || (seconds > s.frameTime + kSeekAheadSeconds && !s.ended)))
        RewindClip(s, seconds);
    std::string error;
    bool moved = false;
    while (true)
    {
        if (!s.hasNext && !s.ended)
        {
            // False with an empty error is the normal end of the movie.
            s.hasNext = DecodeNextVideoFrame(s, error);
            if (!error.empty())
            {
                Fail(error);
                return FrameResult::kError;
            }
        }
        // The first frame shows from the start, whatever its time.
        if (!s.hasNext || (s.hasFrame && s.nextTime > seconds))
            break;
        // Frames already overdue are stepped over. With frames at 0.00, 0.04 and 0.08, a first
        // call for 0.05 shows 0.04 and keeps 0.08 decoded; a call for 0.06 then returns kSame. The
        // swap hands the old frame's storage to the next decode.
        std::swap(s.frame, s.next);
        s.frameTime = s.nextTime;
        s.hasFrame = true;
        s.hasNext = false;
        moved = true;
    }
    if (moved)
        return FrameResult::kNew;
    // The last frame stays for its own length: at 25 frames a second, one at 9.96 gives kSame
    // until about 10.0 and kEnd from then on. A clip that yielded no frame ends at once.
    if (!s.hasFrame || (!s.hasNext && s.ended && seconds >= s.frameTime + 1.0 / s.frameRate))
        return FrameResult::kEnd;
    return FrameResult::kSame;
}

bool MediaClip::ConvertFrame(uint8_t* destination, size_t rowBytes, size_t capacity, PixelOrder order)
{
    if (!HasVideo() || !m_State->hasFrame || destination == nullptr || rowBytes < size_t(m_State->width) * 4 ||
        capacity < rowBytes * size_t(m_State->height))
        return false;
    State& s = *m_State;
    // The converter is given kFramePadding bytes past the last row. A buffer without them is
    // filled through s.padded and a copy of exactly rowBytes * height bytes. The inner call passes
    // a size that includes the padding, so it does not recurse again.
    if (capacity < rowBytes * size_t(s.height) + kFramePadding)
    {
        s.padded.resize(rowBytes * size_t(s.height) + kFramePadding);
        if (!ConvertFrame(s.padded.data(), rowBytes, s.padded.size(), order))
            return false;
        std::memcpy(destination, s.padded.data(), rowBytes * size_t(s.height));
        return true;
    }
    const AVPixelFormat target = order == PixelOrder::kRGBA ? AV_PIX_FMT_RGBA : AV_PIX_FMT_BGRA;
    // The fast converter works in blocks of 16 pixels and leaves the rest of
    // a row unwritten: other widths take the exact one.
    const int flags = s.width % 16 == 0 ? SWS_BILINEAR : SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT;
    // Reuses the scaler while the settings match; otherwise the old one is freed and replaced, so
    // the result must overwrite s.scaler. The source format is taken from the frame, as it may
    // differ between frames.
    s.scaler = Av().sws_getCachedContext(s.scaler, s.width, s.height, AVPixelFormat(s.frame->format), s.width, s.height, target, flags,
                                    nullptr, nullptr, nullptr);
    if (s.scaler == nullptr)
        return Fail("has pixels that cannot be converted");
    uint8_t* planes[4] = {destination, nullptr, nullptr, nullptr};
    int strides[4] = {int(rowBytes), 0, 0, 0};
    return Av().sws_scale(s.scaler, s.frame->data, s.frame->linesize, 0, s.height, planes, strides) == s.height;
}

// Decodes the track from its start to interleaved floats at its own rate. Past the set-up, it also
// resets the picture: no frame is shown until ReadFrameAt is called again. If the track is too
// long it returns false, with the part decoded so far left in interleaved.
bool MediaClip::DecodeAudio(std::vector<float>& interleaved)
{
    interleaved.clear();
    if (!HasAudio())
        return false;
    State& s = *m_State;
    const int outChannels = GetAudioChannels();
    AVChannelLayout outLayout{};
    Av().av_channel_layout_default(&outLayout, outChannels);
    // Zeroed: the copy releases what its target held first.
    AVChannelLayout inLayout{};
    // A file may give a channel count without a usable layout; the default layout for that count
    // then stands in.
    if (Av().av_channel_layout_copy(&inLayout, &s.audio->ch_layout) < 0 || !Av().av_channel_layout_check(&inLayout))
        Av().av_channel_layout_default(&inLayout, s.audio->ch_layout.nb_channels);
    SwrContext* resampler = nullptr;
    const bool made = Av().swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLT, s.audio->sample_rate, &inLayout,
                                          s.audio->sample_fmt, s.audio->sample_rate, 0, nullptr) >= 0 &&
                      Av().swr_init(resampler) >= 0;
    Av().av_channel_layout_uninit(&inLayout);
    Av().av_channel_layout_uninit(&outLayout);
    if (!made)
    {
        Av().swr_free(&resampler);
        return Fail("has a sound track that cannot be converted");
    }

    Av().av_seek_frame(s.format, -1, 0, AVSEEK_FLAG_BACKWARD);
    // Drops what the decoder holds from an earlier call, including its drained state, so the track
    // can be decoded again.
    Av().avcodec_flush_buffers(s.audio);
    AVFrame* frame = Av().av_frame_alloc();
    bool draining = false;
    bool ok = frame != nullptr;
    while (ok)
    {
        const int received = Av().avcodec_receive_frame(s.audio, frame);
        if (received == 0)
        {
            if (frame->nb_samples <= 0 || frame->ch_layout.nb_channels != s.audio->ch_layout.nb_channels)
                continue;
            const size_t old = interleaved.size();
            // An upper bound, so the vector grows to it and is cut to what was converted. With
            // 4096 floats held, stereo and a bound of 1024, it grows to 6144; if 1000 samples come
            // out it is cut to 6096. The limit is tested before the memory is taken.
            const int capacity = Av().swr_get_out_samples(resampler, frame->nb_samples);
            if (capacity < 0 || old + size_t(capacity) * size_t(outChannels) > kMaxAudioSamples)
            {
                ok = Fail("has a sound track longer than ten minutes");
                break;
            }
            interleaved.resize(old + size_t(capacity) * size_t(outChannels));
            // Taken after the resize, which may have moved the data.
            uint8_t* out[1] = {reinterpret_cast<uint8_t*>(interleaved.data() + old)};
            const int converted = Av().swr_convert(resampler, out, capacity, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            interleaved.resize(old + size_t(std::max(converted, 0)) * size_t(outChannels));
            continue;
        }
        if (received == AVERROR_EOF || (received == AVERROR(EAGAIN) && draining))
            break;
        if (received != AVERROR(EAGAIN))
            break; // a damaged tail: keep what decoded
        if (Av().av_read_frame(s.format, s.packet) < 0)
        {
            draining = true;
            Av().avcodec_send_packet(s.audio, nullptr);
            continue;
        }
        // Packets of other streams are read and dropped, which is why the picture has to be
        // rewound at the end.
        if (s.packet->stream_index == s.audioStream)
            Av().avcodec_send_packet(s.audio, s.packet);
        Av().av_packet_unref(s.packet);
    }
    Av().av_frame_free(&frame);
    Av().swr_free(&resampler);
    // The picture reads from the start again.
    if (s.video != nullptr)
        RewindClip(s, 0.0);
    else
        Av().av_seek_frame(s.format, -1, 0, AVSEEK_FLAG_BACKWARD);
    return ok;
}
} // namespace Media
