#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Runtime/Device/Textures/VideoTextureCache.h"

namespace AudioKit
{
class Sound;
class Channel;
enum Result : int;
} // namespace AudioKit
namespace Media
{
class MediaClip;
}

// Told when the player is ready and when the movie has played to its end.
class VideoPlayerDelegate
{
public:
    virtual void onPlayerReady() {}
    virtual void onPlayerDidFinishPlayingVideo() {}

protected:
    ~VideoPlayerDelegate() = default;
};

class VideoPlayer;

// A view that holds a player; the shell does not draw views (see the README).
class VideoPlayerView
{
public:
    VideoPlayer* GetPlayer() const { return m_Player; }
    void SetPlayer(VideoPlayer* player) { m_Player = player; }
    ~VideoPlayerView() { m_Player = nullptr; }
    // Its frame in the view that holds it.
    float frameWidth = 0.0f;
    float frameHeight = 0.0f;

private:
    VideoPlayer* m_Player = nullptr;
};

// Plays a movie file (or stream) into a view or into a texture, its picture
// decoded by the media layer frame by frame in step with the player's clock,
// its sound through the engine's mixer. The clock is the time manager's real
// time since start-up, which a fixed-rate run steps by its frames (so runs
// repeat) and which goes on while the player is paused. Main thread.
class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    VideoPlayerDelegate* delegate = nullptr;

    // Only files (a path or a file: URL) play into a texture.
    static bool CanPlayToTexture(const std::string& url);
    // Opens the movie; the delegate hears onPlayerReady once it can play.
    // False when it cannot be read (the error printed under "prepareAsset").
    bool loadVideo(const std::string& url);
    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    void seekTo(double seconds);
    void seekToTimestamp(double seconds);
    // Once a frame: the device texture of the picture now (0 when none).
    intptr_t curFrameTexture();
    void setAudioVolume(float volume);
    void videoSize(double& width, double& height) const;
    double duration() const { return m_Duration; }
    // 0 while the duration is not known.
    double durationSeconds() const { return m_Duration > 0.0 ? m_Duration : 0.0; }
    bool readyToPlay() const { return m_PlayerReady; }
    void unloadPlayer();
    // Once a frame: notices the end of the movie (a view player has no
    // texture step to notice it in).
    void Tick();
    double GetCurrentTime() const;

    // "[category]Error: description" and the reason on its own line.
    static void reportError(const std::string& description, const std::string& failureReason, const char* category);
    static void reportErrorWithString(const char* text, const char* category);
    // The sound output changed: a stopped player starts again once.
    static void AudioRouteChanged();

    // The player's clock; tests set their own (null: the time manager's).
    static void SetClockForTests(double (*clock)());

private:
    bool prepareReader();
    void Play(VideoPlayerView* view);
    void StartSound(double at);
    void StopSound();
    void SetRate(double rate);

    std::string m_URL;
    std::unique_ptr<Media::MediaClip> m_Asset;
    bool m_Reading = false;
    CMVideoSampling m_Sampling;
    VideoPixelBuffer m_Frame;
    intptr_t m_LastTexture = 0;
    double m_Width = 0.0;
    double m_Height = 0.0;
    double m_Duration = 0.0;
    double m_CurrentTime = -1.0;
    double m_NewestFrameTime = -1.0;
    double m_TextureFrameTime = -1.0;
    bool m_ItemReady = false;
    bool m_AssetReady = false;
    bool m_PlayerReady = false;
    bool m_Finished = false;
    VideoPlayerView* m_View = nullptr;
    // The player's time: m_Position at m_ClockStart, running at m_Rate.
    double m_Rate = 0.0;
    double m_Position = 0.0;
    double m_ClockStart = 0.0;
    float m_Volume = 1.0f;
    AudioKit::Sound* m_Sound = nullptr;
    AudioKit::Channel* m_Channel = nullptr;
    // The kit frees a voice that plays to its end: the player forgets it then.
    static AudioKit::Result ChannelEnded(AudioKit::Channel* channel, void* player);
};
