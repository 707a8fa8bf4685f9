/*
 * Supplies the rules doorTeleporter works by: a latch that delays input, a test for taps, the
 * notices sent to the weather and the checkpoint written to the slot's preferences.
 */
#include "game/world/mechanisms/Doors.h"

#include "game/menu/PauseMenu.h"
#include "game/world/SlotKeys.h"

void DoorLatch::Update(float dt)
{
    if (m_Armed)
        return;
    m_Counter += dt;
    if (m_Counter > kRearmSeconds)
        m_Armed = true;
}

void DoorLatch::Reset()
{
    m_Armed = false;
    m_Counter = 0.0f;
}

bool IsDoorTap(float x, int32_t screenWidth, bool lifted)
{
    // On a width of 1000 the third is 333, so a lifted finger counts for x strictly between 333
    // and 666.
    const int32_t third = screenWidth / 3;
    return lifted && x > float(third) && x < float(2 * third);
}

std::vector<const char*> DoorWeatherNotices(bool insideDoor, bool outsideDoor)
{
    std::vector<const char*> notices;
    if (insideDoor)
        notices.push_back("wentOutdoors");
    if (outsideDoor)
        notices.push_back("wentIndoors");
    return notices;
}

bool StoreDoorCheckpoint(SlotPreferences& preferences, int32_t slot)
{
    // In other game modes nothing is written, and the false result keeps the caller from showing
    // the saved notice.
    if (preferences.GetInt(SlotKey("gameMode", slot)) != 1)
        return false;
    MoveSavePointToDeer(preferences, slot);
    return true;
}
