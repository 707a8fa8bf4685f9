/*
 * Plays sprite clips by running a clock counted in frames, and exposes that player to scripts as a
 * component. In the model, the Play family ends in WarpClipToLocalTime, which sets the clock and
 * shows the landing frame; UpdateAnimation then advances the clock, folds it by the clip's wrap
 * mode, shows the result and fires the events of the frames passed. m_PreviousFrame links one step
 * to the next, as it marks where the event walk resumes. The component half holds the
 * script-visible fields, copies them into its model with Bind before calls that look up clips, and
 * translates between stored clip records and model clips. Static objects at the end register the
 * component's fields and methods with the script runtime.
 */
#include "kits/sprite/animation/vexoSpriteAnimator.h"

#include <cmath>

#include "kits/sprite/components/vexoSpriteComponents.h"
#include "kits/sprite/components/vexoSpriteScriptSupport.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/ScriptApi.h"

namespace VexoKit
{
namespace
{
int EngineRandomRange(int count)
{
    return VelkoEngine::Random::Range(0, count);
}

// One source shared by all animators. Play takes its result as a frame number for RandomFrame and
// RandomLoop clips, and a replacement gets the frame count as its argument.
vexoSpriteAnimator::RandomRange s_AnimatorRandomRange = &EngineRandomRange;

// A remainder that is never negative (a clock run backwards still folds).
int PositiveMod(int value, int count)
{
    // The count must be above zero, so callers leave on an empty clip first. C++ gives the
    // remainder the sign of the value: -1 % 10 is -1, which the next line turns into 9.
    int r = value % count;
    return r < 0 ? r + count : r;
}

// Zero counts as positive. ProcessEvents has already left on start == last when it compares signs,
// so a zero distance never reaches this.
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
    // Written as a negated comparison so that NaN, for which each comparison is false, enters this
    // branch and becomes frame 0 instead of reaching the int conversion.
    if (!(clipTime > -kLargestFrame))
        return std::isnan(clipTime) ? 0 : -static_cast<int>(kLargestFrame);
    if (!(clipTime < kLargestFrame))
        return static_cast<int>(kLargestFrame);
    // The conversion cuts toward zero: 2.9 stands on frame 2, and -0.5 on frame 0.
    return static_cast<int>(clipTime);
}

// Rejects zero, negative, infinite and NaN rates. Play, PlayFromFrame and SetClipFps all use this
// one test, so a rate that passes can be divided by.
bool UsableFps(float fps)
{
    return std::isfinite(fps) && fps > 0.0f;
}
} // namespace

// Shared by all animators: UpdateAnimation joins these bits with the animator's own, so one bit
// set here holds up each of them.
int vexoSpriteAnimator::s_GlobalState = 0;

// Passing null brings back the engine's generator, so the pointer that Play calls through is never
// null.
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

// Logs and nothing more; it leaves the state of the animators alone.
void vexoSpriteAnimator::ClipNameError(const std::string& name)
{
    VexoLogError("Unable to find clip named '" + name + "' in library");
}

void vexoSpriteAnimator::ClipIdError(int id)
{
    VexoLogError("Play - Invalid clip id '" + std::to_string(id) + "' in library");
}

// Without a current clip the default one is taken and kept as current. If there is none either,
// the null goes on to the clip overload.
void vexoSpriteAnimator::Play()
{
    if (m_CurrentClip == nullptr)
        m_CurrentClip = DefaultClip();
    Play(m_CurrentClip);
}

// A name that is not found is logged and handed on as a null clip, unlike PlayFrom by name, which
// returns and leaves the running clip as it was.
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
    // Uses the quiet lookup because a failure is reported below; a missing library takes the same
    // path as a missing name.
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
    // Turns a frame into seconds. The extra 0.001 keeps the later multiplication by the rate from
    // rounding to just below the frame: frame 7 at 30 fps gives 7.001 / 30 s, which comes back as
    // about 7.001 and is cut to 7. It also makes the start of frame 0 differ from 0, the value
    // Play reads as "do not restart a clip that is already running". An unusable rate gives 0
    // instead of a division by it.
    PlayFrom(clip, UsableFps(clip->fps) ? (static_cast<float>(frame) + 0.001f) / clip->fps : 0.0f);
}

