/*
 * Supplies a time value from an installed source, else from the engine's time manager, else 0 when
 * there is no manager.
 */
#include "kits/ui/SwooshSmoothed.h"

#include "Runtime/BaseClasses/TimeManager.h"

namespace UI
{
namespace
{
SwooshClock::Source sSwooshClock = nullptr;
} // namespace

float SwooshClock::time()
{
    if (sSwooshClock != nullptr)
        return sSwooshClock();
    const TimeManager* manager = GetTimeManagerPtr();
    return manager != nullptr ? manager->GetTime() : 0.0f;
}

SwooshClock::Source SwooshClock::SetSource(Source source)
{
    // Returning the old source lets a caller restore it; passing null goes back to the engine's
    // time.
    const Source previous = sSwooshClock;
    sSwooshClock = source;
    return previous;
}
} // namespace UI
