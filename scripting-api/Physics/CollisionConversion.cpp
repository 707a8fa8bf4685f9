/*
 * Turns a contact report into a new script-side collision record and registers the two script
 * classes which that record is made of. Engine objects become script wrappers through one
 * installable function, held in an atomic shared by the whole process. That function has to be set
 * before a conversion, or the record's body and collider come out null.
 */
#include "scripting-api/Physics/CollisionConversion.h"

#include <atomic>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"

namespace VelkoEngine
{
namespace
{
// Null until SetObjectWrapperFunction stores a function; a later store replaces the earlier one.
std::atomic<ObjectWrapperFunction> s_Wrapper{nullptr};

ScriptingObjectPtr WrapperOf(::Object* object)
{
    // Loaded once into a local, so the null test and the call use the same pointer even if another
    // thread stores a new one in between.
    ObjectWrapperFunction wrapper = s_Wrapper.load();
    return object != nullptr && wrapper != nullptr ? wrapper(object) : nullptr;
}

const Trellis::ClassRegistrationOf<ContactPoint>
    s_ContactPoint(kEngineImageName, "VelkoEngine", "ContactPoint",
                   [](auto& c)
                   {
                       c.Field("m_Point", &ContactPoint::m_Point, Trellis::kFieldAttrPrivate);
                       c.Field("m_Normal", &ContactPoint::m_Normal, Trellis::kFieldAttrPrivate);
                       c.Field("m_ThisColliderInstanceID", &ContactPoint::m_ThisColliderInstanceID, Trellis::kFieldAttrPrivate);
                       c.Field("m_OtherColliderInstanceID", &ContactPoint::m_OtherColliderInstanceID, Trellis::kFieldAttrPrivate);
                   });

const Trellis::ClassRegistrationOf<Collision>
    s_Collision(kEngineImageName, "VelkoEngine", "Collision",
                [](auto& c)
                {
                    c.Field("m_RelativeVelocity", &Collision::m_RelativeVelocity, Trellis::kFieldAttrPrivate);
                    // Added by offset as a system object, since the member is a generic object
                    // pointer; the accessor casts it back.
                    c.AddField("m_Rigidbody", Trellis::GetSystemObjectClass()->GetType(),
                               Trellis::Detail::MemberOffset<Collision>(&Collision::m_Rigidbody), Trellis::kFieldAttrPrivate);
                    c.AddField("m_Collider", Trellis::GetSystemObjectClass()->GetType(),
                               Trellis::Detail::MemberOffset<Collision>(&Collision::m_Collider), Trellis::kFieldAttrPrivate);
                    c.Field("m_Contacts", &Collision::m_Contacts, Trellis::kFieldAttrPrivate);
                });
} // namespace

void SetObjectWrapperFunction(ObjectWrapperFunction function)
{
    s_Wrapper.store(function);
}

Collision* ConvertCollisionToScript(const CollisionReport& report)
{
    // Index of the other party: unflipped it is 1 while the contacts take their own ID from index
    // 0, flipped it is 0 against 1.
    const int self = report.flipped ? 0 : 1;
    Collision* collision = Trellis::New<Collision>();
    collision->m_Rigidbody = WrapperOf(report.rigidbodies[self]);
    collision->m_Collider = WrapperOf(report.colliders[self]);
    collision->m_RelativeVelocity = report.flipped ? report.relativeVelocity : -report.relativeVelocity;
    // An empty contact list still allocates an array, of length zero, rather than leaving the
    // field null.
    collision->m_Contacts = static_cast<Trellis::ScriptArrayOf<ContactPoint>*>(
        Trellis::NewArray(Trellis::ClassOf<ContactPoint>(), static_cast<intptr_t>(report.contacts.size())));
    for (size_t i = 0; i < report.contacts.size(); ++i)
    {
        const CollisionReport::Contact& source = report.contacts[i];
        ContactPoint& point = collision->m_Contacts->Data()[i];
        point.m_Point = source.point;
        point.m_Normal = report.flipped ? -source.normal : source.normal;
        point.m_ThisColliderInstanceID = source.colliderInstanceIDs[report.flipped ? 1 : 0];
        point.m_OtherColliderInstanceID = source.colliderInstanceIDs[report.flipped ? 0 : 1];
    }
    return collision;
}

void LinkCollisionClasses() {}
} // namespace VelkoEngine
