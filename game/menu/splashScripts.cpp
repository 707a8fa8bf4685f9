// The small scene scripts of the faders' family: the opening splash that
// clears, holds and darkens into the next scene, the prophecy's verse that
// scrolls upwards, and the credits.
#include "game/GameScripts.h"
#include "game/menu/GuiElementFaders.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"

namespace SplashScripts
{
using namespace MenuScripts;
using VelkoEngine::Input;
using VelkoEngine::KeyCode;

// Runs in three phases: fadeIn clears the cover, a coroutine holds for delayTime, and fadeOut
// darkens it and loads the next scene. During the hold both flags are down and Update just watches
// for a press. Without a next scene, neither the end of the hold nor a press starts the darkening.
struct varnholtFader : VelkoEngine::TrellisBehaviour
{
    float delayTime = 2.0f;
    Trellis::ScriptString* loadLevel = nullptr;
    bool fadeIn = true;
    bool fadeOut = false;

    void Start()
    {
        // A scene left while paused may have set the scale to 0. deltaTime would then be 0 and the
        // timed wait would not run out, so the splash would stand still.
        VelkoEngine::Time::set_timeScale(1.0f);
        SetAlpha(OwnTexture(this), 0.5f);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        GUITexture* cover = OwnTexture(this);
        // The cover's own alpha is the fade's progress, read back each frame; with no live cover
        // the step is given 0.
        const float alpha = Alive(cover) ? cover->color().a : 0.0f;
        bool done = false;
        if (fadeIn)
        {
            SetAlpha(cover, SplashFadeStep(alpha, dt, true, done));
            if (done)
            {
                // Lowered first so that the hold is started once, not again on the next frame.
                fadeIn = false;
                StartCoroutine(doFadeOut());
            }
            // Input is not looked at while clearing, and a press is reported for one frame, so one
            // made now is lost and not remembered.
            return;
        }
        // A press cuts the hold short. The waiting coroutine is not stopped, but raising fadeOut
        // again during the darkening changes nothing.
        if (HasNextScene() && (Input::GetButtonDown("p1jump") || Input::GetMouseButtonDown(0) || Input::GetKeyDown(KeyCode::Space)))
            fadeOut = true;
        if (fadeOut)
        {
            SetAlpha(cover, SplashFadeStep(alpha, dt, false, done));
            if (done)
            {
                // Lowered before the load, so a further Update does not ask for the scene again by
                // itself.
                fadeOut = false;
                VelkoEngine::Application::LoadLevel(loadLevel);
            }
        }
    }

    ScriptEnumerator* doFadeOut()
    {
        co_yield VelkoEngine::WaitForSeconds::New(delayTime);
        if (HasNextScene())
            fadeOut = true;
    }

private:
    bool HasNextScene() const { return !ToText(loadLevel).empty(); }
};

const GameScript<varnholtFader> s_VarnholtFader("varnholtFader", [](auto& c) {
    c.Field("delayTime", &varnholtFader::delayTime);
    c.Field("loadLevel", &varnholtFader::loadLevel);
    c.Field("fadeIn", &varnholtFader::fadeIn);
    c.Field("fadeOut", &varnholtFader::fadeOut);
    c.template Method<&varnholtFader::doFadeOut>("doFadeOut");
});

// Adjacent literals join into one string, so the whole prophecy is one text element and scrolls as
// one; a doubled line break leaves an empty line between verses.
const char* const kProphecy = "Under clouded stars, a tragic event will take place.\n\n"
                              "A fawn will wake alone beneath the orchard trees.\n\n"
                              "It will walk the cliffs where the wind forgets its name,\n"
                              "and drink from the swamp where the old roots sleep.\n\n"
                              "It will cross the dark of the caves.\n\n"
                              "It will cross the silence of the snow.\n\n"
                              "It will cross the burning sand.\n\n"
                              "In the jungle it will hear the drums of the trees.\n\n"
                              "Hunters will follow its tracks,\n"
                              "and wolves will sing of its going.\n\n"
                              "It will eat, and grow, and tire.\n\n"
                              "It will meet the elders of its kind.\n\n"
                              "The river will carry its reflection,\n"
                              "and the mountains will keep its echo.\n\n"
                              "Light will gather in its antlers,\n"
                              "or darkness in its eyes.\n\n"
                              "What it spares will remember it.\n\n"
                              "What it takes will follow it.\n\n"
                              "When it falls, a fawn will rise where it fell,\n"
                              "or its spirit will wear another skin.\n\n"
                              "The stars will part when the last altar burns.\n\n"
                              "And the forest will know its name.\n\n";

struct prophecyText : VelkoEngine::TrellisBehaviour
{
    void Start() { SetText(OwnText(this), kProphecy); }

    void Update()
    {
        Transform* transform = get_transform();
        Vector3 position = transform->position();
        // One unit in 14 seconds: after 7 seconds the text stands 0.5 higher, whatever the frame
        // rate. Nothing here ends the climb, so it goes on past the last line.
        position.y += VelkoEngine::Time::deltaTime() / 14.0f;
        transform->set_position(position);
    }
};

const GameScript<prophecyText> s_ProphecyText("prophecyText");

const char* const kCredits = "Velko\n"
                             "Design and story: the Velko team\n"
                             "Programming: the Velko team\n"
                             "Engine: Velko\n"
                             "Art: generated from recipes\n"
                             "Music: synthesized from recipes\n"
                             "Sounds: synthesized from recipes\n"
                             "Font: Liberation Sans\n"
                             "Testing: the headless player\n"
                             "Thank you for playing";

// The credits stand still: the text is set at the start and Update has nothing to move.
struct creditsText : VelkoEngine::TrellisBehaviour
{
    void Start() { SetText(OwnText(this), kCredits); }
    void Update() {}
};

const GameScript<creditsText> s_CreditsText("creditsText");
} // namespace SplashScripts
