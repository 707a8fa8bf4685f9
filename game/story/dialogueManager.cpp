// The dialogue box: every conversation of the game is shown here. It splits
// the lines into pages of six, fades in, types each page letter by letter,
// lets the player skip the typing or turn the page, and at the end tells
// the deer and the character, brings the item bar back and, in the normal
// mode, makes the deer's place the save point.
#include "game/GameScripts.h"
#include "game/story/Dialogue.h"
#include "game/story/StoryScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Audio/Audio.h"

namespace dialogueManagerFile {
using namespace StoryScripts;

// startDialogue stores the pages and, after a pause, calls proceed, which starts typeText for the
// next page or ends the conversation when none is left. From then on Update reads the input, and
// skipOrAdvance either completes the page being typed or calls proceed again.
struct dialogueManager : VelkoEngine::TrellisBehaviour
{
    GUIText* dialogueText = nullptr;
    GUITexture* downArrow = nullptr;
    GUITexture* okButton = nullptr;
    VelkoEngine::AudioClip* dialogueSound = nullptr;
    GameObject* itemBar = nullptr;
    StringArray* dialogueArray = nullptr;
    // Index of the next page to type; once a page has started, the one on screen is step - 1.
    int32_t step = 0;
    bool isTyping = false;
    bool fadeIn = false;
    bool fadeOut = false;
    bool isTalking = false;
    // The partner told about the end of the talk, set through finishedObject. EndConversation
    // leaves it in place, so it stays until another partner is set.
    GameObject* finishedTarget = nullptr;
    float arrowCounter = 0.0f;
    bool mobilePressed = false;
    bool controllerDown = false;
    // Input is ignored until the first page has begun, so a press during the opening pause can't
    // skip anything.
    bool canControl = false;
    int32_t saveNum = 0;
    GameObject* tutBox = nullptr;

    int32_t PageCount() { return int32_t(LineCount(dialogueArray)); }

    void SetAlphas(float background, float text)
    {
        SetAlpha(OwnTexture(this), background);
        SetAlpha(dialogueText, text);
    }

    void Start()
    {
        saveNum = CurrentSlot();
        Show(downArrow, false);
        Show(okButton, false);
        SetAlphas(0.0f, 0.0f);
        tutBox = Find("tutorialBox");
    }

    ScriptEnumerator* startDialogue(StringArray* textBlock)
    {
        if (Alive(tutBox))
            Send(tutBox, "forceOff");
        Broadcast(itemBar, "dropItemBar");
        fadeIn = true;
        fadeOut = false;
        isTalking = true;
        // Set before any letter is typed: isTalking is already true, and without this Update would
        // step the arrow and the OK button during the pause, with no page on screen.
        isTyping = true;
        dialogueArray = NewLines(PaginateDialogue(Lines(textBlock)));
        co_yield VelkoEngine::WaitForSeconds::New(0.5f);
        proceed(true);
        canControl = true;
    }

    void finishedObject(GameObject* partner) { finishedTarget = partner; }

    void proceed(bool advance)
    {
        // False breaks the talk off at once, whatever pages remain.
        if (!advance)
        {
            EndConversation(false);
            return;
        }
        // step moves on before the page is typed, so each call takes the next one. With two pages
        // the first call types page 0, the second page 1, and the third finds 2 and ends the
        // conversation normally.
        const int32_t shown = step;
        step += 1;
        if (shown < PageCount())
            StartCoroutine(typeText(dialogueArray->Data()[shown]));
        else
            EndConversation(true);
    }

    ScriptEnumerator* typeText(Trellis::ScriptString* text)
    {
        isTyping = true;
        SetText(dialogueText, "");
        const std::string page = ToText(text);
        std::string typed;
        for (const std::string& letter : SplitLetters(page))
        {
            // EndConversation does not stop this coroutine but clears isTyping. A page cut off in
            // the middle sees that after its next wait, wipes the text and leaves.
            if (!isTyping)
            {
                SetText(dialogueText, "");
                co_return;
            }
            typed += letter;
            SetText(dialogueText, typed);
            // Spaces appear without a sound.
            if (letter != " " && dialogueSound != nullptr)
            {
                static Trellis::ScriptSystemType* audioType = EngineType("AudioSource");
                if (auto* source = EngineComponent<VelkoEngine::AudioSource>(this, audioType); Alive(source))
                    source->PlayOneShot(dialogueSound);
            }
            // The coroutine resumes once a frame at most, so the frame rate limits the typing: at
            // 60 frames a second each wait ends on the next frame, giving about 60 letters a
            // second.
            co_yield VelkoEngine::WaitForSeconds::New(0.01f);
        }
        isTyping = false;
    }

    void EndConversation(bool normal)
    {
        canControl = false;
        SetText(dialogueText, "");
        dialogueArray = nullptr;
        // startDialogue does not reset step, so without this the next conversation would begin at
        // a later page or end at once.
        step = 0;
        isTyping = false;
        fadeIn = false;
        fadeOut = true;
        isTalking = false;
        GameObject* player = FindTagged("Player");
        if (normal)
        {
            if (!Alive(player))
                player = FindTagged("invisible");
            Send(player, "stoppedTalking");
            Send(finishedTarget, "stoppedTalking");
        }
        else
        {
            // An invisible deer is told as well: it waits for the end.
            if (!Alive(player))
                player = FindTagged("invisible");
            Send(player, "stoppedTalking");
            // The partner must be able to tell an interruption from a proper end: dialogueOnly's
            // cutShort frees it to talk again but gives no item and sends no message.
            Send(finishedTarget, "cutShort");
        }
        Broadcast(itemBar, "recoverItemBar");
        savePosition();
    }

