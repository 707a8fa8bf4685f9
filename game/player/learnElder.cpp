// An elder that is also a quest step: the lesson sets the quest's stage.
#include "game/GameScripts.h"
#include "game/player/ElderScriptSupport.h"
#include "game/player/learnBase.h"

namespace ElderLessonScripts
{
struct learnElder : learnBase
{
    int32_t questId = 0;
    int32_t questStage = 0;

    void learnedSkill() { Announce(true, questId, questStage); }

    void Finish()
    {
        // Finished first: a lesson whose step fails (a prefab missing) is
        // reported once, not again every frame.
        isFinished = true;
        SpawnRay();
        learnedSkill();
        ShowHeart(false);
    }

    void Update()
    {
        if (!isFinished && StepHeart())
            Finish();
    }

    void doLearn()
    {
        if (!isFinished && Elders::LessonIsNew(GetScriptPreferences(), saveNum, Skills()))
            Finish();
    }
};

const GameScript<learnElder, learnBase> s_LearnElder("learnElder", [](auto& c) {
    c.Field("questId", &learnElder::questId);
    c.Field("questStage", &learnElder::questStage);
    c.template Method<&learnElder::doLearn>("doLearn").template Attribute<VelkoEngine::RPC>();
    c.template Method<&learnElder::learnedSkill>("learnedSkill");
});
} // namespace ElderLessonScripts
