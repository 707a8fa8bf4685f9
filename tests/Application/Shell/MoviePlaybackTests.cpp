#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Application/Shell/MoviePlayback.h"
#include "Application/Shell/VideoPlayer.h"
#include "Platform/Media/MediaClip.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "tests/Support/ShellTestSupport.h"

namespace MoviePlaybackTestsFile
{
double s_Clock = 0.0;
double ReadTestClock()
{
    return s_Clock;
}

bool s_Paused = false;
std::vector<bool> s_PauseCalls;
bool IsPaused()
{
    return s_Paused;
}
void SetPaused(bool paused)
{
    s_Paused = paused;
    s_PauseCalls.push_back(paused);
}

struct CountingDelegate final : VideoPlayerDelegate
{
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
    int ready = 0;
    int finished = 0;
};

class MoviePlaybackTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Folder = new TemporaryFolder();
        std::string error;
        ASSERT_TRUE(Media::WriteTestClip(s_Folder->File("movie.mkv"), 32, 24, 10, 10, true, error)) << error;
    }
    static void TearDownTestSuite()
    {
        delete s_Folder;
        s_Folder = nullptr;
    }
    void SetUp() override
    {
        s_Clock = 0.0;
        s_Paused = false;
        s_PauseCalls.clear();
        VideoPlayer::SetClockForTests(&ReadTestClock);
        SetMoviePlayerPauseFunctions(&IsPaused, &SetPaused);
    }
    void TearDown() override
    {
        FinishCurrentMovieContext();
        ReleaseFinishedMovieContexts();
        VideoPlayer::SetClockForTests(nullptr);
        SetMoviePlayerPauseFunctions(nullptr, nullptr);
    }
    static std::string Movie() { return s_Folder->File("movie.mkv"); }
    static TemporaryFolder* s_Folder;
};
TemporaryFolder* MoviePlaybackTest::s_Folder = nullptr;

TEST_F(MoviePlaybackTest, AMoviePausesThePlayerAndItsEndResumesIt)
{
    ReportRecorder recorder; // no graphics device: the texture cache says so
    MPVideoContext* movie = MPVideoContext::initAndPlay(Movie(), ColorRGBAf(0, 0, 0, 1), 0, 1, false);
    EXPECT_EQ(GetCurrentMovieContext(), movie);
    EXPECT_EQ(s_PauseCalls, (std::vector<bool>{true}));
    EXPECT_EQ(movie->GetMoviePlayer(), nullptr) << "the movie starts on the next run-loop turn";
    movie->Step(320, 240);
    ASSERT_NE(movie->GetMoviePlayer(), nullptr);
    EXPECT_TRUE(movie->GetMoviePlayer()->isPlaying());
    EXPECT_NEAR(movie->GetMoviePlayer()->durationSeconds(), 1.0, 0.05);
    ASSERT_NE(movie->GetHolderView(), nullptr);
    EXPECT_EQ(movie->GetHolderView()->GetWidth(), 320.0f);
    EXPECT_EQ(movie->GetHolderView()->GetCentreY(), 120.0f);
    ASSERT_NE(movie->GetHolderView()->GetMovieView(), nullptr);
    EXPECT_EQ(movie->GetHolderView()->GetMovieView()->frameHeight, 240.0f) << "the movie view fills the holder";
    // A touch does not cancel this one.
    movie->GetHolderView()->touchesEnded();
    EXPECT_EQ(GetCurrentMovieContext(), movie);

    s_Clock = 0.5;
    movie->Step(320, 240);
    EXPECT_NEAR(movie->GetMoviePlayer()->GetCurrentTime(), 0.5, 1e-9);
    EXPECT_EQ(GetCurrentMovieContext(), movie);
    s_Clock = 1.2;
    movie->Step(320, 240);
    EXPECT_EQ(GetCurrentMovieContext(), nullptr) << "played to its end";
    EXPECT_EQ(s_PauseCalls, (std::vector<bool>{true, false}));
    // Finishing again clears nothing more and leaves the running player.
    movie->finish();
    EXPECT_EQ(s_PauseCalls, (std::vector<bool>{true, false}));
}

TEST_F(MoviePlaybackTest, ATouchOrKeyCancelsAMovieThatAsksForIt)
{
    ReportRecorder recorder;
    MPVideoContext* movie = MPVideoContext::initAndPlay(Movie(), ColorRGBAf(0, 0, 0, 1), 0, 1, true);
    movie->Step(320, 240);
    ASSERT_NE(movie->GetHolderView(), nullptr);
    movie->GetHolderView()->touchesEnded();
    EXPECT_EQ(GetCurrentMovieContext(), nullptr);
    EXPECT_FALSE(s_Paused);
    // A finish with the player paused by someone else resumes it.
    s_Paused = true;
    movie->finish();
    EXPECT_FALSE(s_Paused);
}

