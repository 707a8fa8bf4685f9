// The actor kit's components: the patrol path, the patrolling agent and the
// critter, the registry of the player and camera, the kit's input from the
// on-screen controls, the platform player and its health, the triggers and
// pickups, the level generator and the timed components.
#include <cmath>
#include <optional>

#include "game/GameScripts.h"
#include "game/ScriptInstanceSlot.h"
#include "game/actors/ActorKitRegistry.h"
#include "game/actors/AgentStates.h"
#include "game/actors/Facing.h"
#include "game/actors/Health.h"
#include "game/actors/LevelRun.h"
#include "game/actors/PatrolPath.h"
#include "game/actors/PlatformPlayer.h"
#include "game/controls/VirtualControlRegistry.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/HostCalls.h"
#include "Platform/Trellis/TrellisGCAllocator.h"
#include "game/world/WorldScriptSupport.h"
#include "Runtime/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Animation/Animation.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"
#include "scripting-api/Math/Random.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/ParticleSystem/ParticleSystem.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace
{
using namespace WorldScripts;
using VelkoEngine::CharacterController;
using VelkoEngine::Collider;
using TransformArray = Trellis::ScriptArrayOf<Transform*>;

// Names the assembly in which SpriteClips::Of looks for the animator class. If the class is not
// found, each SpriteClips stays empty and its calls do nothing.
constexpr const char* kSpriteAssemblyName = "KitScripts.dll";

// The sprite kit's animator on an object, reached by its script methods.
struct SpriteClips
{
    VelkoEngine::Behaviour* animator = nullptr;

    // Looks the class up once, on the first call, and keeps the answer, a null one too. A missing
    // object gives an empty SpriteClips instead of a failure, so a caller such as
    // LifePoint::OnTriggerExit may pass an object it has not checked.
    static SpriteClips Of(GameObject* object)
    {
        static ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kSpriteAssemblyName), "", "vexoSpriteAnimator");
        SpriteClips clips;
        if (klass != nullptr && Object::op_Implicit(object))
            clips.animator = static_cast<VelkoEngine::Behaviour*>(object->GetComponent(Trellis::GetSystemType(klass)));
        return clips;
    }
    bool Present() const { return Object::op_Implicit(animator); }
    // Calls the animator's method `name`, with the clip name when given.
    bool Call(const char* name, const char* clip = nullptr) const
    {
        if (!Present())
            return false;
        // The argument count picks the overload: Play() and Play(clip) share a name and differ by
        // it.
        const Trellis::ScriptMethod* method = Trellis::GetObjectClass(animator)->FindOwnMethod(name, clip != nullptr ? 1 : 0);
        if (method == nullptr)
            return false;
        void* args[1] = {clip != nullptr ? static_cast<void*>(Text(clip)) : nullptr};
        Trellis::ScriptObject* exception = nullptr;
        Trellis::ScriptObject* result = Trellis::Invoke(method, animator, args, &exception);
        // A script exception ends here and is answered with false, as is a method without a
        // result. A result that does come back is read as a bool, so methods called this way must
        // return bool or nothing.
        return exception == nullptr && result != nullptr && *static_cast<bool*>(Trellis::Unbox(result));
    }
    void Play(const char* clip) const { Call("Play", clip); }
    void Play() const { Call("Play"); }
    void StopAndResetFrame() const { Call("StopAndResetFrame"); }
    // False can also mean that there is no animator to ask. Code that waits for a clip to end, in
    // Agent::Update and LifePoint::Update, then goes on at once instead of waiting forever.
    bool IsPlaying(const char* clip) const { return Call("IsPlaying", clip); }
};


