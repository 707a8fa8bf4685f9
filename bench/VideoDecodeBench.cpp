// A 1080p30 movie a frame: the engine's path (the media layer's decode and
// convert, then the upload into a device texture through the video texture
// cache) against a bare libav decode-and-convert loop of the same clip.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "Platform/GL/GLSurface.h"
#include "bench/BenchGLDevice.h"
#include "Platform/Media/MediaClip.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/Textures/VideoTextureCache.h"

namespace
{
const int kClipWidth = 1920;
const int kClipHeight = 1080;
const int kClipFrames = 30;

// The clip, written once for the run and removed at its end.
struct BenchClip
{
    std::string path = "/tmp/velko-bench-1080p30.mkv";
    bool written = false;
    BenchClip()
    {
        // The error text is dropped here; written alone tells the benchmarks whether there is a
        // clip to play.
        std::string error;
        written = Media::WriteTestClip(path, kClipWidth, kClipHeight, kClipFrames, 30, false, error);
    }
    // The file goes when the static in Clip() is destroyed at program exit, so both benchmarks can
    // share it in one run.
    ~BenchClip() { std::remove(path.c_str()); }
};

BenchClip& Clip()
{
    // A function-local static is built at the first call, so the clip is encoded only once a
    // benchmark asks for it, outside the timed loops.
    static BenchClip s_Clip;
    return s_Clip;
}

GfxDeviceGLES* VideoUploadDevice()
{
    return SharedBenchGLESDevice();
}

void BM_Video1080pFrame_Engine(benchmark::State& state)
{
    GfxDeviceGLES* device = VideoUploadDevice();
    // Both needs are checked before anything is opened, and the benchmark reports itself as
    // skipped instead of timing an empty loop.
    if (!Clip().written || device == nullptr)
    {
        state.SkipWithError("no clip or no OpenGL ES context");
        return;
    }
    Media::MediaClip clip;
    if (!clip.OpenFile(Clip().path))
    {
        state.SkipWithError(clip.GetError().c_str());
        return;
    }
    CMVideoSampling sampling;
    CMVideoSampling_Initialize(sampling);
    VideoPixelBuffer frame;
    frame.width = kClipWidth;
    frame.height = kClipHeight;
    frame.bytesPerRow = size_t(kClipWidth) * 4;
    // The rows take 1920 * 4 * 1080 = 8294400 bytes. The padding comes on top, and ConvertFrame is
    // told the full size with the padding in it.
    frame.pixels.resize(frame.bytesPerRow * kClipHeight + Media::MediaClip::kFramePadding);
    int index = 0;
    for (auto _ : state)
    {
        // The index runs 0 to 29 and then starts over, so the times asked for go from 0 to 29/30
        // of a second and jump back to the clip's start.
        if (index == kClipFrames)
            index = 0;
        clip.ReadFrameAt(double(index++) / 30.0);
        clip.ConvertFrame(frame.pixels.data(), frame.bytesPerRow, frame.pixels.size(), Media::PixelOrder::kBGRA);
        benchmark::DoNotOptimize(CMVideoSampling_SampleBuffer(sampling, frame));
        // GL calls may return before the work is done. Waiting here keeps the upload's cost inside
        // the iteration that caused it.
        device->GetApi().glFinish();
    }
    CMVideoSampling_Uninitialize(sampling);
}
BENCHMARK(BM_Video1080pFrame_Engine)->Unit(benchmark::kMillisecond);

void BM_Video1080pFrame_BareLibav(benchmark::State& state)
{
    if (!Clip().written)
    {
        state.SkipWithError("no clip");
        return;
    }
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, Clip().path.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(format, nullptr) < 0)
    {
        // avformat_open_input leaves the pointer null when it fails, which avformat_close_input
        // accepts, so one exit serves both failed calls.
        avformat_close_input(&format);
        state.SkipWithError("the clip does not open");
        return;
    }
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
    // One decoding thread keeps the baseline the cost of a single core's work.
    decoder->thread_count = 1;
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* picture = av_frame_alloc();
    SwsContext* scaler = nullptr;
    std::vector<uint8_t> pixels(size_t(kClipWidth) * kClipHeight * 4 + 256);
    for (auto _ : state)
    {
        bool got = false;
        // The decoder is asked for a picture before it is fed, since one packet may yield no
        // picture yet, or several. Only when it has none ready is the next packet read.
        while (!got)
        {
            if (avcodec_receive_frame(decoder, picture) == 0)
            {
                got = true;
                break;
            }
            if (av_read_frame(format, packet) < 0)
            {
                // The clip plays again.
                av_seek_frame(format, stream, 0, AVSEEK_FLAG_BACKWARD);
                // After the jump back the decoder must forget its reference pictures and its end
                // state, or the first packets would be decoded against the clip's last frames.
                avcodec_flush_buffers(decoder);
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(decoder, packet);
            // av_read_frame hands over a reference with each packet, also for streams that are
            // skipped, so it is dropped on both paths before the packet is reused.
            av_packet_unref(packet);
        }
        // The source format is known only from a decoded picture. The context is rebuilt just when
        // a parameter changes, so later iterations reuse the first one.
        scaler = sws_getCachedContext(scaler, kClipWidth, kClipHeight, AVPixelFormat(picture->format), kClipWidth, kClipHeight,
                                      AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
        int strides[4] = {kClipWidth * 4, 0, 0, 0};
        sws_scale(scaler, picture->data, picture->linesize, 0, kClipHeight, planes, strides);
        benchmark::DoNotOptimize(pixels.data());
    }
    sws_freeContext(scaler);
    av_frame_free(&picture);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
}
BENCHMARK(BM_Video1080pFrame_BareLibav)->Unit(benchmark::kMillisecond);
} // namespace
