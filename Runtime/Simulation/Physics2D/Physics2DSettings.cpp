/*
 * Holds the project's 2D physics settings and the physics material, and carries the settings into
 * the running simulation. Class start creates the Box2D world, and loading a settings object then
 * pushes its gravity into that world and its limits into the shared Physics2DTuning. Angles are
 * stored in degrees and converted to radians on the way. Step reads the iteration counts straight
 * from the settings object, so those need no push.
 */
#include "Runtime/Simulation/Physics2D/Physics2DSettings.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"

namespace
{
const float kDegreesToRadians2D = 0.017453292f;
const int kLayerCount2D = 32;

float ClampSetting2D(float value, float low, float high)
{
    // NaN takes the lower bound.
    return value >= low ? std::min(value, high) : low;
}
} // namespace

// One instance for the whole process, built on first use. ApplyTuning writes it and
// LimitStepMotion reads it at each step.
Physics2DTuning& GetPhysics2DTuning()
{
    static Physics2DTuning tuning;
    return tuning;
}

// ---- PhysicsMaterial2D -----------------------------------------------------------

PhysicsMaterial2D::PhysicsMaterial2D(MemLabelIdentifier label, ObjectCreationMode mode) : NamedObject(label, mode) {}
PhysicsMaterial2D::~PhysicsMaterial2D() = default;

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    friction = 0.4f;
    bounciness = 0.0f;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    friction = ClampSetting2D(friction, 0.0f, 100000.0f);
    bounciness = ClampSetting2D(bounciness, 0.0f, 100000.0f);
}

// ---- Physics2DSettings -----------------------------------------------------------

Physics2DSettings* GetPhysics2DSettings()
{
    return static_cast<Physics2DSettings*>(GetManagerFromContext(ManagerContext::kPhysics2DSettings));
}

Physics2DSettings::Physics2DSettings(MemLabelIdentifier label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    ResetValues();
}

Physics2DSettings::~Physics2DSettings() = default;

void Physics2DSettings::InitializeClass()
{
    // Lets data saved with the name m_DeleteStopsCallbacks load into m_ChangeStopsCallbacks.
    RegisterAllowNameConversion("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    GetGlobalCallbackLists().unloadUnusedAssets.Register(&RecreateEmptyWorld2D);
    // A fixed gravity, so no settings object is needed yet; AwakeAfterLoad replaces it through
    // ApplyGravity.
    CreatePhysicsWorld2D(Vector2f(0.0f, -9.81f));
}

void Physics2DSettings::CleanupClass()
{
    GetGlobalCallbackLists().unloadUnusedAssets.Unregister(&RecreateEmptyWorld2D);
    DestroyPhysicsWorld2D();
}

void Physics2DSettings::ResetValues()
{
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_RaycastsHitTriggers = true;
    m_RaycastsStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    // Entries already there stay.
    m_LayerCollisionMatrix.resize(kLayerCount2D, 0xFFFFFFFFu);
    ApplyTuning();
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    ResetValues();
}

// Brings loaded or edited values into range but does not publish them; AwakeAfterLoad does that
// through ApplyTuning. A velocity iteration count of 0 becomes 1, and a time to sleep of 0 becomes
// 0.0001.
void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    const float low = 0.0001f, high = 1000000.0f;
    for (float* value : {&m_VelocityThreshold, &m_MaxLinearCorrection, &m_MaxAngularCorrection, &m_MaxTranslationSpeed,
                         &m_MaxRotationSpeed, &m_BaumgarteScale, &m_BaumgarteTimeOfImpactScale, &m_TimeToSleep,
                         &m_LinearSleepTolerance, &m_AngularSleepTolerance})
        *value = ClampSetting2D(*value, low, high);
    m_MinPenetrationForPenalty = ClampSetting2D(m_MinPenetrationForPenalty, low, 1.0f);
    // A stored matrix shorter than the layer count would be read past its
    // end: missing layers collide with everything.
    if (m_LayerCollisionMatrix.size() < size_t(kLayerCount2D))
        m_LayerCollisionMatrix.resize(kLayerCount2D, 0xFFFFFFFFu);
}

void Physics2DSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (m_LayerCollisionMatrix.size() < size_t(kLayerCount2D))
        m_LayerCollisionMatrix.resize(kLayerCount2D, 0xFFFFFFFFu);
    ApplyGravity();
    ApplyTuning();
}

void Physics2DSettings::ApplyGravity() const
{
    b2World* world = GetWorld2D();
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    // With zero gravity there is no new pull on resting bodies, so they may stay asleep.
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    // Box2D does not wake bodies when gravity changes, so a sleeping body would hang where it is.
    // Bodies with a gravity scale of zero are unaffected and left asleep.
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f && !body->IsAwake())
            body->SetAwake(true);
}

void Physics2DSettings::ApplyTuning() const
{
    Physics2DTuning& tuning = GetPhysics2DTuning();
    tuning.velocityThreshold = m_VelocityThreshold;
    tuning.maxLinearCorrection = m_MaxLinearCorrection;
    tuning.maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians2D;
    // Used as a distance per step, not per second: LimitStepMotion compares it with dt times the
    // velocity. The squares are stored so that the comparison needs no square root.
    tuning.maxTranslation = m_MaxTranslationSpeed;
    tuning.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    // The default of 360 degrees becomes about 6.283 radians. The square below is taken from the
    // converted value, so both are in the same unit.
    tuning.maxRotation = m_MaxRotationSpeed * kDegreesToRadians2D;
    tuning.maxRotationSquared = tuning.maxRotation * tuning.maxRotation;
    tuning.polygonRadius = m_MinPenetrationForPenalty;
    tuning.baumgarte = m_BaumgarteScale;
    tuning.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    tuning.timeToSleep = m_TimeToSleep;
    tuning.linearSleepTolerance = m_LinearSleepTolerance;
    tuning.angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians2D;
}

// True means the two layers do not collide. A set bit means they do: if row 3 is 0xFFFFFFDF, bit 5
// is clear and (3, 5) returns true. The answer comes from row layerA alone, so both orders agree
// only if the matrix is symmetric.
bool Physics2DSettings::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    if (layerA < 0 || layerB < 0 || layerA >= kLayerCount2D || layerB >= kLayerCount2D)
    {
        ErrorString(FormatString("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount2D - 1).c_str());
        return false;
    }
    // A row that is not there counts as colliding, which matches the all-ones fill used when the
    // matrix is extended.
    if (size_t(layerA) >= m_LayerCollisionMatrix.size())
        return false;
    return ((m_LayerCollisionMatrix[size_t(layerA)] >> layerB) & 1u) == 0;
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)
VELKO_IMPLEMENT_CLASS(PhysicsMaterial2D)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(Physics2DSettings, &Physics2DSettings::InitializeClass, nullptr, &Physics2DSettings::CleanupClass)
