/*
 * Moves a copy in a straight line between two positions over the time measured between two states.
 * Received has to run before the caller works out the end, because Predicted needs the delay it
 * measures.
 */
#include "game/world/multiplayer/NetworkGlide.h"

#include <algorithm>

using VelkoEngine::Vector3;

void NetworkGlide::Received(const Vector3& current, float now)
{
    syncTime = 0.0f;
    // Read before lastSynchronizationTime is overwritten below; the other way round the delay
    // would be zero.
    syncDelay = now - lastSynchronizationTime;
    syncStartPosition = current;
    lastSynchronizationTime = now;
}

Vector3 NetworkGlide::Predicted(const Vector3& position, const Vector3& velocity, float delay)
{
    return Vector3(position.x + velocity.x * delay + 0.001f, position.y + velocity.y * delay + 0.001f,
                   position.z + velocity.z * delay);
}

Vector3 NetworkGlide::Step(float frameTime)
{
    syncTime += frameTime;
    if (!(syncDelay > 0.0f))
        return syncEndPosition;
    // With states 0.1 seconds apart, t is 0.5 after 0.05 seconds; past 0.1 the copy waits at the
    // end.
    const float t = std::clamp(syncTime / syncDelay, 0.0f, 1.0f);
    return Vector3(syncStartPosition.x + (syncEndPosition.x - syncStartPosition.x) * t,
                   syncStartPosition.y + (syncEndPosition.y - syncStartPosition.y) * t,
                   syncStartPosition.z + (syncEndPosition.z - syncStartPosition.z) * t);
}