TEST_F(MoviePlaybackTest, AMissingMovieEndsAtOnceWithItsError)
{
    ReportRecorder recorder;
    MPVideoContext* movie = MPVideoContext::initAndPlay(s_Folder->File("none.mkv"), ColorRGBAf(0, 0, 0, 1), 0, 1, false);
    EXPECT_TRUE(s_Paused);
    movie->Step(320, 240);
    EXPECT_EQ(GetCurrentMovieContext(), nullptr);
    EXPECT_FALSE(s_Paused);
    ASSERT_EQ(recorder.GetMessages().size(), 1u);
    EXPECT_EQ(recorder.GetMessages()[0].rfind("[prepareAsset]Error: The movie '", 0), 0u) << recorder.GetMessages()[0];
    // A second movie replaces the first.
    MPVideoContext* first = MPVideoContext::initAndPlay(Movie(), ColorRGBAf(0, 0, 0, 1), 0, 1, false);
    MPVideoContext* second = MPVideoContext::initAndPlay(Movie(), ColorRGBAf(0, 0, 0, 1), 0, 1, false);
    EXPECT_NE(first, second);
    EXPECT_EQ(GetCurrentMovieContext(), second);
    EXPECT_TRUE(s_Paused);
}

TEST_F(MoviePlaybackTest, ThePlayersClockPausesResumesSeeksAndEndsOnce)
{
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("/data/movie.mkv"));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file:///data/movie.mkv"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("https://example.org/movie.mkv"));

    CountingDelegate delegate;
    VideoPlayer player;
    player.delegate = &delegate;
    EXPECT_FALSE(player.readyToPlay());
    ASSERT_TRUE(player.loadVideo("file://" + Movie()));
    EXPECT_EQ(delegate.ready, 1);
    double width = 0, height = 0;
    player.videoSize(width, height);
    EXPECT_EQ(width, 32.0);
    EXPECT_EQ(height, 24.0);
    VideoPlayerView view;
    ASSERT_TRUE(player.playToView(&view));
    EXPECT_EQ(view.GetPlayer(), &player);
    s_Clock = 0.25;
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    s_Clock = 0.75;
    EXPECT_NEAR(player.GetCurrentTime(), 0.25, 1e-9) << "a paused clock stands";
    player.resume();
    s_Clock = 1.0;
    EXPECT_NEAR(player.GetCurrentTime(), 0.5, 1e-9);
    player.seekTo(0.9);
    s_Clock = 1.2;
    player.Tick();
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_FALSE(player.isPlaying());
    player.Tick();
    EXPECT_EQ(delegate.finished, 1);
    // A second file becomes the new item.
    ASSERT_TRUE(player.loadVideo(Movie()));
    EXPECT_EQ(delegate.ready, 2);
    player.unloadPlayer();
    EXPECT_FALSE(player.readyToPlay());
    EXPECT_EQ(player.durationSeconds(), 0.0);
    EXPECT_EQ(view.GetPlayer(), nullptr);
}
TEST_F(MoviePlaybackTest, AChangedSoundOutputStartsAStoppedTexturePlayerOnce)
{
    ReportRecorder recorder; // no graphics device: the texture cache says so
    VideoPlayer player;
    ASSERT_TRUE(player.loadVideo(Movie()));
    player.playToTexture();
    s_Clock = 0.2;
    player.pause();
    VideoPlayer::AudioRouteChanged();
    player.curFrameTexture();
    EXPECT_TRUE(player.isPlaying()) << "the route change starts it again";
    s_Clock = 0.3;
    player.pause();
    player.curFrameTexture();
    EXPECT_FALSE(player.isPlaying()) << "once only: a pause after it stays";
    // A playing one is left alone, and keeps the change for when it stops.
    player.resume();
    VideoPlayer::AudioRouteChanged();
    s_Clock = 0.4;
    player.curFrameTexture();
    EXPECT_TRUE(player.isPlaying());
    player.pause();
    player.curFrameTexture();
    EXPECT_TRUE(player.isPlaying());
}
// The first frame is stamped 0 and becomes a texture at once (the frame
// times start before it); a texture player's seek goes to whole seconds.
TEST_F(MoviePlaybackTest, TheFirstFrameIsShownAtOnceAndSeeksTakeWholeSeconds)
{
    GfxDeviceRecording device;
    SetGfxDevice(&device);
    VideoPlayer player;
    ASSERT_TRUE(player.loadVideo(Movie()));
    ASSERT_TRUE(player.playToTexture());
    player.curFrameTexture();
    EXPECT_EQ(device.CountLogged("UploadTexture2D"), 1) << "the frame at 0 is shown";

    struct Row
    {
        double asked, reached;
    };
    for (const Row& row : {Row{0.4, 0.0}, Row{0.6, 1.0}, Row{0.5, 1.0}, Row{-0.7, 0.0}})
    {
        player.pause();
        player.seekTo(row.asked);
        EXPECT_EQ(player.GetCurrentTime(), row.reached) << row.asked;
    }
    player.seekToTimestamp(0.3);
    EXPECT_EQ(player.GetCurrentTime(), 0.3) << "exact";
    player.unloadPlayer();
    SetGfxDevice(nullptr);
}

} // namespace MoviePlaybackTestsFile
