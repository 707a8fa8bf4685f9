// The saved-game notice: it fades in when the game is saved, stays for two
// seconds and fades out.
#include "game/GameScripts.h"
#include "game/menu/GuiElementFaders.h"
#include "game/menu/MenuElements.h"
#include "game/menu/MenuScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace savedGUIFaderFile {
using namespace MenuElements;

// A request sets fadeIn, Update steps the alpha until the step reports done, a coroutine holds the
// notice with both fade flags down, and then fadeOut takes it away. inProgress spans the whole
// run, so a save made while the notice is up is dropped, not queued.
struct savedGUIFader : VelkoEngine::TrellisBehaviour
{
    GUIText* blackText = nullptr;
    bool fadeIn = false;
    bool fadeOut = false;
    bool inProgress = false;

    void Start()
    {
        if (HasElement(this, true, "savedGUIFader"))
            Show(0.0f);
    }

    void savedGameFade()
    {
        if (inProgress)
            return;
        fadeIn = true;
        inProgress = true;
    }

    void Update()
    {
        if (!fadeIn && !fadeOut)
            return;
        if (!HasElement(this, true, "savedGUIFader"))
            return;
        bool done = false;
        // The current alpha is read back from the text, so the element itself holds the fade's
        // progress.
        Show(SavedNoticeStep(AlphaOf(this, true), VelkoEngine::Time::deltaTime(), fadeIn, done));
        if (!done)
            return;
        if (fadeIn)
        {
            // Lowered before the wait starts, so Update returns early during the hold and the
            // coroutine is started once.
            fadeIn = false;
            StartCoroutine(waitForFadeOut());
        }
        else
        {
            fadeOut = false;
            inProgress = false;
        }
    }

    ScriptEnumerator* waitForFadeOut()
    {
        co_yield VelkoEngine::WaitForSeconds::New(2.0f);
        fadeOut = true;
    }

private:
    void Show(float alpha)
    {
        SetAlpha(OwnText(this), alpha);
        // The second text gets twice the alpha: 0.25 on the own text gives 0.5 here.
        SetAlpha(blackText, 2.0f * alpha);
    }
};

const GameScript<savedGUIFader> s_SavedGuiFader("savedGUIFader", [](auto& c) {
    c.Field("blackText", &savedGUIFader::blackText);
    c.template Method<&savedGUIFader::savedGameFade>("savedGameFade");
    c.template Method<&savedGUIFader::waitForFadeOut>("waitForFadeOut");
});
} // namespace savedGUIFaderFile