// Leaves out the square root, so the result belongs beside squared limits: points 3 apart in x and
// 4 apart in y give 25, not 5.
float SqrDistance(const Vector3& a, const Vector3& b)
{
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Which way a sprite faces.
enum FacingRotation : int32_t
{
    kFacingLeft = 0,
    kFacingRight = 1,
};

// The sprite faces by mirroring its x scale.
void RotateToward(Transform* self, int32_t facing)
{
    // Writes the whole scale, so a size other than 1 set on the object is lost at the first turn.
    // PlayerController::Update negates x instead and keeps the size.
    self->set_localScale(facing == kFacingRight ? Vector3(1.0f, 1.0f, 1.0f) : Vector3(-1.0f, 1.0f, 1.0f));
}

// Faces a point: the dot of the right axis and the direction to it, in the
// X-Y plane.
float FacePoint(Transform* self, const Vector3& point)
{
    // A dot of exactly 0 turns the sprite left. The dot itself goes back to the caller, who can
    // tell the side from its sign.
    const float dot = FacingDot(self, point);
    RotateToward(self, dot > 0.0f ? kFacingRight : kFacingLeft);
    return dot;
}

// Takes the check for a missing collider off the callers. Messages that carry no value leave the
// argument null.
void BroadcastTo(Collider* other, const char* message, Trellis::ScriptObject* argument = nullptr)
{
    if (Object::op_Implicit(other))
        Broadcast(other->get_gameObject(), message, argument);
}

// True on a server and on a client alike. The spikes and the food branch on it: in a network game,
// hits and removals go out through the network calls, otherwise through local messages and
// Destroy.
bool InNetworkGame()
{
    return VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient();
}

// --- The patrol path ---

struct PatrolPath : VelkoEngine::TrellisBehaviour
{
    TransformArray* patrolNodes = nullptr;
    int32_t index = 0;
    bool restarting = false;

    int32_t Count() const { return patrolNodes != nullptr ? int32_t(patrolNodes->Length()) : 0; }
    // Null for an index outside the array, and also when the entry itself is unset, so callers
    // test the node and not merely the count.
    Transform* CurrentNode()
    {
        return index >= 0 && index < Count() ? patrolNodes->At(size_t(index)) : nullptr;
    }
    Transform* GetNextNode()
    {
        // The walk is written for at least one waypoint, so an empty or missing array has to leave
        // here.
        if (Count() == 0)
            return nullptr;
        // The walk steps its own copies; without writing both back the path would never advance.
        // With three waypoints, calls from index 0 give 1, 2, 1, 0, 1. A lone waypoint gives 0
        // each time.
        PatrolPathWalk walk{index, restarting};
        walk.GetNextNode(Count());
        index = walk.index;
        restarting = walk.restarting;
        return CurrentNode();
    }
};

// The index and the direction are registered along with the waypoints, so a path can begin partway
// and going back: index 2 with restarting set steps to 1 first.
const GameScript<PatrolPath> s_PatrolPath("PatrolPath", [](auto& c) {
    c.Field("patrolNodes", &PatrolPath::patrolNodes);
    c.Field("index", &PatrolPath::index);
    c.Field("restarting", &PatrolPath::restarting);
    c.template Method<&PatrolPath::GetNextNode>("GetNextNode");
});

// --- Health ---

struct Health : VelkoEngine::TrellisBehaviour, HealthModel
{
    GameObject* DeathPrefab = nullptr;
    bool Custom = false;
    bool ShakeCamera = false;

    void Start() { Begin(); }
    void Update()
    {
        // A height of exactly -40 already counts. The fall asks for the fade directly and leaves
        // the hit points as they are.
        if (get_transform()->position().y <= -40.0f)
            Send(Find("GUI/Fader"), "doFade");
    }
    // Goes on to death when HealthModel's Hit answers true. With Custom set the object's scripts
    // get the OnDeath message, which PlayerController answers for the player; otherwise Health
    // deals with the death itself.
    void OnDamage(int32_t damage)
    {
        if (Hit(damage))
        {
            if (Custom)
                Send(get_gameObject(), "OnDeath");
            else
                OnDeath();
        }
    }
    // Defined below GameManager, whose registered camera it needs.
    void OnDeath();
};

// --- The registry ---

struct PlayerController;

// Finds the camera script and the player's controller on Awake and puts them in slots, which the
// other components read through Camera() and Player(). Both can be null, so the callers test them
// before use.
struct GameManager : VelkoEngine::TrellisBehaviour
{
    static PlayerController* Player();
    static VelkoEngine::Behaviour* Camera() { return ScriptInstanceSlot<VelkoEngine::Behaviour, GameManager>::Get(); }

    void Awake();
};

const GameScript<GameManager> s_GameManager("GameManager");

// The registered camera's Shake (power, duration), called by its name.
void ShakeRegisteredCamera(Vector3 power, float duration)
{
    // Used without a test, so the caller must know that a camera is registered; Health::OnDeath
    // checks it first.
    VelkoEngine::Behaviour* camera = GameManager::Camera();
    // Found by name and by its count of two arguments. A camera script without such a method is
    // simply not shaken.
    const Trellis::ScriptMethod* shake = Trellis::GetObjectClass(camera)->FindOwnMethod("Shake", 2);
    if (shake == nullptr)
        return;
    // Invoke gets the addresses of the two parameters, which live until the call returns. An
    // exception from the script is dropped, so a failed shake does not keep Health::OnDeath from
    // removing the object.
    void* args[2] = {&power, &duration};
    Trellis::ScriptObject* exception = nullptr;
    Trellis::Invoke(shake, camera, args, &exception);
}

void Health::OnDeath()
{
    // OnDeath is registered by name, so the message sent for a Custom object can arrive here too.
    // Without this return Health would destroy an object whose death another script handles.
    if (Custom)
        return;
    if (ShakeCamera && GameManager::Camera() != nullptr)
        ShakeRegisteredCamera(Vector3(1.0f, 1.0f, 1.0f), 0.5f);
    // Made before the object is destroyed, because it takes its place from the object's transform.
    if (Object::op_Implicit(DeathPrefab))
        InstantiateAt(DeathPrefab, get_transform()->position());
    Object::Destroy(get_gameObject());
}

const GameScript<Health> s_Health("Health", [](auto& c) {
    c.Field("hp", &Health::hp);
    c.Field("armor", &Health::armor);
    c.Field("DeathPrefab", &Health::DeathPrefab);
    c.Field("Custom", &Health::Custom);
    c.Field("ShakeCamera", &Health::ShakeCamera);
    c.template Method<&Health::OnDamage>("OnDamage");
    c.template Method<&Health::OnDeath>("OnDeath");
});

// --- The kit's input ---

struct InputManager : VelkoEngine::TrellisBehaviour
{
    // These four are written afresh in each Update and are false until the first one, so a manager
    // just made by Instance reports no input yet.
    bool jump = false;
    bool left = false;
    bool right = false;
    bool dash = false;
    // The controls registered as "stick", "Jump" and "Dash", looked up anew
    // every frame.
    VelkoEngine::TrellisBehaviour* joy = nullptr;
    VelkoEngine::TrellisBehaviour* Bjump = nullptr;
    VelkoEngine::TrellisBehaviour* Bdash = nullptr;

    bool get_Jump() { return jump; }
    bool get_Left() { return left; }
    bool get_Right() { return right; }
    bool get_Dash() { return dash; }

    // Made on first use.
    static InputManager* Instance()
    {
        // PlayerController::Update asks on each frame; the first request builds the object with
        // its component, and later ones get the instance from the slot.
        if (ScriptInstanceSlot<InputManager>::Get() == nullptr)
        {
            auto* object = static_cast<GameObject*>(GameObject::New(Text("Input Manager")));
            ScriptInstanceSlot<InputManager>::Set(AddGameScript<InputManager>(object, "InputManager"));
        }
        return ScriptInstanceSlot<InputManager>::Get();
    }

    // Keeps the object through scene loads, so the instance in the slot goes on serving the next
    // scene.
    void Start() { Object::DontDestroyOnLoad(get_gameObject()); }
    void Update()
    {
        joy = VirtualControlRegistry::Joystick("stick");
        Bjump = VirtualControlRegistry::Button("Jump");
        Bdash = VirtualControlRegistry::Button("Dash");
        // The stick gives a direction without a threshold: an axis of 0.05 already means right,
        // and exactly 0 means neither side. How far it is pushed is not passed on, so the player
        // aims for the full run speed either way.
        const float axis = VirtualControlRegistry::AxisX(joy);
        jump = VirtualControlRegistry::Pressed(Bjump);
        left = axis < 0.0f;
        right = axis > 0.0f;
        dash = VirtualControlRegistry::Pressed(Bdash);
    }
};

// Scripts can read the input but not set it: the getters are registered, and neither fields nor
// setters are.
const GameScript<InputManager> s_InputManager("InputManager", [](auto& c) {
    c.template Method<&InputManager::get_Jump>("get_Jump");
    c.template Method<&InputManager::get_Left>("get_Left");
    c.template Method<&InputManager::get_Right>("get_Right");
    c.template Method<&InputManager::get_Dash>("get_Dash");
});

// --- The platform player ---

// The frame's rules are the model's; its settings are the component's fields.
struct PlayerController : VelkoEngine::TrellisBehaviour, PlatformPlayerSettings
{
    GameObject* DashEffect = nullptr;
    // The layers that count as ground for the downward ray in Update.
    int32_t layerMask = 0;
    GameObject* JumpEffect = nullptr;
    // Serves twice: it is the dust of the run, and its position is where JumpEffect appears.
    // Without it a jump shows no effect.
    VelkoEngine::ParticleSystem* DustEffect = nullptr;

    Health* health = nullptr;
    CharacterController* _controller = nullptr;
    Transform* cachedTransform = nullptr;
    // The sprite kit's animator that plays the character's clips.
    VelkoEngine::Behaviour* _animator = nullptr;
    Vector3 _velocity;
    // Holds what lasts from one frame to the next, such as the direction, the airborne count and
    // the jump and dash flags. The settings it works with are not stored here but passed in as
    // *this.
    PlatformPlayerModel model;
    // Empty at first, so the first clip played counts as a change.
    std::string lastClip;

    Transform* CachedTransform()
    {
        // Awake fills the cache; this covers a call that comes earlier or after the cached
        // transform is gone.
        if (!Object::op_Implicit(cachedTransform))
            cachedTransform = get_transform();
        return cachedTransform;
    }
    Vector3 Position() { return CachedTransform()->position(); }
    Transform* get_CachedTransform() { return CachedTransform(); }
    Vector3 get_Position() { return Position(); }
    CharacterController* get_Controller() { return _controller; }
    void set_Controller(CharacterController* controller) { _controller = controller; }

    void Awake()
    {
        _animator = SpriteClips::Of(get_gameObject()).animator;
        _controller = ComponentOf<CharacterController>(get_gameObject(), "CharacterController");
        health = GameScriptOf<Health>(get_gameObject(), "Health");
        cachedTransform = get_transform();
    }

    // UpdateAnimations asks for a clip on each frame. The animator is told every time, but the
    // dust and the sound hear of it once per change; otherwise a run would start its step sound
    // anew on every frame.
    void Play(const char* clip)
    {
        SpriteClips::Of(get_gameObject()).Play(clip);
        // The sprite kit keeps its frame events to itself: the clip's
        // change stands for them.
        if (clip == lastClip)
            return;
        lastClip = clip;
        HandleAnimationEvent(clip);
    }

    // The dust and the steps follow the clip: they run with "Run".
    void HandleAnimationEvent(const std::string& name)
    {
        VelkoEngine::AudioSource* source = ComponentOf<VelkoEngine::AudioSource>(get_gameObject(), "AudioSource");
        // "Attack" and "Falling" match neither test and leave the dust and the steps as they were.
        if (name == "Jump" || name == "Idle")
        {
            if (Object::op_Implicit(DustEffect))
                DustEffect->Stop();
            if (Object::op_Implicit(source))
                source->Pause();
        }
        if (name == "Run")
        {
            if (Object::op_Implicit(DustEffect))
                DustEffect->Play();
            if (Object::op_Implicit(source))
                source->Play();
        }
    }

    void Update()
    {
        if (!Object::op_Implicit(_controller))
            return;
        InputManager* kitInput = InputManager::Instance();
        PlatformPlayerInput input;
        if (Object::op_Implicit(kitInput))
            input = {kitInput->jump, kitInput->left, kitInput->right, kitInput->dash};
        // Starts from the velocity the controller reports, not from the one asked for in the last
        // frame, so the damping and gravity below build on that report.
        _velocity = _controller->velocity();
        // Has to come before Frame, which overwrites the direction that MayDash reads. A dash
        // therefore needs a direction already held in the frame before.
        if (model.MayDash(input, VelkoEngine::Time::time()))
            StartCoroutine(DashAttack());
        Transform* transform = CachedTransform();
        const Vector3 scale = transform->localScale();
        const float dt = VelkoEngine::Time::deltaTime();
        // *this goes in as the settings, so a runSpeed raised by a dash counts here. From rest on
        // the ground with right held and dt 0.02, x goes 20 * 0.02 = 0.4 of the way to 8, which is
        // 3.2. Gravity gives y -15 * 0.02 = -0.3, or 3 - 0.3 = 2.7 when the jump starts in that
        // frame.
        const PlatformPlayerModel::Step step =
            model.Frame(*this, input, _controller->isGrounded(), _velocity.x, _velocity.y, scale.x >= 0.0f, dt,
                        [&] { return VelkoEngine::Physics::Raycast(Position(), Vector3(0.0f, -1.0f, 0.0f), 2.0f, layerMask); });
        if (step.jumped && Object::op_Implicit(JumpEffect) && Object::op_Implicit(DustEffect))
            InstantiateAt(JumpEffect, DustEffect->get_transform()->position());
        // Negates x alone, so the character keeps its size. Frame sets flip when the pressed
        // direction and the side faced differ, so the sprite does not turn back and forth while a
        // direction is held.
        if (step.flip)
            transform->set_localScale(Vector3(-scale.x, scale.y, scale.z));
        // Skipped during a dash, since choosing a clip here would replace "Attack" with "Run" or
        // "Idle". It follows Frame because the choice reads the direction and the flags that Frame
        // has just updated.
        if (!model.dash)
            UpdateAnimations();
        // The zero keeps the motion in the X-Y plane. Move takes a distance and not a velocity,
        // hence the factor dt on the next line.
        _velocity = Vector3(step.velocityX, step.velocityY, 0.0f);
        _controller->Move(_velocity * dt);
    }

    void UpdateAnimations()
    {
        // The model answers null in the air while neither jumping nor falling, as in the first
        // frames after running off an edge; the last clip then goes on.
        if (const char* clip = model.Animation(_controller->isGrounded()))
            Play(clip);
    }

    // Faster by its factor for its duration, with the attack's clip.
    ScriptEnumerator* DashAttack()
    {
        // Changes runSpeed itself: 8 * 2.8 = 22.4 for 0.3 seconds, then 8 again from the copy the
        // model keeps. Whoever reads runSpeed in between sees the raised value. The cooldown of 2
        // seconds counts from the start, so about 1.7 seconds remain when the dash ends.
        model.BeginDash(*this, VelkoEngine::Time::time());
        if (Object::op_Implicit(DashEffect))
            DashEffect->SetActive(true);
        // Goes through this class's Play, so lastClip becomes "Attack" and the run after the dash
        // counts as a change that starts the dust and the steps again.
        Play("Attack");
        co_yield VelkoEngine::WaitForSeconds::New(dashDuration);
        model.EndDash(*this);
    }

    void OnTriggerEnter(Collider* other)
    {
        // Contact hurts an enemy during a dash; at other times this handler does nothing.
        if (!Object::op_Implicit(other) || ToText(other->get_tag()) != "Enemy" || !model.dash)
            return;
        // Serves two kinds of receiver: scripts that answer gotHit, such as a SmartTrigger that
        // requires the dash, and the kit's Health on the next lines. An object that has both gets
        // both.
        BroadcastTo(other, "gotHit", Boxed<int32_t>(1));
        if (Health* health = GameScriptOf<Health>(other->get_gameObject(), "Health"))
            health->OnDamage(1);
    }

    ScriptEnumerator* OnDamage()
    {
        VelkoEngine::Renderer* renderer = ComponentOf<VelkoEngine::Renderer>(get_gameObject(), "Renderer");
        if (Object::op_Implicit(renderer))
            renderer->material()->set_color(VelkoEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
        co_yield VelkoEngine::WaitForSeconds::New(0.1f);
        // Tested again because the renderer may be gone after the wait. The colour returns to
        // white, not to whatever it was before the hit.
        if (Object::op_Implicit(renderer))
            renderer->material()->set_color(VelkoEngine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    }

    // Answers the message Health sends when its Custom is set: the screen fades, and the player's
    // object stays in place.
    void OnDeath() { Send(Find("GUI/Fader"), "doFade"); }
};

// The tuning values are members of the PlatformPlayerSettings base, hence S beside P. "OnDeath"
// has to keep this spelling, since Health sends it as text.
const GameScript<PlayerController> s_PlayerController("PlayerController", [](auto& c) {
    using P = PlayerController;
    using S = PlatformPlayerSettings;
    c.Field("gravity", &S::gravity);
    c.Field("runSpeed", &S::runSpeed);
    c.Field("groundDamping", &S::groundDamping);
    c.Field("inAirDamping", &S::inAirDamping);
    c.Field("jumpHeight", &S::jumpHeight);
    c.Field("DashEffect", &P::DashEffect);
    c.Field("dashSpeedMulti", &S::dashSpeedMulti);
    c.Field("dashDuration", &S::dashDuration);
    c.Field("dashCooldown", &S::dashCooldown);
    c.Field("layerMask", &P::layerMask);
    c.Field("JumpEffect", &P::JumpEffect);
    c.Field("DustEffect", &P::DustEffect);
    c.template Method<&P::OnDamage>("OnDamage");
    c.template Method<&P::OnDeath>("OnDeath");
    c.template Method<&P::DashAttack>("DashAttack");
    c.template Method<&P::UpdateAnimations>("UpdateAnimations");
    c.template Method<&P::get_CachedTransform>("get_CachedTransform");
    c.template Method<&P::get_Controller>("get_Controller");
    c.template Method<&P::set_Controller>("set_Controller");
    c.template Method<&P::get_Position>("get_Position");
});

// Stands here because PlayerController was no more than a forward declaration where GameManager is
// defined.
PlayerController* GameManager::Player()
{
    return ScriptInstanceSlot<PlayerController>::Get();
}

void GameManager::Awake()
{
    VelkoEngine::Application::set_targetFrameRate(60);
    VelkoEngine::Camera* main = VelkoEngine::Camera::main();
    // Without a main camera the slot gets null, and Health::OnDeath then leaves out its shake. The
    // slot named here must be the one Camera() reads, with both type arguments.
    ScriptInstanceSlot<VelkoEngine::Behaviour, GameManager>::Set(
        Object::op_Implicit(main) ? GameScriptOf<VelkoEngine::Behaviour>(main->get_gameObject(), "Smart2DCamera") : nullptr);
    GameObject* player = GameObject::FindGameObjectWithTag(Text("Player"));
    ScriptInstanceSlot<PlayerController>::Set(GameScriptOf<PlayerController>(player, "PlayerController"));
}

// --- The agent and the critter ---

struct Agent;

// The machine decides and Update moves. States set the target and the speed and start attacks
// through the methods below; Update runs the machine, watches for the end of an attack and turns
// the current values into a step of the controller. The player is reached through GameManager, so
// nothing here holds a pointer to it between frames.
struct Agent : VelkoEngine::TrellisBehaviour
{
    using Node = Transform*;

    float speed = 0.0f;
    float walkSpeed = 4.0f;
    float runSpeed = 7.0f;
    float gravity = -100.0f;
    float chaseDistance = 40.0f;
    int32_t attackDamage = 1;
    float attackRatio = 2.0f;
    float attackDistance = 10.0f;
    VelkoEngine::AudioClip* AttackSound = nullptr;
    Transform* target = nullptr;
    Vector3 moveDirection;
    bool attacking = false;
    bool canMove = false;
    PatrolPath* path = nullptr;
    CharacterController* motor = nullptr;
    // The sprite kit's animator that plays the agent's clips.
    VelkoEngine::Behaviour* animator = nullptr;
    Transform* cachedTransform = nullptr;
    std::unique_ptr<Tarnwell::StateKit::SKStateMachine<Agent>> machine;

    // Its own transform, found at start (and before it, when asked).
    Transform* Own()
    {
        if (!Object::op_Implicit(cachedTransform))
            cachedTransform = get_transform();
        return cachedTransform;
    }
    // The behaviour: patrolling, idle, chase and attack.
    Tarnwell::StateKit::SKStateMachine<Agent>* FSM() { return machine.get(); }

    // What the states use.
    bool HasPath() { return Object::op_Implicit(path) && path->Count() > 0; }
    // This and the next method use `path` without a test, so a state has to ask HasPath first.
    Node PathCurrentNode() { return path->CurrentNode(); }
    Node PathNextNode() { return path->GetNextNode(); }
    void SetTarget(Node node) { target = node; }
    // The square of the distance, to be compared with squared limits. A missing node gives 0,
    // which reads as already reached.
    float DistanceToNode(Node node) { return Object::op_Implicit(node) ? CheckSqrTargetDistance(node->position()) : 0.0f; }
    std::optional<float> DistanceToPlayer()
    {
        // With no player registered the answer is empty and not 0, since 0 would look like a
        // player within reach.
        PlayerController* player = GameManager::Player();
        return player != nullptr ? std::optional<float>(CheckSqrTargetDistance(player->Position())) : std::nullopt;
    }
    float FaceTarget(Node node) { return Object::op_Implicit(node) ? FacePoint(Own(), node->position()) : 0.0f; }
    void FacePlayer()
    {
        if (PlayerController* player = GameManager::Player())
            FacePoint(Own(), player->Position());
    }
    void SetSpeed(float value) { speed = value; }
    float WalkSpeed() { return walkSpeed; }
    float RunSpeed() { return runSpeed; }
    float ChaseDistance() { return chaseDistance; }
    float AttackDistance() { return attackDistance; }
    float AttackRatio() { return attackRatio; }
    bool Attacking() { return attacking; }
    // The script side's operations and properties.
    PatrolPath* GetPatrolPath() { return path; }
    // Spelled in lower case because a member named RotateToward would hide the free function it
    // calls. The registration still offers it to scripts with the capital letter.
    void rotateToward(int32_t facing) { RotateToward(Own(), facing); }
    float faceTarget(Transform* node) { return FaceTarget(node); }
    float checkSqrTargetDistance(Vector3 point) { return CheckSqrTargetDistance(point); }
    bool get_CanMove() { return canMove; }
    void set_CanMove(bool value) { canMove = value; }
    bool get_Attacking() { return attacking; }
    void set_Attacking(bool value) { attacking = value; }
    Transform* get_CachedTransform() { return Own(); }
    int32_t get_AttackDamage() { return attackDamage; }
    VelkoEngine::Behaviour* get_Animator() { return animator; }
    void PlayClip(const char* clip) { SpriteClips::Of(get_gameObject()).Play(clip); }
    double Now() { return VelkoEngine::Time::time(); }
    int RandomRange(int min, int max) { return VelkoEngine::Random::Range(min, max); }
    void Attack() { StartCoroutine(DoAttack()); }
    float CheckSqrTargetDistance(const Vector3& point) { return SqrDistance(Own()->position(), point); }

    void Start()
    {
        path = GameScriptOf<PatrolPath>(get_gameObject(), "PatrolPath");
        cachedTransform = get_transform();
        motor = ComponentOf<CharacterController>(get_gameObject(), "CharacterController");
        animator = SpriteClips::Of(get_gameObject()).animator;
        // Building the machine begins its first state at once, and that state can call back into
        // the agent. The path, the transform, the motor and the animator are therefore looked up
        // before it.
        machine = AgentStates::MakeAgentMachine(*this);
        canMove = true;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        // Runs ahead of the motion below, so a target or speed set by a state counts in the same
        // frame. There is no machine before Start.
        if (machine != nullptr)
            machine->update(dt);
        // The attack ends when the sprite animator has played its clip.
        if (attacking && !SpriteClips::Of(get_gameObject()).IsPlaying("Attack"))
            OnAttackCompleted();
        Transform* transform = Own();
        const Vector3 at = transform->position();
        // Puts the agent back on the X-Y plane before it aims, as an offset in z would count in
        // its distances and tilt its direction.
        if (at.z != 0.0f)
            transform->set_position(Vector3(at.x, at.y, 0.0f));
        if (!Object::op_Implicit(motor))
            return;
        // Aims anew on the ground. In the air, without a target or with canMove off, the last
        // direction stays and gravity adds up in it from frame to frame.
        if (motor->isGrounded() && Object::op_Implicit(target) && canMove)
            moveDirection = (target->position() - transform->position()).normalized();
        // Gravity goes into the direction, which is then multiplied by speed. With dt 0.02 it adds
        // -100 * 0.02 = -2, and at the walk speed of 4 that makes 8 units per second downward.
        moveDirection.y += gravity * dt;
        motor->Move(moveDirection * speed * dt);
    }

    ScriptEnumerator* DoAttack()
    {
        // Goes together with starting the clip: Update takes `attacking` without a playing
        // "Attack" for the end of the attack. An agent that has no animator therefore completes
        // its attack at the next such test.
        attacking = true;
        moveDirection = Vector3(0.0f, 0.0f, 0.0f);
        SpriteClips::Of(get_gameObject()).Play("Attack");
        PlayOnceOn(this, AttackSound);
        co_yield nullptr;
    }

    void OnAttackCompleted()
    {
        attacking = false;
        canMove = true;
        PlayerController* player = GameManager::Player();
        // The blow lands when the clip has ended, and just if the player is still near, so it can
        // be dodged by moving away. The left side is a squared distance: an attackDistance of 10
        // gives a limit of 40, about 6.3 units.
        if (player != nullptr && CheckSqrTargetDistance(player->Position()) <= 4.0f * attackDistance)
            if (Health* health = GameScriptOf<Health>(player->get_gameObject(), "Health"))
                health->OnDamage(attackDamage);
    }
};

// The values that change during play (speed, target, attacking and canMove) are not registered as
// fields; scripts change them through the setters below.
const GameScript<Agent> s_Agent("Agent", [](auto& c) {
    c.Field("walkSpeed", &Agent::walkSpeed);
    c.Field("runSpeed", &Agent::runSpeed);
    c.Field("gravity", &Agent::gravity);
    c.Field("chaseDistance", &Agent::chaseDistance);
    c.Field("attackDamage", &Agent::attackDamage);
    c.Field("attackRatio", &Agent::attackRatio);
    c.Field("attackDistance", &Agent::attackDistance);
    c.Field("AttackSound", &Agent::AttackSound);
    c.template Method<&Agent::DoAttack>("DoAttack");
    c.template Method<&Agent::OnAttackCompleted>("OnAttackCompleted");
    c.template Method<&Agent::SetSpeed>("SetSpeed");
    c.template Method<&Agent::SetTarget>("SetTarget");
    c.template Method<&Agent::GetPatrolPath>("GetPatrolPath");
    // The three lower-case methods are offered under capital names, which are the ones scripts
    // must use.
    c.template Method<&Agent::rotateToward>("RotateToward");
    c.template Method<&Agent::faceTarget>("FaceTarget");
    c.template Method<&Agent::checkSqrTargetDistance>("CheckSqrTargetDistance");
    c.template Method<&Agent::Attack>("Attack");
    c.template Method<&Agent::get_CanMove>("get_CanMove");
    c.template Method<&Agent::set_CanMove>("set_CanMove");
    c.template Method<&Agent::get_Attacking>("get_Attacking");
    c.template Method<&Agent::set_Attacking>("set_Attacking");
    c.template Method<&Agent::get_CachedTransform>("get_CachedTransform");
    c.template Method<&Agent::AttackRatio>("get_AttackRatio");
    c.template Method<&Agent::AttackDistance>("get_AttackDistance");
    c.template Method<&Agent::ChaseDistance>("get_ChaseDistance");
    c.template Method<&Agent::WalkSpeed>("get_WalkSpeed");
    c.template Method<&Agent::RunSpeed>("get_RunSpeed");
    c.template Method<&Agent::get_AttackDamage>("get_AttackDamage");
    c.template Method<&Agent::get_Animator>("get_Animator");
});

// A harmless walker that only follows its path.
struct Critter : VelkoEngine::TrellisBehaviour
{
    float speed = 0.0f;
    float walkSpeed = 4.0f;
    float runSpeed = 7.0f;
    float gravity = -100.0f;
    Transform* target = nullptr;
    Vector3 moveDirection;
    PatrolPath* path = nullptr;
    CharacterController* motor = nullptr;
    // The sprite kit's animator; the critter plays no clip itself.
    VelkoEngine::Behaviour* animator = nullptr;
    Transform* cachedTransform = nullptr;
    bool canMove = false;

    Transform* Own()
    {
        if (!Object::op_Implicit(cachedTransform))
            cachedTransform = get_transform();
        return cachedTransform;
    }

    void Start()
    {
        path = GameScriptOf<PatrolPath>(get_gameObject(), "PatrolPath");
        cachedTransform = get_transform();
        motor = ComponentOf<CharacterController>(get_gameObject(), "CharacterController");
        animator = SpriteClips::Of(get_gameObject()).animator;
        canMove = true;
        // The first goal is the path's current waypoint, not the one after it; Update moves on
        // once the critter is near.
        target = Object::op_Implicit(path) ? path->CurrentNode() : nullptr;
        speed = walkSpeed;
    }

    void SetSpeed(float value) { speed = value; }
    void SetTarget(Transform* node) { target = node; }
    PatrolPath* GetPatrolPath() { return path; }
    void rotateToward(int32_t facing) { RotateToward(Own(), facing); }
    float FaceTarget(Transform* node) { return Object::op_Implicit(node) ? FacePoint(Own(), node->position()) : 0.0f; }
    float CheckSqrTargetDistance(Vector3 point) { return SqrDistance(Own()->position(), point); }
    bool get_CanMove() { return canMove; }
    void set_CanMove(bool value) { canMove = value; }
    Transform* get_CachedTransform() { return Own(); }
    VelkoEngine::Behaviour* get_Animator() { return animator; }
    float get_WalkSpeed() { return walkSpeed; }
    float get_RunSpeed() { return runSpeed; }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = Own();
        const Vector3 at = transform->position();
        if (at.z != 0.0f)
            transform->set_position(Vector3(at.x, at.y, 0.0f));
        // Without a current waypoint nothing follows, not even gravity: the critter stays where it
        // stands.
        if (!Object::op_Implicit(path) || !Object::op_Implicit(path->CurrentNode()))
            return;
        // The limit is squared, so a waypoint counts as reached at about 1.41 units. Height and z
        // count too: the critter is held at z 0, so a waypoint at z 1.5 is never nearer than 2.25,
        // and the path would not advance past it.
        if (SqrDistance(transform->position(), path->CurrentNode()->position()) < 2.0f)
            target = path->GetNextNode();
        // The next entry of the path can be unset, which leaves no target to aim at.
        if (!Object::op_Implicit(target))
            return;
        FacePoint(transform, target->position());
        // Worked out afresh on each frame, in the air as well, so gravity does not add up as it
        // does in Agent: with dt 0.02, y gets a single -2.
        moveDirection = (target->position() - transform->position()).normalized();
        moveDirection.y += gravity * dt;
        if (Object::op_Implicit(motor))
            motor->Move(moveDirection * speed * dt);
    }
};

const GameScript<Critter> s_Critter("Critter", [](auto& c) {
    c.Field("walkSpeed", &Critter::walkSpeed);
    c.Field("runSpeed", &Critter::runSpeed);
    c.Field("gravity", &Critter::gravity);
    c.template Method<&Critter::SetSpeed>("SetSpeed");
    c.template Method<&Critter::SetTarget>("SetTarget");
    c.template Method<&Critter::GetPatrolPath>("GetPatrolPath");
    c.template Method<&Critter::rotateToward>("RotateToward");
    c.template Method<&Critter::FaceTarget>("FaceTarget");
    c.template Method<&Critter::CheckSqrTargetDistance>("CheckSqrTargetDistance");
    c.template Method<&Critter::get_CanMove>("get_CanMove");
    c.template Method<&Critter::set_CanMove>("set_CanMove");
    c.template Method<&Critter::get_CachedTransform>("get_CachedTransform");
    c.template Method<&Critter::get_Animator>("get_Animator");
    c.template Method<&Critter::get_WalkSpeed>("get_WalkSpeed");
    c.template Method<&Critter::get_RunSpeed>("get_RunSpeed");
});

// --- Triggers and pickups ---

// What a trigger does, and what fires it (the antler light is PressKey).
namespace TriggerAction
{
enum : int32_t
{
    Activate = 0,
    Deactivate = 1,
    Animate = 2,
    // DoTrigger has no case for this value, so it reaches the default branch. What remains is the
    // camera shake, if asked for, and the switching off.
    MessageOnly = 3,
};
} // namespace TriggerAction
namespace TriggerOn
{
enum : int32_t
{
    Start = 0,
    Enter = 1,
    Exit = 2,
    PressKey = 3,
    Touch = 4,
};
} // namespace TriggerOn

// Several entries lead to one coroutine. The engine callbacks and the registered methods each test
// whether they are the configured way to fire, and DoTrigger then does the waiting and the work.
struct SmartTrigger : VelkoEngine::TrellisBehaviour
{
    int32_t Action = TriggerAction::Activate;
    int32_t TriggerOn = TriggerOn::Enter;
    // Compared as text with the tag of the collider that enters or leaves; the other ways of
    // firing do not look at it.
    Trellis::ScriptString* TriggeredByTag = Text("Player");
    bool TriggerDelay = false;
    float DelaySeconds = 0.0f;
    bool TriggerOnlyOnce = true;
    bool RequiresDash = false;
    GameObject* GameObjectTarget = nullptr;
    VelkoEngine::Animation* AnimationTarget = nullptr;
    bool SetAnimation = false;
    Trellis::ScriptString* AnimationName = nullptr;
    bool ShakeCamera = false;
    float ShakeDuration = 1.0f;
    // Not registered, and set by activateByLight alone. It is never cleared, so light fires the
    // trigger once even with TriggerOnlyOnce off.
    bool isActivated = false;
    int32_t saveNum = 0;

    std::string Tag() { return ToText(TriggeredByTag); }

    void Start()
    {
        saveNum = CurrentSlot();
        // Drops a stored delay that is not switched on. This must come before the coroutine below,
        // which reads DelaySeconds and does not ask TriggerDelay.
        if (!TriggerDelay)
            DelaySeconds = 0.0f;
        if (TriggerOn == TriggerOn::Start)
            StartCoroutine(DoTrigger());
    }
    void Fired(Collider* other, int32_t on)
    {
        // The callback says which event happened, and `on` must equal the configured one. Triggers
        // that require the dash never fire by contact.
        if (RequiresDash || TriggerOn != on || !Object::op_Implicit(other))
            return;
        const std::string tag = ToText(other->get_tag());
        // The "invisible" tag stands for the player as well, but for triggers meant for "Player"
        // alone: one set to "Enemy" stays quiet.
        if (tag == "invisible" && Tag() == "Player")
            StartCoroutine(DoTrigger());
        if (tag == Tag())
            StartCoroutine(DoTrigger());
    }
    void OnTriggerEnter(Collider* other) { Fired(other, TriggerOn::Enter); }
    void OnTriggerExit(Collider* other) { Fired(other, TriggerOn::Exit); }
    void activateByLight()
    {
        if (TriggerOn != TriggerOn::PressKey || isActivated)
            return;
        isActivated = true;
        StartCoroutine(DoTrigger());
    }
    void gotHit(int32_t)
    {
        // Does not look at TriggerOn: with RequiresDash set, the hit is what fires. The record is
        // kept per save slot, so saveNum 2 reads the key "dashPower2".
        if (RequiresDash && PlayerPrefs::GetInt(Text("dashPower" + std::to_string(saveNum))) == 1)
            StartCoroutine(DoTrigger());
    }
    void OnClick()
    {
        if (TriggerOn == TriggerOn::Touch)
            StartCoroutine(DoTrigger());
    }
    ScriptEnumerator* DoTrigger()
    {
        // This is what makes TriggerOnlyOnce hold: the last line of the coroutine disables the
        // component, and later starts end here.
        if (!get_enabled())
            co_return;
        co_yield VelkoEngine::WaitForSeconds::New(DelaySeconds);
        switch (Action)
        {
        case TriggerAction::Activate:
            if (Object::op_Implicit(GameObjectTarget))
                GameObjectTarget->SetActive(true);
            break;
        case TriggerAction::Deactivate:
            if (Object::op_Implicit(GameObjectTarget))
                GameObjectTarget->SetActive(false);
            break;
        case TriggerAction::Animate:
            if (Object::op_Implicit(AnimationTarget))
            {
                // A named clip is played just when it is both asked for and given; otherwise the
                // component's default clip plays.
                if (SetAnimation && !ToText(AnimationName).empty())
                    AnimationTarget->Play(AnimationName);
                else
                    AnimationTarget->Play();
            }
            break;
        default:
            break;
        }
        // Independent of the action and its target. The camera is found by its path in the scene,
        // so renaming either object there silently ends the shake's reach.
        if (ShakeCamera)
            Broadcast(Find("001 - Camera/Gameplay Camera"), "startShaking", Boxed<float>(ShakeDuration));
        if (TriggerOnlyOnce)
            set_enabled(false);
    }
};

const GameScript<SmartTrigger> s_SmartTrigger("SmartTrigger", [](auto& c) {
    using S = SmartTrigger;
    c.Field("Action", &S::Action);
    c.Field("TriggerOn", &S::TriggerOn);
    c.Field("TriggeredByTag", &S::TriggeredByTag);
    c.Field("TriggerDelay", &S::TriggerDelay);
    c.Field("DelaySeconds", &S::DelaySeconds);
    c.Field("TriggerOnlyOnce", &S::TriggerOnlyOnce);
    c.Field("RequiresDash", &S::RequiresDash);
    c.Field("GameObjectTarget", &S::GameObjectTarget);
    c.Field("AnimationTarget", &S::AnimationTarget);
    c.Field("SetAnimation", &S::SetAnimation);
    c.Field("AnimationName", &S::AnimationName);
    c.Field("ShakeCamera", &S::ShakeCamera);
    c.Field("ShakeDuration", &S::ShakeDuration);
    c.template Method<&S::activateByLight>("activateByLight");
    c.template Method<&S::gotHit>("gotHit");
    c.template Method<&S::OnClick>("OnClick");
    c.template Method<&S::DoTrigger>("DoTrigger");
});

// The spikes: a player's death once per life, recorded in the slot, and a
// hit for every creature in them.
struct DeathTrigger : VelkoEngine::TrellisBehaviour
{
    // Read on Start and used to build the slot's key: slot 2 records its death under
    // "killedInSpikes2".
    int32_t saveNum = 0;

    void Start() { saveNum = CurrentSlot(); }
    void OnTriggerEnter(Collider* other)
    {
        if (!Object::op_Implicit(other))
            return;
        const std::string tag = ToText(other->get_tag());
        if (tag == "Player" || tag == "invisible")
        {
            Print("spike hit is: " + std::to_string(PlayerPrefs::GetInt(Text("killedInSpikes"))));
            const std::string key = "killedInSpikes" + std::to_string(saveNum);
            if (PlayerPrefs::GetInt(Text(key)) == 0)
            {
                // In a network game each machine sees the same contact. Just the one that owns the
                // character records the death and announces it, so one contact does not announce
                // it once per machine.
                if (InNetworkGame())
                {
                    VelkoEngine::NetworkView* view = ComponentOf<VelkoEngine::NetworkView>(other->get_gameObject(), "NetworkView");
                    if (Object::op_Implicit(view) && view->isMine())
                    {
                        PlayerPrefs::SetInt(Text(key), 1);
                        CallAll(view, "networkDeath", Boxed<bool>(true));
                    }
                }
                else
                {
                    // Written before the message goes out, so another contact with the spikes
                    // finds the record and sends no second death.
                    PlayerPrefs::SetInt(Text(key), 1);
                    BroadcastTo(other, "doDeath");
                }
            }
        }
        // Runs for every collider; HitCreature checks the tag itself and lets players pass.
        HitCreature(other);
    }
    // A creature that stays in the spikes is hit again on each of these callbacks, not just when
    // it enters.
    void OnTriggerStay(Collider* other) { HitCreature(other); }
    static void CallAll(VelkoEngine::NetworkView* view, const char* name, Trellis::ScriptObject* argument)
    {
        // The network call takes its arguments as an array of objects, here with a single entry;
        // that is why the callers box their bool or int first.
        auto* arguments = static_cast<Trellis::ScriptArrayOf<Trellis::ScriptObject*>*>(Trellis::NewArray(Trellis::GetSystemObjectClass(), 1));
        arguments->Data()[0] = argument;
        view->RPC(Text(name), VelkoEngine::RPCMode::All, arguments);
    }
    static void HitCreature(Collider* other)
    {
        if (!Object::op_Implicit(other))
            return;
        const std::string tag = ToText(other->get_tag());
        if (tag != "Enemy" && tag != "Friendly")
            return;
        if (InNetworkGame())
        {
            // A creature without a network view is skipped: the return below also keeps it from
            // getting the local message during a network game.
            if (VelkoEngine::NetworkView* view = ComponentOf<VelkoEngine::NetworkView>(other->get_gameObject(), "NetworkView"))
                CallAll(view, "networkHit", Boxed<int32_t>(100));
            return;
        }
        BroadcastTo(other, "spikeHit");
    }
};

const GameScript<DeathTrigger> s_DeathTrigger("DeathTrigger");

struct ActivateOnTrigger : VelkoEngine::TrellisBehaviour
{
    GameObject* Target = nullptr;
    float Delay = 0.0f;
    Trellis::ScriptString* TriggerTag = Text("Player");
    bool triggered = false;

    void OnTriggerEnter(Collider* other)
    {
        if (triggered || !Object::op_Implicit(other))
            return;
        triggered = true;
        const std::string tag = ToText(TriggerTag);
        if (!tag.empty() && ToText(other->get_tag()) != tag)
            return;
        // With no target set, the component's own object is meant. Settled before the delayed
        // call, because DoActivate reads Target when the delay has run out.
        if (!Object::op_Implicit(Target))
            Target = get_gameObject();
        Invoke(Text("DoActivate"), Delay);
    }
    void DoActivate()
    {
        // Tested again here, as the target may have gone or been activated by something else
        // during the delay.
        if (Object::op_Implicit(Target) && !Target->get_activeSelf())
            Target->SetActive(true);
    }
};

const GameScript<ActivateOnTrigger> s_ActivateOnTrigger("ActivateOnTrigger", [](auto& c) {
    c.Field("Target", &ActivateOnTrigger::Target);
    c.Field("Delay", &ActivateOnTrigger::Delay);
    c.Field("TriggerTag", &ActivateOnTrigger::TriggerTag);
    c.template Method<&ActivateOnTrigger::DoActivate>("DoActivate");
});

// The kit's food pickup (the world's plants are another script).
struct Food : VelkoEngine::TrellisBehaviour
{
    int32_t Health = 1;
    GameObject* Particles = nullptr;
    bool IsPoisoned = false;

    void OnTriggerEnter(Collider* other)
    {
        // Poisoned food is left lying: it neither feeds the deer nor disappears on contact.
        if (!Object::op_Implicit(other) || !TagIsDeer(ToText(other->get_tag())) || IsPoisoned)
            return;
        if (PlayerPrefs::GetInt(Text("isCarnivore")) != 0)
            return;
        // The messages go out before the food removes itself: the amount from Health, then a fixed
        // 5 of experience.
        BroadcastTo(other, "gotFood", Boxed<int32_t>(Health));
        BroadcastTo(other, "gotExp", Boxed<int32_t>(5));
        doDestroy();
    }
    void doDestroy()
    {
        // Taken once at the top, so that both branches put the particles where the food was.
        const Vector3 at = get_transform()->position();
        if (InNetworkGame())
        {
            if (Object::op_Implicit(Particles))
                VelkoEngine::Network::Instantiate(Particles, at, VelkoEngine::Quaternion::Euler(0.0f, 0.0f, 0.0f), 0);
            // The particles were made over the network and the food is removed the same way, so
            // the players see the same thing.
            VelkoEngine::Network::Destroy(get_gameObject());
            return;
        }
        if (Object::op_Implicit(Particles))
            InstantiateAt(Particles, at);
        Object::Destroy(get_gameObject());
    }
    // For a taker that gets nothing from it: the food vanishes with its particles, but no gotFood
    // or gotExp is sent.
    void stoleFood() { doDestroy(); }
    void Update()
    {
        Transform* transform = get_transform();
        // Looks along the food's own downward axis. With nothing under it the food is removed at
        // once, without the particles that doDestroy shows.
        if (VelkoEngine::Physics::Raycast(transform->position(), transform->up() * -1.0f))
            return;
        if (InNetworkGame())
            VelkoEngine::Network::Destroy(get_gameObject());
        else
            Object::Destroy(get_gameObject());
    }
};

const GameScript<Food> s_KitFood("Food", [](auto& c) {
    c.Field("Health", &Food::Health);
    c.Field("Particles", &Food::Particles);
    c.Field("IsPoisoned", &Food::IsPoisoned);
    c.template Method<&Food::doDestroy>("doDestroy");
    c.template Method<&Food::stoleFood>("stoleFood");
});

// Works in three steps: a timed call to FillHeart, the playing clip, then the full heart.
// `filling` is true in the second step alone, and heartFilled ends the sequence.
struct LifePoint : VelkoEngine::TrellisBehaviour
{
    float Delay = 1.0f;
    GameObject* Heart = nullptr;
    bool heartFilled = false;
    bool filling = false;

    void OnTriggerEnter(Collider* other)
    {
        if (Object::op_Implicit(other) && ToText(other->get_tag()) == "Player" && !heartFilled)
            Invoke(Text("FillHeart"), Delay);
    }
    void OnTriggerExit(Collider* other)
    {
        if (!Object::op_Implicit(other) || ToText(other->get_tag()) != "Player" || heartFilled)
            return;
        // Leaving can come before FillHeart has run or after it, so both are undone: the pending
        // call is cancelled, and a heart already shown is stopped and hidden. `filling` must go
        // down too, or Update would read the stopped clip as a completed one.
        CancelInvoke(Text("FillHeart"));
        filling = false;
        SpriteClips::Of(Heart).StopAndResetFrame();
        if (Object::op_Implicit(Heart))
            Heart->SetActive(false);
    }
    void FillHeart()
    {
        if (!Object::op_Implicit(Heart))
            return;
        // Shown before its clip is started, and `filling` is raised last, so Update does not look
        // for the clip's end before it was asked to play.
        Heart->SetActive(true);
        SpriteClips::Of(Heart).Play("Hearts");
        filling = true;
    }
    // The heart's clip has played through.
    void Update()
    {
        if (filling && !SpriteClips::Of(Heart).IsPlaying("Hearts"))
            OnHeartFilled();
    }
    void OnHeartFilled()
    {
        heartFilled = true;
        filling = false;
        if (VelkoEngine::Debug::isDebugBuild())
            Print("Heart filled, should add 1 life.");
    }
};

// "FillHeart" is the text that Invoke and CancelInvoke use, so the three must stay the same.
const GameScript<LifePoint> s_LifePoint("LifePoint", [](auto& c) {
    c.Field("Delay", &LifePoint::Delay);
    c.Field("Heart", &LifePoint::Heart);
    c.template Method<&LifePoint::FillHeart>("FillHeart");
});

// --- The level generator and the timed components ---

// One block the generator may lay: its prefab and its width along x.
struct LevelBlock : Trellis::ScriptObject
{
    GameObject* Prefab = nullptr;
    int32_t Length = 0;
};

const Trellis::ClassRegistrationOf<LevelBlock> s_LevelBlock(kGameAssemblyName, "", "LevelBlock",
                                                            [](auto& c)
                                                            {
                                                                // Marked serializable because LevelGenerator holds
                                                                // an array of these records in a registered field.
                                                                c.Serializable();
                                                                c.Field("Prefab", &LevelBlock::Prefab);
                                                                c.Field("Length", &LevelBlock::Length);
                                                            });

struct LevelGenerator : VelkoEngine::TrellisBehaviour
{
    int32_t LevelLength = 500;
    Vector3 StartingPosition;
    Trellis::ScriptArrayOf<LevelBlock*>* Blocks = nullptr;
    int32_t currentLength = 0;
    Vector3 currentPosition;

    void Start() { Draw(); }
    // Collects the widths, lets LevelRun choose and place the blocks, then creates them. One bad
    // record leaves the whole level unlaid, since the return comes before anything is created.
    void Draw()
    {
        const int32_t count = Blocks != nullptr ? int32_t(Blocks->Length()) : 0;
        std::vector<int32_t> lengths;
        for (int32_t i = 0; i < count; ++i)
        {
            // A missing record or a width of 0 or less could never reach
            // the level's length.
            const LevelBlock* block = Blocks->At(size_t(i));
            if (block == nullptr || block->Length <= 0)
                return;
            lengths.push_back(block->Length);
        }
        if (lengths.empty())
            return;
        // The function passed in must give an index below `blocks`, as the chosen index is used
        // for both `lengths` and Blocks afterwards.
        const std::vector<LevelRun::Placed> run =
            LevelRun::Lay(LevelLength, lengths, [](int32_t blocks) { return VelkoEngine::Random::Range(0, blocks); });
        for (const LevelRun::Placed& placed : run)
        {
            // Placed x values count from the start of the run: with StartingPosition.x 5, a block
            // at 30 goes to 35.
            const Vector3 at(StartingPosition.x + float(placed.x), StartingPosition.y, StartingPosition.z);
            InstantiateAt(Blocks->At(size_t(placed.block))->Prefab, at);
        }
        // The end of the last block, not LevelLength: a last block at 490 with a width of 20 gives
        // 510. An empty run gives 0, which also avoids reading back() of an empty list.
        currentLength = run.empty() ? 0 : run.back().x + lengths[size_t(run.back().block)];
        currentPosition = Vector3(StartingPosition.x + float(currentLength), StartingPosition.y, StartingPosition.z);
    }
};

const GameScript<LevelGenerator> s_LevelGenerator("LevelGenerator", [](auto& c) {
    c.Field("LevelLength", &LevelGenerator::LevelLength);
    c.Field("StartingPosition", &LevelGenerator::StartingPosition);
    c.Field("Blocks", &LevelGenerator::Blocks);
    c.template Method<&LevelGenerator::Draw>("Draw");
});

// Disable chooses both the ending and the moment the time starts. Hiding is armed in OnEnable, so
// an object that is shown again gets its full time anew; destroying is armed in Start.
struct DisableAfterSeconds : VelkoEngine::TrellisBehaviour
{
    float Seconds = 2.0f;
    bool Disable = false;

    void Start()
    {
        if (!Disable)
            Invoke(Text("DoDestroy"), Seconds);
    }
    void OnEnable()
    {
        if (Disable)
            Invoke(Text("DoDisable"), Seconds);
    }
    void DoDisable() { get_gameObject()->SetActive(false); }
    void DoDestroy() { Object::Destroy(get_gameObject()); }
};

// Both method names are also the texts passed to Invoke and have to match them.
const GameScript<DisableAfterSeconds> s_DisableAfterSeconds("DisableAfterSeconds", [](auto& c) {
    c.Field("Seconds", &DisableAfterSeconds::Seconds);
    c.Field("Disable", &DisableAfterSeconds::Disable);
    c.template Method<&DisableAfterSeconds::DoDisable>("DoDisable");
    c.template Method<&DisableAfterSeconds::DoDestroy>("DoDestroy");
});

// Stops the particle system after the time and leaves the object itself in place, unlike
// DisableAfterSeconds.
struct DisableEmissionAfterSeconds : VelkoEngine::TrellisBehaviour
{
    float Seconds = 2.0f;

    void Start() { Invoke(Text("DoDisable"), Seconds); }
    void DoDisable()
    {
        if (auto* particles = ComponentOf<VelkoEngine::ParticleSystem>(get_gameObject(), "ParticleSystem"))
            particles->Stop();
    }
};

const GameScript<DisableEmissionAfterSeconds> s_DisableEmissionAfterSeconds("DisableEmissionAfterSeconds", [](auto& c) {
    c.Field("Seconds", &DisableEmissionAfterSeconds::Seconds);
    c.template Method<&DisableEmissionAfterSeconds::DoDisable>("DoDisable");
});

struct TimedSpriteAnimation : VelkoEngine::TrellisBehaviour
{
    float duration = 0.5f;

    void OnEnable()
    {
        // From the clip's first frame every time.
        SpriteClips::Of(get_gameObject()).StopAndResetFrame();
        SpriteClips::Of(get_gameObject()).Play();
        // The time to live starts with each enabling, which lets one object be reused by switching
        // it on again.
        StartCoroutine(Stop());
    }
    ScriptEnumerator* Stop()
    {
        co_yield VelkoEngine::WaitForSeconds::New(duration);
        // Reset while the object is still active; after the next line it is switched off and waits
        // for its next use.
        SpriteClips::Of(get_gameObject()).StopAndResetFrame();
        get_gameObject()->SetActive(false);
    }
};

const GameScript<TimedSpriteAnimation> s_TimedSpriteAnimation("TimedSpriteAnimation", [](auto& c) {
    c.Field("duration", &TimedSpriteAnimation::duration);
    c.template Method<&TimedSpriteAnimation::Stop>("Stop");
});
} // namespace

// Stands outside the unnamed namespace so that other files can link to it, while Health and
// PlayerController stay private to this one. The same Health fills both members of the result;
// with no registered player, or a player without Health, the result is the default one, which
// callers have to expect.
RegisteredHealth RegisteredPlayerHealth()
{
    PlayerController* player = GameManager::Player();
    Health* health = player != nullptr ? GameScriptOf<Health>(player->get_gameObject(), "Health") : nullptr;
    return health != nullptr ? RegisteredHealth{health, health} : RegisteredHealth{};
}
