// The objects the deer's powers make or switch on: the antler light and its
// flare, the dash flip-book, the charged fire and ice balls, the fire shield
// and its flames, the hail storm, the lightning strike, the healing and
// taming fields, the life-essence skull and fader, the teleport's ray and the
// timed spawners. Single play: the networked branches take their offline form.
#include "game/GameScripts.h"
#include "game/RendererSwitch.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/player/PowerEffects.h"
#include "game/world/HostCalls.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Rendering/Camera.h"

namespace PowerEffectScripts
{
using namespace EnemyScripts;
using MenuScripts::GUIText;
using MenuScripts::GUITexture;
using VelkoEngine::Input;
using VelkoEngine::KeyCode;
using VelkoEngine::Time;
using VelkoEngine::WaitForSeconds;

// The keyboard's power key let go this frame: left shift, and the key the
// game's input names "key1power".
bool PowerKeyReleased()
{
    return Input::GetKeyUp(KeyCode::LeftShift) || Input::GetButtonUp("key1power");
}

VelkoEngine::Collider* OwnCollider(VelkoEngine::Component* self)
{
    return EngineComponent<VelkoEngine::Collider>(self, "Collider");
}

void EnableCollider(VelkoEngine::Component* self, bool enabled)
{
    if (VelkoEngine::Collider* collider = OwnCollider(self); Exists(collider))
        collider->set_enabled(enabled);
}

void SetUniformScale(Transform* transform, float scale)
{
    transform->set_localScale(Vector3(scale, scale, scale));
}

// What a trigger met: its object, or null.
GameObject* ObjectOf(VelkoEngine::Collider* other)
{
    return Exists(other) ? other->get_gameObject() : nullptr;
}

// The light the deer shines from its antlers (two levels under the deer):
// 2 energy and a flare sound each second it is on; it scares enemies coming
// in and wakes light switches staying in.
struct antlerLight : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::AudioClip* flareSound = nullptr;
    GameObject* lightParticles = nullptr;
    bool isOn = false;
    float soundCounter = 0.9f;
    float oldVolume = 0.0f;
    float newVolume = 0.0f;
    float goTime = 0.0f;
    int32_t saveNum = 0;

    void Start() { saveNum = CurrentSlot(); }

    GameObject* Deer()
    {
        Transform* parent = get_transform()->parent();
        Transform* deer = Exists(parent) ? parent->parent() : nullptr;
        return Exists(deer) ? deer->get_gameObject() : nullptr;
    }

    VelkoEngine::AudioSource* Source() { return EngineComponent<VelkoEngine::AudioSource>(this, "AudioSource"); }

    float Volume()
    {
        VelkoEngine::AudioSource* source = Source();
        return Exists(source) ? source->volume() : 0.0f;
    }

    void Fade(float to)
    {
        oldVolume = Volume();
        newVolume = to;
        goTime = 0.0f;
    }

    void usedLight()
    {
        isOn = true;
        Fade(0.9f);
        PlayParticle(lightParticles, true);
        EnableCollider(this, true);
        Broadcast(get_gameObject(), "turnOnFlare");
    }

    void stopLight()
    {
        soundCounter = 0.9f;
        isOn = false;
        Fade(0.0f);
        EnableCollider(this, false);
        Broadcast(get_gameObject(), "turnOffFlare");
        PlayParticle(lightParticles, false);
    }

    void mobilePowerButtonUp()
    {
        if (isOn)
            stopLight();
    }

    void Update()
    {
        const float dt = Time::deltaTime();
        if (isOn)
        {
            PowerEffects::LightMeter meter{soundCounter};
            // Another peer's deer pays for its light on its own peer.
            if (meter.Step(dt))
            {
                PlayOnce(this, flareSound);
                if (!IsNetworkCopy(this))
                    Broadcast(Deer(), "doEnergy", Boxed(PowerEffects::LightMeter::kEnergyPerSecond));
            }
            soundCounter = meter.soundCounter;
        }
        const float energy = GetScriptPreferences().GetFloat(SlotKey("energy", saveNum));
        if ((PowerKeyReleased() && isOn) || Input::GetButtonUp("p1power") || PowerEffects::LightMeter::TooTired(energy))
        {
            // In a network game every peer's copy goes out. A light already
            // out only restarts its own fade: tired, that is every frame, and
            // the peers' copies are out too.
            if (!isOn || !InNetworkGame() || !CallOnView(get_gameObject(), "stopLight", VelkoEngine::RPCMode::All))
                stopLight();
        }
        goTime += dt / 1.5f;
        if (VelkoEngine::AudioSource* source = Source(); Exists(source))
            source->set_volume(VelkoEngine::Mathf::Lerp(oldVolume, newVolume, goTime));
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (isOn && TagOf(other) == "Enemy")
            Broadcast(ObjectOf(other), "scaredAway");
    }

    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        if (isOn && TagOf(other) == "Enemy")
            Broadcast(ObjectOf(other), "scaredEnd");
    }

    void OnTriggerStay(VelkoEngine::Collider* other)
    {
        if (isOn && NameOf(ObjectOf(other)) == "SmartTrigger")
            Send(ObjectOf(other), "activateByLight");
    }
};

