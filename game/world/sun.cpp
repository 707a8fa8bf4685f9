// The sun or, inverted, the moon: it rises and sets with the day, and the
// slot keeps where it is on its course.
#include "game/GameScripts.h"
#include "game/world/Sky.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace sunFile
{
using namespace WorldScripts;

// Reads the whole position, changes y and writes it back, so x and z stay as they were. Changing
// the local copy alone would not move the transform.
void SetLocalY(Transform* transform, float y)
{
    Vector3 position = transform->localPosition();
    position.y = y;
    transform->set_localPosition(position);
}

// The fields hold the state between frames. Each calculation runs on a SkyBodyCourse built from
// them by Course, and Keep brings the result back, so a method that changes a course and omits
// Keep loses the change.
struct sun : VelkoEngine::TrellisBehaviour
{
    bool invert = false;
    bool changeSize = true;
    float speed = 12000.0f;
    float maxHeight = 20.0f;
    bool doingDay = false;
    bool doingNight = false;
    float goTime = 0.0f;
    float posCounter = 0.0f;
    int32_t saveNum = 0;

    SkyBodyCourse Course() const
    {
        SkyBodyCourse course;
        course.invert = invert;
        course.changeSize = changeSize;
        course.speed = speed;
        course.maxHeight = maxHeight;
        course.doingDay = doingDay;
        course.doingNight = doingNight;
        course.goTime = goTime;
        course.posCounter = posCounter;
        return course;
    }

    // Takes back just the four values that change along the way. The settings invert, changeSize,
    // speed and maxHeight are never overwritten from a course.
    void Keep(const SkyBodyCourse& course)
    {
        doingDay = course.doingDay;
        doingNight = course.doingNight;
        goTime = course.goTime;
        posCounter = course.posCounter;
    }

    std::string Key(const std::string& name) const { return SlotKey(name.c_str(), saveNum); }

    void Start()
    {
        // Must come first: Key builds every slot key below from saveNum.
        saveNum = CurrentSlot();
        const SkyBodyCourse course = Course();
        // A stored height of exactly 0 counts as none: the body stays where
        // the scene put it.
        const float stored = PlayerPrefs::GetFloat(Text(Key(course.PositionKey())));
        if (stored != 0.0f)
            SetLocalY(transform(), stored);
        // Unlike the height, goTime is replaced by whatever the read returns, 0 included.
        goTime = PlayerPrefs::GetFloat(Text(Key(course.GoTimeKey())));
        ReadStoredFlag(ToText(PlayerPrefs::GetString(Text(Key(course.DayKey())))), doingDay);
        ReadStoredFlag(ToText(PlayerPrefs::GetString(Text(Key(course.NightKey())))), doingNight);
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        SkyBodyCourse course = Course();
        Transform* transform = this->transform();
        // Move works on the local course, so the fields still hold the previous frame's values
        // until Keep runs at the end.
        const float height = course.Move(transform->localPosition().y, dt, VelkoEngine::Time::timeScale());
        SetLocalY(transform, height);
        if (changeSize)
        {
            const float size = SkyBodyCourse::SizeAt(height);
            transform->set_localScale(Vector3(size, size, 1.0f));
        }
        // Stores from the course and the new height, not from the fields, which are one frame
        // behind here. Keep follows this test so that changes made by either Move or StoreDue last
        // into the next frame.
        if (course.StoreDue(dt))
        {
            PlayerPrefs::SetFloat(Text(Key(course.PositionKey())), height);
            PlayerPrefs::SetFloat(Text(Key(course.GoTimeKey())), course.goTime);
            PlayerPrefs::SetString(Text(Key(course.DayKey())), Text(StoredFlagText(course.doingDay)));
            PlayerPrefs::SetString(Text(Key(course.NightKey())), Text(StoredFlagText(course.doingNight)));
        }
        Keep(course);
    }

    ScriptEnumerator* Turn(bool night)
    {
        SkyBodyCourse course = Course();
        if (course.DelaysFor(night))
        {
            co_yield VelkoEngine::WaitForSeconds::New(10.0f);
            // Update has gone on changing the fields during the ten seconds. Applying the turn to
            // the copy taken before the wait would let Keep put back the old goTime and
            // posCounter.
            course = Course();
        }
        course.Apply(night);
        Keep(course);
    }

    ScriptEnumerator* doDay() { return Turn(false); }
    ScriptEnumerator* doNight() { return Turn(true); }
};

// Lists the nine fields and the two turn methods by name. A member added to the struct is not
// included until it gets a line here.
const GameScript<sun> s_Sun("sun", [](auto& c) {
    c.Field("invert", &sun::invert);
    c.Field("changeSize", &sun::changeSize);
    c.Field("speed", &sun::speed);
    c.Field("maxHeight", &sun::maxHeight);
    c.Field("doingDay", &sun::doingDay);
    c.Field("doingNight", &sun::doingNight);
    c.Field("goTime", &sun::goTime);
    c.Field("posCounter", &sun::posCounter);
    c.Field("saveNum", &sun::saveNum);
    c.template Method<&sun::doDay>("doDay");
    c.template Method<&sun::doNight>("doNight");
});
} // namespace sunFile
