// The actor kit's navigation motor.
#include "game/actors/AgentMotor.h"

#include "game/GameScripts.h"
#include "game/actors/Facing.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Time.h"

namespace
{
// No square root is taken, so limits compared with the result are squared too.
float SqrDistanceOfMotor(const VelkoEngine::Vector3& a, const VelkoEngine::Vector3& b)
{
    const VelkoEngine::Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

const GameScript<AgentMotor> s_AgentMotor("AgentMotor", [](auto& c) {
    c.Field("checkTargetDistanceRatio", &AgentMotor::checkTargetDistanceRatio);
    c.template Method<&AgentMotor::CheckTargetDistance>("CheckTargetDistance");
    c.template Method<&AgentMotor::Stop>("Stop");
    c.template Method<&AgentMotor::Resume>("Resume");
    c.template Method<&AgentMotor::IsCloserThan>("IsCloserThan");
    c.template Method<&AgentMotor::MoveTowardTarget>("MoveTowardTarget");
    c.template Method<&AgentMotor::MoveTowardTargetWithPath>("MoveTowardTargetWithPath");
    c.template Method<&AgentMotor::FaceTarget>("FaceTarget");
    c.template Method<&AgentMotor::SetTarget>("SetTarget");
    c.template Method<&AgentMotor::SetSpeed>("SetSpeed");
    c.template Method<&AgentMotor::get_TargetDistance>("get_TargetDistance");
    c.template Method<&AgentMotor::get_Velocity>("get_Velocity");
    c.template Method<&AgentMotor::get_Speed>("get_Speed");
    c.template Method<&AgentMotor::get_AutoFaceTarget>("get_AutoFaceTarget");
    c.template Method<&AgentMotor::set_AutoFaceTarget>("set_AutoFaceTarget");
    c.template Method<&AgentMotor::get_StoppingDistance>("get_StoppingDistance");
    c.template Method<&AgentMotor::set_StoppingDistance>("set_StoppingDistance");
    c.template Method<&AgentMotor::get_Moving>("get_Moving");
});
} // namespace

void AgentMotor::Start()
{
    // Squared to match TargetDistance: a stopping distance of 3 becomes 9.
    sqrStoppingDistance = StoppingDistance * StoppingDistance;
    cachedTransform = transform();
    navAgent = WorldScripts::ComponentOf<VelkoEngine::NavMeshAgent>(gameObject(), "NavMeshAgent");
    // The agent would turn its object about the vertical; the motor faces by mirroring.
    if (navAgent)
        navAgent->set_updateRotation(false);
    Moving = false;
}

void AgentMotor::Update()
{
    CheckTargetDistance();
    const Vector3 position = cachedTransform->position();
    // A paused frame (no time passed) measures no speed: the last one stays.
    const float dt = VelkoEngine::Time::deltaTime();
    // Signed speed along x alone: from 2.0 to 2.1 in 0.02 s is 5, and a purely vertical move
    // counts as 0.
    if (dt > 0.0f)
        Velocity = (position.x - previousPosition.x) / dt;
    previousPosition = position;
    // Blocked or arrived: the motor stops itself.
    if (Moving && Velocity == 0.0f)
    {
        // stopped lasts until Resume or SetTarget clears it; until then MoveTowardTarget only sets
        // Moving to false.
        stopped = true;
        Moving = false;
    }
}

void AgentMotor::CheckTargetDistance()
{
    // Measures at most once per checkTargetDistanceRatio seconds (0.1 by default) unless SetTarget
    // resets the timer; in between, and without a target, the last TargetDistance stays.
    if (!target || !(VelkoEngine::Time::time() > checkTimer))
        return;
    // A target may be given before Start.
    if (!cachedTransform)
        cachedTransform = transform();
    TargetDistance = SqrDistanceOfMotor(cachedTransform->position(), target->position());
    checkTimer = VelkoEngine::Time::time() + checkTargetDistanceRatio;
}

void AgentMotor::Stop()
{
    stopped = true;
    Moving = false;
}

void AgentMotor::Resume()
{
    // Only lifts the stop; Moving turns true with the next move.
    stopped = false;
}

bool AgentMotor::IsCloserThan(float distance) const
{
    // TargetDistance is squared, so the limit is too: 3 tests against 9. The answer is as old as
    // the last measurement.
    return TargetDistance < distance * distance;
}

void AgentMotor::MoveTowardTarget(float speed, bool autoFace)
{
    // At the stopping distance or nearer the move is refused and Moving falls to false.
    if (TargetDistance > sqrStoppingDistance && !stopped)
    {
        if (AutoFaceTarget || autoFace)
            FaceTarget();
        // The step follows the side last faced, not the line to the target: speed 4 over 0.02 s
        // moves 0.08 along x.
        if (navAgent)
            navAgent->Move(normalizedDirection * (speed * VelkoEngine::Time::deltaTime()));
        Moving = true;
    }
    else
        Moving = false;
}

void AgentMotor::MoveTowardTargetWithPath(float, bool autoFace)
{
    if (AutoFaceTarget || autoFace)
        FaceTarget();
    Moving = true;
    // Given anew on each call, so the path follows a target that moves.
    if (!stopped && navAgent && target)
        navAgent->SetDestination(target->position());
}

void AgentMotor::FaceTarget()
{
    if (!target)
        return;
    // Needs cachedTransform, filled by Start or by a measurement. A dot of exactly 0 counts as
    // left.
    if (FacingDot(cachedTransform, target->position()) > 0.0f)
    {
        // The mirror scale and the move direction change together, so the motor moves the way it
        // looks.
        cachedTransform->set_localScale(rightSide);
        normalizedDirection = Vector3(1.0f, 0.0f, 0.0f);
    }
    else
    {
        cachedTransform->set_localScale(leftSide);
        normalizedDirection = Vector3(-1.0f, 0.0f, 0.0f);
    }
}

// The new target's distance is taken at once: until the next measurement
// the old one's would answer IsCloserThan for the new target.
void AgentMotor::SetTarget(Transform* newTarget)
{
    target = newTarget;
    stopped = false;
    // Zero makes the timer test pass, so the measurement below is not put off.
    checkTimer = 0.0f;
    CheckTargetDistance();
}

void AgentMotor::SetSpeed(float speed)
{
    // This is what get_Speed answers; MoveTowardTarget goes by its own argument.
    Speed = speed;
}
