// The witch's pictures: standing, attacking and tired.
#include "game/GameScripts.h"
#include "game/story/QuestTalker.h"
#include "game/story/StoryFigures.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace witchOneAnimatorFile {
using namespace StoryScripts;

// Update steps a WitchFlipBook, picks the picture set that fits the witch's state and shows the
// frame through ShowMainTexture. doingAttack and tiredAnimation arrive by name from her behaviour:
// the first restarts the flip book on the attack pictures, the second switches the resting
// pictures to tired ones, and nothing here switches them back.
void ShowMainTexture(VelkoEngine::Component* self, VelkoEngine::Texture* texture)
{
    static Trellis::ScriptSystemType* type = EngineType("Renderer");
    auto* renderer = EngineComponent<VelkoEngine::Renderer>(self, type);
    // Without a texture the last picture stays up.
    if (!Alive(renderer) || texture == nullptr)
        return;
    if (VelkoEngine::Material* material = renderer->material(); Alive(material))
        material->set_mainTexture(texture);
}

struct witchOneAnimator : VelkoEngine::TrellisBehaviour
{
    TextureArray* idleTextures = nullptr;
    TextureArray* attackTextures = nullptr;
    TextureArray* tiredTextures = nullptr;
    float counter = 0.0f;
    float frameRate = 8.0f;
    int32_t i = 0;
    bool isAttacking = false;
    bool isTired = false;

    static size_t Count(TextureArray* textures) { return textures != nullptr ? textures->Length() : 0; }

    void Update()
    {
        // The book lasts for one call, so its three values are copied back into the fields after
        // the step.
        WitchFlipBook book{counter, i, isAttacking};
        // Kept from before the step, because the step can end the attack.
        const bool attacking = isAttacking;
        // The tired set's length is not passed in: its frames are counted by the idle set, so the
        // two should be equally long.
        const int32_t frame = book.Step(VelkoEngine::Time::deltaTime(), frameRate, Count(attackTextures), Count(idleTextures));
        counter = book.counter;
        i = book.i;
        isAttacking = book.isAttacking;
        // A negative frame means there is no picture to change now.
        if (frame < 0)
            return;
        // Attack pictures need the attack to hold both before and after the step; on the step that
        // ends it the resting set is already used. An attack goes before tiredness.
        TextureArray* shown = attacking && isAttacking ? attackTextures : isTired ? tiredTextures : idleTextures;
        ShowMainTexture(this, TextureAt(shown, frame));
    }

    void doingAttack()
    {
        isAttacking = true;
        i = 0;
        counter = 0.0f;
    }

    void tiredAnimation() { isTired = true; }
};

const GameScript<witchOneAnimator> s_WitchOneAnimator("witchOneAnimator", [](auto& c) {
    c.Field("idleTextures", &witchOneAnimator::idleTextures);
    c.Field("attackTextures", &witchOneAnimator::attackTextures);
    c.Field("tiredTextures", &witchOneAnimator::tiredTextures);
    c.Field("counter", &witchOneAnimator::counter);
    c.Field("frameRate", &witchOneAnimator::frameRate);
    c.Field("i", &witchOneAnimator::i);
    c.Field("isAttacking", &witchOneAnimator::isAttacking);
    c.Field("isTired", &witchOneAnimator::isTired);
    c.template Method<&witchOneAnimator::doingAttack>("doingAttack");
    c.template Method<&witchOneAnimator::tiredAnimation>("tiredAnimation");
});
} // namespace witchOneAnimatorFile
