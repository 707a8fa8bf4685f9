// The fire ball, and with `isIce` the ice ball: charged at the deer while
// the power is held, then thrown the way the deer faces; it burns or freezes
// what it hits and bursts on anything solid.
#include "game/GameScripts.h"
#include "game/player/PowerEffectScriptSupport.h"

namespace PowerEffectScripts
{
// The ball lives in two phases, told apart by charging. While it is set, Update grows the ball;
// afterwards Update moves it by vel, pulls it down and turns it to its heading. A released key, a
// full charge and the mobile button all lead to setBlast, and from there to doBlast. Contacts from
// the trigger and from the controller's own move both go to Meet, and doDestroy makes the end
// happen once. The charge time goTime is kept after the throw, since damage and burst size are
// taken from it.
struct iceandfireball : VelkoEngine::TrellisBehaviour
{
    ObjectArray* chargeTextures = nullptr;
    ObjectArray* blastTextures = nullptr;
    float maxSize = 2.0f;
    float chargeSpeed = 2.0f;
    float speedIncrease = 2.0f;
    GameObject* explosionParticle = nullptr;
    bool isIce = false;

    float goTime = 0.0f;
    // Counts pictures, not seconds; i is the next picture to show.
    float counter = 0.0f;
    bool charging = true;
    bool goingRight = false;
    bool goingLeft = false;
    int32_t i = 0;
    float speed = 12.0f;
    VelkoEngine::CharacterController* controller = nullptr;
    Vector3 vel{0.0f, 0.0f, 0.0f};
    bool hasBurst = false;

    void Awake()
    {
        SetUniformScale(transform(), PowerEffects::BallCharge::kStartScale);
        controller = EngineComponent<VelkoEngine::CharacterController>(this, "CharacterController");
    }

    VelkoEngine::Renderer* Picture() { return AnimalRenderer(this); }

    void Frames(ObjectArray* textures, float dt)
    {
        // Sixteen pictures a second, at most one new one per call. With 4 pictures, the fourth is
        // shown when counter passes 3, and the same call starts the loop again, so a round takes
        // about 0.19 seconds.
        counter += dt * 16.0f;
        if (counter > float(i) && ShowFrame(Picture(), FrameAt(textures, size_t(i)), true))
            ++i;
        if (counter > float(FrameCount(textures)) - 1.0f)
        {
            counter = 0.0f;
            i = 0;
        }
    }

    void Update()
    {
        const float dt = Time::deltaTime();
        if ((PowerKeyReleased() && charging) || Input::GetButtonUp("p1power"))
        {
            // In a network game the owner's ball is thrown on every peer.
            if (InNetworkGame())
            {
                // The other copies do nothing on a release here; they leave the charge when the
                // owner's call reaches their setBlast.
                if (ViewIsMine(gameObject()))
                    CallOnView(gameObject(), "setBlast", VelkoEngine::RPCMode::All);
            }
            else
            {
                charging = false;
                setBlast();
            }
        }
        if (charging)
        {
            PowerEffects::BallCharge charge{goTime, speed, charging};
            SetUniformScale(transform(), charge.Charge(dt, chargeSpeed, speedIncrease, maxSize));
            goTime = charge.goTime;
            speed = charge.speed;
            Frames(chargeTextures, dt);
            // Charge clears its flag when the ball throws itself without a release. Each peer can
            // get here on its own, and setBlast then holds back the copies that aren't the
            // owner's.
            if (!charge.charging)
            {
                charging = false;
                setBlast();
            }
        }
        else
        {
            Frames(blastTextures, dt);
            const Vector3 heading = ControllerVelocity(controller);
            // A zero vector has no direction to look along, so a ball at rest keeps its last
            // rotation.
            if (heading.x != 0.0f || heading.y != 0.0f || heading.z != 0.0f)
            {
                VelkoEngine::Quaternion rotation = transform()->rotation();
                rotation.z = VelkoEngine::Quaternion::LookRotation(heading).z;
                transform()->set_rotation(rotation);
            }
            // Thrown with an upward speed of 3, the ball rises for only 0.06 seconds, about 0.09
            // units, before it drops.
            vel.y += dt * -50.0f;
            if (Exists(controller))
                controller->Move(Vector3(vel.x * dt, vel.y * dt, 0.0f));
        }
        // The move above may already have burst the ball through OnControllerColliderHit, hence
        // the test of hasBurst.
        if (!hasBurst && ControllerGrounded(controller))
        {
            Print("fire was grounded");
            doDestroy();
        }
    }

    void mobilePowerButtonUp()
    {
        charging = false;
        setBlast();
    }

    // Only the owner's copy is thrown; the others burst where they touch.
    void setBlast()
    {
        // Cleared before the owner test so that every copy leaves the charge; until then Meet
        // ignores what the ball touches.
        charging = false;
        if (InNetworkGame() && !ViewIsMine(gameObject()))
            return;
        doBlast();
    }

    void doBlast()
    {
        Transform* parent = transform()->parent();
        // Read before the ball is detached, as the parent is gone afterwards. Without a parent it
        // flies right; a scale of exactly 0 counts as left.
        const float facing = Exists(parent) ? parent->localScale().x : 1.0f;
        transform()->set_parent(nullptr);
        PowerEffects::BallCharge charge{goTime, speed, false};
        goingLeft = facing <= 0.0f;
        goingRight = !goingLeft;
        vel = Vector3(charge.ThrowSpeed(goingRight), 3.0f, 0.0f);
    }

