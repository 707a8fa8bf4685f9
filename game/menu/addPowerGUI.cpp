// The HUD's notice of a new power: its icon fades in at the bottom middle,
// waits, then glides to the top-left corner and fades away.
#include "game/GameScripts.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/Notices.h"
#include "scripting-api/Application/Time.h"

namespace addPowerGUIFile {
using namespace MenuElements;

struct addPowerGUI : VelkoEngine::TrellisBehaviour
{
    TextureArray* powerTextures = nullptr;
    bool fadingIn = true;
    bool moveFade = false;
    float goTime = 0.0f;

    void Start() { SetAlpha(Needed(OwnTexture(this)), 0.0f); }

    void Update()
    {
        GUITexture* picture = Needed(OwnTexture(this));
        PowerNotice notice{fadingIn, moveFade, NoticeGlide{goTime}};
        bool startWait = false;
        const NoticeFrame frame = notice.Step(FrameOf(this, picture), VelkoEngine::Time::deltaTime(), VelkoEngine::Time::timeScale(), startWait);
        fadingIn = notice.fadingIn;
        goTime = notice.glide.goTime;
        if (!Apply(this, picture, frame))
            return;
        if (startWait)
            StartCoroutine(setMoveFade());
    }

    ScriptEnumerator* setMoveFade()
    {
        co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        moveFade = true;
    }

    void updateIcon(int32_t index)
    {
        // An index outside the icons stops with an index error, a notice
        // without its picture with a null-reference error.
        VelkoEngine::Texture* icon = NeededAt(powerTextures, index);
        Needed(OwnTexture(this))->set_texture(icon);
    }
};

const GameScript<addPowerGUI> s_AddPowerGUI("addPowerGUI", [](auto& c) {
    c.Field("powerTextures", &addPowerGUI::powerTextures);
    c.template Method<&addPowerGUI::setMoveFade>("setMoveFade");
    c.template Method<&addPowerGUI::updateIcon>("updateIcon");
});
} // namespace addPowerGUIFile
