/*
 * Plays a media clip against a clock, with its sound on an audio channel and its picture handed
 * out as a texture on request. loadVideo must succeed before either play call does anything; Play
 * then resets the frame stamps and starts the clock through SetRate. From there the caller drives
 * it: Tick notices the end, and curFrameTexture reads the frame due at the current time. The
 * position is computed from the clock, not from the audio channel, so a clip without sound runs
 * the same way.
 */
#include "Application/Shell/VideoPlayer.h"

#include <cmath>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Media/MediaClip.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Core/Logging/LogAssert.h"

namespace
{
// Shared by all players: the first one that is stopped but unfinished when asked for a texture
// starts again and clears it.
bool s_AudioRouteChanged = false;
double (*s_VideoPlayerClock)() = nullptr;

// Seconds from the replacement clock if one is set, otherwise the engine's real time. Without a
// time manager it stays at 0, so positions do not advance.
double VideoPlayerClock()
{
    if (s_VideoPlayerClock != nullptr)
        return s_VideoPlayerClock();
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetRealtimeSinceStartup() : 0.0;
}

// A plain path without a scheme counts as a file too; any other scheme does not.
bool IsFileURL(const std::string& url)
{
    return url.rfind("file://", 0) == 0 || url.find("://") == std::string::npos;
}

std::string PathOfURL(const std::string& url)
{
    return url.rfind("file://", 0) == 0 ? url.substr(7) : url;
}
} // namespace

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer()
{
    unloadPlayer();
}

void VideoPlayer::SetClockForTests(double (*clock)())
{
    s_VideoPlayerClock = clock;
}

void VideoPlayer::AudioRouteChanged()
{
    s_AudioRouteChanged = true;
}

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    return IsFileURL(url);
}

void VideoPlayer::reportError(const std::string& description, const std::string& failureReason, const char* category)
{
    std::string text = "[" + std::string(category) + "]Error: " + description;
    if (!failureReason.empty())
        text += "\n" + failureReason;
    ErrorString(text.c_str());
}

void VideoPlayer::reportErrorWithString(const char* text, const char* category)
{
    reportError(text, std::string(), category);
}

bool VideoPlayer::loadVideo(const std::string& url)
{
    // The item of a previous movie goes; the player stays.
    StopSound();
    CMVideoSampling_Uninitialize(m_Sampling);
    m_Reading = false;
    // Cleared before the new file is opened, so after a failed load the play, pause and volume
    // calls do nothing.
    m_ItemReady = m_AssetReady = m_PlayerReady = false;
    m_URL = url;
    std::unique_ptr<Media::MediaClip> asset = std::make_unique<Media::MediaClip>();
    if (!asset->OpenFile(PathOfURL(url)))
    {
        reportError(asset->GetError(), std::string(), "prepareAsset");
        m_Asset.reset();
        return false;
    }
    if (!asset->HasVideo() && !asset->HasAudio())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return false;
    }
    m_Asset = std::move(asset);
    m_Width = m_Asset->GetWidth();
    m_Height = m_Asset->GetHeight();
    m_Duration = m_Asset->GetDuration();
    m_AssetReady = true;
    m_ItemReady = true;
    m_Rate = 0.0;
    m_Position = 0.0;
    m_Finished = false;
    m_PlayerReady = true;
    // Called last, when size, duration and the ready flags are set, so the delegate can start
    // playback from inside this call.
    if (delegate != nullptr)
        delegate->onPlayerReady();
    return true;
}

bool VideoPlayer::playToView(VideoPlayerView* view)
{
    if (!m_PlayerReady)
        return false;
    Play(view);
    return true;
}

bool VideoPlayer::playToTexture()
{
    if (!m_PlayerReady)
        return false;
    Play(nullptr);
    // Reports whether prepareReader got a picture to read, so a clip with sound alone gives false
    // here.
    return m_Reading;
}

void VideoPlayer::Play(VideoPlayerView* view)
{
    m_View = view;
    if (view != nullptr)
        view->SetPlayer(this);
    else
        prepareReader();
    // Before the first frame, not at 0: only a frame stamped after the last
    // texture's becomes one, and the frame at 0 must be shown too.
    m_NewestFrameTime = -1.0;
    m_TextureFrameTime = -1.0;
    m_CurrentTime = -1.0;
    m_Finished = false;
    SetRate(1.0);
}

bool VideoPlayer::prepareReader()
{
    if (!m_PlayerReady)
        return false;
    m_Reading = false;
    if (!IsFileURL(m_URL))
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    if (m_Asset == nullptr || !m_Asset->HasVideo())
    {
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        return false;
    }
    CMVideoSampling_Initialize(m_Sampling);
    m_Reading = true;
    return true;
}

