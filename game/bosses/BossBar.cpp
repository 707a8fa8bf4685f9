/*
 * Blends the bar's filling between two health values and tests whether a viewport point is on
 * screen.
 */
#include "game/bosses/BossBar.h"

#include <algorithm>

BossBar::Filling BossBar::Step(float dt)
{
    m_GoTime += dt * kBlendRate;
    const float t = std::clamp(m_GoTime, 0.0f, 1.0f);
    const float shown = static_cast<float>(m_OldHealth) + (static_cast<float>(m_Health - m_OldHealth)) * t;
    // Before the full health is known the bar stays empty.
    const float scaleX = m_Total > 0 ? shown / static_cast<float>(m_Total) * kFullWidth : 0.0f;
    // Shifting by half the width pins the left end: full gives position 0, empty gives -0.46875.
    return Filling{scaleX, scaleX * 0.5f + kLeftEdge};
}

bool BossInView(float viewportX, float viewportY, float viewportZ)
{
    return viewportZ > 0.0f && viewportX >= 0.0f && viewportX <= 1.0f && viewportY >= 0.0f && viewportY <= 1.0f;
}
