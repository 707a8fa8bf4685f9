// A skill icon: the pointer over it describes the skill.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"

namespace infoSkillFile {
using namespace MenuScripts;

struct infoSkill : VelkoEngine::TrellisBehaviour
{
    void OnMouseEnter()
    {
        SendMessageUpwards(Text("checkForInfo"), Text(NameOf(gameObject())), VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
};

const GameScript<infoSkill> s_InfoSkill("infoSkill");
} // namespace infoSkillFile
