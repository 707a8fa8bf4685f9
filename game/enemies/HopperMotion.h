#pragma once

#include <string>

#include "game/enemies/EnemyScriptSupport.h"

// What the hoppers (the baby toad, the poison frog) and the ghost's fireball
// share: their motion, their air frames and their moves.
namespace SmallSpeciesScripts
{
using namespace EnemyScripts;

// Only a client that does not own the object leaves its moving to the owner.
bool MovedElsewhere();

// The air frames of a hopper: the first half of `frames` while rising
// faster than 2, the second half while falling faster than 2.
struct HopperFrames
{
    float jumpCounter = 0.0f;
    float fallCounter = 0.0f;

    void Step(VelkoEngine::Renderer* picture, ObjectArray* frames, float dt, float vy, bool grounded)
    {
        if (grounded)
            return;
        const size_t half = FrameCount(frames) / 2;
        if (vy > 2.0f)
        {
            jumpCounter += dt * 12.0f;
            if (jumpCounter < static_cast<float>(half))
                ShowFrame(picture, FrameAt(frames, static_cast<size_t>(jumpCounter)), true);
        }
        else if (vy < 2.0f)
        {
            fallCounter += dt * 12.0f;
            if (fallCounter < static_cast<float>(half))
                ShowFrame(picture, FrameAt(frames, static_cast<size_t>(fallCounter) + half), true);
        }
    }
};

// Faces the hopper by its velocity and turns it back from a wall.
void FaceAndBounce(Transform* transform, VelkoEngine::CharacterController* controller, float origX, float vx, Vector3& newVel);

void MoveBy(VelkoEngine::CharacterController* controller, Transform* transform, const Vector3& newVel, float dt);

// Where a hopper's frame goes on from.
enum class HopState
{
    kElsewhere, // another peer moves it: nothing more this frame
    kAir,
    kGround, // landed: the hopper takes its next hop, then moves
};

// What the hoppers keep between frames besides their own rules.
struct Hopper
{
    VelkoEngine::CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    Vector3 newVel{0.0f, 0.0f, 0.0f};
    float origX = 1.0f;
    HopperFrames air;

    // The frame's start: the motion read, the air frames of `frames`, the
    // facing and the bounce off a wall; then, where this peer moves it, the
    // fall in the air or the air frames reset on the ground.
    HopState StepHop(VelkoEngine::Component* self, ObjectArray* frames, float dt);

    // At Start: the hopper's controller and the renderer that draws it.
    void TakeParts(VelkoEngine::Component* self)
    {
        controller = EngineComponent<VelkoEngine::CharacterController>(self, "CharacterController");
        picture = AnimalRenderer(self);
    }
};
} // namespace SmallSpeciesScripts
