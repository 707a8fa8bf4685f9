// Tutorial hints on the "tutorialBox": requested by trigger zones, by
// objects as they start and by game events; one at a time, five seconds
// each, worded for the control scheme in use.
#include "game/GameScripts.h"
#include "game/menu/MenuScriptSupport.h"
#include "game/menu/Tutorial.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"

namespace tutorialManagerFile {
using namespace MenuScripts;
using VelkoEngine::Vector2;

// This build runs on desktops: the player's hands are on the keys, and the
// mouse stands in for one finger only.
constexpr bool kTutorialTouchScreen = false;

// A request passes through setTutorial, which closes the canFade gate, fills the lines and raises
// fadeIn. Update then fades the box in, setFadeOut holds it and raises fadeOut, and the gate opens
// again once the box is hidden. Requests that meet a closed gate are dropped, not queued.
struct tutorialManager : VelkoEngine::TrellisBehaviour
{
    GUIText* line1 = nullptr;
    GUIText* line2 = nullptr;
    bool fadeIn = false;
    bool fadeOut = false;
    bool canFade = true;
    bool connected = false;

    void Start()
    {
        StartCoroutine(CheckForControllers());
        if (PlayerPrefs::GetInt(Text("tutorialSet")) == 1)
            gameObject()->SetActive(false);
    }

    ScriptEnumerator* CheckForControllers()
    {
        // Polls for as long as the coroutine runs, so a controller plugged in during play is
        // noticed within about two seconds and words the next hint; one already on screen keeps
        // its wording.
        for (;;)
        {
            auto* names = VelkoEngine::Input::GetJoystickNames();
            connected = names != nullptr && names->Length() > 0;
            co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        }
    }

    ScriptEnumerator* setTutorial(Vector2 type)
    {
        // Hint and delay travel together as one vector, so that a message with a single argument
        // can carry both: (3, 1.5) asks for hint 3 after 1.5 seconds.
        const int32_t hint = int32_t(type.x);
        if (!canFade || hint == 0)
            co_return;
        if (type.y != 0.0f)
            co_yield VelkoEngine::WaitForSeconds::New(type.y);
        canFade = false;
        // Chosen after the delay, so that a controller connected during the wait still counts.
        const TutorialScheme scheme = ChooseTutorialScheme(connected, kTutorialTouchScreen, PlayerPrefs::GetInt(Text("swipeSet")),
                                                           PlayerPrefs::GetInt(Text("buttonSet")));
        const TutorialHint shown = TutorialHintFor(hint, scheme);
        // A chained hint is requested six seconds from now, before this one has even faded in. It
        // passes through the same gate, so this hint must be hidden by then or the follow-up is
        // dropped.
        if (shown.chained != 0)
            prePrepTutorial(shown.chained);
        if (*shown.flashTarget != '\0')
            Send(Find(shown.flashTarget), shown.flashMessage);
        // Without setsText the lines keep their last words, but the box still fades in.
        if (shown.setsText)
        {
            if (!Alive(line1) || !Alive(line2))
            {
                PrintError("tutorialManager: a line of the box is missing");
                co_return;
            }
            SetText(line1, shown.line1);
            SetText(line2, shown.line2);
        }
        fadeIn = true;
    }

    void prePrepTutorial(int32_t type) { StartCoroutine(prepPostTutorial(type)); }

    ScriptEnumerator* prepPostTutorial(int32_t type)
    {
        co_yield VelkoEngine::WaitForSeconds::New(6.0f);
        StartCoroutine(setTutorial(Vector2(float(type), 0.0f)));
    }

    ScriptEnumerator* setFadeOut()
    {
        co_yield VelkoEngine::WaitForSeconds::New(5.0f);
        fadeOut = true;
    }

    void Update()
    {
        if (!fadeIn && !fadeOut)
            return;
        GUITexture* background = OwnTexture(this);
        if (!Alive(background) || !Alive(line1) || !Alive(line2))
        {
            PrintError("tutorialManager: the box's background or one of its lines is missing");
            return;
        }
        // The fade is rebuilt each frame from the colours and flags and copied back after the
        // step. The text's alpha is read from line1 alone and written to both lines, which keeps
        // them level.
        TutorialFade fade{Alive(background) ? background->color().a : 0.0f, Alive(line1) ? line1->color().a : 0.0f, fadeIn, fadeOut};
        const TutorialFade::Event event = fade.Step(VelkoEngine::Time::deltaTime());
        SetAlpha(background, fade.background);
        SetAlpha(line1, fade.text);
        SetAlpha(line2, fade.text);
        fadeIn = fade.fadeIn;
        fadeOut = fade.fadeOut;
        // The five-second hold is counted from the moment the fade reports the box as shown, not
        // from the request.
        if (event == TutorialFade::kShown)
            StartCoroutine(setFadeOut());
        if (event == TutorialFade::kHidden)
            canFade = true;
    }

    // Hides the box at once, without the fade, and opens the gate for a new request.
    void forceOff()
    {
        fadeIn = false;
        canFade = true;
        SetAlpha(OwnTexture(this), 0.0f);
        SetAlpha(line1, 0.0f);
        SetAlpha(line2, 0.0f);
    }
};

const GameScript<tutorialManager> s_TutorialManager("tutorialManager", [](auto& c) {
    c.Field("line1", &tutorialManager::line1);
    c.Field("line2", &tutorialManager::line2);
    c.Field("fadeIn", &tutorialManager::fadeIn);
    c.Field("fadeOut", &tutorialManager::fadeOut);
    c.Field("canFade", &tutorialManager::canFade);
    c.Field("connected", &tutorialManager::connected);
    c.template Method<&tutorialManager::setTutorial>("setTutorial");
    c.template Method<&tutorialManager::forceOff>("forceOff");
    c.template Method<&tutorialManager::prePrepTutorial>("prePrepTutorial");
    c.template Method<&tutorialManager::CheckForControllers>("CheckForControllers");
    c.template Method<&tutorialManager::setFadeOut>("setFadeOut");
    c.template Method<&tutorialManager::prepPostTutorial>("prepPostTutorial");
});
} // namespace tutorialManagerFile
