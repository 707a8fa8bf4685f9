// The spider's animator. Its frames come from one strip: spit 0-9, idle 25-39,
// walk 40-45.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/RangedEnemyRules.h"
#include "game/world/HostCalls.h"
#include "scripting-api/Application/Time.h"

namespace spiderAnimatorFile {
using namespace EnemyScripts;

// Standing still uses the first frame of the idle run, so doIdle starts from the same picture.
constexpr int32_t kSpiderStandFrame = 25;
constexpr int32_t kSpiderWalkFirst = 40;

// One counter serves walking, spitting and the idle move. The two flags hold the walk back, and
// each clears itself when its run of frames ends. spiderBehavior starts both by broadcast.
struct spiderAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* textures = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    float counter = 0.0f;
    bool spitAtk = false;
    bool idleMove = false;
    VelkoEngine::TrellisBehaviour* syncScript = nullptr;
    float origScale = 1.0f;

    void Start()
    {
        origScale = transform()->localScale().x;
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        TakeSync(this, syncScript);
        picture = AnimalRenderer(this);
    }

    // Drops a negative frame, which lets the spit pass StripFrame's result straight in. Callers
    // that add a first frame must test beforehand, since 25 + -1 would pass as 24.
    void Show(int32_t frame)
    {
        if (frame >= 0)
            ShowFrame(picture, FrameAt(textures, static_cast<size_t>(frame)), true);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        // Another peer's spider moves as its owner says, and turns here.
        Vector3 vel;
        bool grounded = false;
        // Just the copy is turned here; on the owner spiderBehavior faces the spider.
        if (NetworkCopyMotion(this, vel, grounded))
            FaceMotion(transform(), vel.x, origScale);
        else
            vel = ControllerVelocity(controller);
        const float vx = vel.x;
        const float speed = vx < 0.0f ? -vx : vx;
        if (!spitAtk && !idleMove)
            counter += speed * dt * 4.0f;
        if (speed == 0.0f && !spitAtk && !idleMove)
            Show(kSpiderStandFrame);
        if (speed > 0.0f && !spitAtk && !idleMove)
        {
            const int32_t k = StripFrame(counter, 6);
            if (k >= 0)
                Show(kSpiderWalkFirst + k);
            if (counter > 6.0f)
                counter = 0.0f;
        }
        if (spitAtk)
        {
            counter += dt * 12.0f;
            // Ten frames at 12 a second last about 0.83 s; spiderBehavior releases the spit 0.5 s
            // in, around frame 6.
            Show(StripFrame(counter, 10));
            if (counter > 10.0f)
                counter = 0.0f, spitAtk = false;
        }
        if (idleMove)
        {
            counter += dt * 12.0f;
            const int32_t k = StripFrame(counter, 15);
            if (k >= 0)
                Show(kSpiderStandFrame + k);
            // Zeroing the shared counter lets the walk begin at its first frame.
            if (counter > 15.0f)
                counter = 0.0f, idleMove = false;
        }
    }

    void spitAttack()
    {
        counter = 0.0f;
        spitAtk = true;
    }

    void doIdle()
    {
        counter = 0.0f;
        idleMove = true;
    }
};

const GameScript<spiderAnimator> s_SpiderAnimator("spiderAnimator", [](auto& c) {
    c.Field("textures", &spiderAnimator::textures);
    c.template Method<&spiderAnimator::spitAttack>("spitAttack");
    c.template Method<&spiderAnimator::doIdle>("doIdle");
});
} // namespace spiderAnimatorFile
