#pragma once

// What the two learn objects share: the skill flags, the heart players
// fill in local play, and the announcement of a lesson.
#include "game/player/ElderScriptSupport.h"
#include "game/player/heartMeter.h"

namespace ElderLessonScripts
{
struct learnBase : heartMeter
{
    bool firstElder = false;
    bool secondElder = false;
    bool thirdElder = false;
    bool fourthElder = false;
    ObjectArray* textures = nullptr;
    GameObject* lightRay = nullptr;
    GameObject* learnText = nullptr;
    GameObject* learnGUI = nullptr;
    GameObject* target = nullptr;
    int32_t saveNum = 0;

    Elders::Flags Skills() const { return {firstElder, secondElder, thirdElder, fourthElder}; }
    void Start()
    {
        saveNum = CurrentSlot();
        decrease();
    }

    // Returns whether the heart is full this frame.
    bool StepHeart()
    {
        Transform* self = transform();
        Vector3 at = self->position();
        at.z = -0.5f;
        self->set_position(at);
        Transform* parent = self->parent();
        SetScaleX(self, Exists(parent) && parent->localScale().x < 0.0f ? -0.25f : 0.25f);
        Elders::LearnHeart heart{counter, isActivated};
        bool full = false;
        const int32_t picture = heart.Step(Time::deltaTime(), full);
        counter = heart.counter;
        if (picture >= 0)
            ShowFrame(Picture(), FrameAt(textures, size_t(picture)), true);
        return full;
    }

    void playerTarget(GameObject* player) { target = player; }

    void SpawnRay()
    {
        VelkoEngine::Object::Instantiate(lightRay, transform()->position(), VelkoEngine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    }

    // Records the lesson in the slot and shows it; a quest step also
    // records the quest's stage.
    void Announce(bool questStep, int32_t questId, int32_t questStage)
    {
        SlotPreferences& preferences = GetScriptPreferences();
        if (questStep)
        {
            preferences.SetInt(SlotKey("questNum", saveNum), questId);
            preferences.SetInt(SlotKey("questStage", saveNum), questStage);
        }
        SendUpwards(this, "finished");
        GameObject* camera = Find("001 - Camera/Gameplay Camera");
        auto* view = Exists(camera) ? EngineComponent<VelkoEngine::Camera>(camera->transform(), "Camera") : nullptr;
        const float width = float(VelkoEngine::Screen::width());
        const float height = float(VelkoEngine::Screen::height());
        if (Exists(view) && width > 0.0f && height > 0.0f)
        {
            const Vector3 screen = view->WorldToScreenPoint(transform()->position());
            InstantiateAt(learnGUI, Vector3(screen.x / width, screen.y / height, 0.0f));
        }
        GameObject* label = InstantiateAt(learnText, Vector3(0.5f, 0.15f, 0.0f));
        const std::string text = Elders::Learn(preferences, saveNum, Skills());
        auto* shown = Exists(label) ? EngineComponent<VelkoEngine::GUIText>(label->transform(), "GUIText") : nullptr;
        if (Exists(shown))
            shown->set_text(Text(text));
        Print("learned: " + text);
        GivePower();
        Broadcast(Find("GUI"), "updateSkills");
    }

    void alreadyUsed() { SendUpwards(this, "finished"); }

    // The deer reloads its skills: in a network game every player's deer,
    // by a buffered call to all through its view (each peer's heart fills
    // on its own, and no player is the learn object's target there).
    void GivePower()
    {
        if (!EnemyScripts::InNetworkGame())
        {
            Send(target, "addPower");
            return;
        }
        GameObjectArray* players = GameObject::FindGameObjectsWithTag(Text("Player"));
        for (size_t i = 0; players != nullptr && i < players->Length(); ++i)
            CallOnView(players->Data()[i], "addPower", VelkoEngine::RPCMode::AllBuffered);
    }
};
} // namespace ElderLessonScripts