const GameScript<antlerLight> s_AntlerLight("antlerLight",
                                            [](auto& c)
                                            {
                                                c.Field("flareSound", &antlerLight::flareSound);
                                                c.Field("lightParticles", &antlerLight::lightParticles);
                                                c.template Method<&antlerLight::usedLight>("usedLight").template Attribute<VelkoEngine::RPC>();
                                                c.Field("isOn", &antlerLight::isOn, Trellis::kFieldAttrPrivate);
                                                c.template Method<&antlerLight::stopLight>("stopLight").template Attribute<VelkoEngine::RPC>();
                                                c.template Method<&antlerLight::mobilePowerButtonUp>("mobilePowerButtonUp");
                                            });

// The dash's flip-book: frames 1 to 8 a 25th of a second each, then the
// resting frame 0.
struct dashAnimator : VelkoEngine::TrellisBehaviour
{
    ObjectArray* textures = nullptr;

    // The renderer draws only while a frame past the resting one is up (its
    // material shows the resting frame from the start): the resting frame is
    // clear.
    void Show(VelkoEngine::Renderer* picture, size_t frame)
    {
        ShowFrame(picture, FrameAt(textures, frame), false);
        DrawOnlyWhileShown(picture, frame != 0);
    }

    void Start() { DrawOnlyWhileShown(EngineComponent<VelkoEngine::Renderer>(this, "Renderer"), false); }

    ScriptEnumerator* dashed()
    {
        VelkoEngine::Renderer* picture = EngineComponent<VelkoEngine::Renderer>(this, "Renderer");
        for (size_t frame = 1; frame <= 8; ++frame)
        {
            Show(picture, frame);
            co_yield WaitForSeconds::New(0.04f);
        }
        Show(picture, 0);
    }
};

const GameScript<dashAnimator> s_DashAnimator("dashAnimator",
                                              [](auto& c)
                                              {
                                                  c.Field("textures", &dashAnimator::textures);
                                                  c.template Method<&dashAnimator::dashed>("dashed");
                                              });

