// The whale: below the surface until the deer on its belly makes it rise;
// surfaced, it spouts and swims right while the deer stands on its back;
// past local x 80 it stops, opens its mouth and opens the door.
#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace whaleBehaviorFile {
using namespace EnemyScripts;

// Two flags divide the whale's life into phases: canRise alone until it surfaces, canMove alone
// until it passes x 80, then neither. The four message methods at the end act only in their own
// phase, so a late or repeated message cannot restart an earlier one.
struct whaleBehavior : VelkoEngine::TrellisBehaviour
{
    GameObject* sprayParticle = nullptr;
    VelkoEngine::AudioClip* spraySound = nullptr;
    GameObject* platform = nullptr;
    GameObject* platformPoint = nullptr;
    GameObject* outsideDoor = nullptr;

    CharacterController* controller = nullptr;
    BlendedMotion motion;
    bool isRising = false;
    bool canRise = true;
    bool canMove = false;

    void Start()
    {
        // Once detached, the platform takes only its position from the whale, through Update, and
        // no longer its rotation or scale.
        if (Exists(platform))
            platform->transform()->set_parent(nullptr);
        controller = EngineComponent<CharacterController>(this, "CharacterController");
    }

    // A new velocity, blended to over 0.5 s.
    void Head(float x, float y, bool restart)
    {
        // The blend starts from the velocity the controller really has, so a change of heading in
        // mid-blend causes no jump. With restart, goTime goes back to zero; without it, the time
        // already run is kept.
        motion.oldVel = ControllerVelocity(controller);
        motion.vel = Vector3(x, y, 0.0f);
        if (restart)
            motion.goTime = 0.0f;
    }

    void Update()
    {
        // The whale carries its platform or does nothing.
        if (!Exists(platform) || !Exists(platformPoint))
        {
            PrintError("whaleBehavior: no platform or platform point to carry");
            return;
        }
        // Placed on every frame before the whale's own motion below, as the platform has no parent
        // to carry it.
        platform->transform()->set_position(platformPoint->transform()->position());
        const Vector3 local = transform()->localPosition();
        // Clearing canRise makes this happen once. A local y of -6.4 passes and -6.5 itself does
        // not. The zero heading ends the climb.
        if (local.y > -6.5f && canRise)
        {
            canRise = false;
            canMove = true;
            SetParticles(sprayParticle, true);
            PlayOnce(this, spraySound);
            Head(0.0f, 0.0f, false);
        }
        // Clearing canMove keeps the message and the door from being repeated each frame beyond
        // 80, and makes onWhale and offWhale do nothing from here on.
        if (local.x > 80.0f && canMove)
        {
            canMove = false;
            Broadcast(gameObject(), "openMouth");
            if (Exists(outsideDoor))
                outsideDoor->SetActive(true);
            Head(0.0f, 0.0f, true);
        }
        motion.Move(controller, transform(), VelkoEngine::Time::deltaTime(), 2.0f);
    }

    void startRise()
    {
        if (canRise)
            Head(0.0f, 1.0f, true);
    }
    // The target velocity is zero, not downward: the whale halts at the depth it has reached, and
    // startRise can take it on from there.
    void stopRise()
    {
        if (canRise)
            Head(0.0f, 0.0f, true);
    }
    void onWhale()
    {
        // canMove is set only where canRise is cleared, so this holds from surfacing until x 80.
        if (!canRise && canMove)
            Head(2.0f, 0.0f, true);
    }
    void offWhale()
    {
        if (!canRise && canMove)
            Head(0.0f, 0.0f, true);
    }
};

const GameScript<whaleBehavior> s_WhaleBehavior("whaleBehavior", [](auto& c) {
    c.Field("sprayParticle", &whaleBehavior::sprayParticle);
    c.Field("spraySound", &whaleBehavior::spraySound);
    c.Field("platform", &whaleBehavior::platform);
    c.Field("platformPoint", &whaleBehavior::platformPoint);
    c.Field("outsideDoor", &whaleBehavior::outsideDoor);
    c.template Method<&whaleBehavior::startRise>("startRise");
    c.template Method<&whaleBehavior::stopRise>("stopRise");
    c.template Method<&whaleBehavior::onWhale>("onWhale");
    c.template Method<&whaleBehavior::offWhale>("offWhale");
});
} // namespace whaleBehaviorFile
