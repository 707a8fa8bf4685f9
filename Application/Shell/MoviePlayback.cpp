/*
 * Plays one movie at a time over the paused game. initAndPlay pauses the player and queues the
 * address, and Step then starts the movie, advances it and draws its picture on each turn. finish
 * stops playback, lets the game run again and queues the context, which
 * ReleaseFinishedMovieContexts deletes later. Any call into the player may end the movie, so Step
 * checks afterwards whether its context is still the current one.
 */
#include "Application/Shell/MoviePlayback.h"

#include <algorithm>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Rendering/Camera/DeviceViewUtilities.h"
#include "Runtime/Rendering/Drawers/GUITexture.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "PlayerLoop/PlayerStartup.h"
#include "Runtime/Device/Textures/VideoTexture.h"

// The movie's picture as an engine texture: its id samples the player's
// device texture.
class MovieFrameTexture : public BaseVideoTexture
{
    VELKO_DECLARE_OBJECT_CLASS_WITH_ID(MovieFrameTexture, BaseVideoTexture, ClassID::BaseVideoTexture)

public:
    MovieFrameTexture(MemLabelIdentifier label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) { m_UseImageBuffer = false; }
    void Update() override {}
    void Show(intptr_t native, int width, int height)
    {
        m_VideoWidth = m_GLWidth = m_BufferWidth = width;
        m_VideoHeight = m_GLHeight = m_BufferHeight = height;
        // The size is taken over on every call, but the id is registered again only when the
        // player hands out another texture.
        if (native != m_Native && IsGfxDevice())
            GetGfxDevice().RegisterNativeTexture(m_TexID, native);
        m_Native = native;
    }
    // Has to run before the texture or the player goes, so that the id no longer refers to the
    // player's texture. A repeated call does nothing.
    void Forget()
    {
        if (m_Native != 0 && IsGfxDevice())
            GetGfxDevice().UnregisterNativeTexture(m_TexID);
        m_Native = 0;
    }

private:
    intptr_t m_Native = 0;
};

namespace
{
// Set from initAndPlay until finish, thus also while the movie still waits to start.
MPVideoContext* s_CurrentMovie = nullptr;
// Finished contexts wait for the shell's next turn: one may finish from
// inside its own player's callback.
std::vector<MPVideoContext*> s_FinishedMovies;

bool IsPlayerPausedForMovie()
{
    return GetPlayerPauseState() != kPlayerRunning;
}

bool (*s_MovieIsPaused)() = &IsPlayerPausedForMovie;
void (*s_MovieSetPaused)(bool) = &SetPlayerPause;
} // namespace

// A null argument brings back the player's own function.
void SetMoviePlayerPauseFunctions(bool (*isPaused)(), void (*setPaused)(bool paused))
{
    s_MovieIsPaused = isPaused != nullptr ? isPaused : &IsPlayerPausedForMovie;
    s_MovieSetPaused = setPaused != nullptr ? setPaused : &SetPlayerPause;
}

MPVideoContext* GetCurrentMovieContext()
{
    return s_CurrentMovie;
}

void FinishCurrentMovieContext()
{
    if (s_CurrentMovie != nullptr)
        s_CurrentMovie->finish();
}

void MovieHolderView::touchesEnded()
{
    // Finishing destroys the holder, and so this very view; nothing after the call may use its
    // members.
    if (m_CancelOnTouch && s_CurrentMovie != nullptr)
        s_CurrentMovie->finish();
}

void MovieHolderView::onVelkoUpdateViewLayout(float width, float height)
{
    m_Width = width;
    m_Height = height;
    if (m_MovieView != nullptr)
    {
        m_MovieView->frameWidth = width;
        m_MovieView->frameHeight = height;
    }
}

MPVideoContext* MPVideoContext::initAndPlay(const std::string& url, const ColorRGBAf& background, int controlMode, int scalingMode,
                                            bool cancelOnTouch)
{
    // The newest movie is the current one; an earlier one ends.
    if (s_CurrentMovie != nullptr)
        s_CurrentMovie->finish();
    // Comes after the earlier movie's finish, which resumes the player; the other way round the
    // game would run behind the new movie.
    s_MovieSetPaused(true);
    MPVideoContext* context = new MPVideoContext();
    context->m_ControlMode = controlMode;
    context->m_ScalingMode = scalingMode;
    context->m_Background = background;
    context->m_CancelOnTouch = cancelOnTouch;
    // Started on the next turn of the run loop.
    context->m_PendingURL = url.empty() ? std::string(1, '\0') : url;
    // From here the context is held by this pointer, then by the finished list until it is
    // deleted.
    s_CurrentMovie = context;
    return context;
}

MPVideoContext::~MPVideoContext()
{
    ReleasePlayback();
}

void ReleaseFinishedMovieContexts()
{
    std::vector<MPVideoContext*> finished;
    // The list is emptied before anything is deleted, so the loop never walks a list that changes.
    finished.swap(s_FinishedMovies);
    for (MPVideoContext* context : finished)
        delete context;
}

