// The resting elder in the world: its pictures from `ElderFrames` on its
// renderer; the deer passes through it.
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/ElderFigure.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace elderAnimatorFile {
using namespace EnemyScripts;

// Lets ElderFrames choose the elder's pictures and puts the chosen one on the renderer's material
// through the function Shower returns. Update steps it by the frame time, and at the end of a
// round starts resetIdle, which pauses and then calls ResetIdle. ElderFrames gets the picture
// counts when it is first made, so the sets must be filled by then.
struct elderAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* stand = nullptr;
    ObjectArray* idle = nullptr;
    float frameRate = 8.0f;

    VelkoEngine::Renderer* picture = nullptr;
    // Made on first need, as the deer may enter before Start.
    std::unique_ptr<ElderFrames> frames;

    static size_t Count(ObjectArray* set) { return set != nullptr ? set->Length() : 0; }

    ElderFrames& Frames()
    {
        if (!frames)
            frames = std::make_unique<ElderFrames>(Count(stand), Count(idle), frameRate);
        return *frames;
    }

    ElderFrames::Show Shower()
    {
        // Captures this, so the function must not outlive the component. Both callers make a fresh
        // one for the call.
        return [this](ElderFrames::Set set, size_t index) {
            ObjectArray* textures = set == ElderFrames::Set::kStand ? stand : idle;
            // A missing set, an index past its end or a missing renderer leaves the old picture in
            // place.
            if (textures == nullptr || index >= textures->Length() || !Exists(picture))
                return;
            VelkoEngine::Material* material = picture->material();
            if (Exists(material))
                material->set_mainTexture(static_cast<VelkoEngine::Texture*>(textures->Data()[index]));
        };
    }

    void Start()
    {
        picture = AnimalRenderer(this);
        Frames().Start(Shower());
    }

    void Update()
    {
        Frames().Step(VelkoEngine::Time::deltaTime(), Shower());
        // Asked after the step, so a round that ends in this frame starts its pause in the same
        // frame.
        if (Frames().TakeRoundEnd())
            StartCoroutine(resetIdle());
    }

    ScriptEnumerator* resetIdle()
    {
        co_yield VelkoEngine::WaitForSeconds::New(kElderIdlePause);
        Frames().ResetIdle();
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (IsDeer(other))
            Frames().PlayerEntered();
    }
};

const GameScript<elderAnimator> s_ElderAnimator("elderAnimator", [](auto& c) {
    c.Field("stand", &elderAnimator::stand);
    c.Field("idle", &elderAnimator::idle);
    c.Field("frameRate", &elderAnimator::frameRate);
    c.template Method<&elderAnimator::resetIdle>("resetIdle");
});
} // namespace elderAnimatorFile