// The fire ball, and with `isIce` the ice ball: charged at the deer while
// the power is held, then thrown the way the deer faces; it burns or freezes
// what it hits and bursts on anything solid.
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
        SetUniformScale(get_transform(), PowerEffects::BallCharge::kStartScale);
        controller = EngineComponent<VelkoEngine::CharacterController>(this, "CharacterController");
    }

    VelkoEngine::Renderer* Picture() { return AnimalRenderer(this); }

    void Frames(ObjectArray* textures, float dt)
    {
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
                if (ViewIsMine(get_gameObject()))
                    CallOnView(get_gameObject(), "setBlast", VelkoEngine::RPCMode::All);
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
            SetUniformScale(get_transform(), charge.Charge(dt, chargeSpeed, speedIncrease, maxSize));
            goTime = charge.goTime;
            speed = charge.speed;
            Frames(chargeTextures, dt);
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
            if (heading.x != 0.0f || heading.y != 0.0f || heading.z != 0.0f)
            {
                VelkoEngine::Quaternion rotation = get_transform()->rotation();
                rotation.z = VelkoEngine::Quaternion::LookRotation(heading).z;
                get_transform()->set_rotation(rotation);
            }
            vel.y += dt * -50.0f;
            if (Exists(controller))
                controller->Move(Vector3(vel.x * dt, vel.y * dt, 0.0f));
        }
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
        charging = false;
        if (InNetworkGame() && !ViewIsMine(get_gameObject()))
            return;
        doBlast();
    }

    void doBlast()
    {
        Transform* parent = get_transform()->parent();
        const float facing = Exists(parent) ? parent->localScale().x : 1.0f;
        get_transform()->set_parent(nullptr);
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
        if (hit != nullptr && !hasBurst)
            Meet(hit->collider());
    }

    void Meet(VelkoEngine::Collider* other)
    {
        if (!Exists(other))
            return;
        const std::string tag = TagOf(other);
        if (TagIsDeer(tag) && Exists(controller))
            VelkoEngine::Physics::IgnoreCollision(controller, other);
        const std::string name = NameOf(ObjectOf(other));
        if (charging || TagIsDeer(tag) || name == "fireball(Clone)" || name == "iceball(Clone)")
            return;
        const int32_t damage = PowerEffects::BallCharge{goTime, speed, false}.Damage();
        GameObject* hit = ObjectOf(other);
        // In a network game the owner's copy hurts through the other's view,
        // on every peer; the other copies hurt nothing.
        const bool networked = InNetworkGame();
        const bool mine = networked && ViewIsMine(get_gameObject());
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
        if (!other->isTrigger())
        {
            Print("fire hit " + name);
            doDestroy();
        }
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
        hasBurst = true;
        if (Exists(explosionParticle))
        {
            GameObject* burst = InstantiateAt(explosionParticle, get_transform()->position() + Vector3(0.0f, 0.65f, 0.0f));
            Transform* burstTransform = Exists(burst) ? burst->get_transform() : nullptr;
            if (Exists(burstTransform) && burstTransform->childCount() > 0)
                if (VelkoEngine::ParticleSystem* system = ParticlesOf(burstTransform->GetChild(0)->get_gameObject()))
                    system->set_startSize(goTime * 12.0f + 1.0f);
        }
        VelkoEngine::Object::Destroy(get_gameObject());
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
                                                      c.template Method<&iceandfireball::setBlast>("setBlast").template Attribute<VelkoEngine::RPC>();
                                                      c.template Method<&iceandfireball::doBlast>("doBlast");
                                                      c.template Method<&iceandfireball::doDestroy>("doDestroy");
                                                  });

// The shield of fire around the deer: it sets a flame on every enemy that
// comes in, and goes out after about ten seconds.
struct fireShield : VelkoEngine::TrellisBehaviour
{
    GameObject* burnObject = nullptr;
    float counter = 0.0f;
    bool isGrowing = false;
    bool isShrinking = false;
    float goTime = 0.0f;

    void OnEnable()
    {
        PowerEffects::ShieldLife life;
        SetUniformScale(get_transform(), life.SwitchOn());
        counter = life.counter;
        goTime = life.goTime;
        isGrowing = life.isGrowing;
        isShrinking = life.isShrinking;
    }

    void networkFireShield() { OnEnable(); }

    void Update()
    {
        PowerEffects::ShieldLife life{counter, goTime, isGrowing, isShrinking};
        bool switchOff = false;
        SetUniformScale(get_transform(), life.Step(Time::deltaTime(), get_transform()->localScale().x, switchOff));
        counter = life.counter;
        goTime = life.goTime;
        isGrowing = life.isGrowing;
        isShrinking = life.isShrinking;
        if (switchOff)
            get_gameObject()->SetActive(false);
    }

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (TagOf(other) != "Enemy")
            return;
        Transform* enemy = other->get_transform();
        GameObject* flame = InstantiateAt(burnObject, enemy->position() - Vector3(0.0f, 0.0f, 0.25f));
        if (!Exists(flame))
            return;
        flame->get_transform()->set_parent(enemy);
        SetUniformScale(flame->get_transform(), 0.5f);
    }
};

const GameScript<fireShield> s_FireShield("fireShield",
                                          [](auto& c)
                                          {
                                              c.Field("burnObject", &fireShield::burnObject);
                                              c.template Method<&fireShield::networkFireShield>("networkFireShield");
                                          });

// A flame on an enemy: four burns a second apart, then it goes.
struct burnEnemy : VelkoEngine::TrellisBehaviour
{
    float counter = 0.0f;
    int32_t burnTimes = 0;

