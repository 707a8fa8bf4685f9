// The sun or, inverted, the moon: it rises and sets with the day, and the
// slot keeps where it is on its course.
#include "game/GameScripts.h"
#include "game/world/weather/Sky.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace sunFile
{
using namespace WorldScripts;

// Moves a sky body along its local height each frame and saves its course, so a loaded slot
// resumes where it left off. Start picks the slot and restores the height, goTime and the two
// flags; Update asks the inherited course for the next height, applies it and, when a store is
// due, writes the same four values back. doDay and doNight give coroutines that turn the course to
// day or night. The slot number has to be set before any key is built.
void SetLocalY(Transform* transform, float y)
{
    Vector3 position = transform->localPosition();
    position.y = y;
    transform->set_localPosition(position);
}

// Its stored fields are its course's.
struct sun : VelkoEngine::TrellisBehaviour, SkyBodyCourse
{
    int32_t saveNum = 0;

    // The slot number goes into each key, so a key made before Start sets saveNum would be slot
    // 0's.
    std::string Key(const std::string& name) const { return SlotKey(name.c_str(), saveNum); }

    void Start()
    {
        saveNum = CurrentSlot();
        // A stored height of exactly 0 counts as none: the body stays where
        // the scene put it.
        const float stored = PlayerPrefs::GetFloat(Text(Key(PositionKey())));
        if (stored != 0.0f)
            SetLocalY(transform(), stored);
        goTime = PlayerPrefs::GetFloat(Text(Key(GoTimeKey())));
        ReadStoredFlag(ToText(PlayerPrefs::GetString(Text(Key(DayKey())))), doingDay);
        ReadStoredFlag(ToText(PlayerPrefs::GetString(Text(Key(NightKey())))), doingNight);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = this->transform();
        const float height = Move(transform->localPosition().y, dt, VelkoEngine::Time::timeScale());
        SetLocalY(transform, height);
        if (changeSize)
        {
            const float size = SkyBodyCourse::SizeAt(height);
            // Width and height scale alike, so the body keeps its proportions; depth stays 1.
            transform->set_localScale(Vector3(size, size, 1.0f));
        }
        // Asked every frame with the frame's time. The four values go out together, so that Start
        // reads them back as one state.
        if (StoreDue(dt))
        {
            PlayerPrefs::SetFloat(Text(Key(PositionKey())), height);
            PlayerPrefs::SetFloat(Text(Key(GoTimeKey())), goTime);
            PlayerPrefs::SetString(Text(Key(DayKey())), Text(StoredFlagText(doingDay)));
            PlayerPrefs::SetString(Text(Key(NightKey())), Text(StoredFlagText(doingNight)));
        }
    }

    ScriptEnumerator* Turn(bool night)
    {
        // Only a turn that DelaysFor picks waits 10 seconds. Apply comes after the wait, so such a
        // turn takes effect late and not at the call.
        if (DelaysFor(night))
            co_yield VelkoEngine::WaitForSeconds::New(10.0f);
        Apply(night);
    }

    ScriptEnumerator* doDay() { return Turn(false); }
    ScriptEnumerator* doNight() { return Turn(true); }
};

const GameScript<sun> s_Sun("sun", [](auto& c) {
    c.Field("invert", &SkyBodyCourse::invert);
    c.Field("changeSize", &SkyBodyCourse::changeSize);
    c.Field("speed", &SkyBodyCourse::speed);
    c.Field("maxHeight", &SkyBodyCourse::maxHeight);
    c.Field("doingDay", &SkyBodyCourse::doingDay);
    c.Field("doingNight", &SkyBodyCourse::doingNight);
    c.Field("goTime", &SkyBodyCourse::goTime);
    c.Field("posCounter", &SkyBodyCourse::posCounter);
    c.Field("saveNum", &sun::saveNum);
    c.template Method<&sun::doDay>("doDay");
    c.template Method<&sun::doNight>("doNight");
});
} // namespace sunFile