    void OnTriggerEnter(VelkoEngine::Collider* other) { Meet(other); }

    // The ball's own body is smaller than its trigger, so what it runs into
    // or lands on (an animal's controller) its trigger has met as well; but
    // the physics reports that only in its next step, after the ball has
    // burst on it. It is met at once.
    void OnControllerColliderHit(VelkoEngine::ControllerColliderHit* hit)
    {
        // One move can report several hits, and those after the burst are dropped.
        if (hit != nullptr && !hasBurst)
            Meet(hit->collider());
    }

    void Meet(VelkoEngine::Collider* other)
    {
        if (!Exists(other))
            return;
        const std::string tag = TagOf(other);
        // Done before the charging test below, so a deer touched during the charge is already
        // ignored when the ball is thrown and can't block it.
        if (TagIsDeer(tag) && Exists(controller))
            VelkoEngine::Physics::IgnoreCollision(controller, other);
        const std::string name = NameOf(ObjectOf(other));
        // Instantiated objects carry "(Clone)" in their names, so this lets balls pass through
        // each other.
        if (charging || TagIsDeer(tag) || name == "fireball(Clone)" || name == "iceball(Clone)")
            return;
        // Fire deals this number as it is, while ice turns it into time: a damage of 2 freezes for
        // 6 seconds.
        const int32_t damage = PowerEffects::BallCharge{goTime, speed, false}.Damage();
        GameObject* hit = ObjectOf(other);
        // In a network game the owner's copy hurts through the other's view,
        // on every peer; the other copies hurt nothing.
        const bool networked = InNetworkGame();
        const bool mine = networked && ViewIsMine(gameObject());
        if (!networked)
        {
            // The animals' freeze takes its seconds as a float.
            if (isIce)
                Broadcast(hit, "gotFrozen", Boxed(float(damage * 3)));
            else
            {
                Broadcast(hit, "hitWithFire");
                Broadcast(hit, "gotHit", Boxed<int32_t>(damage));
                Broadcast(hit, "projectileHit", Boxed<int32_t>(damage));
            }
        }
        else if (mine)
        {
            if (isIce)
                CallOnView(hit, "networkFrozen", VelkoEngine::RPCMode::All, {Boxed(float(damage * 3))});
            else
                CallOnView(hit, "networkHit", VelkoEngine::RPCMode::All, {Boxed<int32_t>(damage)});
        }
        // A trigger is affected but doesn't stop the ball, which flies on and can meet more.
        if (!other->isTrigger())
        {
            Print("fire hit " + name);
            doDestroy();
        }
        // Still reached after doDestroy, because Destroy takes effect only at the end of the
        // frame, so a solid object can be lit by the ball that burst on it.
        if (tag == "triggerobject")
        {
            if (!networked)
                Broadcast(hit, "lightFire");
            else if (mine)
                CallOnView(hit, "networkLightFire", VelkoEngine::RPCMode::All);
        }
    }

    void doDestroy()
    {
        // Once: a ball that met something in its move is also grounded.
        if (hasBurst)
            return;
        // Set before anything else, since the object lives on until the frame ends and could be
        // asked to burst again.
        hasBurst = true;
        if (Exists(explosionParticle))
        {
            GameObject* burst = InstantiateAt(explosionParticle, transform()->position() + Vector3(0.0f, 0.65f, 0.0f));
            Transform* burstTransform = Exists(burst) ? burst->transform() : nullptr;
            // The particles to resize sit on the effect's first child; an effect without children
            // keeps its own size. A charge time of 0.5 gives a start size of 7.
            if (Exists(burstTransform) && burstTransform->childCount() > 0)
                if (VelkoEngine::ParticleSystem* system = ParticlesOf(burstTransform->GetChild(0)->gameObject()))
                    system->set_startSize(goTime * 12.0f + 1.0f);
        }
        VelkoEngine::Object::Destroy(gameObject());
    }
};

const GameScript<iceandfireball> s_IceAndFireBall("iceandfireball",
                                                  [](auto& c)
                                                  {
                                                      c.Field("chargeTextures", &iceandfireball::chargeTextures);
                                                      c.Field("blastTextures", &iceandfireball::blastTextures);
                                                      c.Field("maxSize", &iceandfireball::maxSize);
                                                      c.Field("chargeSpeed", &iceandfireball::chargeSpeed);
                                                      c.Field("speedIncrease", &iceandfireball::speedIncrease);
                                                      c.Field("explosionParticle", &iceandfireball::explosionParticle);
                                                      c.Field("isIce", &iceandfireball::isIce);
                                                      c.template Method<&iceandfireball::mobilePowerButtonUp>("mobilePowerButtonUp");
                                                      // Marked as an RPC because Update calls it by name
                                                      // through the view on every peer.
                                                      c.template Method<&iceandfireball::setBlast>("setBlast").template Attribute<VelkoEngine::RPC>();
                                                      c.template Method<&iceandfireball::doBlast>("doBlast");
                                                      c.template Method<&iceandfireball::doDestroy>("doDestroy");
                                                  });
} // namespace PowerEffectScripts
