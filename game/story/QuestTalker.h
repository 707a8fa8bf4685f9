#pragma once

#include "game/story/Quests.h"
#include "game/story/Dialogue.h"
#include "game/story/StoryScriptSupport.h"
#include "game/world/SlotKeys.h"
#include "scripting-api/Audio/Audio.h"

// The talking part every character of the story shares: the deer in its
// talk zone, the talk request, facing the deer and handing lines to the
// dialogue box.
namespace StoryScripts
{
struct QuestTalker : VelkoEngine::TrellisBehaviour
{
    bool playerHere = false;
    bool isTalking = false;
    bool isCompleted = false;
    GameObject* target = nullptr;
    float origX = 0.0f;
    int32_t state = 0;
    bool canTalk = true;
    bool mobilePressed = false;
    int32_t saveNum = 0;

    template <class C> static void AddTalkerFields(C& c)
    {
        c.Field("playerHere", &QuestTalker::playerHere);
        c.Field("isTalking", &QuestTalker::isTalking);
        c.Field("isCompleted", &QuestTalker::isCompleted);
        c.Field("target", &QuestTalker::target);
        c.Field("origX", &QuestTalker::origX);
        c.Field("state", &QuestTalker::state);
        c.Field("canTalk", &QuestTalker::canTalk);
        c.Field("mobilePressed", &QuestTalker::mobilePressed);
        c.Field("saveNum", &QuestTalker::saveNum);
    }

    void StartTalker()
    {
        saveNum = CurrentSlot();
        origX = transform()->localScale().x;
    }

    QuestProgress Progress() { return ReadQuestProgress(GetScriptPreferences(), saveNum); }

    void TalkerEnter(VelkoEngine::Collider* other)
    {
        GameObject* deer = DeerOf(other);
        if (deer == nullptr)
            return;
        Broadcast(gameObject(), "playerTarget", deer);
        target = deer;
        playerHere = true;
    }

    void TalkerExit(VelkoEngine::Collider* other)
    {
        if (DeerOf(other) != nullptr)
            playerHere = false;
    }

    // The talk request of this frame: the button, the stick or the key, or
    // a touch in the middle third; none while `busy`. Faces the deer as
    // well. With `latchEveryTouch` a touch in the zone latches even when it
    // cannot talk.
    bool TalkRequested(bool busy = false, bool latchEveryTouch = false)
    {
        bool request = false;
        if (Input::GetButtonDown("key1down") || ReadVerticalAxes().AnyAbove(0.75f) || Input::GetKeyDown(kJoystick1Button6))
            request = playerHere && !isTalking && !busy;
        TouchesInZone(mobilePressed, InMiddleThird, [&] {
            if (!playerHere || isTalking || busy || request)
                return latchEveryTouch;
            request = true;
            return true;
        });
        if (Alive(target))
        {
            Transform* transform = this->transform();
            Vector3 scale = transform->localScale();
            scale.x = FacingScale(origX, target->transform()->position().x, transform->position().x);
            transform->set_localScale(scale);
        }
        return request;
    }

    void SendLines(StringArray* lines)
    {
        GameObject* box = Find("dialogueBox");
        if (!Alive(box))
            PrintError(NameOf(gameObject()) + ": no dialogueBox in the scene to speak through");
        Send(box, "startDialogue", lines);
        Send(box, "finishedObject", gameObject());
        Send(target, "startedTalking");
    }

    // The reward or item of a character: its sound, its effect, then it.
    void SpawnAt(GameObject* prefab, VelkoEngine::AudioClip* sound, GameObject* effect);
};
} // namespace StoryScripts