    void savePosition()
    {
        // The notice fades in only when the save function reports true.
        if (SaveConversationPosition(GetScriptPreferences(), saveNum))
            Broadcast(Find("GUI"), "savedGameFade");
    }

    void skipOrAdvance()
    {
        Show(downArrow, false);
        Show(okButton, false);
        if (!isTyping)
        {
            proceed(true);
            return;
        }
        // Typing must stop before the full page is written, or typeText would replace it with its
        // partial text at the next letter.
        StopAllCoroutines();
        isTyping = false;
        // proceed has already moved step past the page on screen. The range check covers a call
        // made before any page has started, when this is -1.
        const int32_t page = step - 1;
        if (page >= 0 && page < PageCount())
            SetText(dialogueText, ToText(dialogueArray->Data()[page]));
    }

    void ReadInput()
    {
        if ((Input::GetButtonDown("key1down") || Input::GetButtonDown("p1skill") || Input::GetKeyDown(kJoystick1Button6)) && isTalking)
            skipOrAdvance();
        const VerticalAxes axes = ReadVerticalAxes();
        StickLatch latch{controllerDown};
        if (latch.Step(axes.p1, axes.win, axes.lin, isTalking))
            skipOrAdvance();
        // The latch object lasts for this call only, so its state is stored to carry a held stick
        // over to the next frame.
        controllerDown = latch.down;
        TouchesInZone(mobilePressed, InMiddleHalf, [&] {
            // Returning false leaves mobilePressed clear, so a touch made outside a conversation
            // doesn't use up the latch.
            if (!isTalking)
                return false;
            skipOrAdvance();
            return true;
        });
    }

    void Update()
    {
        if (canControl)
            ReadInput();
        GUITexture* background = OwnTexture(this);
        // Starts from the alphas now on screen, so a fade that is reversed halfway continues from
        // there instead of jumping.
        DialogueFade fade{Alive(background) ? background->color().a : 0.0f, Alive(dialogueText) ? dialogueText->color().a : 0.0f, fadeIn,
                          fadeOut};
        if (fadeIn || fadeOut)
        {
            fade.Step(VelkoEngine::Time::deltaTime());
            SetAlphas(fade.background, fade.text);
            fadeIn = fade.fadeIn;
            fadeOut = fade.fadeOut;
        }
        if (isTalking && !isTyping)
        {
            DialogueIndicators indicators{arrowCounter, Alive(downArrow) && downArrow->enabled(),
                                          Alive(okButton) && okButton->enabled()};
            indicators.Step(VelkoEngine::Time::deltaTime(), step, PageCount());
            // The pictures change only in a step that leaves the counter at exactly 0; in other
            // frames they stay as they are.
            if (indicators.arrowCounter == 0.0f)
            {
                Show(downArrow, indicators.downArrow);
                Show(okButton, indicators.okButton);
            }
            arrowCounter = indicators.arrowCounter;
        }
    }
};

// EndConversation gets no script name; another script can break off a talk by calling proceed with
// false.
const GameScript<dialogueManager> s_DialogueManager("dialogueManager", [](auto& c) {
    c.Field("dialogueText", &dialogueManager::dialogueText);
    c.Field("downArrow", &dialogueManager::downArrow);
    c.Field("okButton", &dialogueManager::okButton);
    c.Field("dialogueSound", &dialogueManager::dialogueSound);
    c.Field("itemBar", &dialogueManager::itemBar);
    c.Field("dialogueArray", &dialogueManager::dialogueArray);
    c.Field("step", &dialogueManager::step);
    c.Field("isTyping", &dialogueManager::isTyping);
    c.Field("fadeIn", &dialogueManager::fadeIn);
    c.Field("fadeOut", &dialogueManager::fadeOut);
    c.Field("isTalking", &dialogueManager::isTalking);
    c.Field("finishedTarget", &dialogueManager::finishedTarget);
    c.Field("arrowCounter", &dialogueManager::arrowCounter);
    c.Field("mobilePressed", &dialogueManager::mobilePressed);
    c.Field("controllerDown", &dialogueManager::controllerDown);
    c.Field("canControl", &dialogueManager::canControl);
    c.Field("saveNum", &dialogueManager::saveNum);
    c.Field("tutBox", &dialogueManager::tutBox);
    c.template Method<&dialogueManager::startDialogue>("startDialogue");
    c.template Method<&dialogueManager::finishedObject>("finishedObject");
    c.template Method<&dialogueManager::proceed>("proceed");
    c.template Method<&dialogueManager::typeText>("typeText");
    c.template Method<&dialogueManager::savePosition>("savePosition");
    c.template Method<&dialogueManager::skipOrAdvance>("skipOrAdvance");
});
} // namespace dialogueManagerFile
