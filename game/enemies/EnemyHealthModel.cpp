/*
 * Keeps a creature's health and turns hits, bites, heals and touches into actions sent through
 * Emit, leaving their effects to the receiver. GotHit goes through Damage to Die, which records
 * the kill in the preferences; EnemyHit and SpikeHit end in QuietDeath, which records nothing.
 * m_CanHurt and m_CanDamage are switched off by a hit or a bite and come back only through the
 * ResetCanHurt and ResetDamage coroutines, so those have to be run. Start must come first, because
 * it reads the slot number from which the slot keys are built.
 */
#include "game/enemies/EnemyHealthModel.h"

#include <algorithm>
#include <cmath>

#include "game/world/SlotKeys.h"

namespace
{
bool IsFriendlyDeerName(const std::string& name)
{
    return name == "DeerFriendly(Clone)" || name == "DeerFriendlyFemale(Clone)";
}
} // namespace

EnemyHealthModel::EnemyHealthModel(const EnemyHealthSettings& settings, SlotPreferences& preferences, EnemyHealthEvents& events)
    : m_Settings(settings), m_Preferences(preferences), m_Events(events), m_Health(settings.healthAmount),
      m_OrigHealth(static_cast<float>(settings.healthAmount)), m_CanHurt(settings.canHurt)
{
}

void EnemyHealthModel::Emit(EnemyHealthAction::Kind kind, float value, const std::string& text)
{
    m_Events.Act(EnemyHealthAction{kind, value, text});
}

void EnemyHealthModel::Start()
{
    m_SaveNum = m_Preferences.GetInt(kSaveNumKey);
    // Full health is whatever the creature has at this moment; the bar and both ways of healing
    // measure against it.
    m_OrigHealth = static_cast<float>(m_Health);
    if (m_Settings.hasHealthBar)
        Emit(EnemyHealthAction::kHideBar);
    m_SpikesAchieved = m_Preferences.GetInt("tortoiseMaster");
}

void EnemyHealthModel::Update(float dt)
{
    if (m_IsFrozen)
    {
        m_FrozenCounter -= dt;
        if (m_FrozenCounter <= 0.0f)
            m_IsFrozen = false;
    }
}

int32_t EnemyHealthModel::BarIndex() const
{
    if (m_Health < 1 || !m_Settings.hasHealthBar || m_Settings.barTextureCount == 0)
        return -1;
    // With 5 pictures and 10 health at the start, 10 gives index 4 and 3 gives floor(1.5) - 1 = 0.
    // At 1 health the result would be -1, which the clamp raises to 0 so that a living creature
    // still has a bar.
    const int32_t k = static_cast<int32_t>(
        std::floor(static_cast<float>(m_Settings.barTextureCount) * (static_cast<float>(m_Health) / m_OrigHealth)));
    // Health above the start (no path but healing clamps it) shows the full bar.
    return std::clamp(k - 1, 0, static_cast<int32_t>(m_Settings.barTextureCount) - 1);
}

void EnemyHealthModel::checkBar()
{
    const int32_t index = BarIndex();
    if (index >= 0)
        showBar(index);
}

// The bar shown with picture `index` (-1 keeps the picture).
void EnemyHealthModel::showBar(int32_t index)
{
    Emit(EnemyHealthAction::kShowBar, static_cast<float>(index));
}

BossRoutine EnemyHealthModel::ShowHideBar()
{
    if (!m_Settings.hasHealthBar)
        co_return;
    showBar(-1);
    co_yield kHealBarTime;
    Emit(EnemyHealthAction::kHideBar);
}

BossRoutine EnemyHealthModel::ResetCanHurt()
{
    co_yield kHitWindow;
    m_CanHurt = true;
}

BossRoutine EnemyHealthModel::HurtFlash()
{
    Emit(EnemyHealthAction::kHurtFlashOn);
    co_yield kFlashTime;
    Emit(EnemyHealthAction::kHurtFlashOff);
}

