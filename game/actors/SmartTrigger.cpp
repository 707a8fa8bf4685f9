// The actor kit's trigger: what fires it (the antler light is PressKey) and
// what it does then to its target.
#include "game/GameScripts.h"
#include "game/actors/ActorKitSupport.h"
#include "game/player/DeerScriptSupport.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Animation/Animation.h"

namespace SmartTriggerFile {
using namespace ActorKitSupport;

// What a trigger does, and what fires it (the antler light is PressKey).
namespace TriggerAction
{
enum : int32_t
{
    Activate = 0,
    Deactivate = 1,
    Animate = 2,
    // Has no case of its own in DoTrigger: the target is left alone, and just the camera shake and
    // the switching off after it can happen.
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

// Each way of firing has its own entry (Start, the trigger callbacks, activateByLight, gotHit,
// OnClick) that checks its condition and starts DoTrigger, which waits, acts on the target and may
// switch the component off.
struct SmartTrigger : VelkoEngine::TrellisBehaviour
{
    int32_t Action = TriggerAction::Activate;
    // Shares its name with the namespace. Before `::` the compiler looks for scopes and types, not
    // fields, so TriggerOn::Enter still finds the constant.
    int32_t TriggerOn = TriggerOn::Enter;
    Trellis::ScriptString* TriggeredByTag = Text("Player");
    bool TriggerDelay = false;
    float DelaySeconds = 0.0f;
    bool TriggerOnlyOnce = true;
    bool RequiresDash = false;
    Ref<GameObject> GameObjectTarget = nullptr;
    Ref<VelkoEngine::Animation> AnimationTarget = nullptr;
    bool SetAnimation = false;
    Trellis::ScriptString* AnimationName = nullptr;
    bool ShakeCamera = false;
    float ShakeDuration = 1.0f;
    bool isActivated = false;
    int32_t saveNum = 0;

    std::string Tag() { return ToText(TriggeredByTag); }

    void Start()
    {
        saveNum = CurrentSlot();
        // DelaySeconds counts only with TriggerDelay set; zeroing it here lets DoTrigger wait by
        // it without asking the flag.
        if (!TriggerDelay)
            DelaySeconds = 0.0f;
        if (TriggerOn == TriggerOn::Start)
            StartCoroutine(DoTrigger());
    }
    void Fired(Ref<Collider> other, int32_t on)
    {
        // A trigger that requires the dash ignores mere contact; gotHit fires it.
        if (RequiresDash || TriggerOn != on || !other)
            return;
        const std::string tag = ToText(other->tag());
        // A player tagged "invisible" still sets off a trigger meant for "Player". The two tests
        // cannot both hold, so one contact starts one coroutine.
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
        // Set before the coroutine starts, so further light during its delay starts no second one.
        isActivated = true;
        StartCoroutine(DoTrigger());
    }
    // Answers the message a dashing player sends to what it hits; the strength of the hit is not
    // used. The slot's own record must be 1 as well: with saveNum 2 the key is "dashPower2".
    void gotHit(int32_t)
    {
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
        // A component switched off by TriggerOnlyOnce stops here, though its entries can still be
        // called.
        if (!enabled())
            co_return;
        co_yield VelkoEngine::WaitForSeconds::New(DelaySeconds);
        switch (Action)
        {
        case TriggerAction::Activate:
            if (GameObjectTarget)
                GameObjectTarget->SetActive(true);
            break;
        case TriggerAction::Deactivate:
            if (GameObjectTarget)
                GameObjectTarget->SetActive(false);
            break;
        case TriggerAction::Animate:
            if (AnimationTarget)
            {
                if (SetAnimation && !ToText(AnimationName).empty())
                    AnimationTarget->Play(AnimationName);
                else
                    AnimationTarget->Play();
            }
            break;
        default:
            break;
        }
        // Comes after the switch, so it goes with every action, even when the target is missing.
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
} // namespace SmartTriggerFile