void MPVideoContext::actuallyStartTheMovie(const std::string& url)
{
    // Cleared first, so the next Step does not start the movie again.
    m_PendingURL.clear();
    m_Player = std::make_unique<VideoPlayer>();
    m_Player->delegate = this;
    if (!m_Player->loadVideo(url))
    {
        // No movie: nothing to wait for.
        finish();
        return;
    }
    m_MovieView = std::make_unique<VideoPlayerView>();
    m_Holder = std::make_unique<MovieHolderView>(m_MovieView.get(), m_CancelOnTouch);
    m_Player->playToTexture();
    m_MovieView->SetPlayer(m_Player.get());
    m_Texture = static_cast<MovieFrameTexture*>(ProduceObjectHelper<MovieFrameTexture>(kMemTexture, kCreateObjectDefault));
}

void MPVideoContext::audioRouteChanged()
{
    if (m_Player != nullptr)
        m_Player->resume();
}

// Goes from user to used: the texture drops the player's handle, the holder goes before the view
// it points to, and the view before its player.
void MPVideoContext::ReleasePlayback()
{
    if (m_Texture != nullptr)
    {
        m_Texture->Forget();
        m_Texture->CleanupBeforeDestroy();
        VELKO_DELETE(m_Texture, kMemTexture);
        m_Texture = nullptr;
    }
    m_Holder.reset();
    m_MovieView.reset();
    m_Player.reset();
}

void MPVideoContext::finish()
{
    if (m_Player != nullptr)
    {
        // Detached first, so that pausing and unloading cannot call back into this context. The
        // player object itself stays until the context is deleted, since finish may be running
        // inside one of its calls.
        m_Player->delegate = nullptr;
        m_Player->pause();
        m_Player->unloadPlayer();
    }
    m_Holder.reset();
    m_PendingURL.clear();
    // True only the first time, so a second finish cannot queue the context for deletion twice.
    if (s_CurrentMovie == this)
    {
        s_CurrentMovie = nullptr;
        s_FinishedMovies.push_back(this);
    }
    if (s_MovieIsPaused())
        s_MovieSetPaused(false);
}

void MPVideoContext::Step(float viewWidth, float viewHeight)
{
    if (!m_PendingURL.empty())
    {
        // A copy, because starting clears the pending address while still reading its argument. A
        // single zero character stands for an empty address, as an empty string means that nothing
        // is pending.
        const std::string url = m_PendingURL[0] == '\0' ? std::string() : m_PendingURL;
        actuallyStartTheMovie(url);
        // Loading failed and the context has finished. It still exists, as deletion waits, so
        // returning through it is fine.
        if (s_CurrentMovie != this)
            return;
    }
    if (m_Holder != nullptr)
        m_Holder->onVelkoUpdateViewLayout(viewWidth, viewHeight);
    if (m_Player == nullptr)
        return;
    const intptr_t texture = m_Player->curFrameTexture();
    m_Player->Tick();
    // The movie ended during Tick and its player is unloaded.
    if (s_CurrentMovie != this)
        return;
    double width = 0.0, height = 0.0;
    m_Player->videoSize(width, height);
    // Without a new handle the texture keeps the picture it had.
    if (m_Texture != nullptr && texture != 0)
        m_Texture->Show(texture, int(width), int(height));
    Draw(viewWidth, viewHeight);
}

void MPVideoContext::Draw(float viewWidth, float viewHeight)
{
    if (!IsGfxDevice() || viewWidth <= 0.0f || viewHeight <= 0.0f)
        return;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    // Before the size check, so the background already covers the view while there is no picture
    // yet.
    device.Clear(kGfxClearAll, m_Background, 1.0f, 0);
    double width = 0.0, height = 0.0;
    if (m_Player != nullptr)
        m_Player->videoSize(width, height);
    if (m_Texture == nullptr || width <= 0.0 || height <= 0.0)
        return;
    // Scaling 1 fits the picture inside the view, 2 fills it, 3 stretches.
    float w = viewWidth, h = viewHeight;
    const float aspect = float(width / height);
    if (m_ScalingMode == 1 || m_ScalingMode == 2)
    {
        // A 4:3 movie in a 1280 by 720 view: the view is wider, so fitting gives 960 by 720 and
        // filling 1280 by 960, which starts at -120 and is cut at top and bottom.
        const bool wider = viewWidth / viewHeight > aspect;
        if ((m_ScalingMode == 1) == wider)
            w = viewHeight * aspect;
        else
            h = viewWidth / aspect;
    }
    else if (m_ScalingMode == 0)
    {
        // The movie's own size, centred and possibly larger than the view.
        w = float(width);
        h = float(height);
    }
    LoadPixelMatrix(Rectf(0.0f, 0.0f, viewWidth, viewHeight), device, true, false);
    // GUI coordinates run top-down, as the picture's rows do; the GUI
    // shader doubles its colour, so grey is the picture as it is.
    DrawGUITexture(Rectf((viewWidth - w) * 0.5f, (viewHeight - h) * 0.5f, w, h), m_Texture, ColorRGBA32(128, 128, 128, 128), nullptr);
}