BossRoutine EnemyHealthModel::ResetDamage()
{
    co_yield kContactWindow;
    // Taming takes the bite for good.
    m_CanDamage = !m_Tamed;
}

void EnemyHealthModel::doDestroy()
{
    Emit(EnemyHealthAction::kDestroy);
}

void EnemyHealthModel::doSavedAnim()
{
    Emit(EnemyHealthAction::kSaved);
}

void EnemyHealthModel::checkCowAchieve()
{
    CheckAchievement("cowTipper");
}

void EnemyHealthModel::checkDeerAchieve()
{
    CheckAchievement("psychopath");
}

void EnemyHealthModel::checkFoxFireAchieve()
{
    CheckAchievement("foxFire");
}

void EnemyHealthModel::Damage(int32_t amount)
{
    // Further hits are ignored until ResetCanHurt has waited out kHitWindow. A creature set up
    // with canHurt false never gets here, so nothing turns it on later.
    m_CanHurt = false;
    Emit(EnemyHealthAction::kResetCanHurt);
    m_Health -= amount;
    checkBar();
    Emit(EnemyHealthAction::kHurtFlash);
}

// Returns the count including this call, so callers can compare it with their goal directly.
int32_t EnemyHealthModel::AddToSlotKey(const char* name)
{
    const std::string key = SlotKey(name, m_SaveNum);
    const int32_t count = m_Preferences.GetInt(key) + 1;
    m_Preferences.SetInt(key, count);
    return count;
}

// The key carries no slot number, so the achievement is announced once for all save slots
// together.
void EnemyHealthModel::CheckAchievement(const char* key)
{
    if (m_Preferences.GetInt(key) == 0)
        Emit(EnemyHealthAction::kCompletedAchievement, 0.0f, key);
    m_Preferences.SetInt(key, 1);
}

void EnemyHealthModel::GotHit(int32_t amount, const EnemyIdentity& self, bool networkGame)
{
    if (m_Dead || !m_CanHurt || m_IsSaved)
        return;
    Damage(amount);
    if (m_Health > 0)
        return;
    Die(self, networkGame);
}

void EnemyHealthModel::Die(const EnemyIdentity& self, bool networkGame)
{
    // Set before any action goes out, so a receiver that calls back into GotHit or EnemyHit is
    // turned away and the kill isn't counted twice.
    m_Dead = true;
    // The name is tested first because AddToSlotKey also counts: other creatures must not raise
    // the total. The tenth cow and each later one reach the check.
    if (self.name == "Cow2(Clone)" && AddToSlotKey("cowsKilled") >= 10)
        checkCowAchieve();
    if (IsFriendlyDeerName(self.name) && AddToSlotKey("friendlyDeerKilled") >= 10)
        checkDeerAchieve();
    // m_FireHit holds for kFireTime after a fire hit, so only foxes that die within that time are
    // counted.
    if (m_FireHit && (self.name == "Fox(Clone)" || self.name == "ArcticFox(Clone)") && AddToSlotKey("foxFireKilled") >= 5)
        checkFoxFireAchieve();
    Emit(EnemyHealthAction::kResetDaysCounter);
    if (self.tag == "Enemy" && m_HasTarget && !self.targetGone)
        m_Preferences.SetInt("enemyCount0", m_Preferences.GetInt("enemyCount0") + 1);
    if (m_Settings.useForQuest)
        Emit(EnemyHealthAction::kRemoveObject);
    if (self.tag == "Friendly")
        Emit(EnemyHealthAction::kAddDarkKarma, kDarkKarma);
    else
        Emit(EnemyHealthAction::kAddLightKarma, kLightKarma);
    Emit(EnemyHealthAction::kDeathEffect, networkGame ? 1.0f : 0.0f);
    if (networkGame)
        Emit(EnemyHealthAction::kHideRenderer);
    m_Preferences.SetInt(SlotKey("lastKill", m_SaveNum), m_Settings.reincarnationType);
    doDestroy();
}