// Starts a clip at a time in seconds. It settles the rate first, then sets the state, and then
// lets the wrap mode choose the first frame; modes that show a still picture clear the playing bit
// again after showing it.
void vexoSpriteAnimator::Play(vexoSpriteAnimationClip* clip, float clipStartTime, float overrideFps)
{
    if (clip == nullptr)
    {
        VexoLogError("Calling clip.Play() with a null clip");
        // A null clip counts as a completed animation: the handler is called with whatever clip
        // was current, and that clip stays current.
        OnAnimationCompleted();
        m_State &= ~kPlaying;
        return;
    }
    // An override of zero or below, or NaN, means the clip's own rate.
    float fps = overrideFps > 0.0f ? overrideFps : clip->fps;
    if (!UsableFps(fps))
    {
        // A rate a script or a file set to 0 or to no number at all: the
        // clip shows its first frame and does not run.
        VexoLogError("The clip '" + clip->name + "' has a frame rate of " + std::to_string(fps) +
                     ", not a positive number: it shows its first frame and does not play");
        m_CurrentClip = clip;
        // A rate that is not positive marks that no usable rate is set; ClipTimeSeconds tests for
        // this.
        m_ClipFps = -1.0f;
        m_State &= ~kPlaying;
        WarpClipToLocalTime(clip, 0.0f);
        return;
    }
    // Asking again for the clip that is already running does not restart it, so a script may call
    // this each frame. Just the rate is taken over. A start time other than exactly 0 does restart
    // the clip.
    if (clipStartTime == 0.0f && Playing() && clip == m_CurrentClip)
    {
        m_ClipFps = fps;
        return;
    }
    m_State |= kPlaying;
    // Must be set before WarpClipToLocalTime, because ShowFrame reads the frame from m_CurrentClip
    // and not from the clip passed along.
    m_CurrentClip = clip;
    m_ClipFps = fps;

    int n = clip->FrameCount();
    using WrapMode = vexoSpriteAnimationClip::WrapMode;
    // An empty clip is handled here, so the random and modulo steps below see at least one frame.
    if (clip->wrapMode == WrapMode::Single || n == 0)
    {
        WarpClipToLocalTime(clip, 0.0f);
        m_State &= ~kPlaying;
    }
    else if (clip->wrapMode == WrapMode::RandomFrame || clip->wrapMode == WrapMode::RandomLoop)
    {
        // The random number is a frame, and the clock counts frames, so it goes in without being
        // multiplied by the rate. RandomLoop keeps running from there as Loop does; RandomFrame
        // stops on it.
        int k = s_AnimatorRandomRange(n);
        WarpClipToLocalTime(clip, static_cast<float>(k));
        if (clip->wrapMode == WrapMode::RandomFrame)
        {
            // Forgets the frame just shown, so the next SetFrameInternal sets the sprite even when
            // it is given the same frame.
            m_PreviousFrame = -1;
            m_State &= ~kPlaying;
        }
    }
    else
    {
        // Seconds become frames: 0.5 s at 30 fps is 15. A Once clip of 10 frames started there
        // shows frame 9 and stops, without the completion handler being called; the same start in
        // a Loop clip lands on frame 5.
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
    // The clock counts frames, so dividing by the rate gives seconds: 15 at 30 fps is 0.5.
    if (m_ClipFps > 0.0f)
        return m_ClipTime / m_ClipFps;
    return m_CurrentClip != nullptr ? m_ClipTime / m_CurrentClip->fps : 0.0f;
}

// Does nothing without a current clip. An unusable rate puts the clip's own back. The clock is
// left as it is, so the frame does not jump, though ClipTimeSeconds changes with the rate.
void vexoSpriteAnimator::SetClipFps(float fps)
{
    if (m_CurrentClip != nullptr)
        m_ClipFps = UsableFps(fps) ? fps : m_CurrentClip->fps;
}

// Needs a current clip and an index in 0 .. count - 1, neither of which is checked here. A null
// frame entry leaves the previous picture in place.
void vexoSpriteAnimator::ShowFrame(int frame)
{
    const vexoSpriteAnimationFrame* f = m_CurrentClip->GetFrame(frame);
    if (f != nullptr && m_Sprite != nullptr)
        m_Sprite->SetSprite(f->spriteCollection, f->spriteId);
}

// Jumps the clock to a position in frames and shows that frame. The clip must already be the
// current one. Frames jumped over fire no events; the landing frame fires its own.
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
    // UpdateAnimation walks events from the frame after this one, so the landing frame's event is
    // not fired again by the next step.
    m_PreviousFrame = k;
}

void vexoSpriteAnimator::SetFrameInternal(int frame)
{
    // At usual rates several updates fall on the same frame; leaving here spares setting the
    // sprite each time. A previous frame of -1 matches no index and so forces the change.
    if (frame == m_PreviousFrame)
        return;
    ShowFrame(frame);
    m_PreviousFrame = frame;
}

