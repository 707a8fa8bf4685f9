// A plain teacher: the light ray always falls; the lesson only once.
#include "game/GameScripts.h"
#include "game/player/ElderScriptSupport.h"
#include "game/player/learnBase.h"

namespace ElderLessonScripts
{
struct learnSkill : learnBase
{
    void learnedSkill() { Announce(false, 0, 0); }

    void Update()
    {
        if (!isFinished && StepHeart())
        {
            // As the elder's lesson: finished before its steps run. In a
            // network game every peer's copy learns, later joiners too.
            isFinished = true;
            if (!InNetworkGame() || !CallOnView(gameObject(), "doLearn", VelkoEngine::RPCMode::AllBuffered))
                doLearn();
        }
    }

    void doLearn()
    {
        SpawnRay();
        ShowHeart(false);
        if (!Elders::LessonIsNew(GetScriptPreferences(), saveNum, Skills()))
            return;
        SpawnRay();
        learnedSkill();
        isFinished = true;
    }
};

const GameScript<learnSkill, learnBase> s_LearnSkill("learnSkill", [](auto& c) {
    c.template Method<&learnSkill::doLearn>("doLearn").template Attribute<VelkoEngine::RPC>();
    c.template Method<&learnSkill::learnedSkill>("learnedSkill");
});
} // namespace ElderLessonScripts
