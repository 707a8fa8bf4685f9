// The place that fills a heart while the player stays in it.
#include "game/GameScripts.h"
#include "game/actors/ActorKitSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"

namespace LifePointFile {
using namespace ActorKitSupport;

// Entering arms FillHeart through a timed call, FillHeart starts the clip and raises `filling`,
// and Update takes the end of the clip for a full heart. Leaving before that undoes each step;
// once heartFilled is set, neither trigger handler acts.
struct LifePoint : VelkoEngine::TrellisBehaviour
{
    float Delay = 1.0f;
    Ref<GameObject> Heart = nullptr;
    bool heartFilled = false;
    bool filling = false;

    void OnTriggerEnter(Ref<Collider> other)
    {
        if (other && ToText(other->tag()) == "Player" && !heartFilled)
            Invoke(Text("FillHeart"), Delay);
    }
    void OnTriggerExit(Ref<Collider> other)
    {
        if (!other || ToText(other->tag()) != "Player" || heartFilled)
            return;
        // Covers leaving within the Delay; the lines below cover leaving while the clip plays.
        // With `filling` left set, Update would take the stopped clip for a finished one.
        CancelInvoke(Text("FillHeart"));
        filling = false;
        SpriteClips::Of(Heart).StopAndResetFrame();
        if (Heart)
            Heart->SetActive(false);
    }
    void FillHeart()
    {
        if (!Heart)
            return;
        Heart->SetActive(true);
        SpriteClips::Of(Heart).Play("Hearts");
        filling = true;
    }
    // The heart's clip has played through.
    void Update()
    {
        if (filling && !SpriteClips::Of(Heart).IsPlaying("Hearts"))
            OnHeartFilled();
    }
    void OnHeartFilled()
    {
        heartFilled = true;
        filling = false;
        if (VelkoEngine::Debug::isDebugBuild())
            Print("Heart filled, should add 1 life.");
    }
};

const GameScript<LifePoint> s_LifePoint("LifePoint", [](auto& c) {
    c.Field("Delay", &LifePoint::Delay);
    c.Field("Heart", &LifePoint::Heart);
    // Must match the text given to Invoke and CancelInvoke.
    c.template Method<&LifePoint::FillHeart>("FillHeart");
});
} // namespace LifePointFile
