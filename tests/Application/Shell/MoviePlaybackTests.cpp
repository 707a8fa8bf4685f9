/*
 * Plays small generated clips through MPVideoContext and VideoPlayer while the tests control time.
 * A fake clock moves the picture, mixing by hand moves the sound, and stub pause functions record
 * what a movie does to the running player. A context pauses that player when it is made, gets its
 * movie player and view on the first Step, and ends through a later Step, a touch or finish.
 * VideoPlayer is also driven alone, through Tick or curFrameTexture. Finished contexts stay
 * allocated until ReleaseFinishedMovieContexts, so a test may still call them.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Application/Shell/MoviePlayback.h"
#include "Application/Shell/VideoPlayer.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Media/MediaClip.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "tests/Support/ManualAudio.h"
#include "tests/Support/ShellTestSupport.h"

namespace MoviePlaybackTestsFile
{
// Time in seconds as the player sees it. It moves when a test assigns it and not otherwise, so
// positions can be worked out beforehand.
double s_Clock = 0.0;
double ReadTestClock()
{
    return s_Clock;
}

bool s_Paused = false;
// Repeated calls are kept too, so comparing the list shows how many came and not just the last
// state.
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

// An EBML number at `at`: its length in bytes, 0 past the end. IDs keep
// their length marker, sizes do not.
size_t ReadEbmlNumber(const std::string& bytes, size_t at, bool keepMarker, uint64_t& value)
{
    // A zero first byte holds no marker bit, and the loop below would not find an end on it.
    if (at >= bytes.size() || bytes[at] == 0)
        return 0;
    const unsigned first = uint8_t(bytes[at]);
    size_t length = 1;
    // The leading zero bits give the length: a first byte from 0x80 up means one byte, 0x40 to
    // 0x7F two, and so on up to eight.
    while (!(first & (0x80u >> (length - 1))))
        ++length;
    if (at + length > bytes.size())
        return 0;
    // For the bytes 42 86 the length is 2. With the marker the value is 0x4286. Without it, 0x42 &
    // 0x3F = 2, and then (2 << 8) | 0x86 = 646.
    value = keepMarker ? first : first & ((0x80u >> (length - 1)) - 1);
    for (size_t i = 1; i < length; ++i)
        value = (value << 8) | uint8_t(bytes[at + i]);
    return length;
}

// Cuts the Matroska file after the last block of track 1 (the picture): what
// follows is the sound's last blocks, while the header keeps the whole length.
bool CutTheSoundsTail(const std::string& path)
{
    std::string bytes;
    {
        // The inner scope closes the file before resize_file shortens it.
        std::ifstream file(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    // Offset just past the last picture block seen so far; zero means that none was found.
    size_t cut = 0;
    // Walks the header, the segment and its clusters; their blocks are leaves.
    auto walk = [&](auto& self, size_t at, size_t end) -> void
    {
        while (at < end)
        {
            uint64_t id = 0, size = 0;
            const size_t idLength = ReadEbmlNumber(bytes, at, true, id);
            // An id that cannot be read also gives a sizeLength of 0, so the one test below covers
            // both numbers.
            const size_t sizeLength = idLength != 0 ? ReadEbmlNumber(bytes, at + idLength, false, size) : 0;
            const size_t body = at + idLength + sizeLength;
            // An element that claims more bytes than its parent has left ends the walk of that
            // level. A cut found before that is kept.
            if (sizeLength == 0 || size > end - body)
                return;
            uint64_t track = 0;
            // Three ids are entered as containers, and other elements are stepped over whole. A
            // block begins with its track number, coded like a size. Later blocks overwrite the
            // cut, so it ends up after the last one of track 1.
            if (id == 0x18538067 || id == 0x1F43B675 || id == 0xA0)
                self(self, body, body + size);
            else if ((id == 0xA3 || id == 0xA1) && ReadEbmlNumber(bytes, body, false, track) != 0 && track == 1)
                cut = body + size;
            at = body + size;
        }
    };
    // The lambda is handed to itself, because its own variable cannot be used inside its body
    // while its type is still being deduced.
    walk(walk, 0, bytes.size());
    // Without a picture block the file stays as it was.
    if (cut == 0)
        return false;
    std::error_code error;
    std::filesystem::resize_file(path, cut, error);
    return !error;
}

// Counts the callbacks, so a test can tell one report of the end from two.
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
    // One clip of 32 by 24 pixels and about one second serves the whole suite. A test that needs
    // another clip writes it under its own name in the same folder.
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
        // Finishing can call the pause functions, so the stubs stay installed until the movie has
        // ended and its context is freed.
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
    // The last argument decides whether a touch cancels the movie: false here, true in the next
    // test.
    MPVideoContext* movie = MPVideoContext::initAndPlay(Movie(), ColorRGBAf(0, 0, 0, 1), 0, 1, false);
    EXPECT_EQ(GetCurrentMovieContext(), movie);
    EXPECT_EQ(s_PauseCalls, (std::vector<bool>{true}));
    EXPECT_EQ(movie->GetMoviePlayer(), nullptr) << "the movie starts on the next run-loop turn";
    movie->Step(320, 240);
    ASSERT_NE(movie->GetMoviePlayer(), nullptr);
    EXPECT_TRUE(movie->GetMoviePlayer()->isPlaying());
    EXPECT_NEAR(movie->GetMoviePlayer()->durationSeconds(), 1.0, 0.05);
    ASSERT_NE(movie->GetHolderView(), nullptr);
    // The holder takes the size given to Step, so its centre lies at 240 / 2 = 120.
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
    // Beyond the one-second length. The end is acted on in the next Step, not when the clock
    // moves.
    s_Clock = 1.2;
    movie->Step(320, 240);
    EXPECT_EQ(GetCurrentMovieContext(), nullptr) << "played to its end";
    EXPECT_EQ(s_PauseCalls, (std::vector<bool>{true, false}));
    // Finishing again clears nothing more and leaves the running player.
    movie->finish();
    // The player is no longer paused, so this finish adds no call. The next test shows the other
    // case, where a late finish does resume it.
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
    // The pause came before the file was found missing, so the failing Step has to undo it.
    movie->Step(320, 240);
    EXPECT_EQ(GetCurrentMovieContext(), nullptr);
    EXPECT_FALSE(s_Paused);
    ASSERT_EQ(recorder.GetMessages().size(), 1u);
    EXPECT_EQ(recorder.GetMessages()[0].rfind("[prepareAsset]Error: The movie '", 0), 0u) << recorder.GetMessages()[0];
    // A second movie replaces the first.
    MPVideoContext* first = MPVideoContext::initAndPlay(Movie(), ColorRGBAf(0, 0, 0, 1), 0, 1, false);
    MPVideoContext* second = MPVideoContext::initAndPlay(Movie(), ColorRGBAf(0, 0, 0, 1), 0, 1, false);
    // The first context is finished but not yet freed, so the second cannot have been given the
    // same address.
    EXPECT_NE(first, second);
    EXPECT_EQ(GetCurrentMovieContext(), second);
    EXPECT_TRUE(s_Paused);
}

TEST_F(MoviePlaybackTest, ThePlayersClockPausesResumesSeeksAndEndsOnce)
{
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("/data/movie.mkv"));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file:///data/movie.mkv"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("https://example.org/movie.mkv"));

    // Declared before the player, so it still exists while the player is destroyed.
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
    // The clock runs to 0.25 and then stands. The half second up to 0.75 does not count, so after
    // the resume clock 1.0 gives 0.25 + (1.0 - 0.75) = 0.5.
    s_Clock = 0.25;
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    s_Clock = 0.75;
    EXPECT_NEAR(player.GetCurrentTime(), 0.25, 1e-9) << "a paused clock stands";
    player.resume();
    s_Clock = 1.0;
    EXPECT_NEAR(player.GetCurrentTime(), 0.5, 1e-9);
    // The seek is made at clock 1.0, and the 0.2 seconds that pass by 1.2 carry the movie beyond
    // its end.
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
    // Unloading also cuts the view's link to the player.
    EXPECT_EQ(view.GetPlayer(), nullptr);
}
// AudioRouteChanged is static and leaves a mark. A texture player looks at it in curFrameTexture,
// and a stopped one starts again and uses the mark up.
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
    // The frame fetched while playing did not use the mark up, so the fetch after this pause
    // starts the player once more.
    player.pause();
    player.curFrameTexture();
    EXPECT_TRUE(player.isPlaying());
}
// The first frame is stamped 0 and becomes a texture at once (the frame
// times start before it); a texture player's seek goes to whole seconds.
TEST_F(MoviePlaybackTest, TheFirstFrameIsShownAtOnceAndSeeksTakeWholeSeconds)
{
    // The device is a local object. It has to be unset before the test returns, but after the
    // player has been unloaded.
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
    // A half goes up, so 0.5 reaches 1.0, and -0.7 ends at 0 rather than -1. The clock stands
    // still throughout, so exact comparison works.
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

// A download cut short after its last picture: the header still gives the
// whole length, the sound stops about half a second early. The kit frees the
// voice at the sound's end while the movie plays on, and the player must not
// pause, seek or stop that voice afterwards.
TEST_F(MoviePlaybackTest, ASoundThatEndsBeforeThePictureLeavesNoVoiceBehind)
{
    // Done here if no earlier test in the process has registered the class.
    if (Object::ClassIDToRTTI(AudioManager::GetClassIDStatic()) == nullptr)
    {
        AudioManager::RegisterThisClass();
        Object::InitializeAllClasses();
    }
    const std::string movie = s_Folder->File("cut.mkv");
    std::string error;
    ASSERT_TRUE(Media::WriteTestClip(movie, 32, 24, 4, 2, true, error)) << error;
    ASSERT_TRUE(CutTheSoundsTail(movie));
    double toneEnd = 0.0, duration = 0.0;
    {
        // The scope closes this clip before the player opens the same file.
        Media::MediaClip clip;
        ASSERT_TRUE(clip.OpenFile(movie));
        std::vector<float> tone;
        ASSERT_TRUE(clip.DecodeAudio(tone));
        // Samples of the channels are interleaved, so dividing by the channel count gives frames,
        // and dividing by the rate gives seconds. The conversion to double comes first, so no
        // fraction is lost to integer division.
        toneEnd = double(tone.size()) / clip.GetAudioChannels() / clip.GetAudioRate();
        duration = clip.GetDuration();
    }
    // The rest of the test needs a moment when the sound is over and the picture is not. A gap
    // above 0.25 leaves room for one.
    ASSERT_LT(toneEnd + 0.25, duration) << "the sound ends well before the picture";

    ManualAudio audio("velko_movie_sound_ends_first");
    AudioKit::System* kit = audio.Manager().GetKitSystem();
    ASSERT_NE(kit, nullptr);
    // Mixes as the output would, then the frame's kit update frees ended voices.
    auto mix = [&](double seconds)
    {
        // The rounded product is a number of frames. The buffer holds that many times the channel
        // count, while Pump is told frames and not samples.
        std::vector<float> out(size_t(std::lround(seconds * AudioKit::kOutputRate)) * AudioKit::kOutputChannels);
        kit->Pump(out.data(), int(out.size() / AudioKit::kOutputChannels));
        kit->update();
        // The loudest sample tells sound from silence, and callers compare it with 0.1.
        float peak = 0.0f;
        for (float sample : out)
            peak = std::max(peak, std::fabs(sample));
        return peak;
    };
    VideoPlayer player;
    ASSERT_TRUE(player.loadVideo(movie));
    VideoPlayerView view;
    ASSERT_TRUE(player.playToView(&view));
    EXPECT_EQ(kit->getNumPlayingChannels(), 1);
    // Halfway between the two ends: with a sound of 1.5 and a picture of 2.0 seconds this is 1.75.
    // The asserted gap keeps it more than 0.125 from either end.
    const double between = (toneEnd + duration) / 2.0;
    EXPECT_GT(mix(between), 0.1f);
    // Sound and picture keep separate time here. Mixing has moved the sound, so the clock is set
    // to the same moment for the picture.
    s_Clock = between;
    player.Tick();
    ASSERT_EQ(kit->getNumPlayingChannels(), 0) << "the sound played to its end";
    ASSERT_TRUE(player.isPlaying()) << "the picture goes on";

    // The voice is already gone, so the pause and the rewind must act on the picture alone.
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    player.rewind();
    player.resume();
    EXPECT_EQ(kit->getNumPlayingChannels(), 1) << "the sound starts again on a voice of its own";
    EXPECT_GT(mix(0.1), 0.1f) << "and is heard";
    // That voice ends too; unloading then has no voice to stop.
    mix(toneEnd);
    // Since the restart 0.1 + toneEnd seconds have been mixed, which is past the sound's end. The
    // clock was not moved, so the movie itself has not ended.
    EXPECT_EQ(kit->getNumPlayingChannels(), 0);
    player.unloadPlayer();
}

} // namespace MoviePlaybackTestsFile
