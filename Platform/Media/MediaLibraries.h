/*
 * Names the FFmpeg and libv4l2 functions in one macro list and turns that list into a table of
 * typed function pointers. The library headers serve for types, constants and declarations, while
 * the addresses are looked up by name at run time. LoadMediaLibraries fills one table shared by
 * the whole process and reports whether that worked; after a true answer, code calls through it in
 * the form Av().av_frame_alloc(). The headers stand inside extern "C" because the functions have C
 * linkage, which is also why their plain names can be used for the lookup.
 */
#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
#include <libv4l2.h>
}

// The video and camera libraries are opened when a clip, a test clip or a
// camera is first opened, not at every program's start: with what they pull
// in they are most of the player's shared libraries, and most runs never
// show a movie.
namespace Media
{
// X is applied to each name in turn: once to declare the pointers in MediaLibraries, once in
// OpenMediaLibraries to fill them. A function added here therefore gets both, provided a header
// included above declares it and one of the opened libraries exports it. Macros such as AVERROR
// and inline helpers such as av_q2d cannot stand here, since no library exports them; they are
// used directly from the headers. The entries have no separator, so X must supply its own
// semicolons. One name that is not found makes the whole load fail, not just the calls that use
// it.
#define VELKO_MEDIA_FUNCTIONS(X)                                                                                                           \
    X(av_channel_layout_check)                                                                                                             \
    X(av_channel_layout_copy)                                                                                                              \
    X(av_channel_layout_default)                                                                                                           \
    X(av_channel_layout_uninit)                                                                                                            \
    X(av_find_best_stream)                                                                                                                 \
    X(av_frame_alloc)                                                                                                                      \
    X(av_frame_free)                                                                                                                       \
    X(av_frame_get_buffer)                                                                                                                 \
    X(av_frame_make_writable)                                                                                                              \
    X(av_free)                                                                                                                             \
    X(av_freep)                                                                                                                            \
    X(av_interleaved_write_frame)                                                                                                          \
    X(av_log_set_level)                                                                                                                    \
    X(av_malloc)                                                                                                                           \
    X(av_packet_alloc)                                                                                                                     \
    X(av_packet_free)                                                                                                                      \
    X(av_packet_rescale_ts)                                                                                                                \
    X(av_packet_unref)                                                                                                                     \
    X(av_read_frame)                                                                                                                       \
    X(av_seek_frame)                                                                                                                       \
    X(av_strerror)                                                                                                                         \
    X(av_write_trailer)                                                                                                                    \
    X(avcodec_alloc_context3)                                                                                                              \
    X(avcodec_find_decoder)                                                                                                                \
    X(avcodec_find_encoder)                                                                                                                \
    X(avcodec_flush_buffers)                                                                                                               \
    X(avcodec_free_context)                                                                                                                \
    X(avcodec_open2)                                                                                                                       \
    X(avcodec_parameters_from_context)                                                                                                     \
    X(avcodec_parameters_to_context)                                                                                                       \
    X(avcodec_receive_frame)                                                                                                               \
    X(avcodec_receive_packet)                                                                                                              \
    X(avcodec_send_frame)                                                                                                                  \
    X(avcodec_send_packet)                                                                                                                 \
    X(avformat_alloc_context)                                                                                                              \
    X(avformat_alloc_output_context2)                                                                                                      \
    X(avformat_close_input)                                                                                                                \
    X(avformat_find_stream_info)                                                                                                           \
    X(avformat_free_context)                                                                                                               \
    X(avformat_new_stream)                                                                                                                 \
    X(avformat_open_input)                                                                                                                 \
    X(avformat_write_header)                                                                                                               \
    X(avio_alloc_context)                                                                                                                  \
    X(avio_closep)                                                                                                                         \
    X(avio_context_free)                                                                                                                   \
    X(avio_open)                                                                                                                           \
    X(swr_alloc_set_opts2)                                                                                                                 \
    X(swr_convert)                                                                                                                         \
    X(swr_free)                                                                                                                            \
    X(swr_get_out_samples)                                                                                                                 \
    X(swr_init)                                                                                                                            \
    X(sws_freeContext)                                                                                                                     \
    X(sws_getCachedContext)                                                                                                                \
    X(sws_getContext)                                                                                                                      \
    X(sws_scale)                                                                                                                           \
    X(v4l2_close)                                                                                                                          \
    X(v4l2_ioctl)                                                                                                                          \
    X(v4l2_open)                                                                                                                           \
    X(v4l2_read)

// The libraries' functions this layer calls.
struct MediaLibraries
{
// For av_malloc this gives "decltype(&::av_malloc) av_malloc = nullptr;", a pointer with exactly
// the header's signature, so wrong arguments at a call are still compile errors. The leading ::
// picks the global function rather than the member of the same name being declared. decltype does
// not evaluate its operand, so the program gains no link-time need for the function. The lookup at
// run time compares names only: the libraries opened must match the headers compiled against, or
// calls and structure fields would disagree without any message.
#define VELKO_MEDIA_POINTER(name) decltype(&::name) name = nullptr;
    // The pointers start as null and are filled in the order of the list, stopping at the first
    // function not found; when a library fails to open, none is filled. Calls through the table do
    // not test for null, which is why a successful load has to come first. The table holds
    // addresses only, no library handles, so copying or destroying one opens and closes nothing,
    // and the addresses stay good because the libraries are not closed again.
    VELKO_MEDIA_FUNCTIONS(VELKO_MEDIA_POINTER)
#undef VELKO_MEDIA_POINTER
};

// Opens the libraries `names` (separated by spaces) and fills `functions`
// from them; false when one of them or one of the functions is missing, with
// `error` naming it.
bool OpenMediaLibraries(const std::string& names, MediaLibraries& functions, std::string& error);
// Opens the build's libraries once (later calls give the first answer), as
// OpenMediaLibraries.
bool LoadMediaLibraries(std::string& error);
// The loaded functions: only after LoadMediaLibraries said true.
const MediaLibraries& Av();
} // namespace Media
