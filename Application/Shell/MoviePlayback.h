#pragma once

#include <memory>
#include <string>

#include "Application/Shell/VideoPlayer.h"
#include "Core/Math/Color.h"

class MovieFrameTexture;

// The view that holds the movie over the root view: it takes every touch, so
// none reaches the game, and turns the end of one into a cancel when asked.
class MovieHolderView
{
public:
    MovieHolderView(VideoPlayerView* movieView, bool cancelOnTouch) : m_MovieView(movieView), m_CancelOnTouch(cancelOnTouch) {}
    void touchesBegan() {}
    void touchesMoved() {}
    void touchesCancelled() {}
    // Finishes the current movie when the cancel flag is set.
    void touchesEnded();
    // Its frame and the movie view's follow the root view's bounds, both
    // centred on the root view.
    void onVelkoUpdateViewLayout(float width, float height);
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    float GetCentreX() const { return m_Width * 0.5f; }
    float GetCentreY() const { return m_Height * 0.5f; }
    VideoPlayerView* GetMovieView() const { return m_MovieView; }

private:
    VideoPlayerView* m_MovieView;
    bool m_CancelOnTouch;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
};

// One full-screen movie over the game, which is paused while it plays.
class MPVideoContext final : public VideoPlayerDelegate
{
public:
    // Pauses the player and starts the movie on the next run-loop turn.
    static MPVideoContext* initAndPlay(const std::string& url, const ColorRGBAf& background, int controlMode, int scalingMode,
                                       bool cancelOnTouch);
    ~MPVideoContext();

    // Ends the playback and resumes the player when it is paused.
    void finish();
    void moviePlayBackDidFinish() { finish(); }
    void audioRouteChanged();
    void actuallyStartTheMovie(const std::string& url);

    void onPlayerDidFinishPlayingVideo() override { moviePlayBackDidFinish(); }

    VideoPlayer* GetMoviePlayer() const { return m_Player.get(); }
    MovieHolderView* GetHolderView() const { return m_Holder.get(); }
    const ColorRGBAf& GetBackgroundColor() const { return m_Background; }
    int GetScalingMode() const { return m_ScalingMode; }
    int GetControlMode() const { return m_ControlMode; }
    const std::string& GetPendingURL() const { return m_PendingURL; }

    // The shell's part, each repaint while the movie shows: starts a pending
    // movie, notices its end, and draws its picture over the view.
    void Step(float viewWidth, float viewHeight);

private:
    MPVideoContext() = default;
    void Draw(float viewWidth, float viewHeight);
    void ReleasePlayback();

    std::unique_ptr<VideoPlayer> m_Player;
    std::unique_ptr<VideoPlayerView> m_MovieView;
    std::unique_ptr<MovieHolderView> m_Holder;
    ColorRGBAf m_Background;
    int m_ControlMode = 0;
    int m_ScalingMode = 0;
    bool m_CancelOnTouch = false;
    std::string m_PendingURL;
    MovieFrameTexture* m_Texture = nullptr;
};

// The current movie (null when none); the shell finishes it when the
// application resigns active.
MPVideoContext* GetCurrentMovieContext();
void FinishCurrentMovieContext();
// Frees the contexts that finished (the shell, between frames).
void ReleaseFinishedMovieContexts();
// How the movie pauses and resumes the player; tests put their own in.
void SetMoviePlayerPauseFunctions(bool (*isPaused)(), void (*setPaused)(bool paused));
