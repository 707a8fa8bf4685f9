#pragma once

// The actor kit's motor that moves an agent through its navigation agent:
// straight moves along the side it faces, or walks to a target by the
// agent's path finding. Nothing in the kit drives it; an owner component
// sets its target and issues the moves every frame.
#include "Runtime/Simulation/Scripting/ScriptBehaviourClasses.h"
#include "scripting-api/Math/Vector.h"
#include "scripting-api/Navigation/NavMeshAgent.h"
#include "scripting-api/Transform/Transform.h"

struct AgentMotor : VelkoEngine::TrellisBehaviour
{
    using Transform = VelkoEngine::Transform;
    using Vector3 = VelkoEngine::Vector3;

    float checkTargetDistanceRatio = 0.1f;
    bool stopped = false;
    VelkoEngine::Ref<VelkoEngine::NavMeshAgent> navAgent = nullptr;
    VelkoEngine::Ref<Transform> cachedTransform = nullptr;
    VelkoEngine::Ref<Transform> target = nullptr;
    float sqrStoppingDistance = 0.0f;
    Vector3 previousPosition;
    Vector3 leftSide{-1.0f, 1.0f, 1.0f};
    Vector3 rightSide{1.0f, 1.0f, 1.0f};
    Vector3 normalizedDirection{1.0f, 0.0f, 0.0f};
    float checkTimer = 0.0f;

    // The properties.
    float TargetDistance = 0.0f;
    float Velocity = 0.0f;
    float Speed = 0.0f;
    bool AutoFaceTarget = false;
    float StoppingDistance = 0.0f;
    bool Moving = false;

    void Start();
    void Update();
    void CheckTargetDistance();
    void Stop();
    void Resume();
    bool IsCloserThan(float distance) const;
    void MoveTowardTarget(float speed, bool autoFace);
    void MoveTowardTargetWithPath(float speed, bool autoFace);
    void FaceTarget();
    void SetTarget(Transform* newTarget);
    void SetSpeed(float speed);

    // The properties as scripts reach them.
    float get_TargetDistance() { return TargetDistance; }
    float get_Velocity() { return Velocity; }
    float get_Speed() { return Speed; }
    bool get_AutoFaceTarget() { return AutoFaceTarget; }
    void set_AutoFaceTarget(bool value) { AutoFaceTarget = value; }
    float get_StoppingDistance() { return StoppingDistance; }
    void set_StoppingDistance(float value) { StoppingDistance = value; }
    bool get_Moving() { return Moving; }
};
