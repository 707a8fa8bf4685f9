/*
 * Checks that the media libraries load and fill in their functions, and that a failed load says
 * which library or function was missing.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Media/MediaLibraries.h"

namespace MediaLibrariesTestsFile
{
// The libraries are opened on first use; what is missing is named.
TEST(MediaLibraries, TheBuildsLibrariesOpenAndAMissingLibraryOrFunctionIsNamed)
{
    std::string error;
    ASSERT_TRUE(Media::LoadMediaLibraries(error)) << error;
    EXPECT_NE(Media::Av().avformat_open_input, nullptr);
    EXPECT_NE(Media::Av().v4l2_open, nullptr);

    struct Case
    {
        const char* names;
        const char* said;
    };
    const Case cases[] = {
        {"libvelko_no_such_video.so.0", "the video library libvelko_no_such_video.so.0 cannot be loaded ("},
        {"libm.so.6", "the video libraries (libm.so.6) lack the function av_channel_layout_check"},
    };
    for (const Case& c : cases)
    {
        Media::MediaLibraries functions;
        std::string said;
        // Each case fills a table of its own, apart from the one behind Av(). Only the start of
        // the message is compared, since the first case goes on with a reason in brackets.
        EXPECT_FALSE(Media::OpenMediaLibraries(c.names, functions, said)) << c.names;
        EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
    }
}
} // namespace MediaLibrariesTestsFile
