// The poison frog: it hops in place.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/RangedEnemyRules.h"
#include "game/world/terrain/WorldGenerator.h"
#include "scripting-api/Application/Time.h"
#include "game/enemies/HopperMotion.h"

namespace poisonFrogFile {
using namespace SmallSpeciesScripts;

// Makes a frog hop in place: each frame StepHop reports where the frog is in its hop, and in the
// ground state jumpDelay grows until, past one second, chooseJump may put a new upward velocity
// into newVel for MoveBy to apply. Start holds the first hop back through canJump for a random one
// to three seconds.
struct poisonFrog : VelkoEngine::TrellisBehaviour, Hopper
{
    ObjectArray* idleTextures = nullptr;
    ObjectArray* jumpTextures = nullptr;
    // This goes straight into newVel.y, so it is a launch speed and not a height.
    float jumpHeight = 22.0f;
    VelkoEngine::AudioClip* jumpSound = nullptr;

    FrogHopChoice choice;
    float jumpDelay = 0.0f;
    bool canJump = false;
    VelkoEngine::TrellisBehaviour* syncScript = nullptr;

    ScriptEnumerator* Start()
    {
        TakeParts(this);
        TakeSync(this, syncScript);
        origX = transform()->localScale().x;
        // jumpDelay already grows during this wait, so the first draw can come as soon as canJump
        // is set.
        co_yield VelkoEngine::WaitForSeconds::New(GetScriptRandom().RangeFloat(1.0f, 3.0f));
        canJump = true;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        const HopState state = StepHop(this, jumpTextures, dt);
        if (state == HopState::kElsewhere)
            return;
        if (state == HopState::kGround)
        {
            newVel.x = 0.0f;
            jumpDelay += dt;
            if (jumpDelay > 1.0f && canJump)
                chooseJump();
        }
        MoveBy(controller, transform(), newVel, dt);
    }

    void chooseJump()
    {
        // A refused draw leaves jumpDelay above one second, so the next ground frame draws again.
        if (!choice.Accept(GetScriptRandom().RangeInt(0, 3)))
            return;
        newVel = Vector3(0.0f, jumpHeight, 0.0f);
        jumpDelay = 0.0f;
        PlayOnce(this, jumpSound);
    }
};

const GameScript<poisonFrog> s_PoisonFrog("poisonFrog", [](auto& c) {
    c.Field("idleTextures", &poisonFrog::idleTextures);
    c.Field("jumpTextures", &poisonFrog::jumpTextures);
    c.Field("jumpHeight", &poisonFrog::jumpHeight);
    c.Field("jumpSound", &poisonFrog::jumpSound);
    c.template Method<&poisonFrog::chooseJump>("chooseJump");
});
} // namespace poisonFrogFile
