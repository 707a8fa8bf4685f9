// The piranha: it chases the deer through its pool. Its brain is
// `PiranhaBrain`; this component drives the character controller and sends the
// messages.
#include <functional>
#include <memory>

#include "game/GameScripts.h"
#include "game/enemies/EnemyScriptSupport.h"
#include "game/enemies/FlyingEnemyBrain.h"
#include "game/world/HostCalls.h"
#include "game/world/terrain/WorldGenerator.h"
#include "scripting-api/Application/Time.h"
#include "game/enemies/FlyingScriptBody.h"

namespace piranhaBehaviorFile {
using namespace FlyingEnemyScripts;

// The piranha's body: the flying body with a ray down and its own messages.
struct SwimmingScriptBody final : SwimmingEnemyBody
{
    // Does the moving and the common signals. Its owner must be set before any call here, since
    // the ground ray and the broadcast go through it.
    FlyingScriptBody flying;
    // The lunge's second, timed by the fish's own coroutine.
    std::function<void()> lungeStarted;

    EnemyVector Velocity() override { return flying.Velocity(); }
    EnemyVector Position() override { return flying.Position(); }
    void Move(const EnemyVector& step) override { flying.Move(step); }
    void Signal(Event event) override { flying.Signal(event); }
    // Casts straight down from the fish's own position and reports whether anything was hit.
    bool GroundBelow() override { return VelkoEngine::Physics::Raycast(flying.owner->transform()->position(), Vector3(0.0f, -1.0f, 0.0f)); }
    void SignalSwim(SwimEvent event) override
    {
        // Indexed by the event's value, so the order of the strings must follow that of SwimEvent.
        static const char* const kMessages[] = {"doingAttack", "canSwim", "cantSwim"};
        // Starts the timer for the lunge before the animator hears of it. The test matters because
        // calling an empty std::function throws.
        if (event == kDoingAttack && lungeStarted)
            lungeStarted();
        Broadcast(flying.owner->gameObject(), kMessages[event]);
    }
};

// Connects PiranhaBrain to the engine. The brain steers through body, and when it lunges it
// signals back: SignalSwim calls lungeStarted, which starts doAttack here, and a second later
// doAttack reports the end to the brain. Targets arrive by message and water contacts by trigger,
// and the brain judges both.
struct piranhaBehavior : VelkoEngine::TrellisBehaviour, PiranhaSettings
{
    GameObject* target = nullptr;
    SwimmingScriptBody body;
    float origX = 1.0f;
    std::unique_ptr<PiranhaBrain> brain;

    // Owner and callback are set before the brain exists, so its first signal already finds them.
    // The lambda may hold this because body is a member and does not outlive the component.
    PiranhaBrain& Brain()
    {
        if (brain == nullptr)
        {
            body.flying.owner = this;
            body.lungeStarted = [this] { StartCoroutine(doAttack()); };
            brain = std::make_unique<PiranhaBrain>(*this, body, GetScriptRandom());
        }
        return *brain;
    }

    void Start()
    {
        body.flying.owner = this;
        body.flying.controller = EngineComponent<CharacterController>(this, "CharacterController");
        origX = transform()->localScale().x;
        Brain().Start();
        // Copies the brain's speed back into the setting, so the field shows the speed in use once
        // the brain has started. It relies on the Brain call above having made the brain.
        speed = brain->Speed();
        if (isFriendly)
            set_tag(Text("Friendly"));
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        // It faces the way it swam, before this frame's move.
        const float vx = ControllerVelocity(body.flying.controller).x;
        FaceMotion(transform(), vx, origX);
        Brain().Update(dt, SightOf(target));
    }

    // The brain decides by tag. A refused candidate leaves the present target alone and sends no
    // startAggro.
    void newTarget(GameObject* candidate)
    {
        if (!Exists(candidate) || !Brain().NewTarget(TagOf(candidate)))
            return;
        target = candidate;
        gameObject()->BroadcastMessage(Text("startAggro"), candidate, VelkoEngine::SendMessageOptions::RequireReceiver);
    }

    // The call carries no object, so each peer finds the player by name; newTarget ignores a
    // failed search.
    void networkTarget() { newTarget(Find("Player-new(Clone)")); }

    void OnTriggerEnter(Collider* other)
    {
        // Only an object named underwater counts as the pool, and OnTriggerExit must test the same
        // name or the brain would miss leaving it.
        if (!Exists(other) || NameOf(other->gameObject()) != "underwater")
            return;
        Brain().EnterWater();
    }

    void OnTriggerExit(Collider* other)
    {
        if (!Exists(other) || NameOf(other->gameObject()) != "underwater")
            return;
        Brain().ExitWater();
    }

    // The lunge the brain started (its animator plays it): it ends a second
    // later.
    ScriptEnumerator* doAttack()
    {
        // Keep equal to the wait in the animator's doingAttack, which starts from the same signal.
        co_yield VelkoEngine::WaitForSeconds::New(1.0f);
        Brain().LungeEnd();
    }
};

const GameScript<piranhaBehavior> s_PiranhaBehavior("piranhaBehavior", [](auto& c) {
    // Registered on PiranhaSettings, the base handed to the brain, so the configured values reach
    // it directly.
    c.Field("speed", &PiranhaSettings::speed);
    c.Field("horizontalAttack", &PiranhaSettings::horizontalAttack);
    c.Field("attackSpeed", &PiranhaSettings::attackSpeed);
    c.Field("transSpeed", &PiranhaSettings::transSpeed);
    c.Field("isFriendly", &PiranhaSettings::isFriendly);
    c.template Method<&piranhaBehavior::newTarget>("newTarget");
    c.template Method<&piranhaBehavior::networkTarget>("networkTarget").template Attribute<VelkoEngine::RPC>();
    c.template Method<&piranhaBehavior::doAttack>("doAttack");
});
} // namespace piranhaBehaviorFile
