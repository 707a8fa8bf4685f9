// The baboon's frames: idle, and the throw when it attacks.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/world/HostCalls.h"
#include "scripting-api/Application/Time.h"

namespace baboonAnimatorFile {
using namespace EnemyScripts;

// Plays one of two frame lists. Idle repeats, while a throw runs through once and falls back to
// idle. baboonBehavior starts the throw by calling attackAnimation by name.
struct baboonAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* idleTextures = nullptr;
    ObjectArray* throwTextures = nullptr;

    bool isAttacking = false;
    float counter = 0.0f;
    int32_t i = 0;
    VelkoEngine::Renderer* picture = nullptr;

    void Start() { picture = AnimalRenderer(this); }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        if (!Exists(picture))
            picture = AnimalRenderer(this);
        ObjectArray* frames = isAttacking ? throwTextures : idleTextures;
        // counter is measured in frames, not seconds: 14 a second for the throw, 8 for idle.
        counter += dt * (isAttacking ? 14.0f : 8.0f);
        const int32_t length = static_cast<int32_t>(FrameCount(frames));
        // Frame i is due once counter passes i, so idle frame 1 follows after about 1/8 s. A long
        // update still shows just one frame, and later updates catch up.
        if (counter > static_cast<float>(i) && i < length)
        {
            ShowFrame(picture, FrameAt(frames, static_cast<size_t>(i)), false);
            ++i;
        }
        // An empty list has length 0 and lands here on every update without drawing.
        if (i >= length)
        {
            counter = 0.0f;
            i = 0;
            isAttacking = false;
        }
    }

    // Rewinding makes the throw begin at its first frame, even if idle or an earlier throw was
    // partway through.
    void attackAnimation()
    {
        isAttacking = true;
        counter = 0.0f;
        i = 0;
    }
};

const GameScript<baboonAnimator> s_BaboonAnimator("baboonAnimator", [](auto& c) {
    c.Field("idleTextures", &baboonAnimator::idleTextures);
    c.Field("throwTextures", &baboonAnimator::throwTextures);
    c.template Method<&baboonAnimator::attackAnimation>("attackAnimation").template Attribute<VelkoEngine::RPC>();
});
} // namespace baboonAnimatorFile
