// The HUD's notices: the icon of a new item glides from where it was picked
// up to the top-left corner and fades away; the icon of a new power fades
// in at the bottom middle, waits, then does the same.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/Notices.h"
#include "scripting-api/Application/Time.h"

namespace NoticeScripts
{
using namespace MenuScripts;

// Moves HUD notices one frame at a time: FrameOf reads the object's position and alpha, a
// NoticeGlide or PowerNotice works out the next frame, and Apply writes it back or destroys the
// object. Position and alpha therefore live in the scene itself, while the scripts' fields keep
// only timers and phase flags.
NoticeFrame FrameOf(VelkoEngine::Component* self, GUITexture* picture)
{
    const Vector3 position = self->get_transform()->position();
    NoticeFrame frame;
    frame.x = position.x;
    frame.y = position.y;
    frame.alpha = Alive(picture) ? picture->color().a : 0.0f;
    return frame;
}

// Puts the notice where `frame` says; false once it is gone.
bool Apply(VelkoEngine::Component* self, GUITexture* picture, const NoticeFrame& frame)
{
    Transform* transform = self->get_transform();
    const Vector3 position = transform->position();
    transform->set_position(Vector3(frame.x, frame.y, position.z));
    SetAlpha(picture, frame.alpha);
    if (!frame.destroy)
        return true;
    // The caller must do nothing more with the object after false.
    Object::Destroy(self->get_gameObject());
    return false;
}

struct addItemGUI : VelkoEngine::TrellisBehaviour
{
    float goTime = 0.0f;

    void Update()
    {
        GUITexture* picture = OwnTexture(this);
        if (!Alive(picture))
        {
            PrintError("addItemGUI: " + NameOf(get_gameObject()) + " has no GUITexture");
            return;
        }
        NoticeGlide glide{goTime};
        const NoticeFrame frame = glide.Step(FrameOf(this, picture), VelkoEngine::Time::deltaTime());
        goTime = glide.goTime;
        Apply(this, picture, frame);
    }
};

const GameScript<addItemGUI> s_AddItemGUI("addItemGUI");

struct addPowerGUI : VelkoEngine::TrellisBehaviour
{
    TextureArray* powerTextures = nullptr;
    bool fadingIn = true;
    bool moveFade = false;
    float goTime = 0.0f;

    // The fade-in builds on the alpha read back from the picture, so it has to start at zero.
    void Start() { SetAlpha(OwnTexture(this), 0.0f); }

    void Update()
    {
        GUITexture* picture = OwnTexture(this);
        if (!Alive(picture))
        {
            PrintError("addPowerGUI: " + NameOf(get_gameObject()) + " has no GUITexture");
            return;
        }
        PowerNotice notice{fadingIn, moveFade, NoticeGlide{goTime}};
        bool startWait = false;
        const NoticeFrame frame = notice.Step(FrameOf(this, picture), VelkoEngine::Time::deltaTime(), VelkoEngine::Time::timeScale(), startWait);
        // moveFade is not copied back: setMoveFade turns it on, 2 s after the step asks for the
        // wait.
        fadingIn = notice.fadingIn;
        goTime = notice.glide.goTime;
        // Leaves before the coroutine could be started on a destroyed object.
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
        // With four textures, 0 to 3 are accepted; -1 or 4 is reported and the icon keeps its
        // picture.
        if (powerTextures == nullptr || index < 0 || index >= int32_t(powerTextures->Length()))
        {
            PrintError("addPowerGUI: no power icon " + std::to_string(index));
            return;
        }
        GUITexture* picture = OwnTexture(this);
        if (Alive(picture))
            picture->set_texture(powerTextures->Data()[index]);
    }
};

const GameScript<addPowerGUI> s_AddPowerGUI("addPowerGUI", [](auto& c) {
    c.Field("powerTextures", &addPowerGUI::powerTextures);
    c.template Method<&addPowerGUI::setMoveFade>("setMoveFade");
    c.template Method<&addPowerGUI::updateIcon>("updateIcon");
});
} // namespace NoticeScripts
