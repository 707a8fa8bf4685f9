// The fancy people's running and standing pictures, with or without the
// flower.
#include <cmath>

#include "game/GameScripts.h"
#include "game/story/StoryComponents.h"
#include "game/story/StoryFigures.h"
#include "game/story/StoryScriptSupport.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace fancyAnimatorFile {
using namespace StoryComponents;

// Chooses the picture from the controller's motion each frame. Running and standing share counter
// and i, so a change between them goes on from the same position; if the new set is shorter than
// the counter, the flip-book starts over and shows nothing in that step.
struct fancyAnimator : VelkoEngine::TrellisBehaviour
{
    TextureArray* runTextures = nullptr;
    TextureArray* idleTextures = nullptr;
    VelkoEngine::Texture* holdTexture = nullptr;
    VelkoEngine::CharacterController* controller = nullptr;
    float counter = 0.0f;
    float xVel = 0.0f;
    int32_t i = 0;
    float frameRate = 12.0f;
    bool isHoldingFlower = false;

    void Start() { controller = EngineComponent<VelkoEngine::CharacterController>(this, ControllerType()); }

    void Run(TextureArray* textures, float rate)
    {
        StoryFlipBook book{counter, i};
        bool restarted = false;
        // A missing array counts as 0 frames, for which Step returns -1 and the picture stays.
        const int32_t frame = book.Step(VelkoEngine::Time::deltaTime(), rate, textures != nullptr ? textures->Length() : 0, restarted);
        // The flip-book is a temporary, so its clock and index must be copied back or every frame
        // would start from the same point.
        counter = book.counter;
        i = book.i;
        if (frame >= 0)
            ShowTexture(this, TextureAt(textures, frame));
    }

    void Update()
    {
        // The flower picture overrides all movement, and the flip-book's clock stands still
        // meanwhile.
        if (isHoldingFlower)
        {
            ShowTexture(this, holdTexture);
            return;
        }
        if (!Alive(controller))
            return;
        xVel = std::fabs(controller->velocity().x);
        const bool grounded = controller->isGrounded();
        // On the ground, speeds above 0 and up to 0.5 match no branch and keep the last picture.
        // Standing runs at half rate, 6 pictures a second for a frameRate of 12, and in the air
        // the first running picture is held.
        if (xVel > 0.5f && grounded)
            Run(runTextures, frameRate);
        else if (xVel == 0.0f && grounded)
            Run(idleTextures, frameRate / 2.0f);
        else if (!grounded)
            ShowTexture(this, TextureAt(runTextures, 0));
    }

    // Called by name: fancyPeople broadcasts holdingFlower to its own object when the flower is
    // presented.
    void holdingFlower() { isHoldingFlower = true; }
    void lostFlower() { isHoldingFlower = false; }
};

const GameScript<fancyAnimator> s_FancyAnimator("fancyAnimator", [](auto& c) {
    c.Field("runTextures", &fancyAnimator::runTextures);
    c.Field("idleTextures", &fancyAnimator::idleTextures);
    c.Field("holdTexture", &fancyAnimator::holdTexture);
    c.Field("controller", &fancyAnimator::controller);
    c.Field("counter", &fancyAnimator::counter);
    c.Field("xVel", &fancyAnimator::xVel);
    c.Field("i", &fancyAnimator::i);
    c.Field("frameRate", &fancyAnimator::frameRate);
    c.Field("isHoldingFlower", &fancyAnimator::isHoldingFlower);
    c.template Method<&fancyAnimator::holdingFlower>("holdingFlower");
    c.template Method<&fancyAnimator::lostFlower>("lostFlower");
});
} // namespace fancyAnimatorFile