double VideoPlayer::GetCurrentTime() const
{
    // m_Position is where the clock was last restarted. With position 3, start 100, rate 1 and the
    // clock at 102.5, the result is 5.5; at rate 0 it stays at 3.
    return m_Rate != 0.0 ? m_Position + (VideoPlayerClock() - m_ClockStart) * m_Rate : m_Position;
}

void VideoPlayer::SetRate(double rate)
{
    // The position must be taken first, while the old rate and start still hold. Changing either
    // one earlier would make the time already played jump or vanish.
    m_Position = GetCurrentTime();
    m_ClockStart = VideoPlayerClock();
    const bool starting = m_Rate == 0.0 && rate != 0.0;
    m_Rate = rate;
    if (starting)
        StartSound(m_Position);
    else if (rate == 0.0 && m_Channel != nullptr)
        m_Channel->setPaused(true);
}

bool VideoPlayer::isPlaying() const
{
    return m_PlayerReady && m_Rate != 0.0;
}

void VideoPlayer::pause()
{
    if (isPlaying())
        SetRate(0.0);
}

void VideoPlayer::resume()
{
    if (m_PlayerReady && !isPlaying())
        SetRate(1.0);
}

void VideoPlayer::seekToTimestamp(double seconds)
{
    m_Position = std::max(seconds, 0.0);
    m_ClockStart = VideoPlayerClock();
    // Both stamps move with the position. After a seek from 50 back to 10, a stamp left at 50
    // would stop curFrameTexture from reading until the clock reached 50 again.
    m_NewestFrameTime = m_TextureFrameTime = m_Position;
    m_Finished = false;
    if (m_Channel != nullptr)
        m_Channel->setPosition(unsigned(std::lround(m_Position * 1000.0)), AudioKit::TimeUnit::kMS);
}

// Time scale 1: the target is a whole second.
void VideoPlayer::seekTo(double seconds)
{
    // Halves round away from zero, so 2.5 seeks to 3.
    seekToTimestamp(std::round(seconds));
}

void VideoPlayer::rewind()
{
    seekToTimestamp(0.0);
}

// Resumes the paused channel if there is one. Otherwise it decodes the whole audio track, once per
// loaded clip, and opens a channel at the given second. Each failure just returns, leaving the
// picture to play silently.
void VideoPlayer::StartSound(double at)
{
    if (m_Channel != nullptr)
    {
        m_Channel->setPaused(false);
        return;
    }
    AudioManager* audio = GetAudioManagerPtr();
    AudioKit::System* system = audio != nullptr ? audio->GetKitSystem() : nullptr;
    if (system == nullptr || m_Asset == nullptr || !m_Asset->HasAudio())
        return;
    if (m_Sound == nullptr)
    {
        std::vector<float> samples;
        if (!m_Asset->DecodeAudio(samples) || samples.empty())
            return;
        AudioKit::CreateSoundInfo info;
        info.memory = samples.data();
        info.memoryLength = samples.size() * sizeof(float);
        info.length = info.memoryLength;
        info.numChannels = m_Asset->GetAudioChannels();
        info.defaultFrequency = m_Asset->GetAudioRate();
        info.format = AudioKit::SoundFormat::kPCMFloat;
        if (system->createSound(m_URL, AudioKit::kModeOpenRaw | AudioKit::kModeCreateSample | AudioKit::kMode2D | AudioKit::kModeLoopOff,
                                &info, &m_Sound) != AudioKit::kOK)
        {
            m_Sound = nullptr;
            return;
        }
    }
    // Started paused, so that the callback, volume and position are in place before anything is
    // heard.
    if (system->playSound(m_Sound, true, &m_Channel) != AudioKit::kOK)
    {
        m_Channel = nullptr;
        return;
    }
    m_Channel->setUserData(this);
    m_Channel->setCallback(&VideoPlayer::ChannelEnded);
    m_Channel->setVolume(m_Volume);
    // The channel counts in milliseconds: 1.25 seconds becomes 1250.
    if (at > 0.0)
        m_Channel->setPosition(unsigned(std::lround(at * 1000.0)), AudioKit::TimeUnit::kMS);
    m_Channel->setPaused(false);
}

AudioKit::Result VideoPlayer::ChannelEnded(AudioKit::Channel* channel, void* player)
{
    VideoPlayer* self = static_cast<VideoPlayer*>(player);
    // Forgets the channel only if it is still the current one, so a late call for an older channel
    // cannot drop its successor. The next start then opens a new channel on the kept sound.
    if (self != nullptr && self->m_Channel == channel)
        self->m_Channel = nullptr;
    return AudioKit::kOK;
}