// Fires the events after `start` up to and including `last`, stepping by `direction`, which is 1
// or -1: (7, 9, 1) fires 8 and 9, and (-1, 2, 1) fires 0, 1 and 2.
void vexoSpriteAnimator::ProcessEvents(int start, int last, int direction)
{
    // The sign test keeps the loop finite: it ends on reaching `last`, which a walk in the wrong
    // direction would never meet.
    if (AnimationEventTriggered == nullptr || start == last || SignOf(last - start) != SignOf(direction))
        return;
    int n = m_CurrentClip->FrameCount();
    for (int i = start + direction;; i += direction)
    {
        if (i >= 0 && i < n)
        {
            const vexoSpriteAnimationFrame* f = m_CurrentClip->GetFrame(i);
            // The handler is tested again for each frame because an earlier call in this loop may
            // have removed it.
            if (f != nullptr && f->triggerEvent && AnimationEventTriggered != nullptr)
                AnimationEventTriggered(animationEventUser, *this, m_CurrentClip, i);
        }
        if (i == last)
            break;
    }
}

void vexoSpriteAnimator::OnAnimationCompleted()
{
    // Reset before the handler runs: a handler may play another clip, and a later reset would wipe
    // the frame that Play recorded.
    m_PreviousFrame = -1;
    if (AnimationCompleted != nullptr)
        AnimationCompleted(animationCompletedUser, *this, m_CurrentClip);
}

