// The heart over the mate: five pictures for five seconds of courting,
// then a light ray falls and the fawn is born beside her.
#include "game/GameScripts.h"
#include "game/player/FamilyScriptSupport.h"
#include "game/player/heartMeter.h"

namespace FamilyScripts
{
// Update steps a HeartMeter from the inherited counter and isActivated, shows the picture it
// names, and when it is full drops the ray and calls spawnBaby. The inherited isFinished ends it
// all: once set, Update, spawnBaby, increase and decrease return at once. The block id stored by
// receiveId is kept only to be handed on to the fawn.
struct heart : heartMeter
{
    ObjectArray* textures = nullptr;
    GameObject* lightRay = nullptr;
    GameObject* babyDeer = nullptr;
    int32_t blockId = 0;
    int32_t saveNum = 0;

    void Start()
    {
        saveNum = CurrentSlot();
        Broadcast(BlockUnder(transform()), "returnId", gameObject());
    }

    void receiveId(int32_t theId) { blockId = theId; }

    void Update()
    {
        if (isFinished)
            return;
        Transform* self = transform();
        Vector3 at = self->position();
        at.z = -0.5f;
        self->set_position(at);
        Transform* parent = self->parent();
        // A parent mirrored by a negative x scale would mirror the heart as well; the negative
        // value cancels that, as -1 times -0.75 is 0.75 again.
        SetScaleX(self, Exists(parent) && parent->localScale().x < 0.0f ? -0.75f : 0.75f);
        Family::HeartMeter meter{counter, isActivated, false};
        bool full = false;
        const int32_t picture = meter.Step(Time::deltaTime(), full);
        counter = meter.counter;
        // A negative number means there is no picture to show this frame.
        if (picture >= 0)
            ShowFrame(Picture(), FrameAt(textures, size_t(picture)), true);
        if (!full)
            return;
        VelkoEngine::Object::Instantiate(lightRay, at, VelkoEngine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
        // In a network game the host decides the birth; a client's heart
        // rests once its ray fell, or it would make one every frame.
        if (!InNetworkGame() || VelkoEngine::Network::isServer())
            spawnBaby();
        // Must stay below the call to spawnBaby, which returns without a birth once this is set.
        isFinished = true;
        ShowHeart(false);
    }

    void spawnBaby()
    {
        if (isFinished)
            return;
        isFinished = true;
        // In a network game the birth brings a dead partner back here.
        if (InNetworkGame())
        {
            // A network game ends here, with no save and no fawn made by this method.
            CallOnView(Find("multiplayerGameManager"), "mateRespawn", VelkoEngine::RPCMode::All, {Boxed(transform()->position())});
            return;
        }
        if (!Exists(babyDeer))
            return;
        SlotPreferences& preferences = GetScriptPreferences();
        if (preferences.GetInt(SlotKey("gameMode", saveNum)) == 1)
        {
            // The save point becomes the player's recorded place and block, not the heart's. This
            // happens only when the slot's gameMode is 1.
            preferences.SetFloat(SlotKey("saveX", saveNum), preferences.GetFloat(SlotKey("playerX", saveNum)));
            preferences.SetFloat(SlotKey("saveY", saveNum), preferences.GetFloat(SlotKey("playerY", saveNum)));
            preferences.SetInt(SlotKey("saveBlock", saveNum), preferences.GetInt(SlotKey("playerBlock", saveNum)));
            Broadcast(Find("GUI"), "savedGameFade");
        }
        Transform* mother = transform()->parent();
        // The fawn appears half a unit above the parent, or above the heart itself if it has none.
        const Vector3 at = (Exists(mother) ? mother->position() : transform()->position()) + Vector3(0.0f, 0.5f, 0.0f);
        GameObject* fawn = InstantiateAt(babyDeer, at);
        Broadcast(fawn, "receiveId", Boxed<int32_t>(blockId));
        GameObject* tutorial = Find("tutorialBox");
        // The key is set only when the box was there to show the hint, so a birth without it
        // leaves the hint for a later one.
        if (preferences.GetInt(SlotKey("firstBaby", saveNum)) == 0 && Exists(tutorial))
        {
            Broadcast(tutorial, "setTutorial", Boxed(VelkoEngine::Vector2(7.0f, 1.0f)));
            preferences.SetInt(SlotKey("firstBaby", saveNum), 1);
        }
    }
};

const GameScript<heart, heartMeter> s_Heart("heart", [](auto& c) {
    c.Field("textures", &heart::textures);
    c.Field("lightRay", &heart::lightRay);
    c.Field("babyDeer", &heart::babyDeer);
    c.template Method<&heart::receiveId>("receiveId");
    c.template Method<&heart::spawnBaby>("spawnBaby");
});
} // namespace FamilyScripts
