/*
 * Keeps the enabled wind zones in a ring and works out the wind they put on a box. Static
 * initialisation callbacks create and destroy the ring's head, and each zone links its own
 * embedded node when it is added and unlinks it when it is removed or destroyed. Spherical zones
 * go through the attenuation and target direction helpers, directional ones through their forward
 * axis, and the total is the sum over the ring.
 */
#include "Runtime/Simulation/Wind/WindZone.h"

#include <cmath>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Misc/StaticInitialize.h"
#include "Core/Serialize/TransferKinds.h"

namespace
{
WindZoneNode* s_WindZoneHead = nullptr;

void CreateWindZoneList(void*)
{
    s_WindZoneHead = new WindZoneNode();
    // A head that points at itself is the empty ring, which spares linking and unlinking any
    // special case for the ends.
    s_WindZoneHead->previous = s_WindZoneHead->next = s_WindZoneHead;
}

void DestroyWindZoneList(void*)
{
    if (s_WindZoneHead == nullptr)
        return;
    // Zones can outlive the head. Unlinking them here nulls their pointers, so a later Unlink from
    // a destructor does nothing and does not reach into the deleted head.
    while (s_WindZoneHead->next != s_WindZoneHead)
        s_WindZoneHead->next->Unlink();
    delete s_WindZoneHead;
    s_WindZoneHead = nullptr;
}

[[maybe_unused]] const int s_WindZoneListRegistered = RegisterStaticInitCallback(0, &CreateWindZoneList, &DestroyWindZoneList, 0, nullptr);
} // namespace

void WindZoneNode::Unlink()
{
    // A null next marks a node outside the ring, which makes repeated calls harmless; adding,
    // removing and destroying a zone all rely on that.
    if (next == nullptr)
        return;
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
}

WindZoneNode* GetWindZoneList()
{
    return s_WindZoneHead;
}

WindZone::WindZone(MemLabelIdentifier label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_Node.owner = this;
}

WindZone::~WindZone()
{
    m_Node.Unlink();
}

VELKO_IMPLEMENT_CLASS(WindZone)

template <class TransferFunction> void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_WindMain, "m_WindMain");
    transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(WindZone)

void WindZone::Reset()
{
    // The values below match the member initialisers in the class, so a changed default has to be
    // changed in both places.
    Super::Reset();
    m_Mode = kDirectional;
    m_Radius = 20.0f;
    m_WindMain = 1.0f;
    m_WindTurbulence = 1.0f;
    m_WindPulseMagnitude = 0.5f;
    m_WindPulseFrequency = 0.01f;
}

void WindZone::AddToManager()
{
    // Adding a zone that is already linked moves it to the end; linking it twice would break the
    // ring.
    m_Node.Unlink();
    if (s_WindZoneHead == nullptr)
        return;
    // Going in just before the head means at the tail, so walks meet the zones in the order they
    // were added.
    m_Node.next = s_WindZoneHead;
    m_Node.previous = s_WindZoneHead->previous;
    s_WindZoneHead->previous->next = &m_Node;
    s_WindZoneHead->previous = &m_Node;
}

void WindZone::RemoveFromManager()
{
    m_Node.Unlink();
}

Vector3f WindZone::GetPosition() const
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f WindZone::GetForward() const
{
    const Transform* transform = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Transform>() : nullptr;
    const Vector3f forward = transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) : Vector3f(0.0f, 0.0f, 1.0f);
    // The force is this vector times the main wind, so it needs unit length. Without a transform
    // the zone blows along +Z.
    return Normalize(forward);
}

float WindZone::Attenuation(const AABB& bounds) const
{
    const float s = CalculateSqrDistance(GetPosition(), bounds);
    // Works on squared distances and so needs no root. With radius 20, a box 10 away gives 1 - 100
    // / 400 = 0.75; at the radius the result is 0 and beyond it negative, which callers take as no
    // wind.
    return 1.0f - s / (m_Radius * m_Radius);
}

Vector3f WindZone::DirectionToTarget(const AABB& bounds) const
{
    // Aims above the middle of the box: with centre y 2 and extent y 2 the target is at y 3.
    const Vector3f target(bounds.m_Center.x, bounds.m_Center.y + 0.5f * bounds.m_Extent.y, bounds.m_Center.z);
    const Vector3f d = target - GetPosition();
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A target on the zone itself gets no direction.
    return length > 0.0f ? d * (1.0f / length) : Vector3f(0.0f, 0.0f, 0.0f);
}

bool WindZone::ComputeWindDirection(const AABB& bounds, Vector3f& direction, float& weight) const
{
    if (m_Mode != kDirectional)
    {
        // Out of reach, both outputs stay unwritten, so callers must test the result first.
        // Attenuation decides only whether the zone acts; the weight is the plain main wind.
        if (Attenuation(bounds) <= 0.0f)
            return false;
        direction = DirectionToTarget(bounds);
    }
    else
        direction = GetForward();
    weight = m_WindMain;
    return true;
}

Vector4f WindZone::ComputeWindForce(const AABB& bounds, float time) const
{
    // The position terms shift the phase, so boxes in different places pulse out of step. At the
    // default frequency of 0.01 the first cosine takes 200 seconds for a cycle.
    const float angle = time * 3.1415927f * m_WindPulseFrequency + 0.1f * bounds.m_Center.x + 0.1f * bounds.m_Center.z;
    // Three cosines of different speed sum to between -3 and 3, and 0.333 brings that back to
    // about -1 to 1. A magnitude of 0.5 thus keeps the pulse between about 0.5 and 1.5.
    const float pulse = 1.0f + m_WindPulseMagnitude * 0.333f * (std::cos(angle) + std::cos(0.375f * angle) + std::cos(0.05f * angle));
    if (m_Mode != kDirectional)
    {
        const float a = Attenuation(bounds);
        if (a <= 0.0f)
            return Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        // Distance weakens force and turbulence alike: a pulse of 1.2 at attenuation 0.75 scales
        // both by 0.9.
        const float k = pulse * a;
        const Vector3f d = DirectionToTarget(bounds) * (k * m_WindMain);
        return Vector4f(d.x, d.y, d.z, k * m_WindTurbulence);
    }
    const Vector3f d = GetForward() * (pulse * m_WindMain);
    return Vector4f(d.x, d.y, d.z, pulse * m_WindTurbulence);
}

Vector4f ComputeTotalWind(const AABB& bounds, float time)
{
    Vector4f sum(0.0f, 0.0f, 0.0f, 0.0f);
    if (s_WindZoneHead == nullptr)
        return sum;
    for (WindZoneNode* node = s_WindZoneHead->next; node != s_WindZoneHead; node = node->next)
    {
        const Vector4f f = node->owner->ComputeWindForce(bounds, time);
        // Opposing zones cancel in x, y and z, while their turbulence in w still adds up.
        sum = Vector4f(sum.x + f.x, sum.y + f.y, sum.z + f.z, sum.w + f.w);
    }
    return sum;
}

Vector4f ComputeTotalWind(const AABB& bounds)
{
    const TimeManager* time = GetTimeManagerPtr();
    const float now = time != nullptr ? time->GetTimeSinceLevelLoad() : 0.0f;
    return ComputeTotalWind(bounds, now);
}