    void Update()
    {
        PowerEffects::BurnTimer timer{counter, burnTimes};
        bool done = false;
        if (timer.Step(Time::deltaTime(), done))
        {
            SendUpwards(this, "hitWithFire");
            SendUpwards(this, "gotHit", Boxed<int32_t>(1));
        }
        counter = timer.counter;
        burnTimes = timer.burnTimes;
        if (done)
            VelkoEngine::Object::Destroy(get_gameObject());
    }
};

const GameScript<burnEnemy> s_BurnEnemy("burnEnemy", [](auto&) {});

// The hail storm over the deer: one enemy below it hit each second for ten
// seconds, then it ends in two.
struct hailStorm : VelkoEngine::TrellisBehaviour
{
    GameObject* hailHit = nullptr;
    float counter = 0.0f;
    float damageCounter = 0.0f;
    bool canHail = true;
    float hitCounter = 0.0f;

    void Start() {}

    void Update()
    {
        PowerEffects::HailTimer timer{counter, damageCounter, hitCounter, canHail};
        bool startEnd = false;
        bool moveHit = false;
        timer.Step(Time::deltaTime(), startEnd, moveHit);
        counter = timer.counter;
        damageCounter = timer.damageCounter;
        hitCounter = timer.hitCounter;
        if (startEnd)
            StartCoroutine(setForDestroy());
        if (moveHit && Exists(hailHit))
        {
            Vector3 at = hailHit->get_transform()->localPosition();
            at.x = VelkoEngine::Random::Range(-9.0f, 9.0f);
            hailHit->get_transform()->set_localPosition(at);
        }
    }

    void OnTriggerStay(VelkoEngine::Collider* other)
    {
        if (TagOf(other) != "Enemy")
            return;
        PowerEffects::HailTimer timer{counter, damageCounter, hitCounter, canHail};
        if (timer.TryHit())
            Broadcast(ObjectOf(other), "gotHit", Boxed<int32_t>(1));
        damageCounter = timer.damageCounter;
    }

    ScriptEnumerator* setForDestroy()
    {
        canHail = false;
        EnableCollider(this, false);
        PlayOrStopParticles(get_gameObject(), false);
        co_yield WaitForSeconds::New(2.0f);
        VelkoEngine::Object::Destroy(get_gameObject());
    }
};

const GameScript<hailStorm> s_HailStorm("hailStorm",
                                        [](auto& c)
                                        {
                                            c.Field("hailHit", &hailStorm::hailHit);
                                            c.template Method<&hailStorm::setForDestroy>("setForDestroy");
                                        });

// The lightning strike: a flash that shakes the camera, hits for 5 what
// is in it during its first quarter second, and fades out over 8 s.
struct lightningStrike : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Light* lightningLight = nullptr;
    GameObject* cam = nullptr;

    ScriptEnumerator* Start()
    {
        cam = Find("001 - Camera/Gameplay Camera");
        Broadcast(cam, "startShaking", Boxed(0.5f));
        co_yield WaitForSeconds::New(0.25f);
        EnableCollider(this, false);
        co_yield WaitForSeconds::New(7.75f);
        VelkoEngine::Object::Destroy(get_gameObject());
    }

    void Update()
    {
        const float dt = Time::deltaTime();
        if (Exists(lightningLight))
            lightningLight->set_intensity(lightningLight->intensity() - dt * 8.0f);
        VelkoEngine::Renderer* picture = AnimalRenderer(this);
        VelkoEngine::Material* material = Exists(picture) ? picture->material() : nullptr;
        if (Exists(material))
        {
            MenuScripts::Color color = material->color();
            color.a += dt / -2.5f * 8.0f;
            material->set_color(color);
        }
    }

    void OnTriggerEnter(VelkoEngine::Collider* other) { Broadcast(ObjectOf(other), "gotHit", Boxed<int32_t>(5)); }
};

const GameScript<lightningStrike> s_LightningStrike("lightningStrike",
                                                    [](auto& c) { c.Field("lightningLight", &lightningStrike::lightningLight); });

// The divine healing and taming fields: whatever is in them in their first
// half second is healed or tamed.
ScriptEnumerator* CloseFieldAfterHalfASecond(VelkoEngine::Component* self)
{
    co_yield WaitForSeconds::New(0.5f);
    EnableCollider(self, false);
}

