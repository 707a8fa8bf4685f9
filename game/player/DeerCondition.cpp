/*
 * Keeps the deer's vital values moving over time and applies hits, food and items to them,
 * reporting changes through Notify and saving some of them under slot keys. Attach comes first,
 * then Start to load the values, then StartUp, which ends the opening shield. Update drives the
 * timers and sends starvation through OnDamage like any other hit. A hit closes canGetHurt, and
 * the ResetHurt routine opens it again.
 */
#include "game/player/DeerCondition.h"

#include <algorithm>

#include "game/player/GrowthStages.h"
#include "game/world/SlotKeys.h"

DeerCondition::DeerCondition(SlotPreferences& preferences, int32_t slot, ConditionEvents* events, CoinFunction coin)
{
    Attach(preferences, slot, events, coin);
}

void DeerCondition::Attach(SlotPreferences& preferences, int32_t slot, ConditionEvents* events, CoinFunction coin)
{
    // Only pointers are kept, so the preferences and the events must outlive this object. Start
    // and Store use the preferences without a null check, while events and coin may be null.
    m_Preferences = &preferences;
    m_Slot = slot;
    m_Events = events;
    m_Coin = coin;
}

void DeerCondition::Notify(const char* message, float value)
{
    if (m_Events != nullptr)
        m_Events->Notify(message, value);
}

void DeerCondition::Store(const char* name, int32_t value)
{
    m_Preferences->SetInt(SlotKey(name, m_Slot), value);
}

void DeerCondition::Store(const char* name, float value)
{
    m_Preferences->SetFloat(SlotKey(name, m_Slot), value);
}

void DeerCondition::Start(bool networked)
{
    m_Networked = networked;
    health = m_Preferences->GetInt(SlotKey("health", m_Slot));
    hunger = m_Preferences->GetFloat(SlotKey("hunger", m_Slot));
    energy = m_Preferences->GetFloat(SlotKey("energy", m_Slot));
    experience = m_Preferences->GetInt(SlotKey("experience", m_Slot));
    Notify("updateHealth", static_cast<float>(health));
    Notify("updateHunger", hunger);
    Notify("updateEnergy", energy);
    Notify("updateExp", static_cast<float>(experience));
    canGetHurt = false;
}

BossRoutine DeerCondition::StartUp()
{
    co_yield kStartWait;
    // A life that ended in spikes starts somewhere safe.
    if (!m_Networked && m_Preferences->GetInt(SlotKey("killedInSpikes", m_Slot)) == 1)
    {
        Notify("teleport");
        co_yield kTeleportWait;
    }
    Store("killedInSpikes", 0);
    co_yield kStartShield - kStartWait;
    canGetHurt = true;
}

BossRoutine DeerCondition::ResetHurt()
{
    co_yield kHurtPause;
    canGetHurt = true;
}

BossRoutine DeerCondition::Attack()
{
    isAttacking = true;
    co_yield kAttackWindow;
    isAttacking = false;
}

void DeerCondition::Update(float dt)
{
    if (isDead)
        return;

    // Counted before the starvation hit below, so once hazel runs out in this frame it no longer
    // covers that hit.
    if (usingHazel)
    {
        hazelCounter += dt;
        if (hazelCounter > kHazelTime)
            usingHazel = false;
    }

    if (hunger != 0.0f)
    {
        hungerCounter += dt;
        if (hungerCounter > kHungerStep)
        {
            // The clamp lands on exactly 0, which the comparisons with 0.0f in this method depend
            // on. At 12 seconds a point, a full 10 lasts about two minutes.
            hunger = std::max(hunger - 1.0f, 0.0f);
            Notify("updateHunger", hunger);
            Store("hunger", hunger);
            hungerCounter = 0.0f;
        }
    }

    if (energy < kFull)
    {
        energyCounter += dt;
        if (energyCounter >= kEnergyStep)
        {
            energyCounter = 0.0f;
            energy += 1.0f;
            Notify("energyAmount", energy);
            Store("energy", energy);
        }
    }

    if ((hunger != 0.0f && health != kFull) || healthRegening)
    {
        // Healing speeds up with hunger's value: at 10 a point takes about 1.5 seconds, at 5 about
        // 3. While healthRegening is set it takes about half a second, even at hunger 0.
        healthCounter += healthRegening ? 2.0f * dt : hunger * (dt / 15.0f);
        if (healthCounter > 1.0f)
        {
            healthCounter = 0.0f;
            health = std::min(health + 1, kFull);
            Store("killedInSpikes", 0);
            Notify("updateHealth", static_cast<float>(health));
            Store("health", health);
        }
    }

    if (hunger <= 0.0f)
    {
        // The counter only resets when the hit lands, so a hit held back by
        // the shield lands on the first frame it may.
        healthCounter += dt * kStarvationRate;
        if (healthCounter > 1.0f)
            OnDamage(1);
    }

    if (healthRegening)
    {
        regenCounter += dt;
        if (regenCounter > kHoneycombTime)
            healthRegening = false;
    }
    if (highDefense)
    {
        defenseCounter += dt;
        if (defenseCounter > kPineconeTime)
            highDefense = false;
    }
}