void VideoPlayer::StopSound()
{
    // The channel goes before the sound it plays. It also carries this player as user data, so the
    // destructor depends on this stop, by way of unloadPlayer.
    if (m_Channel != nullptr)
        m_Channel->stop();
    m_Channel = nullptr;
    if (m_Sound != nullptr)
        m_Sound->release();
    m_Sound = nullptr;
}

void VideoPlayer::setAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return;
    // Kept even without a channel, since StartSound applies it to the next one it opens.
    m_Volume = volume;
    if (m_Channel != nullptr)
        m_Channel->setVolume(volume);
}

void VideoPlayer::videoSize(double& width, double& height) const
{
    width = m_Width;
    height = m_Height;
}

void VideoPlayer::Tick()
{
    if (!m_PlayerReady || m_Finished || m_Rate == 0.0 || m_Duration <= 0.0)
        return;
    if (GetCurrentTime() >= m_Duration)
    {
        // Played to the end: the player stops there.
        m_Finished = true;
        // Set to the exact duration before the rate drops to 0, so GetCurrentTime reports the end
        // and not the overshoot of a late tick.
        m_Position = m_Duration;
        m_Rate = 0.0;
        if (m_Channel != nullptr)
            m_Channel->setPaused(true);
        if (delegate != nullptr)
            delegate->onPlayerDidFinishPlayingVideo();
    }
}

// Returns the texture for the current time, or the previous one when nothing newer is due. It
// gives 0 when there is no reader or the frames have run out.
intptr_t VideoPlayer::curFrameTexture()
{
    if (!m_Reading && m_Sampling.cache == nullptr)
        return 0;
    intptr_t result = m_LastTexture;
    double now = GetCurrentTime();
    if (s_AudioRouteChanged && m_Rate == 0.0 && !m_Finished)
    {
        SetRate(1.0);
        s_AudioRouteChanged = false;
        now = GetCurrentTime();
    }
    // A second request at the same clock reading gets the same texture, without decoding again.
    if (now == m_CurrentTime || !m_Reading)
        return result;
    m_CurrentTime = now;
    if (m_NewestFrameTime <= now)
    {
        const Media::FrameResult read = m_Asset->ReadFrameAt(now);
        if (read == Media::FrameResult::kEnd || read == Media::FrameResult::kError)
        {
            if (read == Media::FrameResult::kError)
                reportErrorWithString(m_Asset->GetError().c_str(), "curFrameTexture");
            // The reader has no more frames.
            CMVideoSampling_Uninitialize(m_Sampling);
            m_Reading = false;
            m_LastTexture = 0;
            return 0;
        }
        m_NewestFrameTime = m_Asset->GetFrameTime();
        if (read == Media::FrameResult::kNew || m_NewestFrameTime > m_TextureFrameTime)
        {
            m_Frame.width = m_Asset->GetWidth();
            m_Frame.height = m_Asset->GetHeight();
            m_Frame.bytesPerRow = size_t(m_Frame.width) * 4;
            // Four bytes a pixel plus the padding the clip asks for: 640 by 360 needs 2560 bytes a
            // row and 921600 in all before the padding.
            m_Frame.pixels.resize(m_Frame.bytesPerRow * size_t(m_Frame.height) + Media::MediaClip::kFramePadding);
            if (!m_Asset->ConvertFrame(m_Frame.pixels.data(), m_Frame.bytesPerRow, m_Frame.pixels.size(), Media::PixelOrder::kBGRA))
                return result;
        }
    }
    // Only a frame stamped later than the last texture's is uploaded; its stamp then becomes the
    // one to beat.
    if (m_NewestFrameTime > m_TextureFrameTime)
    {
        m_LastTexture = CMVideoSampling_SampleBuffer(m_Sampling, m_Frame);
        m_TextureFrameTime = m_NewestFrameTime;
        return m_LastTexture;
    }
    return result;
}

void VideoPlayer::unloadPlayer()
{
    StopSound();
    CMVideoSampling_Uninitialize(m_Sampling);
    m_Reading = false;
    // The view holds a pointer back to this player, which must be cleared before the player goes
    // away.
    if (m_View != nullptr)
        m_View->SetPlayer(nullptr);
    m_View = nullptr;
    m_Asset.reset();
    m_LastTexture = 0;
    m_Width = m_Height = m_Duration = 0.0;
    m_CurrentTime = -1.0;
    m_NewestFrameTime = m_TextureFrameTime = -1.0;
    m_Rate = m_Position = 0.0;
    m_ItemReady = m_AssetReady = m_PlayerReady = false;
}
