// The HUD's notice of a new item: its icon glides from where it was picked
// up to the top-left corner and fades away.
#include "game/GameScripts.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/Notices.h"
#include "scripting-api/Application/Time.h"

namespace addItemGUIFile {
using namespace MenuElements;

struct addItemGUI : VelkoEngine::TrellisBehaviour
{
    float goTime = 0.0f;

    void Update()
    {
        // A notice without its picture stops every frame with a
        // null-reference error.
        GUITexture* picture = Needed(OwnTexture(this));
        NoticeGlide glide{goTime};
        const NoticeFrame frame = glide.Step(FrameOf(this, picture), VelkoEngine::Time::deltaTime());
        goTime = glide.goTime;
        Apply(this, picture, frame);
    }
};

const GameScript<addItemGUI> s_AddItemGUI("addItemGUI");
} // namespace addItemGUIFile
