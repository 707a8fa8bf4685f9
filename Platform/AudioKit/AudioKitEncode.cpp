/*
 * Compresses interleaved float samples into a complete Ogg Vorbis stream in memory. Samples go
 * through libvorbis as analysis blocks, come out as packets, and are gathered by libogg into pages
 * that are appended to the result. The three header packets go first, and a write of zero frames
 * closes the stream. The encoder's state is local to the call.
 */
#include <cstdlib>
#include <cstring>

#include <vorbis/vorbisenc.h>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
namespace
{
void AppendOggPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
} // namespace

std::vector<uint8_t> EncodeOgg(const float* samples, int frames, int channels, int frequency, float quality)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    // Settings the encoder refuses give an empty vector, which is the caller's sign of failure.
    // info needs clearing even then.
    if (vorbis_encode_init_vbr(&info, channels, frequency, quality) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // A fixed serial keeps the content builder's output reproducible.
    ogg_stream_init(&stream, 0x56656c6b);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing, unlike pageout, forces out pages that are not full, so the first audio packet
    // starts on a fresh page as Vorbis requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendOggPage(out, page);

    const int chunk = 1024;
    int done = 0;
    bool endOfStream = false;
    while (!endOfStream)
    {
        // 2500 frames go in as 1024, 1024 and 452; the next pass finds n at 0 and marks the end.
        // With no frames, the end mark is written straight away.
        int n = frames - done < chunk ? frames - done : chunk;
        if (n > 0)
        {
            float** buffer = vorbis_analysis_buffer(&dsp, n);
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[size_t(done + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&dsp, n);
            done += n;
        }
        else
            vorbis_analysis_wrote(&dsp, 0);
        // One write may yield no block or several, because the analysis holds samples back until
        // it has enough to overlap.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    AppendOggPage(out, page);
                    // The last page carries the end flag, and that page, not the input count, ends
                    // the outer loop.
                    if (ogg_page_eos(&page))
                        endOfStream = true;
                }
            }
        }
    }
    // Taken down in reverse order of setup: the block refers to the dsp state, and that refers to
    // info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
} // namespace AudioKit