struct divineHeal : VelkoEngine::TrellisBehaviour
{
    ScriptEnumerator* Start() { return CloseFieldAfterHalfASecond(this); }
    void OnTriggerEnter(VelkoEngine::Collider* other) { Broadcast(ObjectOf(other), "gotHealed"); }
};

const GameScript<divineHeal> s_DivineHeal("divineHeal", [](auto&) {});

struct tameAnimal : VelkoEngine::TrellisBehaviour
{
    ScriptEnumerator* Start() { return CloseFieldAfterHalfASecond(this); }
    void OnTriggerEnter(VelkoEngine::Collider* other) { Broadcast(ObjectOf(other), "gotTamed"); }
};

const GameScript<tameAnimal> s_TameAnimal("tameAnimal", [](auto&) {});

// The flare under the antler light: it grows and spins while the light is
// on and widens the light's reach with it.
struct flareFader : VelkoEngine::TrellisBehaviour
{
    bool isOn = false;
    GameObject* target = nullptr;
    float size = 0.0f;
    VelkoEngine::SphereCollider* col = nullptr;

    VelkoEngine::Renderer* Picture() { return EngineComponent<VelkoEngine::Renderer>(this, "Renderer"); }

    void Start()
    {
        SetUniformScale(get_transform(), 0.0f);
        target = get_transform()->root()->get_gameObject();
        Transform* parent = get_transform()->parent();
        col = Exists(parent) ? EngineComponent<VelkoEngine::SphereCollider>(parent, "SphereCollider") : nullptr;
    }

    void turnOnFlare()
    {
        isOn = true;
        if (VelkoEngine::Renderer* picture = Picture(); Exists(picture))
            picture->set_enabled(true);
    }

    void turnOffFlare() { isOn = false; }

    void Update()
    {
        const float dt = Time::deltaTime();
        VelkoEngine::Renderer* picture = Picture();
        if (!isOn && size <= 0.0f && Exists(picture) && picture->enabled())
        {
            SetUniformScale(get_transform(), 0.0f);
            picture->set_enabled(false);
        }
        size = PowerEffects::FlareStep(size, isOn, dt);
        if (Exists(col))
            col->set_radius(size * 4.0f);
        SetUniformScale(get_transform(), size);
        Vector3 angles = get_transform()->eulerAngles();
        angles.z -= 180.0f * dt;
        get_transform()->set_eulerAngles(angles);
    }
};

const GameScript<flareFader> s_FlareFader("flareFader",
                                          [](auto& c)
                                          {
                                              c.template Method<&flareFader::turnOnFlare>("turnOnFlare");
                                              c.template Method<&flareFader::turnOffFlare>("turnOffFlare");
                                          });

// The life-essence skull on the screen: it fades in, glides to the lower
// left corner, shows the count and lights its eyes when an essence is used.
constexpr float kSkullRestDepth = -10.0f;

