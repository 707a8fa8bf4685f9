// The actor kit's heart in the user interface, drawn with the UI kit: shown
// for five seconds after each change of the registered player's hit points,
// then faded out.
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "game/GameScripts.h"
#include "game/actors/ActorKitRegistry.h"
#include "game/world/WorldScriptSupport.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/UITweener.h"
#include "scripting-api/Application/Time.h"

namespace
{
using HeartHolder = VelkoEngine::GameObject;

// The UI kit's components are not script objects, so the fields name the
// objects that carry the heart's sprite and its two tweens.
struct GUIHealth : VelkoEngine::TrellisBehaviour
{
    HeartHolder* Heart = nullptr;
    HeartHolder* Scale = nullptr;
    HeartHolder* Color = nullptr;
    float lastShownTimer = 0.0f;

    RegisteredHealth subscribed;
    int subscription = 0;
    // This component's entry among the colour tween's finish callbacks, and
    // the fade it belongs to: the tween copies entries it keeps, so a
    // dropped entry may still run once, and does nothing then.
    UI::EventDelegate::Ptr finished;
    int fade = 0;

    // The kit's component on the object, looked up at each use: the kit may
    // have destroyed it meanwhile.
    template <class T> static T* KitComponent(HeartHolder* object)
    {
        if (!Ref(object))
            return nullptr;
        return UI::UIBehaviour::Get<T>(dynamic_cast<::GameObject*>(static_cast<::Object*>(ScriptingObjectGetCachedPtr(object))));
    }
    UI::UISprite* HeartSprite() { return KitComponent<UI::UISprite>(Heart); }
    UI::TweenScale* ScaleTween() { return KitComponent<UI::TweenScale>(Scale); }
    UI::TweenColor* ColorTween() { return KitComponent<UI::TweenColor>(Color); }

    void Start()
    {
        subscribed = RegisteredPlayerHealth();
        if (subscribed.model != nullptr)
            subscription = subscribed.model->Subscribe([this](int32_t hitPoints) { OnDamage(hitPoints); });
        InvokeRepeating(WorldScripts::Text("Check"), 0.0f, 1.0f);
    }
    void OnDestroy()
    {
        if (subscribed.component)
            subscribed.model->Unsubscribe(subscription);
        subscribed = {};
        DropFinished();
    }

    static float Now() { return float(VelkoEngine::Time::time()); }
    void OnDamage(int32_t hitPoints)
    {
        UI::UISprite* heart = HeartSprite();
        if (heart != nullptr && !heart->enabled())
            heart->set_enabled(true);
        // A fade-out under way no longer hides it, even when the fade-in
        // ends before the next check.
        DropFinished();
        if (UI::TweenColor* color = ColorTween(); color != nullptr && !(lastShownTimer > Now()))
            color->PlayForward();
        // The heart beats faster when low.
        if (UI::TweenScale* scale = ScaleTween())
            scale->duration = hitPoints < 3 ? 0.25f : 1.0f;
        if (heart != nullptr)
            heart->set_spriteName("heart" + std::to_string(hitPoints));
        lastShownTimer = Now() + 5.0f;
    }
    void Check()
    {
        UI::UISprite* heart = HeartSprite();
        if (!(lastShownTimer > Now()) && heart != nullptr && heart->enabled())
        {
            Hide();
            return;
        }
        // Shown again during a fade-out: that fade does not hide it.
        DropFinished();
    }
    void Hide()
    {
        UI::TweenColor* color = ColorTween();
        if (color == nullptr)
            return;
        color->duration = 2.0f;
        color->PlayReverse();
        DropFinished();
        finished = std::make_shared<UI::EventDelegate>([this, current = fade] {
            if (current == fade)
                OnFinished();
        });
        finished->oneShot = true;
        color->SetOnFinished(finished);
    }
    void OnFinished()
    {
        if (UI::UISprite* heart = HeartSprite())
            heart->set_enabled(false);
        DropFinished();
    }
    void DropFinished()
    {
        if (UI::TweenColor* color = ColorTween(); color != nullptr && finished != nullptr)
            color->RemoveOnFinished(*finished);
        finished = nullptr;
        ++fade;
    }
};

const GameScript<GUIHealth> s_GUIHealth("GUIHealth", [](auto& c) {
    c.Field("Heart", &GUIHealth::Heart);
    c.Field("Scale", &GUIHealth::Scale);
    c.Field("Color", &GUIHealth::Color);
    c.Field("lastShownTimer", &GUIHealth::lastShownTimer);
    c.template Method<&GUIHealth::OnDamage>("OnDamage");
    c.template Method<&GUIHealth::Check>("Check");
    c.template Method<&GUIHealth::Hide>("Hide");
    c.template Method<&GUIHealth::OnFinished>("OnFinished");
});
} // namespace
