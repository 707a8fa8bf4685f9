// The time of day in the play scene: `DayCycle` on the engine's clock, its
// messages broadcast to the world and the display, the hour kept in the slot.
// The light rig, skybox and fog join when the scene draws; until then the
// component keeps the hour and announces the changes of day.
#include <optional>

#include "game/GameScripts.h"
#include "game/player/DayCycle.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"

namespace
{
using namespace WorldScripts;

// Script objects hold nothing with a destructor, so the relay is here.
struct DayRelay final : DayCycleEvents
{
    void Broadcast(const std::string& target, const std::string& message) override
    {
        WorldScripts::Broadcast(Find(target.c_str()), message.c_str());
    }
    void LogError(const std::string& line) override { PrintError(line); }
};

DayRelay s_DayRelay;

struct DayOrNight : VelkoEngine::TrellisBehaviour
{
    bool hasLight = false;
    bool insertOwnTime = false;
    bool workingCycle = true;
    int32_t unit = 0;
    float startTime = 0.0f;
    float timePerDay = 0.0f;
    float sunAngle = 0.0f;
    std::optional<DayCycle> cycle;

    void Start()
    {
        DayCycleSettings settings;
        settings.hasLight = hasLight;
        settings.insertOwnTime = insertOwnTime;
        settings.workingCycle = workingCycle;
        settings.unit = static_cast<DayTimeUnit>(unit);
        settings.startTime = startTime;
        settings.timePerDay = timePerDay;
        settings.sunAngle = sunAngle;
        cycle.emplace(settings, GetScriptPreferences(), &s_DayRelay);
        cycle->SetStartTime(startTime);
        cycle->Start(CurrentSlot(), ToText(VelkoEngine::Application::loadedLevelName()), false, false);
    }

    void Update()
    {
        if (cycle)
            cycle->Update(VelkoEngine::Time::deltaTime());
    }
};

const GameScript<DayOrNight> s_DayOrNight("DayOrNight", [](auto& c) {
    c.Field("hasLight", &DayOrNight::hasLight);
    c.Field("insertOwnTime", &DayOrNight::insertOwnTime);
    c.Field("workingCycle", &DayOrNight::workingCycle);
    c.Field("unit", &DayOrNight::unit);
    c.Field("startTime", &DayOrNight::startTime);
    c.Field("timePerDay", &DayOrNight::timePerDay);
    c.Field("sunAngle", &DayOrNight::sunAngle);
});
} // namespace
