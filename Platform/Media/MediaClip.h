#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Media
{
// The byte order of converted pixels.
enum class PixelOrder
{
    kRGBA,
    kBGRA,
};

enum class FrameResult
{
    kNew,   // a later frame was decoded
    kSame,  // the frame shown is still the one at that time
    kEnd,   // no frame at or after that time: the clip has ended
    kError, // the stream is damaged: see GetError
};

// One movie file (or its bytes) open for reading: its first video stream
// decoded frame by frame in presentation order and converted to 32-bit pixels,
// its first audio stream decoded whole into float samples. A clip is outside
// input: sizes, counts and times are checked before use, and a damaged or
// truncated clip fails with a message naming it. One thread at a time.
class MediaClip
{
public:
    MediaClip();
    ~MediaClip();
    MediaClip(const MediaClip&) = delete;
    MediaClip& operator=(const MediaClip&) = delete;

    bool OpenFile(const std::string& path);
    // The bytes must outlive the clip.
    bool OpenMemory(const void* bytes, size_t size, const std::string& name);
    void Close();
    bool IsOpen() const;
    // What the last failure was, naming the clip.
    const std::string& GetError() const { return m_Error; }
    const std::string& GetName() const { return m_Name; }

    bool HasVideo() const;
    int GetWidth() const;
    int GetHeight() const;
    // Seconds; 0 when the container does not say.
    double GetDuration() const;
    double GetFrameRate() const;
    bool HasAudio() const;
    int GetAudioChannels() const;
    int GetAudioRate() const;

    // Moves to the frame that shows at `seconds` (the last one whose time is
    // not after it): decodes forward, seeking first when the time lies behind
    // the current frame or far ahead of it.
    FrameResult ReadFrameAt(double seconds);
    // The current frame's presentation time, -1 before the first.
    double GetFrameTime() const;
    // Converts the current frame into `destination` (rows top-down,
    // `rowBytes` apart, at least width x 4), which holds `capacity` bytes.
    // The converter writes whole blocks of pixels and may pass the end of
    // the last row: with kFramePadding bytes to spare it writes there
    // directly, else through a buffer of its own. False without a frame.
    bool ConvertFrame(uint8_t* destination, size_t rowBytes, size_t capacity, PixelOrder order);
    static constexpr size_t kFramePadding = 256;

    // The whole audio stream as interleaved float samples at the stream's
    // rate and channel count (at most two channels: more are mixed down).
    bool DecodeAudio(std::vector<float>& interleaved);

    struct State;

private:
    bool Open(const std::string& path, const void* bytes, size_t size, const std::string& name);
    bool Fail(const std::string& message);
    std::unique_ptr<State> m_State;
    std::string m_Name;
    std::string m_Error;
};

// The test clip: solid colours, one a frame, with the frame's number drawn as
// a row of eight bits (white squares for ones) along the top, and a 440 Hz
// tone; written with libavcodec's own MPEG-4 encoder into a Matroska file.
struct TestClipColour
{
    uint8_t r, g, b;
};
TestClipColour GetTestClipColour(int frame);
bool WriteTestClip(const std::string& path, int width, int height, int frameCount, int framesPerSecond, bool withTone,
                   std::string& error);
// The test clip's header alone, its frames cut off: a movie that opens and
// never gives a picture (a camera that delivers none).
bool WriteFramelessTestClip(const std::string& path, int width, int height, std::string& error);
// The tone's level (peak amplitude) in the test clip.
constexpr float kTestClipToneLevel = 0.25f;
constexpr float kTestClipToneHz = 440.0f;
} // namespace Media
