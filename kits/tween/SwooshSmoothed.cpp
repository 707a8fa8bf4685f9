/*
 * Reads time through one replaceable function pointer, falling back to the engine's clock while it
 * is null; SetSource returns the old pointer for restoring.
 */
#include "kits/tween/SwooshSmoothed.h"

#include "scripting-api/Application/Time.h"

namespace SwooshKit
{
namespace
{
SwooshClock::Source sSwooshClock = nullptr;
} // namespace

float SwooshClock::time()
{
    if (sSwooshClock != nullptr)
        return sSwooshClock();
    return VelkoEngine::Time::time();
}

SwooshClock::Source SwooshClock::SetSource(Source source)
{
    const Source previous = sSwooshClock;
    sSwooshClock = source;
    return previous;
}
} // namespace SwooshKit