struct deerSkull : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::Texture* offTxtr = nullptr;
    VelkoEngine::Texture* onTxtr = nullptr;
    GameObject* skullParticle = nullptr;
    GUIText* amountText = nullptr;
    float goTime = 0.0f;
    bool canMove = false;
    bool fadeIn = true;
    bool fadeOut = false;
    int32_t amount = 0;
    int32_t saveNum = 0;

    ScriptEnumerator* Start()
    {
        saveNum = CurrentSlot();
        updateAmount();
        GameObject* deer = Find("Player");
        if (Exists(deer))
        {
            GameObject* particle = InstantiateAt(skullParticle, deer->get_transform()->position());
            if (Exists(particle))
                particle->get_transform()->set_parent(deer->get_transform());
        }
        co_yield WaitForSeconds::New(2.0f);
        canMove = true;
    }

    void Update()
    {
        const float dt = Time::deltaTime();
        GUITexture* picture = MenuScripts::OwnTexture(this);
        const float alpha = Exists(picture) ? picture->color().a : 0.0f;
        bool ended = false;
        if (fadeIn)
        {
            MenuScripts::SetAlpha(picture, PowerEffects::SkullFadeStep(alpha, true, dt, ended));
            fadeIn = !ended;
        }
        if (fadeOut)
        {
            MenuScripts::SetAlpha(picture, PowerEffects::SkullFadeStep(alpha, false, dt, ended));
            if (ended)
            {
                VelkoEngine::Object::Destroy(get_gameObject());
                return;
            }
        }
        if (canMove)
        {
            goTime += dt * 0.25f;
            get_transform()->set_position(Vector3::Lerp(get_transform()->position(), Vector3(0.06f, 0.1f, kSkullRestDepth), goTime));
        }
    }

    void quickMove() { canMove = true; }

    void updateAmount()
    {
        amount = GetScriptPreferences().GetInt(SlotKey("lifeEssence", saveNum));
        if (amount > 1)
        {
            if (Exists(amountText))
            {
                amountText->set_text(Text(std::to_string(amount)));
                amountText->set_enabled(true);
            }
            if (amount >= 10)
                checkAchieve();
        }
        else if (Exists(amountText))
            amountText->set_enabled(false);
    }

    void checkAchieve()
    {
        SlotPreferences& preferences = GetScriptPreferences();
        if (preferences.GetInt("oneUpper") != 0)
            return;
        if (GameObject* manager = Find("achievementManager"); Exists(manager))
            manager->SendMessage(Text("completedAchievement"), Text("oneUpper"), VelkoEngine::SendMessageOptions::DontRequireReceiver);
        preferences.SetInt("oneUpper", 1);
    }

    void ShowEyes(VelkoEngine::Texture* eyes)
    {
        if (GUITexture* picture = MenuScripts::OwnTexture(this); Exists(picture) && Exists(eyes))
            picture->set_texture(eyes);
    }

    ScriptEnumerator* glowEyes()
    {
        canMove = false;
        ShowEyes(onTxtr);
        co_yield WaitForSeconds::New(1.0f);
        if (GetScriptPreferences().GetInt(SlotKey("lifeEssence", saveNum)) <= 0)
            fadeOut = true;
        else
            ShowEyes(offTxtr);
        // The glow is shown over the revival's dark cover; then the skull
        // goes back among the HUD, under the covers and the pause.
        Vector3 at = get_transform()->position();
        at.z = kSkullRestDepth;
        get_transform()->set_position(at);
    }
};

const GameScript<deerSkull> s_DeerSkull("deerSkull",
                                        [](auto& c)
                                        {
                                            c.Field("offTxtr", &deerSkull::offTxtr);
                                            c.Field("onTxtr", &deerSkull::onTxtr);
                                            c.Field("skullParticle", &deerSkull::skullParticle);
                                            c.Field("amountText", &deerSkull::amountText);
                                            c.template Method<&deerSkull::quickMove>("quickMove");
                                            c.template Method<&deerSkull::glowEyes>("glowEyes");
                                            c.template Method<&deerSkull::updateAmount>("updateAmount");
                                            c.template Method<&deerSkull::checkAchieve>("checkAchieve");
                                        });

// The screen's darkening during a revival, and quickly at doors and caves.
struct essenceFader : VelkoEngine::TrellisBehaviour
{
    bool fadingIn = false;
    bool fadingOut = false;
    float fadeSpeed = 3.0f;

    void Start() {}

    void Update()
    {
        GUITexture* overlay = MenuScripts::OwnTexture(this);
        if (!Exists(overlay))
            return;
        MenuScripts::SetAlpha(overlay, PowerEffects::FaderStep(overlay->color().a, fadingIn, fadingOut, fadeSpeed, Time::deltaTime()));
    }

    void Fade(float speed, bool in)
    {
        fadeSpeed = speed;
        fadingIn = in;
        fadingOut = !in;
    }

    void fadeIn() { Fade(3.0f, true); }
    void fadeOut() { Fade(3.0f, false); }
    void fastFadeIn() { Fade(0.75f, true); }
    void fastFadeOut() { Fade(0.75f, false); }
};

const GameScript<essenceFader> s_EssenceFader("essenceFader",
                                              [](auto& c)
                                              {
                                                  c.Field("fadeSpeed", &essenceFader::fadeSpeed);
                                                  c.template Method<&essenceFader::fadeIn>("fadeIn");
                                                  c.template Method<&essenceFader::fadeOut>("fadeOut");
                                                  c.template Method<&essenceFader::fastFadeIn>("fastFadeIn");
                                                  c.template Method<&essenceFader::fastFadeOut>("fastFadeOut");
                                              });

// The teleport's ray: it rides 10 ahead of the deer and 100 above it and
// finds the ground to put the deer on; spikes are passed over.
struct teleportRaycast : VelkoEngine::TrellisBehaviour
{
    GameObject* teleportParticle = nullptr;
    VelkoEngine::RaycastHit hit;
    VelkoEngine::RaycastHit hit2;
    GameObject* target = nullptr;

