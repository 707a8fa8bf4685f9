// The walking animal's animator: it turns the animal to face its movement and
// puts its frames on its picture.
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/EnemyFrameAnimator.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/GroundEnemyBrain.h"
#include "scripting-api/Application/Time.h"

namespace groundEnemyAnimatorFile {
using namespace EnemyScripts;

// Turns the animal to face its movement and keeps its animation state. The
// frames themselves are put on its material once materials reach scripts.
struct groundEnemyAnimator : VelkoEngine::TrellisBehaviour, EnemyFrameSets
{
    // These settings are copied when the frames are first needed. A change made after that does
    // not reach the animator already built.
    float frameRate = 12.0f;
    float walkFrameRate = 12.0f;
    float idleFrameRate = 8.0f;
    bool idleIsConstant = false;
    VelkoEngine::TrellisBehaviour* syncScript = nullptr;

    CharacterController* controller = nullptr;
    VelkoEngine::Renderer* picture = nullptr;
    // The x scale as Start found it, handed to FaceMotion each time so that facing is worked out
    // from the starting width and not from a scale already changed.
    float origX = 1.0f;
    // Made on first need, as messages may come before Start.
    std::unique_ptr<EnemyFrameAnimator> frames;

    // A set that was not filled in counts as empty, so the settings can be built without a null
    // check for each set.
    static size_t Count(ObjectArray* set) { return set != nullptr ? set->Length() : 0; }

    EnemyFrameAnimator& Frames()
    {
        if (!frames)
        {
            EnemyFrameAnimator::Settings settings;
            settings.frameRate = frameRate;
            settings.walkFrameRate = walkFrameRate;
            settings.idleFrameRate = idleFrameRate;
            settings.idleIsConstant = idleIsConstant;
            settings.walkCount = Count(walkTextures);
            settings.runCount = Count(runTextures);
            settings.jumpCount = Count(jumpTextures);
            settings.attackCount = Count(attackTextures);
            settings.idleCount = Count(idleTextures);
            frames = std::make_unique<EnemyFrameAnimator>(settings);
        }
        return *frames;
    }

    void Start()
    {
        controller = EngineComponent<CharacterController>(this, "CharacterController");
        picture = AnimalRenderer(this);
        origX = transform()->localScale().x;
    }

    // Gives the array that belongs to a set chosen by the frame animator. It may be null, for an
    // unfilled set or a value outside the cases, so the caller has to check.
    ObjectArray* SetOf(EnemyFrameAnimator::Set set) const
    {
        switch (set)
        {
        case EnemyFrameAnimator::Set::kWalk: return walkTextures;
        case EnemyFrameAnimator::Set::kRun: return runTextures;
        case EnemyFrameAnimator::Set::kJump: return jumpTextures;
        case EnemyFrameAnimator::Set::kAttack: return attackTextures;
        case EnemyFrameAnimator::Set::kIdle: return idleTextures;
        }
        return nullptr;
    }

    bool ShowTexture(Object* texture, bool onlyIfDifferent) { return ShowFrame(picture, texture, onlyIfDifferent); }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        // While frozen, the rest of the frame is skipped: the animal does not turn and its
        // animation time does not advance.
        if (StepFrozen(picture, transform()->position(), dt))
            return;
        // Another peer's animal moves as its owner says.
        Vector3 velocity;
        bool grounded = false;
        ReadMotion(this, controller, velocity, grounded);
        FaceMotion(transform(), velocity.x, origX, 0.25f);
        // The frame animator picks a set and an index, and the callback answers whether that
        // picture was shown. The checks run left to right, so a null set or an index past the end
        // gives false before any element is read: a set of 4 takes 0 to 3, and 4 is refused.
        Frames().Step(dt, velocity.x, velocity.y, grounded, [this](EnemyFrameAnimator::Set set, size_t index, bool onlyIfDifferent) {
            ObjectArray* textures = SetOf(set);
            return textures != nullptr && index < textures->Length() && ShowTexture(textures->Data()[index], onlyIfDifferent);
        });
    }

    // Answers the groundAttack broadcast that groundEnemyBehavior sends from its Signal; doIdle is
    // paired in the same way. Either may be the call that first builds the frames.
    ScriptEnumerator* groundAttack() { return RunRoutine(Frames().GroundAttack()); }
    void doIdle() { Frames().StartIdle(); }

    // Only starts the freeze; the StepFrozen test at the top of Update is what holds the animal
    // still.
    void gotFrozen(float seconds) { Freeze(seconds); }
};

const GameScript<groundEnemyAnimator> s_GroundEnemyAnimator("groundEnemyAnimator", [](auto& c) {
    c.Field("frameRate", &groundEnemyAnimator::frameRate);
    c.Field("walkFrameRate", &groundEnemyAnimator::walkFrameRate);
    c.Field("idleFrameRate", &groundEnemyAnimator::idleFrameRate);
    c.Field("idleIsConstant", &groundEnemyAnimator::idleIsConstant);
    // The texture arrays come from the base, which registers them itself. Frames() takes their
    // lengths at first use, so they should be filled by then.
    EnemyFrameSets::AddFields(c);
    c.Field("syncScript", &groundEnemyAnimator::syncScript);
    c.template Method<&groundEnemyAnimator::groundAttack>("groundAttack");
    c.template Method<&groundEnemyAnimator::doIdle>("doIdle");
    c.template Method<&groundEnemyAnimator::gotFrozen>("gotFrozen");
});
} // namespace groundEnemyAnimatorFile
