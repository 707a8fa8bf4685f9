#include "game/player/DeerCondition.h"

#include <algorithm>

#include "game/player/GrowthStages.h"
#include "game/world/SlotKeys.h"

DeerCondition::DeerCondition(SlotPreferences& preferences, int32_t slot, ConditionEvents* events, CoinFunction coin)
    : m_Preferences(preferences), m_Slot(slot), m_Events(events), m_Coin(coin)
{
}

void DeerCondition::Notify(const char* message, float value)
{
    if (m_Events != nullptr)
        m_Events->Notify(message, value);
}

void DeerCondition::Store(const char* name, int32_t value)
{
    m_Preferences.SetInt(SlotKey(name, m_Slot), value);
}

void DeerCondition::Store(const char* name, float value)
{
    m_Preferences.SetFloat(SlotKey(name, m_Slot), value);
}

void DeerCondition::Start(bool networked)
{
    m_Networked = networked;
    m_Health = m_Preferences.GetInt(SlotKey("health", m_Slot));
    m_Hunger = m_Preferences.GetFloat(SlotKey("hunger", m_Slot));
    m_Energy = m_Preferences.GetFloat(SlotKey("energy", m_Slot));
    m_Experience = m_Preferences.GetInt(SlotKey("experience", m_Slot));
    Notify("updateHealth", static_cast<float>(m_Health));
    Notify("updateHunger", m_Hunger);
    Notify("updateEnergy", m_Energy);
    Notify("updateExp", static_cast<float>(m_Experience));
    m_StartStep = StartStep::kFirstWait;
    m_StartShieldTime = kStartWait;
    m_CanGetHurt = false;
}

void DeerCondition::RunPausedTimers(float dt)
{
    auto countDown = [dt](float& time) {
        if (time <= 0.0f)
            return false;
        time -= dt;
        return time <= 0.0f;
    };
    if (countDown(m_StartShieldTime))
    {
        if (m_StartStep == StartStep::kFirstWait)
        {
            // A life that ended in spikes starts somewhere safe.
            m_StartStep = StartStep::kTeleportWait;
            m_StartShieldTime = 0.0f;
            if (!m_Networked && m_Preferences.GetInt(SlotKey("killedInSpikes", m_Slot)) == 1)
            {
                Notify("teleport");
                m_StartShieldTime = kTeleportWait;
            }
        }
        if (m_StartStep == StartStep::kTeleportWait && m_StartShieldTime <= 0.0f)
        {
            Store("killedInSpikes", 0);
            m_StartStep = StartStep::kShield;
            m_StartShieldTime = kStartShield - kStartWait;
        }
        else if (m_StartStep == StartStep::kShield)
        {
            m_StartStep = StartStep::kDone;
            m_CanGetHurt = true;
        }
    }
    if (countDown(m_HurtPauseTime))
        m_CanGetHurt = true;
    countDown(m_AttackTime);
}

void DeerCondition::Update(float dt)
{
    RunPausedTimers(dt);
    if (m_IsDead)
        return;

    if (m_UsingHazel)
    {
        m_HazelCounter += dt;
        if (m_HazelCounter > kHazelTime)
            m_UsingHazel = false;
    }

    if (m_Hunger != 0.0f)
    {
        m_HungerCounter += dt;
        if (m_HungerCounter > kHungerStep)
        {
            m_Hunger = std::max(m_Hunger - 1.0f, 0.0f);
            Notify("updateHunger", m_Hunger);
            Store("hunger", m_Hunger);
            m_HungerCounter = 0.0f;
        }
    }

    if (m_Energy < kFull)
    {
        m_EnergyCounter += dt;
        if (m_EnergyCounter >= kEnergyStep)
        {
            m_EnergyCounter = 0.0f;
            m_Energy += 1.0f;
            Notify("energyAmount", m_Energy);
            Store("energy", m_Energy);
        }
    }

    if ((m_Hunger != 0.0f && m_Health != kFull) || m_HealthRegening)
    {
        m_HealthCounter += m_HealthRegening ? 2.0f * dt : m_Hunger * (dt / 15.0f);
        if (m_HealthCounter > 1.0f)
        {
            m_HealthCounter = 0.0f;
            m_Health = std::min(m_Health + 1, kFull);
            Store("killedInSpikes", 0);
            Notify("updateHealth", static_cast<float>(m_Health));
            Store("health", m_Health);
        }
    }

    if (m_Hunger <= 0.0f)
    {
        // The counter only resets when the hit lands, so a hit held back by
        // the shield lands on the first frame it may.
        m_HealthCounter += dt * kStarvationRate;
        if (m_HealthCounter > 1.0f)
            OnDamage(1);
    }

    if (m_HealthRegening)
    {
        m_RegenCounter += dt;
        if (m_RegenCounter > kHoneycombTime)
            m_HealthRegening = false;
    }
    if (m_HighDefense)
    {
        m_DefenseCounter += dt;
        if (m_DefenseCounter > kPineconeTime)
            m_HighDefense = false;
    }
}