// A death without kill counts, karma or a lastKill entry.
void EnemyHealthModel::QuietDeath(bool networkGame)
{
    m_Dead = true;
    Emit(EnemyHealthAction::kDeathEffect, networkGame ? 1.0f : 0.0f);
    doDestroy();
}

void EnemyHealthModel::EnemyHit(int32_t amount, bool networkGame)
{
    if (m_Dead || !m_CanHurt)
        return;
    Damage(amount);
    if (m_Health <= 0)
        QuietDeath(networkGame);
}

void EnemyHealthModel::SpikeHit(bool networkGame)
{
    if (m_Dead)
        return;
    if (m_Settings.spikesDontHurt)
    {
        // The stored value is read again on each spike hit while it is 0; once it has been read as
        // non-zero, later hits send nothing.
        if (m_SpikesAchieved == 0)
        {
            m_SpikesAchieved = m_Preferences.GetInt("tortoiseMaster");
            Emit(EnemyHealthAction::kCheckRideAchievement);
        }
        return;
    }
    // Spikes kill outright, whatever health is left and even within the hit window.
    if (!m_IsSaved)
        QuietDeath(networkGame);
}

BossRoutine EnemyHealthModel::HitWithFire()
{
    // Each call is a coroutine of its own: the first to end clears the flag.
    m_FireHit = true;
    co_yield kFireTime;
    m_FireHit = false;
}

void EnemyHealthModel::GotHealed(const EnemyIdentity& self)
{
    if (m_Dead || self.tag != "Friendly")
        return;
    m_Health = static_cast<int32_t>(m_OrigHealth);
    checkBar();
    Emit(EnemyHealthAction::kShowHideBar);
}

void EnemyHealthModel::AddHealth(int32_t amount)
{
    if (m_Dead)
        return;
    // Healing stops at the starting health: 8 of 10 plus 5 gives 10.
    m_Health += amount;
    if (static_cast<float>(m_Health) > m_OrigHealth)
        m_Health = static_cast<int32_t>(m_OrigHealth);
    checkBar();
    Emit(EnemyHealthAction::kShowHideBar);
}

bool EnemyHealthModel::EatMeat()
{
    if (m_Dead || !m_Settings.canBeEaten)
        return false;
    // Marking the carcass dead means only the first eater is fed and gets true. No karma or kill
    // count follows.
    m_Dead = true;
    Emit(EnemyHealthAction::kFeedEater, kCarcassFood);
    Emit(EnemyHealthAction::kBlood);
    doDestroy();
    return true;
}

void EnemyHealthModel::GotFrozen(float seconds)
{
    // A new freeze replaces the time left, even with a shorter one. Here it only holds back
    // contact damage.
    m_IsFrozen = true;
    m_FrozenCounter = seconds;
}

bool EnemyHealthModel::TouchStay(bool isTarget, bool networkGame)
{
    (void)networkGame;
    // However long the touch lasts, it bites once per kContactWindow, because m_CanDamage stays
    // off until ResetDamage ends. A tamed creature never gets it back.
    if (m_Dead || !m_IsAggro || !isTarget || m_IsFrozen || !m_Settings.damageOnTouch || !m_CanDamage)
        return false;
    m_CanDamage = false;
    Emit(EnemyHealthAction::kContactDamage, static_cast<float>(m_Settings.attackPower));
    Emit(EnemyHealthAction::kBlood);
    Emit(EnemyHealthAction::kResetDamage);
    return true;
}

void EnemyHealthModel::TouchEnter(const std::string& otherTag, const EnemyIdentity& self)
{
    if (m_Dead || m_IsSaved || (otherTag != "Player" && otherTag != "invisible") || !IsFriendlyDeerName(self.name))
        return;
    if (m_Preferences.GetInt(SlotKey("deerType", m_SaveNum)) != 5)
        return;
    // Set before counting, so touching the same deer again doesn't raise deerSaved a second time;
    // from now on GotHit and spikes leave it unharmed.
    m_IsSaved = true;
    AddToSlotKey("deerSaved");
    doSavedAnim();
}
