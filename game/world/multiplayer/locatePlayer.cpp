// On this peer's deer: arrows at the screen edge toward the partner, and the
// partner's name when close.
#include "game/GameScripts.h"
#include "game/world/multiplayer/MultiplayerRules.h"
#include "game/world/multiplayer/MultiplayerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"

namespace locatePlayerFile
{
using namespace WorldScripts;
using MultiplayerScripts::NetworkGame;
using MultiplayerScripts::OwnedElsewhere;

// Each frame, passes the x positions of this object and of a partner found by tag to
// PartnerMarkers, then sends out the changes it answers with as messages. PartnerMarkers is
// rebuilt every Update from the three flags and copied back into them at the end, so the flags are
// what remembers which markers are lit. Arrow messages go to arrowGUI, name messages to this
// object itself. Start decides first whether the script stays at all.
struct locatePlayer : VelkoEngine::TrellisBehaviour
{
    Ref<GameObject> target = nullptr;
    Ref<GameObject> arrowGUI = nullptr;
    bool usingLeft = false;
    bool usingRight = false;
    bool usingName = false;

    void Start()
    {
        arrowGUI = GameObject::Find(Text("multiplayerGUI"));
        // Without the GUI object there is nothing to show arrows on, and in a network game a deer
        // owned by another peer must not drive this peer's arrows.
        if (!arrowGUI || (NetworkGame() && OwnedElsewhere(this)))
            Object::Destroy(this);
    }

    void findTarget()
    {
        GameObjectArray* found = GameObject::FindGameObjectsWithTag(Text("Player"));
        // There is no break, so the last tagged object that is not this one wins. If nothing fits,
        // target keeps its value.
        for (size_t i = 0; found != nullptr && i < found->Length(); ++i)
            if (found->Data()[i] != gameObject())
                target = found->Data()[i];
    }

    void Update()
    {
        PartnerMarkers markers{usingLeft, usingRight, usingName};
        if (!target)
        {
            // Searching again while there is no target picks up a partner that appears later. When
            // one is found, the same markers go on to the position check below in the same frame.
            findTarget();
            Show(markers.Lost());
        }
        // The target is a registered field and may hold this very object; clearing it makes the
        // next frame search again.
        if (target == gameObject())
            target = nullptr;
        if (target)
            Show(markers.Update(target->transform()->position().x, transform()->position().x));
        usingLeft = markers.usingLeft;
        usingRight = markers.usingRight;
        usingName = markers.usingName;
    }

    void turnOnLeft() { Broadcast(arrowGUI, "turnLeftOn"); }
    void turnOffLeft() { Broadcast(arrowGUI, "turnLeftOff"); }
    void turnOnRight() { Broadcast(arrowGUI, "turnRightOn"); }
    void turnOffRight() { Broadcast(arrowGUI, "turnRightOff"); }
    void turnOnName() { Broadcast(gameObject(), "turnNameOn"); }
    void turnOffName() { Broadcast(gameObject(), "turnNameOff"); }

private:
    // The bits are tested one by one, so a single call can swap sides: kLeftOn with kRightOff
    // sends turnLeftOn, then turnRightOff. Zero sends nothing.
    void Show(uint32_t changes)
    {
        if (changes & PartnerMarkers::kLeftOn)
            turnOnLeft();
        if (changes & PartnerMarkers::kRightOn)
            turnOnRight();
        if (changes & PartnerMarkers::kLeftOff)
            turnOffLeft();
        if (changes & PartnerMarkers::kRightOff)
            turnOffRight();
        if (changes & PartnerMarkers::kNameOn)
            turnOnName();
        if (changes & PartnerMarkers::kNameOff)
            turnOffName();
    }
};

const GameScript<locatePlayer> s_LocatePlayer("locatePlayer",
                                              [](auto& c)
                                              {
                                                  c.Field("target", &locatePlayer::target);
                                                  c.Field("arrowGUI", &locatePlayer::arrowGUI);
                                                  c.Field("usingLeft", &locatePlayer::usingLeft);
                                                  c.Field("usingRight", &locatePlayer::usingRight);
                                                  c.Field("usingName", &locatePlayer::usingName);
                                                  c.template Method<&locatePlayer::findTarget>("findTarget");
                                                  c.template Method<&locatePlayer::turnOnLeft>("turnOnLeft");
                                                  c.template Method<&locatePlayer::turnOffLeft>("turnOffLeft");
                                                  c.template Method<&locatePlayer::turnOnRight>("turnOnRight");
                                                  c.template Method<&locatePlayer::turnOffRight>("turnOffRight");
                                                  c.template Method<&locatePlayer::turnOnName>("turnOnName");
                                                  c.template Method<&locatePlayer::turnOffName>("turnOffName");
                                              });
} // namespace locatePlayerFile