// The frame the clock stands on for the folding modes; `backwards` tells a
// ping-pong on its way back.
int vexoSpriteAnimator::FoldFrame(int t, bool& backwards) const
{
    // The clip must be current and hold at least one frame, which CurrentFrame and UpdateAnimation
    // check before they call.
    backwards = false;
    int n = m_CurrentClip->FrameCount();
    using WrapMode = vexoSpriteAnimationClip::WrapMode;
    switch (m_CurrentClip->wrapMode)
    {
    case WrapMode::LoopSection:
    {
        int s = m_CurrentClip->loopStart;
        // A start outside the clip is moved to its first or last frame, so the section n - s holds
        // at least one frame and the modulo below never divides by zero.
        s = s < 0 ? 0 : (s >= n ? n - 1 : s);
        // Before the section the clock is the frame. After that, just the section repeats: with 10
        // frames and a start of 4, clock 13 gives 4 + 9 % 6 = 7.
        return t < s ? t : s + PositiveMod(t - s, n - s);
    }
    case WrapMode::PingPong:
    {
        // One trip there and back, with each end shown once. For 4 frames the period is 6 and the
        // clock 0 .. 6 gives 0, 1, 2, 3, 2, 1, 0; at 4 the fold is 6 - 4 = 2, on the way back. A
        // single frame would make the period 0, hence the test on the next line.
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

// Worked out from the clock and not from the frame last shown, so a frame set with SetFrame does
// not appear here.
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
        // Once the clock has run past the end this is the frame count itself, one more than the
        // last index, so it must not be used as an index unchecked.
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
    // Any integer is folded into the clip: with 10 frames, 12 shows frame 2 and -1 shows frame 9.
    // The clock does not move, so a running clip goes back to its own frame on the next update.
    int k = PositiveMod(frame, n);
    SetFrameInternal(k);
    if (triggerEvent && frame >= 0)
        ProcessEvents(k - 1, k, 1);
}

void vexoSpriteAnimator::UpdateAnimation(float deltaTime)
{
    // Equality, not a bit test: the clock moves when the playing bit is set and no other bit is,
    // in the animator's own state or in the shared one.
    if ((m_State | s_GlobalState) != kPlaying || m_CurrentClip == nullptr)
        return;
    // Rate times seconds is a number of frames: 30 fps over 0.1 s adds 3.
    m_ClipTime += m_ClipFps * deltaTime;
    int n = m_CurrentClip->FrameCount();
    if (n == 0)
        return;
    int t = ClockFrame(m_ClipTime);
    // Read before SetFrameInternal overwrites it; the event walks below need the frame of the
    // previous step.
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
        // A lower frame than before means the clock wrapped. The walk is then split at the end: in
        // a clip of 10 frames, going from 8 to 2 fires 9, then 0, 1 and 2.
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
        // Must stay the same clamp as in FoldFrame, or the events would be split at another frame
        // than the pictures.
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
            // Wrapped inside the section: the walk runs to the end of the clip and goes on from
            // the section's start, not from frame 0. With 10 frames and a start of 4, going from 8
            // to 5 fires 9, then 4 and 5.
            ProcessEvents(p, n - 1, 1);
            ProcessEvents(s - 1, f, 1);
        }
        break;
    }
    case WrapMode::Once:
        if (t >= n)
        {
            SetFrameInternal(n - 1);
            // Cleared before the completion handler runs, so a clip which that handler starts
            // stays playing. The remaining events are fired ahead of the handler, so it comes
            // after the last frame's event.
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
        // The fold reports frame 0 as forwards, although it is reached going down. Testing f < p
        // covers that: with 4 frames, going from 1 to clock 6 gives frame 0 and direction -1, and
        // its event fires.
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

namespace VexoScripts
{
using VexoKit::VexoLogError;

// Puts a model's collection and sprite id on the sprite component. `owner` is used unchecked and
// is set by Bind. Without a sprite on the object the frame is dropped.
void vexoAnimatorTarget::SetSprite(VexoKit::vexoSpriteCollectionData* collection, int spriteId)
{
    vexoBaseSprite* sprite = owner->Sprite();
    if (sprite == nullptr)
        return;
    // Keeps the component's stored collection in step with the one its body shows. A collection
    // the library has no component for leaves the stored one unchanged.
    if (collection != nullptr && owner->library != nullptr)
        if (vexoSpriteCollectionData* component = owner->library->ComponentOf(collection))
            sprite->collection = component;
    sprite->ChangeBody([&](VexoKit::vexoBaseSprite& body) { body.SetSprite(collection, spriteId); });
}

// Finds the sprite among the components of the animator's own game object and remembers the first
// match. A failed search is not remembered, so a sprite added later is found by the next call.
vexoBaseSprite* vexoSpriteAnimator::Sprite()
{
    // The remembered script object can outlive its native component; without one it is forgotten
    // and the search runs again.
    if (NativeOf<::TrellisBehaviour>(m_Sprite) == nullptr)
        m_Sprite = nullptr;
    if (m_Sprite == nullptr)
        if (::TrellisBehaviour* self = NativeOf<::TrellisBehaviour>(this))
            if (GameObject* gameObject = self->GetGameObjectPtr())
                for (int i = 0; i < gameObject->GetComponentCount(); ++i)
                    if (auto* behaviour = dynamic_cast<::TrellisBehaviour*>(&gameObject->GetComponentAtIndex(i)))
                        if (ScriptingObjectPtr instance = behaviour->GetInstance())
                            if (Trellis::IsInstanceOf(instance, Trellis::ClassOf<vexoBaseSprite>()))
                            {
                                m_Sprite = static_cast<vexoBaseSprite*>(instance);
                                break;
                            }
    return m_Sprite;
}

// The getter's check, said once when there is no sprite.
vexoBaseSprite* vexoSpriteAnimator::RequireSprite()
{
    vexoBaseSprite* sprite = Sprite();
    if (sprite == nullptr)
        VexoLogError("Sprite not found attached to vexoSpriteAnimator.");
    return sprite;
}

// Copies the component's fields into the model. They can be changed at any time through their
// script fields, so the calls that look up a clip or may fall back on the default one run this
// first. The library's model is made on first use, and the result tells whether there is one.
bool vexoSpriteAnimator::Bind()
{
    m_Target.owner = this;
    m_Model.library = library != nullptr ? library->Data() : nullptr;
    m_Model.defaultClipId = defaultClipId;
    m_Model.playAutomatically = playAutomatically;
    return m_Model.library != nullptr;
}

void vexoSpriteAnimator::Awake()
{
    Bind();
    Sprite();
}

void vexoSpriteAnimator::OnEnable()
{
    // An animator without a sprite logs that and switches itself off.
    if (RequireSprite() == nullptr)
        set_enabled(false);
}

void vexoSpriteAnimator::Start()
{
    // Binds again because the fields may have been set since Awake, as AddComponent does with the
    // library.
    Bind();
    m_Model.Start();
}

void vexoSpriteAnimator::LateUpdate()
{
    // No Bind here: a step works on the clip that is already current and needs neither the library
    // nor the default clip.
    m_Model.UpdateAnimation(VelkoEngine::Time::deltaTime());
}

void vexoSpriteAnimator::Play()
{
    Bind();
    m_Model.Play();
}

void vexoSpriteAnimator::Play(Trellis::ScriptString* name)
{
    Bind();
    m_Model.Play(Utf8(name));
}

void vexoSpriteAnimator::PlayFromFrame(Trellis::ScriptString* name, int32_t frame)
{
    Bind();
    m_Model.PlayFromFrame(Utf8(name), frame);
}

void vexoSpriteAnimator::Stop()
{
    m_Model.Stop();
}

void vexoSpriteAnimator::StopAndResetFrame()
{
    // Acts on the current clip, so no lookup and no Bind are needed.
    m_Model.StopAndResetFrame();
}

void vexoSpriteAnimator::Pause()
{
    m_Model.Pause();
}

void vexoSpriteAnimator::Resume()
{
    m_Model.Resume();
}

bool vexoSpriteAnimator::Playing()
{
    return m_Model.Playing();
}

bool vexoSpriteAnimator::IsPlaying(Trellis::ScriptString* name)
{
    return m_Model.IsPlaying(Utf8(name));
}

int32_t vexoSpriteAnimator::CurrentFrame()
{
    return m_Model.CurrentFrame();
}

void vexoSpriteAnimator::SetFrame(int32_t frame)
{
    // Needed because the model falls back on the default clip when none is current.
    Bind();
    m_Model.SetFrame(frame);
}

void vexoSpriteAnimator::SetFrame(int32_t frame, bool triggerEvent)
{
    Bind();
    m_Model.SetFrame(frame, triggerEvent);
}

int32_t vexoSpriteAnimator::GetClipIdByName(Trellis::ScriptString* name)
{
    Bind();
    return m_Model.GetClipIdByName(Utf8(name));
}

void vexoSpriteAnimator::ClipNameError(Trellis::ScriptString* name)
{
    VexoKit::vexoSpriteAnimator::ClipNameError(Utf8(name));
}

void vexoSpriteAnimator::ClipIdError(int32_t id)
{
    VexoKit::vexoSpriteAnimator::ClipIdError(id);
}

void vexoSpriteAnimator::PlayFrom(float clipStartTime)
{
    Bind();
    m_Model.PlayFrom(clipStartTime);
}

void vexoSpriteAnimator::PlayFrom(Trellis::ScriptString* name, float clipStartTime)
{
    Bind();
    m_Model.PlayFrom(Utf8(name), clipStartTime);
}

void vexoSpriteAnimator::PlayFromFrame(int32_t frame)
{
    Bind();
    m_Model.PlayFromFrame(frame);
}

bool vexoSpriteAnimator::Paused()
{
    return m_Model.Paused();
}

void vexoSpriteAnimator::set_Paused(bool value)
{
    m_Model.SetPaused(value);
}

bool vexoSpriteAnimator::g_Paused()
{
    // Static like the model's own, so it belongs to no single animator.
    return VexoKit::vexoSpriteAnimator::g_Paused();
}

void vexoSpriteAnimator::set_g_Paused(bool value)
{
    VexoKit::vexoSpriteAnimator::set_g_Paused(value);
}

float vexoSpriteAnimator::ClipTimeSeconds()
{
    return m_Model.ClipTimeSeconds();
}

float vexoSpriteAnimator::ClipFps()
{
    return m_Model.ClipFps();
}

void vexoSpriteAnimator::set_ClipFps(float value)
{
    m_Model.SetClipFps(value);
}

void vexoSpriteAnimator::UpdateAnimation(float deltaTime)
{
    // Adds to the same clock as LateUpdate, so a script that calls this while the component is
    // enabled moves the clip by both steps.
    m_Model.UpdateAnimation(deltaTime);
}

// The result points into the model that the library component owns, so it must not be deleted or
// kept beyond that library. The same holds for the lookups that follow.
VexoKit::vexoSpriteAnimationClip* vexoSpriteAnimator::DefaultClip()
{
    Bind();
    return m_Model.DefaultClip();
}

VexoKit::vexoSpriteAnimationClip* vexoSpriteAnimator::GetClipById(int32_t id)
{
    Bind();
    return m_Model.GetClipById(id);
}

VexoKit::vexoSpriteAnimationClip* vexoSpriteAnimator::GetClipByName(const std::string& name)
{
    Bind();
    return m_Model.GetClipByName(name);
}

VexoKit::vexoSpriteAnimationClip* vexoSpriteAnimator::GetClipByNameVerbose(const std::string& name)
{
    Bind();
    return m_Model.GetClipByNameVerbose(name);
}

void vexoSpriteAnimator::Play(VexoKit::vexoSpriteAnimationClip* clip)
{
    Bind();
    m_Model.Play(clip);
}

void vexoSpriteAnimator::Play(VexoKit::vexoSpriteAnimationClip* clip, float clipStartTime, float overrideFps)
{
    Bind();
    m_Model.Play(clip, clipStartTime, overrideFps);
}

void vexoSpriteAnimator::PlayFrom(VexoKit::vexoSpriteAnimationClip* clip, float clipStartTime)
{
    Bind();
    m_Model.PlayFrom(clip, clipStartTime);
}

void vexoSpriteAnimator::PlayFromFrame(VexoKit::vexoSpriteAnimationClip* clip, int32_t frame)
{
    Bind();
    m_Model.PlayFromFrame(clip, frame);
}

namespace
{
// Turns a stored clip into the library's model clip. Without a library, or for a clip of another
// library, the result is null, which Play then reports as a null clip.
VexoKit::vexoSpriteAnimationClip* ModelIn(vexoSpriteAnimation* library, const vexoSpriteAnimationClip* clip)
{
    return library != nullptr ? library->ModelOf(clip) : nullptr;
}
} // namespace

// Scripts work with stored records while the model works with its own clips, so this method and
// the next four look up a model clip and hand back its record.
vexoSpriteAnimationClip* vexoSpriteAnimator::DefaultClipRecord()
{
    return RecordIn(library, DefaultClip());
}

vexoSpriteAnimationClip* vexoSpriteAnimator::CurrentClipRecord()
{
    return RecordIn(library, CurrentClip());
}

vexoSpriteAnimationClip* vexoSpriteAnimator::ClipRecordById(int32_t id)
{
    return RecordIn(library, GetClipById(id));
}

vexoSpriteAnimationClip* vexoSpriteAnimator::ClipRecordByName(Trellis::ScriptString* name)
{
    return RecordIn(library, GetClipByName(Utf8(name)));
}

vexoSpriteAnimationClip* vexoSpriteAnimator::ClipRecordByNameVerbose(Trellis::ScriptString* name)
{
    return RecordIn(library, GetClipByNameVerbose(Utf8(name)));
}

void vexoSpriteAnimator::Play(vexoSpriteAnimationClip* clip)
{
    // Bind comes before the translation, so the model's library and the clip passed to it are
    // taken from the same component.
    Bind();
    m_Model.Play(ModelIn(library, clip));
}

void vexoSpriteAnimator::Play(vexoSpriteAnimationClip* clip, float clipStartTime, float overrideFps)
{
    Bind();
    m_Model.Play(ModelIn(library, clip), clipStartTime, overrideFps);
}

void vexoSpriteAnimator::PlayFrom(vexoSpriteAnimationClip* clip, float clipStartTime)
{
    Bind();
    m_Model.PlayFrom(ModelIn(library, clip), clipStartTime);
}

void vexoSpriteAnimator::PlayFromFrame(vexoSpriteAnimationClip* clip, int32_t frame)
{
    Bind();
    m_Model.PlayFromFrame(ModelIn(library, clip), frame);
}

bool vexoSpriteAnimator::IsPlaying(vexoSpriteAnimationClip* clip)
{
    // A null record never counts as playing, whatever the model holds as its current clip.
    return clip != nullptr && m_Model.IsPlaying(ModelIn(library, clip));
}

// Goes straight to the sprite, past the model. A running clip replaces the picture when its frame
// number next changes.
void vexoSpriteAnimator::SetSprite(vexoSpriteCollectionData* collection, int32_t spriteId)
{
    if (vexoBaseSprite* sprite = RequireSprite())
        sprite->SetSprite(collection, spriteId);
}

void vexoSpriteAnimator::SetAnimationCompleted(VexoKit::vexoSpriteAnimator::CompletedCallback callback, void* user)
{
    m_Model.AnimationCompleted = callback;
    m_Model.animationCompletedUser = user;
    // The model has one slot for this event. Putting in a native callback, or null, drops the
    // script delegate; the relay is the exception because it exists to call that delegate.
    if (callback != &RelayCompleted)
        AnimationCompleted = nullptr;
}

void vexoSpriteAnimator::SetAnimationEventTriggered(VexoKit::vexoSpriteAnimator::EventCallback callback, void* user)
{
    m_Model.AnimationEventTriggered = callback;
    m_Model.animationEventUser = user;
    if (callback != &RelayEvent)
        AnimationEventTriggered = nullptr;
}

void vexoSpriteAnimator::RelayCompleted(void* user, VexoKit::vexoSpriteAnimator&, VexoKit::vexoSpriteAnimationClip* clip)
{
    // The setter stores the component itself as the user pointer, so the cast back is valid just
    // for callbacks installed that way.
    auto* self = static_cast<vexoSpriteAnimator*>(user);
    // Scripts get the component and the stored record in place of the model and its clip.
    if (self->AnimationCompleted != nullptr)
        self->AnimationCompleted->Invoke(self, RecordIn(self->library, clip));
}

void vexoSpriteAnimator::RelayEvent(void* user, VexoKit::vexoSpriteAnimator&, VexoKit::vexoSpriteAnimationClip* clip, int frame)
{
    auto* self = static_cast<vexoSpriteAnimator*>(user);
    if (self->AnimationEventTriggered != nullptr)
        self->AnimationEventTriggered->Invoke(self, RecordIn(self->library, clip), frame);
}

void vexoSpriteAnimator::set_AnimationCompleted(CompletedHandler* value)
{
    // A delegate is reached through the relay with this component as its user pointer; null
    // empties the model's slot, so it stops calling out.
    SetAnimationCompleted(value != nullptr ? &RelayCompleted : nullptr, value != nullptr ? this : nullptr);
    AnimationCompleted = value;
}

void vexoSpriteAnimator::set_AnimationEventTriggered(EventHandler* value)
{
    SetAnimationEventTriggered(value != nullptr ? &RelayEvent : nullptr, value != nullptr ? this : nullptr);
    AnimationEventTriggered = value;
}

// Adds an animator to the object and shows the first frame of the clip at once, without playing
// it. The clip id picks that frame and is not stored as the default clip. The result is null when
// there is no native object or the component was not added.
vexoSpriteAnimator* vexoSpriteAnimator::AddComponent(VelkoEngine::GameObject* gameObject, vexoSpriteAnimation* library, int32_t clipId)
{
    ::GameObject* native = NativeGameObject(gameObject);
    auto* animator =
        native != nullptr ? static_cast<vexoSpriteAnimator*>(AddKitComponent(*native, Trellis::ClassOf<vexoSpriteAnimator>())) : nullptr;
    if (animator == nullptr)
        return nullptr;
    // Set before the frame is shown, because the target looks for the collection's component
    // through its owner's library.
    animator->library = library;
    if (const VexoKit::vexoSpriteAnimationFrame* frame = FirstFrameOf(library, clipId))
        animator->m_Target.SetSprite(frame->spriteCollection, frame->spriteId);
    return animator;
}

namespace
{
VEXO_KIT_EVENT_CLASS(s_VexoAnimatorCompletedScript, "vexoSpriteAnimator/AnimationCompletedDelegate", vexoSpriteAnimator*,
                     vexoSpriteAnimationClip*)
VEXO_KIT_EVENT_CLASS(s_VexoAnimatorEventScript, "vexoSpriteAnimator/AnimationEventDelegate", vexoSpriteAnimator*, vexoSpriteAnimationClip*,
                     int32_t)

const KitScript<vexoSpriteAnimator> s_VexoAnimatorScript(kVexoAssemblyName, "", "vexoSpriteAnimator",
                                                         [](auto& c)
                                                         {
                                                             c.Field("library", &vexoSpriteAnimator::library);
                                                             c.Field("defaultClipId", &vexoSpriteAnimator::defaultClipId);
                                                             c.Field("playAutomatically", &vexoSpriteAnimator::playAutomatically);
                                                             // Handlers exist at run time and are not stored with
                                                             // the component.
                                                             c.Field("AnimationCompleted", &vexoSpriteAnimator::AnimationCompleted,
                                                                     Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
                                                             c.Field("AnimationEventTriggered", &vexoSpriteAnimator::AnimationEventTriggered,
                                                                     Trellis::kFieldAttrPublic | Trellis::kFieldAttrNotSerialized);
                                                             // Not stored either, since Sprite() finds it again
                                                             // on the object.
                                                             c.Field("_sprite", &vexoSpriteAnimator::m_Sprite,
                                                                     Trellis::kFieldAttrPrivate | Trellis::kFieldAttrNotSerialized);
                                                             AddScriptApiMethods<vexoSpriteAnimator>(c);
                                                         });
const VelkoEngine::ClassAttributes<vexoSpriteAnimator> s_VexoAnimatorScriptAttributes{
    VelkoEngine::ComponentMenu("Vexo/Sprite/vexoSpriteAnimator")};
} // namespace

// The body is empty because the static objects around it do the registering as they are
// constructed. Referring to this function from elsewhere makes a linker take this object file out
// of a static library, and the objects with it.
void RegisterSpriteAnimatorKitScript() {}

// The method table for scripts. Overloaded names need the cast to pick one function, and rows may
// share a script name when their parameters differ. Clips cross as stored records, so the
// overloads that take model clips have no row; get_DefaultClip and the other clip getters map to
// the Record methods. get_Sprite maps to RequireSprite, so reading it without a sprite logs an
// error.
static const ScriptApiRows<vexoSpriteAnimator> s_VexoSpriteAnimatorRows{
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)()>(&vexoSpriteAnimator::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(Trellis::ScriptString*)>(&vexoSpriteAnimator::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(Trellis::ScriptString*, int32_t)>(&vexoSpriteAnimator::PlayFromFrame)>(
        "PlayFromFrame"),
    ScriptApiRow::Method<&vexoSpriteAnimator::Stop>("Stop"),
    ScriptApiRow::Method<&vexoSpriteAnimator::StopAndResetFrame>("StopAndResetFrame"),
    ScriptApiRow::Method<&vexoSpriteAnimator::Pause>("Pause"),
    ScriptApiRow::Method<&vexoSpriteAnimator::Resume>("Resume"),
    ScriptApiRow::Method<&vexoSpriteAnimator::Playing>("get_Playing"),
    ScriptApiRow::Method<static_cast<bool (vexoSpriteAnimator::*)(Trellis::ScriptString*)>(&vexoSpriteAnimator::IsPlaying)>("IsPlaying"),
    ScriptApiRow::Method<&vexoSpriteAnimator::CurrentFrame>("get_CurrentFrame"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(int32_t)>(&vexoSpriteAnimator::SetFrame)>("SetFrame"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(int32_t, bool)>(&vexoSpriteAnimator::SetFrame)>("SetFrame"),
    ScriptApiRow::Method<&vexoSpriteAnimator::Library>("get_Library"),
    ScriptApiRow::Method<&vexoSpriteAnimator::set_Library>("set_Library"),
    ScriptApiRow::Method<&vexoSpriteAnimator::DefaultClipId>("get_DefaultClipId"),
    ScriptApiRow::Method<&vexoSpriteAnimator::set_DefaultClipId>("set_DefaultClipId"),
    ScriptApiRow::Method<&vexoSpriteAnimator::DefaultFps>("get_DefaultFps"),
    ScriptApiRow::Method<&vexoSpriteAnimator::GetClipIdByName>("GetClipIdByName"),
    ScriptApiRow::Method<&vexoSpriteAnimator::ClipNameError>("ClipNameError"),
    ScriptApiRow::Method<&vexoSpriteAnimator::ClipIdError>("ClipIdError"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(float)>(&vexoSpriteAnimator::PlayFrom)>("PlayFrom"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(Trellis::ScriptString*, float)>(&vexoSpriteAnimator::PlayFrom)>(
        "PlayFrom"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(int32_t)>(&vexoSpriteAnimator::PlayFromFrame)>("PlayFromFrame"),
    ScriptApiRow::Method<&vexoSpriteAnimator::Paused>("get_Paused"),
    ScriptApiRow::Method<&vexoSpriteAnimator::set_Paused>("set_Paused"),
    ScriptApiRow::Method<&vexoSpriteAnimator::g_Paused>("get_g_Paused"),
    ScriptApiRow::Method<&vexoSpriteAnimator::set_g_Paused>("set_g_Paused"),
    ScriptApiRow::Method<&vexoSpriteAnimator::ClipTimeSeconds>("get_ClipTimeSeconds"),
    ScriptApiRow::Method<&vexoSpriteAnimator::ClipFps>("get_ClipFps"),
    ScriptApiRow::Method<&vexoSpriteAnimator::set_ClipFps>("set_ClipFps"),
    ScriptApiRow::Method<&vexoSpriteAnimator::UpdateAnimation>("UpdateAnimation"),
    ScriptApiRow::Method<&vexoSpriteAnimator::DefaultClipRecord>("get_DefaultClip"),
    ScriptApiRow::Method<&vexoSpriteAnimator::CurrentClipRecord>("get_CurrentClip"),
    ScriptApiRow::Method<&vexoSpriteAnimator::ClipRecordById>("GetClipById"),
    ScriptApiRow::Method<&vexoSpriteAnimator::ClipRecordByName>("GetClipByName"),
    ScriptApiRow::Method<&vexoSpriteAnimator::ClipRecordByNameVerbose>("GetClipByNameVerbose"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(vexoSpriteAnimationClip*)>(&vexoSpriteAnimator::Play)>("Play"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(vexoSpriteAnimationClip*, float, float)>(&vexoSpriteAnimator::Play)>(
        "Play"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(vexoSpriteAnimationClip*, float)>(&vexoSpriteAnimator::PlayFrom)>(
        "PlayFrom"),
    ScriptApiRow::Method<static_cast<void (vexoSpriteAnimator::*)(vexoSpriteAnimationClip*, int32_t)>(&vexoSpriteAnimator::PlayFromFrame)>(
        "PlayFromFrame"),
    ScriptApiRow::Method<static_cast<bool (vexoSpriteAnimator::*)(vexoSpriteAnimationClip*)>(&vexoSpriteAnimator::IsPlaying)>("IsPlaying"),
    ScriptApiRow::Method<&vexoSpriteAnimator::RequireSprite>("get_Sprite"),
    ScriptApiRow::Method<&vexoSpriteAnimator::SetSprite>("SetSprite"),
    ScriptApiRow::Method<&vexoSpriteAnimator::get_AnimationCompleted>("get_AnimationCompleted"),
    ScriptApiRow::Method<&vexoSpriteAnimator::set_AnimationCompleted>("set_AnimationCompleted"),
    ScriptApiRow::Method<&vexoSpriteAnimator::get_AnimationEventTriggered>("get_AnimationEventTriggered"),
    ScriptApiRow::Method<&vexoSpriteAnimator::set_AnimationEventTriggered>("set_AnimationEventTriggered"),
    ScriptApiRow::MethodOnly<&vexoSpriteAnimator::AddComponent>("AddComponent"),
};

} // namespace VexoScripts
