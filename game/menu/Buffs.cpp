/*
 * Maps items to timed effects and runs them in a row of places held in parallel arrays, where one
 * index means the same place in each. Add finds or takes a place and starts its time, Step counts
 * it down, and Remove closes the gap. The row therefore stays packed from place 0, and the first
 * empty place is the end of the row.
 */
#include "game/menu/Buffs.h"

BuffEffect BuffOfItem(int32_t itemId)
{
    switch (itemId)
    {
    case 2:
        return {0, 30.0f};
    case 3:
        return {5, 20.0f};
    case 4:
        return {6, 20.0f};
    case 5:
        return {3, 30.0f};
    case 6:
        return {1, 20.0f};
    case 7:
        return {2, 30.0f};
    case 11:
        return {4, 20.0f};
    case 17:
        return {7, 60.0f};
    case 18:
        return {8, 45.0f};
    // The default picture of -1 is what makes Add refuse an item without a timed effect.
    default:
        return {};
    }
}

int32_t BuffRow::Add(int32_t itemId)
{
    const BuffEffect effect = BuffOfItem(itemId);
    if (effect.picture < 0)
        return -1;
    int32_t target = -1;
    // A place that already shows the picture comes before an empty one, so an effect never takes
    // two places: item 4 used twice sets picture 6 back to 20 s.
    for (int32_t k = 0; k < kBuffPlaces && target < 0; ++k)
        if (picture[size_t(k)] == effect.picture)
            target = k;
    for (int32_t k = 0; k < kBuffPlaces && target < 0; ++k)
        if (picture[size_t(k)] < 0)
        {
            picture[size_t(k)] = effect.picture;
            target = k;
        }
    if (target < 0)
        return -1;
    StartPlace(target, effect.duration);
    return target;
}

void BuffRow::StartPlace(int32_t place, float delay)
{
    if (place < 0 || place >= kBuffPlaces)
        return;
    // Blinking may have left the place hidden, so a restart shows it again.
    shown[size_t(place)] = true;
    counter[size_t(place)] = delay;
}

void BuffRow::Step(float deltaTime, float flashSpeed)
{
    for (int32_t k = 0; k < kBuffPlaces; ++k)
    {
        const size_t i = size_t(k);
        if (counter[i] < 0.0f)
            continue;
        counter[i] -= deltaTime;
        if (counter[i] < 3.0f)
        {
            flashCounts[i] -= deltaTime;
            if (flashCounts[i] <= 0.0f)
            {
                flashCounts[i] = flashSpeed;
                shown[i] = !shown[i];
            }
        }
        if (counter[i] <= 0.0f)
        {
            picture[i] = -1;
            Remove(k);
        }
    }
}

// `point` must be 0 to 7. Remove(2) copies 3 to 2 and so on up to 7 to 6, then empties 7. Moved
// places are shown, because one hidden in mid-blink might otherwise stay so.
void BuffRow::Remove(int32_t point)
{
    for (int32_t a = point; a < kBuffPlaces - 1; ++a)
    {
        picture[size_t(a)] = picture[size_t(a + 1)];
        shown[size_t(a)] = true;
        counter[size_t(a)] = counter[size_t(a + 1)];
    }
    picture[kBuffPlaces - 1] = -1;
    counter[kBuffPlaces - 1] = 0.0f;
}

int32_t BuffRow::Occupied() const
{
    int32_t count = 0;
    for (int32_t p : picture)
        count += p >= 0;
    return count;
}