void DeerCondition::OnDamage(int32_t amount)
{
    // A refused hit leaves before healthCounter is reset, so it does not delay healing or
    // starvation.
    if (IsAttacking() || !canGetHurt || isDead)
        return;
    canGetHurt = false;
    // Hazel removes only the loss of health: the hit still shakes the camera, restarts
    // healthCounter and starts the pause.
    if (!usingHazel)
    {
        if (highDefense)
        {
            // Health is lost only when the coin gives 1. Without a coin function, highDefense
            // stops the loss altogether.
            if (m_Coin != nullptr && m_Coin() == 1)
                health -= amount;
        }
        else
        {
            health -= amount;
        }
    }
    if (!m_OwnedElsewhere)
    {
        Notify("updateHealth", static_cast<float>(health));
        Notify("startShaking", 0.25f);
    }
    healthCounter = 0.0f;
    if (health <= 0)
    {
        // Only a request: isDead is left to SetDead. No "resetHurt" is sent on this path, so
        // canGetHurt stays false and further hits are refused until something sets it again.
        m_DeathRequested = true;
        Notify("doDeath");
    }
    else
    {
        Notify("resetHurt");
    }
}

void DeerCondition::GotFood(int32_t amount)
{
    hunger = std::min(hunger + static_cast<float>(amount), static_cast<float>(kFull));
    // A meal also restarts the 12 seconds to the next loss of hunger.
    hungerCounter = 0.0f;
    if (!m_OwnedElsewhere)
        Notify("updateHunger", hunger);
    Notify("eatAnimation");
}

void DeerCondition::GotHealth(int32_t amount)
{
    health = std::min(health + amount, kFull);
    if (!m_OwnedElsewhere)
        Notify("updateHealth", static_cast<float>(health));
}

void DeerCondition::GotExp(int32_t amount)
{
    experience += amount;
    Notify("updateExp", static_cast<float>(experience));
    Store("experience", experience);
    const int32_t stage = m_Preferences->GetInt(SlotKey("deerType", m_Slot));
    const bool finished = m_Preferences->GetInt(SlotKey("gameFinished", m_Slot)) == 1;
    if (GrowthStages::ReadyToGrow(stage, experience, finished))
    {
        // The experience is zeroed only after Notify returns, so a handler called from it still
        // sees the total that was reached.
        Notify("growUp");
        experience = 0;
    }
}

void DeerCondition::Attacked(float cost)
{
    Notify("attack");
    DoEnergy(cost);
}

void DeerCondition::DoEnergy(float amount)
{
    energy -= amount;
    Notify("updateEnergy", energy);
    Notify("energyAmount", energy);
}

void DeerCondition::UsedHoneycomb()
{
    healthRegening = true;
    regenCounter = 0.0f;
}

void DeerCondition::UsedHazel()
{
    usingHazel = true;
    hazelCounter = 0.0f;
}

void DeerCondition::UsedPinecone()
{
    highDefense = true;
    defenseCounter = 0.0f;
}

void DeerCondition::SavePassiveGame()
{
    // Only game mode 1 has a save point; it is copied from the player's last stored position and
    // block.
    if (m_Preferences->GetInt(SlotKey("gameMode", m_Slot)) != 1)
        return;
    Store("saveX", m_Preferences->GetFloat(SlotKey("playerX", m_Slot)));
    Store("saveY", m_Preferences->GetFloat(SlotKey("playerY", m_Slot)));
    Store("saveBlock", m_Preferences->GetInt(SlotKey("playerBlock", m_Slot)));
    Notify("savedGameFade");
}
