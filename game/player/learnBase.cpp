// What the two learn objects share: the skill flags, the heart players
// fill in local play, and the announcement of a lesson (the class is in
// learnBase.h).
#include "game/GameScripts.h"
#include "game/player/ElderScriptSupport.h"
#include "game/player/learnBase.h"

namespace ElderLessonScripts
{
const GameScript<learnBase, heartMeter> s_LearnBase("learnBase", [](auto& c) {
    c.Field("firstElder", &learnBase::firstElder);
    c.Field("secondElder", &learnBase::secondElder);
    c.Field("thirdElder", &learnBase::thirdElder);
    c.Field("fourthElder", &learnBase::fourthElder);
    c.Field("textures", &learnBase::textures);
    c.Field("lightRay", &learnBase::lightRay);
    c.Field("learnText", &learnBase::learnText);
    c.Field("learnGUI", &learnBase::learnGUI);
    c.template Method<&learnBase::playerTarget>("playerTarget");
    c.template Method<&learnBase::alreadyUsed>("alreadyUsed");
});
} // namespace ElderLessonScripts
