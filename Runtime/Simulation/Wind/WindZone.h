#pragma once

#include <cstdint>

#include "Runtime/Objects/BaseClasses/Behaviour.h"
#include "Core/Math/Vector3.h"
#include "Core/Math/Vector4.h"
#include "Runtime/Device/Meshes/AABB.h"

class WindZone;

// A wind zone's place in the list of enabled zones: a ring through a head
// node, each zone carrying its own node.
struct WindZoneNode
{
    WindZoneNode* previous = nullptr;
    WindZoneNode* next = nullptr;
    WindZone* owner = nullptr;
    bool IsLinked() const { return next != nullptr; }
    void Unlink();
};

// Wind in the scene: directional, blowing everywhere along the zone's
// forward axis, or spherical, blowing outwards from it within a radius.
class WindZone : public Behaviour
{
    VELKO_DECLARE_OBJECT_CLASS(WindZone, Behaviour)
    VELKO_DECLARE_OBJECT_SERIALIZE(WindZone)

public:
    enum Mode
    {
        kDirectional = 0,
        kSpherical = 1,
    };

    WindZone(MemLabelIdentifier label, ObjectCreationMode mode);
    ~WindZone() override;
    void Reset() override;

    // Whether the zone acts on the box; then the unit direction and weight.
    bool ComputeWindDirection(const AABB& bounds, Vector3f& direction, float& weight) const;
    // Force (x, y, z) and turbulence (w) at the box, at a time in seconds.
    Vector4f ComputeWindForce(const AABB& bounds, float time) const;
    Vector3f GetPosition() const;
    Vector3f GetForward() const;

    int32_t m_Mode = kDirectional;
    float m_Radius = 20.0f;
    float m_WindMain = 1.0f;
    float m_WindTurbulence = 1.0f;
    float m_WindPulseMagnitude = 0.5f;
    float m_WindPulseFrequency = 0.01f;

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // The attenuation 1 - s / r^2 of a spherical zone for the box.
    float Attenuation(const AABB& bounds) const;
    Vector3f DirectionToTarget(const AABB& bounds) const;

    WindZoneNode m_Node;
};

VELKO_DECLARE_CLASS_CALLBACKS(WindZone)

// The head of the list of enabled, active zones (a walk starts at its next
// node and stops at the head); null outside the runtime's life.
WindZoneNode* GetWindZoneList();
// The summed force of every listed zone at the box, at the time since the
// level was loaded; (0, 0, 0, 0) without zones.
Vector4f ComputeTotalWind(const AABB& bounds);
Vector4f ComputeTotalWind(const AABB& bounds, float time);
