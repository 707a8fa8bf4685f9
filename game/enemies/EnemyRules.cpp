/*
 * Decides, from tags and instance names alone, what an enemy notices, whom its bite hurts and what
 * a thrown object damages. Nothing here calls the engine: the caller passes in names, tags and
 * frame time, then acts on the returned values. Each class gates its answers with its own state: a
 * start-up delay, a ready flag or an elapsed-time counter. The two coroutines set their flag only
 * after the wait, so they must be run for sight to begin and for a second bite to land.
 */
#include "game/enemies/EnemyRules.h"

#include <algorithm>
#include <initializer_list>

#include "game/world/DeerTags.h"

namespace
{
bool NameIsOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

} // namespace

BossRoutine AggroSight::Start()
{
    co_yield kBlindTime;
    m_CanAggro = true;
}

AggroDecision AggroSight::Enter(const std::string& tag, const std::string& name) const
{
    AggroDecision decision;
    // While blind the decision stays all default, passThrough included, and the entry is not
    // remembered for later.
    if (!m_CanAggro)
        return decision;
    decision.passThrough = TagIsDeer(tag) || tag == "Friendly" || (tag == "Enemy" && m_Flags.ignoreEnemyPhysics);
    const struct
    {
        bool on;
        bool matches;
    } kinds[] = {
        {m_Flags.player, TagIsDeer(tag)},
        {m_Flags.mountainLion, name == "mountainlion(Clone)"},
        {m_Flags.fox, NameIsOneOf(name, {"Fox(Clone)", "ArcticFox(Clone)"})},
        {m_Flags.porcupine, name == "Porcupine(Clone)"},
        {m_Flags.wolf, name == "Wolf(Clone)"},
        {m_Flags.hunter, NameIsOneOf(name, {"HunterBlue(Clone)", "HunterRed(Clone)", "HunterCowboy1(Clone)", "HunterCowboy2(Clone)"})},
        {m_Flags.bear, NameIsOneOf(name, {"Bear(Clone)", "PolarBear(Clone)"})},
        {m_Flags.snake, name == "Snake(Clone)"},
        {m_Flags.spider, name == "Spider(Clone)"},
        {m_Flags.warthog, name == "Warthog(Clone)"},
        {m_Flags.ghost, NameIsOneOf(name, {"Ghost1(Clone)", "Ghost2(Clone)", "Skeleton(Clone)"})},
        {m_Flags.skunk, name == "Skunk(Clone)"},
        {m_Flags.elk, name == "Elk(Clone)"},
        {m_Flags.deer, name == "DeerFriendly(Clone)"},
        {m_Flags.friendly, tag == "Friendly"},
    };
    // Rows can overlap: "DeerFriendly(Clone)" tagged "Friendly" adds 2 when both the deer and
    // friendly flags are on.
    for (const auto& kind : kinds)
        decision.newTargets += (kind.on && kind.matches) ? 1 : 0;
    decision.instantAttack = m_Flags.attackInstantly && (tag == "Enemy" || tag == "Player");
    return decision;
}

void AttackWindow::Update(float dt)
{
    m_CheckCounter += dt;
    if (m_IsFrozen)
    {
        m_FrozenCounter -= dt;
        if (m_FrozenCounter <= 0.0f)
            m_IsFrozen = false;
    }
}

BossRoutine AttackWindow::ResetDamage()
{
    co_yield kWindow;
    m_CanDamage = true;
}

void AttackWindow::GotFrozen(float seconds)
{
    m_IsFrozen = true;
    // A new freeze replaces the time left: 1 s given with 3 s remaining thaws after 1 s.
    m_FrozenCounter = seconds;
}

bool AttackWindow::Touch(bool isTarget, const std::string& otherName, const std::string& otherTag)
{
    if (m_IsFrozen || otherName == "aggroCollider")
        return false;
    bool victim = m_IsAggro && isTarget;
    if (!victim)
    {
        const bool ground = otherTag == "Untagged" || otherTag == "terrain" || otherTag == "rain";
        if (!m_Enemy && !ground)
            victim = true;
        else
            victim = !m_RequiresTarget && TagIsDeer(otherTag);
    }
    if (!victim || !m_CanDamage)
        return false;
    // Touch runs every physics step, so the window closes here and stays closed until ResetDamage
    // has waited.
    m_CanDamage = false;
    return true;
}

ProjectileDamage::Result ProjectileDamage::Touch(const Touched& other, const std::string& carrierName)
{
    Result result;
    // The counter starts at exactly 0.25 and must exceed it, so even the first touch needs an
    // Update before it.
    if (m_Counter <= kInterval || other.name == "aggroCollider" || !other.hasCollider || other.isTrigger)
        return result;
    if (other.tag != "Enemy" && !TagIsDeer(other.tag))
        return result;
    m_Counter = 0.0f;
    result.counted = true;
    result.damage = carrierName.empty() || other.name != carrierName;
    result.destroy = m_DestroyOnTouch && other.tag != "Untagged";
    return result;
}
