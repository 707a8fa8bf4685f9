// The life-essence skull on the screen: it fades in, glides to the lower
// left corner, shows the count and lights its eyes when an essence is used.
#include "game/GameScripts.h"
#include "game/player/PowerEffectScriptSupport.h"

namespace PowerEffectScripts
{
// Runs the skull's life on the screen from a few flags that the coroutines set and Update acts on
// each frame. Start reads the slot, shows the count and allows the glide after two seconds;
// quickMove allows it at once. glowEyes stops the glide, lights the eyes for a second and then
// either puts them out or sets fadeOut, after which Update fades the picture and destroys the
// object. The count is read from the slot's preferences, so updateAmount has to be called after
// they change.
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
        // The slot comes first: updateAmount builds its preference key from saveNum.
        saveNum = CurrentSlot();
        updateAmount();
        GameObject* deer = Find("Player");
        if (Exists(deer))
        {
            GameObject* particle = InstantiateAt(skullParticle, deer->transform()->position());
            // The particle is tied to the deer so that it follows it; without a deer none is made.
            if (Exists(particle))
                particle->transform()->set_parent(deer->transform());
        }
        co_yield WaitForSeconds::New(2.0f);
        canMove = true;
    }

    void Update()
    {
        const float dt = Time::deltaTime();
        GUITexture* picture = MenuScripts::OwnTexture(this);
        // A missing picture counts as alpha 0, so the fade steps still get a number to work from.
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
                // The object is going away, so the glide below is skipped for this frame.
                VelkoEngine::Object::Destroy(gameObject());
                return;
            }
        }
        if (canMove)
        {
            goTime += dt * 0.25f;
            // The glide starts from the present position each frame, not from a stored one, so it
            // closes a growing share of what is left. One second in, goTime is 0.25 and a frame
            // covers a quarter of the remaining way; it reaches 1 after four seconds.
            transform()->set_position(Vector3::Lerp(transform()->position(), Vector3(0.06f, 0.1f, kSkullRestDepth), goTime));
        }
    }

    void quickMove() { canMove = true; }

    void updateAmount()
    {
        amount = GetScriptPreferences().GetInt(SlotKey("lifeEssence", saveNum));
        // A single essence is shown by the skull alone: the number appears from 2 up and is hidden
        // at 1 or less.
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
        // The key has no slot in it, unlike lifeEssence, so the achievement is sent once for all
        // slots together.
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
        // Update would otherwise keep pulling the skull to its resting place and depth during the
        // glow.
        canMove = false;
        ShowEyes(onTxtr);
        co_yield WaitForSeconds::New(1.0f);
        // The count is read again after the wait, so an essence spent or gained during the glow
        // counts. At 0 the eyes stay lit while the skull fades out.
        if (GetScriptPreferences().GetInt(SlotKey("lifeEssence", saveNum)) <= 0)
            fadeOut = true;
        else
            ShowEyes(offTxtr);
        // The glow is shown over the revival's dark cover; then the skull
        // goes back among the HUD, under the covers and the pause.
        Vector3 at = transform()->position();
        at.z = kSkullRestDepth;
        transform()->set_position(at);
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
} // namespace PowerEffectScripts