void DeerCondition::OnDamage(int32_t amount)
{
    if (IsAttacking() || !m_CanGetHurt || m_IsDead)
        return;
    m_CanGetHurt = false;
    if (!m_UsingHazel)
    {
        if (m_HighDefense)
        {
            if (m_Coin != nullptr && m_Coin() == 1)
                m_Health -= amount;
        }
        else
        {
            m_Health -= amount;
        }
    }
    if (!m_OwnedElsewhere)
    {
        Notify("updateHealth", static_cast<float>(m_Health));
        Notify("startShaking", 0.25f);
    }
    m_HealthCounter = 0.0f;
    if (m_Health <= 0)
    {
        m_DeathRequested = true;
        Notify("doDeath");
    }
    else
    {
        StartHurtPause();
    }
}

void DeerCondition::GotFood(int32_t amount)
{
    m_Hunger = std::min(m_Hunger + static_cast<float>(amount), static_cast<float>(kFull));
    m_HungerCounter = 0.0f;
    if (!m_OwnedElsewhere)
        Notify("updateHunger", m_Hunger);
    Notify("eatAnimation");
}

void DeerCondition::GotHealth(int32_t amount)
{
    m_Health = std::min(m_Health + amount, kFull);
    if (!m_OwnedElsewhere)
        Notify("updateHealth", static_cast<float>(m_Health));
}

void DeerCondition::GotExp(int32_t amount)
{
    m_Experience += amount;
    Notify("updateExp", static_cast<float>(m_Experience));
    Store("experience", m_Experience);
    const int32_t stage = m_Preferences.GetInt(SlotKey("deerType", m_Slot));
    const bool finished = m_Preferences.GetInt(SlotKey("gameFinished", m_Slot)) == 1;
    if (GrowthStages::ReadyToGrow(stage, m_Experience, finished))
    {
        Notify("growUp");
        m_Experience = 0;
    }
}

void DeerCondition::Attacked(float cost)
{
    StartAttackWindow();
    DoEnergy(cost);
}

void DeerCondition::DoEnergy(float amount)
{
    m_Energy -= amount;
    Notify("updateEnergy", m_Energy);
    Notify("energyAmount", m_Energy);
}

void DeerCondition::UsedHoneycomb()
{
    m_HealthRegening = true;
    m_RegenCounter = 0.0f;
}

void DeerCondition::UsedHazel()
{
    m_UsingHazel = true;
    m_HazelCounter = 0.0f;
}

void DeerCondition::UsedPinecone()
{
    m_HighDefense = true;
    m_DefenseCounter = 0.0f;
}

void DeerCondition::SavePassiveGame()
{
    if (m_Preferences.GetInt(SlotKey("gameMode", m_Slot)) != 1)
        return;
    Store("saveX", m_Preferences.GetFloat(SlotKey("playerX", m_Slot)));
    Store("saveY", m_Preferences.GetFloat(SlotKey("playerY", m_Slot)));
    Store("saveBlock", m_Preferences.GetInt(SlotKey("playerBlock", m_Slot)));
    Notify("savedGameFade");
}
