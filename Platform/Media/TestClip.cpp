/*
 * Generates a small movie whose every frame can be told by its colour and its drawn number, and a
 * cut version of it that holds no frames. WriteTestClip sets up the encoders, opens the file,
 * writes the header, then for each frame draws RGB pixels, converts them to YUV and encodes them,
 * adding as much tone as the time reached allows. Flushing the encoders and writing the trailer
 * come last. TestClipWriter owns the library objects throughout, so an early return frees whatever
 * had been made by then.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Platform/Media/MediaClip.h"
#include "Platform/Media/MediaLibraries.h"

namespace Media
{
namespace
{
constexpr int kTestClipAudioRate = 48000;
constexpr int kTestClipAudioFrame = 1024;

// Owns everything but the two streams, which belong to the output context and go with it. Members
// still null at destruction are fine: the library's free functions accept them.
struct TestClipWriter
{
    AVFormatContext* output = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;

    ~TestClipWriter()
    {
        Av().sws_freeContext(scaler);
        Av().av_frame_free(&picture);
        Av().av_frame_free(&sound);
        Av().av_packet_free(&packet);
        Av().avcodec_free_context(&video);
        Av().avcodec_free_context(&audio);
        // Before the context is freed, since the file handle is reached through it. It is null
        // when the failure came before the file was opened.
        if (output != nullptr && output->pb != nullptr)
            Av().avio_closep(&output->pb);
        Av().avformat_free_context(output);
    }

    // Sends a frame (null: flush) and writes every packet it gives.
    bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
    {
        // Each call drains the encoder completely below, so the next frame is not refused for want
        // of room.
        if (Av().avcodec_send_frame(codec, frame) < 0)
            return false;
        while (true)
        {
            const int received = Av().avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants another frame, EOF that a flush has given its last
            // packet; both end the call well.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0)
                return false;
            // The encoder counts in its own units, the file in the stream's, which writing the
            // header may have changed. With Matroska's milliseconds, frame 3 at 10 frames a second
            // goes from 3 to 300.
            Av().av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This takes over the packet's data and leaves the packet blank, so it is reused
            // without an unref.
            if (Av().av_interleaved_write_frame(output, packet) < 0)
                return false;
        }
    }
};

// The buffer must already hold width * height * 3 bytes. Every pixel is overwritten, so one buffer
// serves all frames.
void DrawTestClipFrame(std::vector<uint8_t>& rgb, int width, int height, int frame)
{
    const TestClipColour colour = GetTestClipColour(frame);
    for (int i = 0; i < width * height; ++i)
    {
        rgb[size_t(i) * 3 + 0] = colour.r;
        rgb[size_t(i) * 3 + 1] = colour.g;
        rgb[size_t(i) * 3 + 2] = colour.b;
    }
    // The frame's number, eight bits from the left, along the top eighth.
    const int cell = width / 8;
    const int rows = std::max(height / 8, 1);
    for (int bit = 0; bit < 8; ++bit)
    {
        // The highest bit is leftmost: frame 5 (00000101) lights cells 5 and 7. Only the low eight
        // bits are drawn, so frame 256 looks like frame 0.
        const bool one = ((frame >> (7 - bit)) & 1) != 0;
        const uint8_t level = one ? 255 : 0;
        // Each square takes the middle half of its cell. At width 64 a cell is 8 wide and the
        // square covers its columns 2 to 5; at width 16 it is a single column.
        for (int y = 0; y < rows; ++y)
            for (int x = bit * cell + cell / 4; x < bit * cell + cell * 3 / 4; ++x)
                for (int c = 0; c < 3; ++c)
                    rgb[(size_t(y) * size_t(width) + size_t(x)) * 3 + size_t(c)] = level;
    }
}
} // namespace

TestClipColour GetTestClipColour(int frame)
{
    // Frame 0 gives 40, 160, 90 and frame 3 gives 75, 87, 177, the first two wrapped at 256. The
    // multipliers are odd, so a channel repeats only after 256 frames.
    return TestClipColour{uint8_t((frame * 97 + 40) & 255), uint8_t((frame * 61 + 160) & 255), uint8_t((frame * 29 + 90) & 255)};
}

bool WriteTestClip(const std::string& path, int width, int height, int frameCount, int framesPerSecond, bool withTone,
                   std::string& error)
{
    // YUV420P halves the colour planes both ways, hence even sizes. The lower limit leaves each
    // number cell 2 pixels wide; the upper one keeps the pixel count within an int.
    if (width < 16 || height < 16 || width > 8192 || height > 8192 || (width & 1) || (height & 1) || frameCount <= 0 ||
        framesPerSecond <= 0)
    {
        error = "The test clip's size or frame count is out of range.";
        return false;
    }
    // Must come before the writer is declared, as its destructor already calls through Av().
    if (!LoadMediaLibraries(error))
    {
        error = "The test clip cannot be written: " + error + ".";
        return false;
    }
    Av().av_log_set_level(AV_LOG_QUIET);
    TestClipWriter w;
    if (Av().avformat_alloc_output_context2(&w.output, nullptr, "matroska", path.c_str()) < 0 || w.output == nullptr)
    {
        error = "The test clip '" + path + "' has no Matroska writer.";
        return false;
    }
    // The same clip on every build: no date, no random segment id.
    w.output->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* videoCodec = Av().avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    const AVCodec* audioCodec = Av().avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (videoCodec == nullptr || audioCodec == nullptr)
    {
        error = "The test clip's encoders are missing.";
        return false;
    }
    w.video = Av().avcodec_alloc_context3(videoCodec);
    w.videoStream = Av().avformat_new_stream(w.output, nullptr);
    w.packet = Av().av_packet_alloc();
    w.picture = Av().av_frame_alloc();
    if (w.video == nullptr || w.videoStream == nullptr || w.packet == nullptr || w.picture == nullptr)
    {
        error = "The test clip could not be made (out of memory).";
        return false;
    }
    w.video->width = width;
    w.video->height = height;
    w.video->time_base = AVRational{1, framesPerSecond};
    w.video->framerate = AVRational{framesPerSecond, 1};
    w.video->pix_fmt = AV_PIX_FMT_YUV420P;
    // A key frame at least once a second, so a seek has somewhere near to land. Without B-frames
    // the packets come out in presentation order.
    w.video->gop_size = framesPerSecond;
    w.video->max_b_frames = 0;
    // Constant quantiser 2 in place of a bit rate target, which keeps the flat colours close to
    // those drawn.
    w.video->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    w.video->global_quality = FF_QP2LAMBDA * 2;
    // Matroska keeps the codec's header in the file header, not in the frames. The flag only
    // counts if set before the encoder opens.
    if (w.output->oformat->flags & AVFMT_GLOBALHEADER)
        w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (Av().avcodec_open2(w.video, videoCodec, nullptr) < 0 || Av().avcodec_parameters_from_context(w.videoStream->codecpar, w.video) < 0)
    {
        error = "The test clip's video encoder did not open.";
        return false;
    }
    w.videoStream->time_base = w.video->time_base;

    if (withTone)
    {
        w.audio = Av().avcodec_alloc_context3(audioCodec);
        w.audioStream = Av().avformat_new_stream(w.output, nullptr);
        w.sound = Av().av_frame_alloc();
        if (w.audio == nullptr || w.audioStream == nullptr || w.sound == nullptr)
        {
            error = "The test clip could not be made (out of memory).";
            return false;
        }
        w.audio->sample_rate = kTestClipAudioRate;
        w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        Av().av_channel_layout_default(&w.audio->ch_layout, 1);
        w.audio->time_base = AVRational{1, kTestClipAudioRate};
        if (Av().avcodec_open2(w.audio, audioCodec, nullptr) < 0 || Av().avcodec_parameters_from_context(w.audioStream->codecpar, w.audio) < 0)
        {
            error = "The test clip's audio encoder did not open.";
            return false;
        }
        w.audioStream->time_base = w.audio->time_base;
        w.sound->format = AV_SAMPLE_FMT_S16;
        w.sound->sample_rate = kTestClipAudioRate;
        Av().av_channel_layout_default(&w.sound->ch_layout, 1);
        // PCM accepts blocks of any length. Format, layout and count must be set before the buffer
        // is requested, as they decide its size.
        w.sound->nb_samples = kTestClipAudioFrame;
        if (Av().av_frame_get_buffer(w.sound, 0) < 0)
        {
            error = "The test clip could not be made (out of memory).";
            return false;
        }
    }

    w.picture->format = AV_PIX_FMT_YUV420P;
    w.picture->width = width;
    w.picture->height = height;
    if (Av().av_frame_get_buffer(w.picture, 0) < 0)
    {
        error = "The test clip could not be made (out of memory).";
        return false;
    }
    // Both sizes are equal, so this only converts RGB to YUV.
    w.scaler = Av().sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    if (w.scaler == nullptr || Av().avio_open(&w.output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
    {
        error = "The test clip '" + path + "' could not be written.";
        return false;
    }
    if (Av().avformat_write_header(w.output, nullptr) < 0)
    {
        error = "The test clip '" + path + "' could not be written.";
        return false;
    }

    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    int64_t samplesWritten = 0;
    for (int frame = 0; frame < frameCount; ++frame)
    {
        DrawTestClipFrame(rgb, width, height, frame);
        // The encoder may still hold a reference to the last picture's buffer; this gives a
        // private one before it is drawn over.
        if (Av().av_frame_make_writable(w.picture) < 0)
            return false;
        const uint8_t* source[1] = {rgb.data()};
        const int sourceStride[1] = {width * 3};
        Av().sws_scale(w.scaler, source, sourceStride, 0, height, w.picture->data, w.picture->linesize);
        w.picture->pts = frame;
        if (!w.Encode(w.video, w.videoStream, w.picture))
        {
            error = "The test clip's video did not encode.";
            return false;
        }
        // The tone keeps up with the pictures.
        const int64_t soundEnd = int64_t(frame + 1) * kTestClipAudioRate / framesPerSecond;
        // Whole blocks only. At 10 frames a second the first frame allows 4800 samples and gets 4
        // blocks (4096); after the second, 9 blocks (9216) of 9600 are out. The tone can thus end
        // up to 1023 samples before the picture.
        while (w.audio != nullptr && samplesWritten + kTestClipAudioFrame <= soundEnd)
        {
            if (Av().av_frame_make_writable(w.sound) < 0)
                return false;
            int16_t* samples = reinterpret_cast<int16_t*>(w.sound->data[0]);
            for (int i = 0; i < kTestClipAudioFrame; ++i)
            {
                const double t = double(samplesWritten + i) / kTestClipAudioRate;
                // Time runs on from the samples already written, so the wave has no jump between
                // blocks. The peak is about 8192, well inside 16 bits.
                samples[i] = int16_t(std::lround(32767.0 * kTestClipToneLevel * std::sin(2.0 * M_PI * kTestClipToneHz * t)));
            }
            w.sound->pts = samplesWritten;
            samplesWritten += kTestClipAudioFrame;
            if (!w.Encode(w.audio, w.audioStream, w.sound))
            {
                error = "The test clip's sound did not encode.";
                return false;
            }
        }
    }
    // Both encoders must give up their last packets before the trailer closes the file.
    if (!w.Encode(w.video, w.videoStream, nullptr) || (w.audio != nullptr && !w.Encode(w.audio, w.audioStream, nullptr)) ||
        Av().av_write_trailer(w.output) < 0)
    {
        error = "The test clip '" + path + "' could not be finished.";
        return false;
    }
    return true;
}

bool WriteFramelessTestClip(const std::string& path, int width, int height, std::string& error)
{
    if (!WriteTestClip(path, width, height, 1, 10, false, error))
        return false;
    std::string bytes;
    {
        // The inner block closes the stream before the file is resized.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The frames are in the Matroska clusters: the first one's head is kept
    // (the reader opens a file only once it meets a cluster), its contents
    // are cut. The head is the 4-byte identifier and the size, a number
    // whose length is told by the leading zero bits of its first byte.
    const size_t cluster = bytes.find("\x1f\x43\xb6\x75");
    size_t head = 0;
    if (cluster != std::string::npos && cluster + 4 < bytes.size())
    {
        const uint8_t first = uint8_t(bytes[cluster + 4]);
        size_t length = 1;
        // A first byte of 0x1A (00011010) has three leading zeros, so the size takes 4 bytes and
        // the head ends 8 bytes after the cluster's start. A zero byte runs to length 9, which
        // leaves head at 0 and fails below.
        while (length <= 8 && (first & (0x80u >> (length - 1))) == 0)
            ++length;
        head = length <= 8 ? cluster + 4 + length : 0;
    }
    std::error_code failed;
    if (head != 0 && head < bytes.size())
        std::filesystem::resize_file(path, head, failed);
    if (head == 0 || head >= bytes.size() || failed)
    {
        error = "The test clip '" + path + "' could not be cut before its frames.";
        return false;
    }
    return true;
}
} // namespace Media
