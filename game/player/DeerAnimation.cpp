/*
 * Picks the deer's frame from its motion and works out its facing, splashes and karma colours,
 * leaving the drawing to the caller. DeerAnimation::Step runs once a frame; in it later choices
 * override earlier ones on the canvas, and the speed it returns is meant for DeerSplashes::Step.
 * The facing and karma functions keep no state.
 */
#include "game/player/DeerAnimation.h"

#include <cmath>

float DeerAnimation::Step(const DeerAnimationInput& input, float dt, bool suspended, DeerFrameCanvas& canvas)
{
    if (suspended)
        return 0.0f;
    const float h = std::fabs(input.velocityX);
    const bool onGround = input.grounded || input.onRamp;

    if (!onGround)
    {
        // Each half of the jump frames plays once per jump at 12 a second;
        // its last frame stays.
        const int32_t half = canvas.Length(DeerClip::kJump) / 2;
        // Rising takes the first half of the clip and falling the second. With 8 frames, half is
        // 4: the rise shows 0 to 3 and the fall 4 to 7, each in a third of a second.
        if (input.velocityY > 2.0f)
        {
            m_JumpCounter += 12.0f * dt;
            if (m_JumpCounter < float(half))
                canvas.Show(DeerClip::kJump, int32_t(std::floor(m_JumpCounter)));
        }
        else if (input.velocityY < 2.0f)
        {
            m_FallCounter += 12.0f * dt;
            if (m_FallCounter < float(half))
                canvas.Show(DeerClip::kJump, int32_t(std::floor(m_FallCounter)) + half);
        }
    }

    if (input.onIce)
    {
        // True only while the deer loses more than 0.01 of speed between frames on ice, that is,
        // while it slides to a stop.
        m_IceAnimate = h < m_OldSpeed - 0.01f;
        m_OldSpeed = h;
    }

    if (h != 0.0f || input.pushing)
        m_IdleCounter = 0.0f;
    else
    {
        m_IdleCounter += dt;
        if (input.grounded)
        {
            if (m_IdleCounter < 2.0f && !canvas.Shows(DeerClip::kIdle, 0))
                canvas.Show(DeerClip::kIdle, 0);
            else if (m_IdleCounter > 2.0f && !canvas.Shows(DeerClip::kIdle, 1))
                canvas.Show(DeerClip::kIdle, 1);
        }
    }

    if (onGround)
    {
        m_JumpCounter = m_FallCounter = 0.0f;
        // With speed 6, the deer runs above 5.5 and walks below it.
        if (h > speed - 0.5f)
            Advance(DeerClip::kRun, h * (deerType == 0 ? 4.0f : 1.5f), dt, canvas);
        if (h > 0.0f)
        {
            if (h < speed - 0.5f && !input.pushing)
                Advance(DeerClip::kWalk, h * 3.0f, dt, canvas);
            else if (input.pushing)
                Advance(DeerClip::kPush, h * 6.0f, dt, canvas);
        }
        // Comes last so that the standing frame replaces the walk or run frame chosen above.
        if (m_IceAnimate)
            canvas.Show(DeerClip::kIdle, 0);
    }
    return h;
}

// One counter and index serve walk, run and push, so a change of gait goes
// on from the same place.
void DeerAnimation::Advance(DeerClip clip, float rate, float dt, DeerFrameCanvas& canvas)
{
    const float length = float(canvas.Length(clip));
    m_Counter += rate * dt;
    // A frame shows once the counter has passed its index, at most one per call. At rate 12 and dt
    // 0.1 the counter reaches 1.2, frame 0 shows and frame 1 is next.
    if (m_Counter < length && m_Counter > float(m_Index) && !canvas.Shows(clip, m_Index))
    {
        canvas.Show(clip, m_Index);
        ++m_Index;
    }
    if (m_Counter > length)
    {
        m_Counter = 0.0f;
        m_Index = 0;
    }
}

std::optional<float> DeerFacing::ScaleX(float velocityX, float currentScaleX, float xScale, std::optional<float> parentScaleX)
{
    // With xScale 1 under a parent scaled by 2, the local scale is 0.5 or -0.5. The parent scale
    // must not be 0.
    const float px = parentScaleX.value_or(1.0f);
    if (velocityX < 0.0f && currentScaleX != -xScale / px)
        return -xScale / px;
    if (velocityX > 0.0f && currentScaleX != xScale / px)
        return xScale / px;
    return std::nullopt;
}

DeerSplashes::Frame DeerSplashes::Step(float speed, float dt)
{
    Frame frame;
    const bool moving = speed > 0.25f;
    if (m_InWater)
    {
        m_Counter += dt;
        frame.waterPlays = moving;
        if (m_Counter > 0.5f)
        {
            frame.waterSound = true;
            m_Counter = 0.0f;
        }
    }
    // One counter for both: sand wading also runs the water's clock.
    if (m_InSand)
    {
        m_Counter += dt;
        frame.sandPlays = moving;
    }
    return frame;
}

KarmaLook KarmaLookFor(float darkKarma, float lightKarma)
{
    const float d = darkKarma - lightKarma;
    // A dark surplus of 40 gives 0.7 for green and blue. A light surplus of 75 leaves the colour
    // at 1 and gives a halo of 0.5.
    if (d > 0.0f)
        return {1.0f + (d / -100.0f) * 0.75f, 0.0f};
    return {1.0f, d < -25.0f ? (-25.0f - d) / 100.0f : 0.0f};
}