    void Start()
    {
        Transform* parent = get_transform()->parent();
        target = Exists(parent) ? parent->get_gameObject() : nullptr;
    }

    void Follow()
    {
        if (!Exists(target))
            return;
        Transform* deer = target->get_transform();
        get_transform()->set_position(deer->position() + Vector3(deer->localScale().x > 0.0f ? 10.0f : -10.0f, 100.0f, 0.0f));
    }

    void Update() { Follow(); }

    // The deer's picture (it may sit on a child of the deer).
    VelkoEngine::Renderer* DeerPicture()
    {
        static Trellis::ScriptSystemType* rendererType = EngineType("Renderer");
        if (!Exists(target) || rendererType == nullptr)
            return nullptr;
        return static_cast<VelkoEngine::Renderer*>(target->GetComponentInChildren(rendererType));
    }

    // In a network game the other players see the deer vanish for a
    // quarter second while it jumps.
    ScriptEnumerator* teleport()
    {
        const bool networked = InNetworkGame();
        VelkoEngine::Renderer* picture = networked ? DeerPicture() : nullptr;
        if (networked && !ViewIsMine(get_gameObject()) && Exists(picture))
            picture->set_enabled(false);
        redoTeleport();
        if (!networked)
        {
            co_yield nullptr;
            co_return;
        }
        co_yield WaitForSeconds::New(0.25f);
        if (Exists(picture))
            picture->set_enabled(true);
    }

    // Each refusal over spikes starts the next try at once; the ray rides
    // with the deer, so every try looks further on. A run of spikes longer
    // than the world's blocks cannot be: the tries are bounded.
    void redoTeleport()
    {
        if (!Exists(target))
            return;
        Transform* deer = target->get_transform();
        for (int32_t attempt = 0; attempt < 64; ++attempt)
        {
            Follow();
            if (!VelkoEngine::Physics::Raycast(get_transform()->position(), get_transform()->up() * -1.0f, hit))
                return;
            VelkoEngine::Collider* ground = hit.collider();
            if (TagOf(ground) != "spikes")
            {
                deer->set_position(hit.point() + Vector3(0.0f, 1.5f, 0.0f));
                GameObject* particle = InstantiateAt(teleportParticle, deer->position());
                if (Exists(particle))
                {
                    particle->get_transform()->set_parent(deer);
                    particle->get_transform()->set_localPosition(Vector3(0.0f, 0.0f, 0.0f));
                }
                return;
            }
            deer->set_position(hit.point() + Vector3(3.0f, 4.0f, 0.0f));
        }
        PrintError("teleportRaycast: no ground but spikes ahead of " + NameOf(target));
    }
};

const GameScript<teleportRaycast> s_TeleportRaycast("teleportRaycast",
                                                    [](auto& c)
                                                    {
                                                        c.Field("teleportParticle", &teleportRaycast::teleportParticle);
                                                        c.template Method<&teleportRaycast::teleport>("teleport").template Attribute<VelkoEngine::RPC>();
                                                        c.template Method<&teleportRaycast::redoTeleport>("redoTeleport");
                                                    });

// Creates its animal 0.6 s after it is made.
struct spawnAnimal : VelkoEngine::TrellisBehaviour
{
    GameObject* animal = nullptr;

    ScriptEnumerator* Start()
    {
        co_yield WaitForSeconds::New(0.6f);
        InstantiateAt(animal, get_transform()->position());
    }
};

const GameScript<spawnAnimal> s_SpawnAnimal("spawnAnimal", [](auto& c) { c.Field("animal", &spawnAnimal::animal); });

// Creates a deer to its right and sends it walking left.
struct spawnDeer : VelkoEngine::TrellisBehaviour
{
    GameObject* deer = nullptr;

    ScriptEnumerator* Start()
    {
        GameObject* made = InstantiateAt(deer, get_transform()->position() + Vector3(20.0f, 4.0f, 0.0f));
        co_yield WaitForSeconds::New(0.25f);
        Broadcast(made, "goLeft");
    }
};

const GameScript<spawnDeer> s_SpawnDeer("spawnDeer", [](auto& c) { c.Field("deer", &spawnDeer::deer); });
} // namespace PowerEffectScripts
