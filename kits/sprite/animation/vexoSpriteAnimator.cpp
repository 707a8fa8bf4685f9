#include "kits/sprite/animation/vexoSpriteAnimator.h"

#include <cmath>

#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Math/Random.h"

namespace VexoKit
{
namespace
{
int EngineRandomRange(int count)
{
    return VelkoEngine::Random::Range(0, count);
}

vexoSpriteAnimator::RandomRange s_AnimatorRandomRange = &EngineRandomRange;

// A remainder that is never negative (a clock run backwards still folds).
int PositiveMod(int value, int count)
{
    int r = value % count;
    return r < 0 ? r + count : r;
}

int SignOf(int value)
{
    return value >= 0 ? 1 : -1;
}

// The frame the clock stands on. A clock run past what an int holds (a
// huge rate or start time) stays at the last frame it can name, so a clip
// played for ever never wraps into undefined conversions.
int ClockFrame(float clipTime)
{
    constexpr float kLargestFrame = 1073741824.0f; // 2^30: room for the folds' sums
    if (!(clipTime > -kLargestFrame))
        return std::isnan(clipTime) ? 0 : -static_cast<int>(kLargestFrame);
    if (!(clipTime < kLargestFrame))
        return static_cast<int>(kLargestFrame);
    return static_cast<int>(clipTime);
}

bool UsableFps(float fps)
{
    return std::isfinite(fps) && fps > 0.0f;
}
} // namespace

int vexoSpriteAnimator::s_GlobalState = 0;

void vexoSpriteAnimator::SetRandomRange(RandomRange range)
{
    s_AnimatorRandomRange = range != nullptr ? range : &EngineRandomRange;
}

vexoSpriteAnimationClip* vexoSpriteAnimator::GetClipByNameVerbose(const std::string& name) const
{
    if (library == nullptr)
    {
        VexoLogError("Library not set");
        return nullptr;
    }
    vexoSpriteAnimationClip* clip = library->GetClipByName(name);
    if (clip == nullptr)
        VexoLogError("Unable to find clip '" + name + "' in library");
    return clip;
}

void vexoSpriteAnimator::ClipNameError(const std::string& name)
{
    VexoLogError("Unable to find clip named '" + name + "' in library");
}

void vexoSpriteAnimator::ClipIdError(int id)
{
    VexoLogError("Play - Invalid clip id '" + std::to_string(id) + "' in library");
}

void vexoSpriteAnimator::Play()
{
    if (m_CurrentClip == nullptr)
        m_CurrentClip = DefaultClip();
    Play(m_CurrentClip);
}

void vexoSpriteAnimator::Play(const std::string& name)
{
    Play(GetClipByNameVerbose(name));
}

void vexoSpriteAnimator::PlayFrom(float clipStartTime)
{
    if (m_CurrentClip == nullptr)
        m_CurrentClip = DefaultClip();
    PlayFrom(m_CurrentClip, clipStartTime);
}

void vexoSpriteAnimator::PlayFrom(const std::string& name, float clipStartTime)
{
    vexoSpriteAnimationClip* clip = library ? library->GetClipByName(name) : nullptr;
    if (clip == nullptr)
    {
        ClipNameError(name);
        return;
    }
    PlayFrom(clip, clipStartTime);
}

void vexoSpriteAnimator::PlayFromFrame(int frame)
{
    if (m_CurrentClip == nullptr)
        m_CurrentClip = DefaultClip();
    PlayFromFrame(m_CurrentClip, frame);
}

void vexoSpriteAnimator::PlayFromFrame(vexoSpriteAnimationClip* clip, int frame)
{
    if (clip == nullptr)
        return;
    PlayFrom(clip, UsableFps(clip->fps) ? (static_cast<float>(frame) + 0.001f) / clip->fps : 0.0f);
}

void vexoSpriteAnimator::Play(vexoSpriteAnimationClip* clip, float clipStartTime, float overrideFps)
{
    if (clip == nullptr)
    {
        VexoLogError("Calling clip.Play() with a null clip");
        OnAnimationCompleted();
        m_State &= ~kPlaying;
        return;
    }
    float fps = overrideFps > 0.0f ? overrideFps : clip->fps;
    if (!UsableFps(fps))
    {
        // A rate a script or a file set to 0 or to no number at all: the
        // clip shows its first frame and does not run.
        VexoLogError("The clip '" + clip->name + "' has a frame rate of " + std::to_string(fps) +
                     ", not a positive number: it shows its first frame and does not play");
        m_CurrentClip = clip;
        m_ClipFps = -1.0f;
        m_State &= ~kPlaying;
        WarpClipToLocalTime(clip, 0.0f);
        return;
    }
    if (clipStartTime == 0.0f && Playing() && clip == m_CurrentClip)
    {
        m_ClipFps = fps;
        return;
    }
    m_State |= kPlaying;
    m_CurrentClip = clip;
    m_ClipFps = fps;

    int n = clip->FrameCount();
    using WrapMode = vexoSpriteAnimationClip::WrapMode;
    if (clip->wrapMode == WrapMode::Single || n == 0)
    {
        WarpClipToLocalTime(clip, 0.0f);
        m_State &= ~kPlaying;
    }
    else if (clip->wrapMode == WrapMode::RandomFrame || clip->wrapMode == WrapMode::RandomLoop)
    {
        int k = s_AnimatorRandomRange(n);
        WarpClipToLocalTime(clip, static_cast<float>(k));
        if (clip->wrapMode == WrapMode::RandomFrame)
        {
            m_PreviousFrame = -1;
            m_State &= ~kPlaying;
        }
    }
    else
    {
        float time = clipStartTime * fps;
        // The clock is in frames, so the end is n frames: comparing it with
        // fps x n let a start past the end wrap back into the clip.
        if (clip->wrapMode == WrapMode::Once && time >= static_cast<float>(n))
        {
            WarpClipToLocalTime(clip, static_cast<float>(n - 1));
            m_State &= ~kPlaying;
        }
        else
        {
            WarpClipToLocalTime(clip, time);
        }
    }
}

void vexoSpriteAnimator::StopAndResetFrame()
{
    if (m_CurrentClip != nullptr && m_CurrentClip->FrameCount() > 0)
        ShowFrame(0);
    m_State &= ~kPlaying;
}

float vexoSpriteAnimator::ClipTimeSeconds() const
{
    if (m_ClipFps > 0.0f)
        return m_ClipTime / m_ClipFps;
    return m_CurrentClip != nullptr ? m_ClipTime / m_CurrentClip->fps : 0.0f;
}

void vexoSpriteAnimator::SetClipFps(float fps)
{
    if (m_CurrentClip != nullptr)
        m_ClipFps = UsableFps(fps) ? fps : m_CurrentClip->fps;
}

void vexoSpriteAnimator::ShowFrame(int frame)
{
    const vexoSpriteAnimationFrame* f = m_CurrentClip->GetFrame(frame);
    if (f != nullptr && m_Sprite != nullptr)
        m_Sprite->SetSprite(f->spriteCollection, f->spriteId);
}

void vexoSpriteAnimator::WarpClipToLocalTime(vexoSpriteAnimationClip* clip, float time)
{
    m_ClipTime = time;
    int n = clip->FrameCount();
    // A clip without frames shows nothing.
    if (n == 0)
        return;
    int k = PositiveMod(ClockFrame(m_ClipTime), n);
    ShowFrame(k);
    const vexoSpriteAnimationFrame* f = clip->GetFrame(k);
    if (f != nullptr && f->triggerEvent && AnimationEventTriggered != nullptr)
        AnimationEventTriggered(animationEventUser, *this, clip, k);
    m_PreviousFrame = k;
}

void vexoSpriteAnimator::SetFrameInternal(int frame)
{
    if (frame == m_PreviousFrame)
        return;
    ShowFrame(frame);
    m_PreviousFrame = frame;
}

void vexoSpriteAnimator::ProcessEvents(int start, int last, int direction)
{
    if (AnimationEventTriggered == nullptr || start == last || SignOf(last - start) != SignOf(direction))
        return;
    int n = m_CurrentClip->FrameCount();
    for (int i = start + direction;; i += direction)
    {
        if (i >= 0 && i < n)
        {
            const vexoSpriteAnimationFrame* f = m_CurrentClip->GetFrame(i);
            if (f != nullptr && f->triggerEvent && AnimationEventTriggered != nullptr)
                AnimationEventTriggered(animationEventUser, *this, m_CurrentClip, i);
        }
        if (i == last)
            break;
    }
}

void vexoSpriteAnimator::OnAnimationCompleted()
{
    m_PreviousFrame = -1;
    if (AnimationCompleted != nullptr)
        AnimationCompleted(animationCompletedUser, *this, m_CurrentClip);
}

// The frame the clock stands on for the folding modes; `backwards` tells a
// ping-pong on its way back.
int vexoSpriteAnimator::FoldFrame(int t, bool& backwards) const
{
    backwards = false;
    int n = m_CurrentClip->FrameCount();
    using WrapMode = vexoSpriteAnimationClip::WrapMode;
    switch (m_CurrentClip->wrapMode)
    {
    case WrapMode::LoopSection:
    {
        int s = m_CurrentClip->loopStart;
        s = s < 0 ? 0 : (s >= n ? n - 1 : s);
        return t < s ? t : s + PositiveMod(t - s, n - s);
    }
    case WrapMode::PingPong:
    {
        int m = 2 * n - 2;
        int f = n > 1 ? PositiveMod(t, m) : 0;
        if (f >= n)
        {
            f = m - f;
            backwards = true;
        }
        return f;
    }
    default:
        return PositiveMod(t, n);
    }
}

int vexoSpriteAnimator::CurrentFrame() const
{
    if (m_CurrentClip == nullptr || m_CurrentClip->FrameCount() == 0)
        return 0;
    int n = m_CurrentClip->FrameCount();
    int t = ClockFrame(m_ClipTime);
    bool backwards = false;
    using WrapMode = vexoSpriteAnimationClip::WrapMode;
    switch (m_CurrentClip->wrapMode)
    {
    case WrapMode::Once:
        return t < n ? t : n;
    case WrapMode::Loop:
    case WrapMode::RandomLoop:
    case WrapMode::LoopSection:
    case WrapMode::PingPong:
        return FoldFrame(t, backwards);
    default:
        VexoLogError("Unhandled clip wrap mode");
        return PositiveMod(t, n);
    }
}

void vexoSpriteAnimator::SetFrame(int frame, bool triggerEvent)
{
    if (m_CurrentClip == nullptr)
        m_CurrentClip = DefaultClip();
    if (m_CurrentClip == nullptr)
        return;
    int n = m_CurrentClip->FrameCount();
    if (n == 0)
        return;
    int k = PositiveMod(frame, n);
    SetFrameInternal(k);
    if (triggerEvent && frame >= 0)
        ProcessEvents(k - 1, k, 1);
}

void vexoSpriteAnimator::UpdateAnimation(float deltaTime)
{
    if ((m_State | s_GlobalState) != kPlaying || m_CurrentClip == nullptr)
        return;
    m_ClipTime += m_ClipFps * deltaTime;
    int n = m_CurrentClip->FrameCount();
    if (n == 0)
        return;
    int t = ClockFrame(m_ClipTime);
    int p = m_PreviousFrame;
    bool backwards = false;
    using WrapMode = vexoSpriteAnimationClip::WrapMode;
    switch (m_CurrentClip->wrapMode)
    {
    case WrapMode::Loop:
    case WrapMode::RandomLoop:
    {
        int f = FoldFrame(t, backwards);
        SetFrameInternal(f);
        if (f < p)
        {
            ProcessEvents(p, n - 1, 1);
            ProcessEvents(-1, f, 1);
        }
        else
            ProcessEvents(p, f, 1);
        break;
    }
    case WrapMode::LoopSection:
    {
        int s = m_CurrentClip->loopStart;
        s = s < 0 ? 0 : (s >= n ? n - 1 : s);
        int f = FoldFrame(t, backwards);
        SetFrameInternal(f);
        if (t < s)
            ProcessEvents(p, f, 1);
        else if (p < s)
        {
            ProcessEvents(p, s - 1, 1);
            ProcessEvents(s - 1, f, 1);
        }
        else if (f >= p)
            ProcessEvents(p, f, 1);
        else
        {
            ProcessEvents(p, n - 1, 1);
            ProcessEvents(s - 1, f, 1);
        }
        break;
    }
    case WrapMode::Once:
        if (t >= n)
        {
            SetFrameInternal(n - 1);
            m_State &= ~kPlaying;
            ProcessEvents(p, n - 1, 1);
            OnAnimationCompleted();
        }
        else
        {
            SetFrameInternal(t);
            ProcessEvents(p, t, 1);
        }
        break;
    case WrapMode::PingPong:
    {
        int f = FoldFrame(t, backwards);
        int d = backwards || f < p ? -1 : 1;
        SetFrameInternal(f);
        ProcessEvents(p, f, d);
        break;
    }
    default:
        break;
    }
}

void vexoSpriteAnimator::Start()
{
    if (playAutomatically)
        Play(GetClipById(defaultClipId));
}
} // namespace VexoKit
