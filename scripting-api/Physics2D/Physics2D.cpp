/*
 * Implements the script classes of 2D physics: point queries, collider setters and the collision
 * records scripts receive. The script methods run on the wrapper itself, and Engine2D finds the
 * engine object behind it before a setter forwards its value. Contacts travel the other way: once
 * InstallPhysics2DScriptConverters has installed ConvertRecord, a contact record becomes a
 * Collision2D seen from the side it is delivered to. The rest describes these classes to the
 * Trellis runtime, with registration objects for fields and parents and row tables for callable
 * methods. RegisterPhysics2DInternalCalls gathers the rows of the classes that have them.
 */
#include "scripting-api/Physics2D/Physics2D.h"

#include <box2d/b2_collision.h>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Core/Logging/LogAssert.h"
#include "Runtime/Simulation/Physics2D/Collider2D.h"
#include "Runtime/Simulation/Physics2D/Contacts2D.h"
#include "Runtime/Simulation/Physics2D/Physics2DManager.h"
#include "Runtime/Simulation/Physics2D/Rigidbody2D.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Math/MathScriptRegistration.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using Detail::AsNative;
using Detail::FloatsFromScript;

// The plain signatures under which set_sharedMaterial and set_points are listed in the row tables
// at the end: the wrapper called on comes first, then the argument as an untyped object or array.
typedef void (*SetObjectCall)(ScriptingObjectPtr, ScriptingObjectPtr);
typedef void (*SetArrayCall)(ScriptingObjectPtr, ScriptingArrayPtr);

// The engine collider behind the wrapper, or the null-reference error for a
// null or dead one.
template <class Native> Native& Engine2D(Collider2D* self)
{
    ::Object* object = static_cast<::Object*>(ScriptingObjectGetCachedPtr(self));
    // The engine classes share their names with the script classes but live in the global
    // namespace, hence the leading :: here and in the callers. Without it the name would mean the
    // script class.
    if (object == nullptr)
        RaiseNullExceptionForObject(self);
    // The cast is unchecked, so a caller must ask for the engine class that matches its own script
    // class, as BoxCollider2D::set_size does with ::BoxCollider2D.
    return *static_cast<Native*>(object);
}

// The array's packed pairs of floats; a null array holds none.
const Vector2f* PointsOf(Trellis::ScriptArrayOf<Vector2>* points, int& count)
{
    // Null and empty arrays both come out as a count of 0 with a null pointer, so the engine
    // setters see one form of "no points".
    count = points != nullptr ? static_cast<int>(points->Length()) : 0;
    // The array is read in place through a cast, with no copy. If the two sizes differed, every
    // point after the first would be read from the wrong offset, so the build stops instead.
    static_assert(sizeof(Vector2) == sizeof(Vector2f), "script and engine points share one layout");
    // The pointer leads into the script array's own storage, so it is good only as long as that
    // array is; the callers here use it at once and don't keep it.
    return count > 0 ? reinterpret_cast<const Vector2f*>(points->Data()) : nullptr;
}

// sign is 1 or -1, so the vector is either kept or reversed. Reversing a zero part gives -0, which
// still compares equal to 0.
Vector2 ScriptVector(float x, float y, float sign)
{
    return Vector2(x * sign, y * sign);
}

// Exists for its return type: a pointer to CreateCollision2D, which returns Collision2D*, would
// not convert to a pointer to a function returning ScriptingObject*, although the objects
// themselves do.
ScriptingObject* ConvertRecord(const ContactRecord2D& record)
{
    return CreateCollision2D(record);
}
} // namespace

// ---- Physics2D ---------------------------------------------------------------

Collider2D* Physics2D::INTERNAL_CALL_OverlapPoint(const Vector2& point, int32_t layerMask, float minDepth, float maxDepth)
{
    // Having no manager looks the same to the script as having no collider under the point: both
    // give null.
    Physics2DManager* manager = GetPhysics2DManager();
    if (manager == nullptr)
        return nullptr;
    ::Collider2D* hit = manager->QueryOverlapPoint(FloatsFromScript<Vector2f>(point), layerMask, minDepth, maxDepth);
    // The wrapper may be of a more derived class, such as BoxCollider2D, since the query answers
    // with the base type.
    return static_cast<Collider2D*>(ScriptingWrapperFor(hit));
}

// Null until StaticConstructor has run. The same storage is registered as the script class's
// static field further down, so both sides see one list.
Trellis::ScriptListOf<Rigidbody2D*>* Physics2D::m_LastDisabledRigidbody2D = nullptr;

// Stands in for the script class's static constructor. It may be called any number of times, as
// the test at the top makes later calls return at once and keep the existing list.
void Physics2D::StaticConstructor()
{
    if (m_LastDisabledRigidbody2D != nullptr)
        return;
    auto* list = static_cast<Trellis::ScriptListOf<Rigidbody2D*>*>(
        static_cast<Trellis::ScriptList*>(Trellis::NewObject(Trellis::TypeOf<Trellis::ScriptListOf<Rigidbody2D*>>::Class())));
    // The list's members are set by hand: a zero-length array instead of null, with a size of 0 to
    // match. The static is assigned last, so it never points at a half-filled list.
    list->_items = Trellis::NewArray(Trellis::ClassOf<Rigidbody2D>(), 0);
    list->_size = 0;
    m_LastDisabledRigidbody2D = list;
}

Collider2D* Physics2D::OverlapPoint(const Vector2& point, int32_t layerMask)
{
    // Runs even if the query finds nothing, so the static list exists after the first call made
    // this way. Calling INTERNAL_CALL_OverlapPoint directly does not create it.
    StaticConstructor();
    const float infinity = std::numeric_limits<float>::infinity();
    // A depth range from minus to plus infinity puts no limit on depth, so the layer mask alone
    // narrows the search.
    return INTERNAL_CALL_OverlapPoint(point, layerMask, -infinity, infinity);
}

// ---- Colliders ---------------------------------------------------------------

void Collider2D::set_offset(const Vector2& value)
{
    Engine2D<::Collider2D>(this).SetOffset(FloatsFromScript<Vector2f>(value));
}

void Collider2D::set_sharedMaterial(PhysicsMaterial2D* value)
{
    ::Collider2D& collider = Engine2D<::Collider2D>(this);
    // The material goes over as an instance ID, with 0 for null. The collider is resolved on the
    // line before, so a dead one raises before the material is read.
    collider.SetMaterial(value != nullptr ? ScriptingObjectGetInstanceID(value) : 0);
}

void BoxCollider2D::set_size(const Vector2& value)
{
    Engine2D<::BoxCollider2D>(this).SetSize(FloatsFromScript<Vector2f>(value));
}

void EdgeCollider2D::set_points(Trellis::ScriptArrayOf<Vector2>* value)
{
    ::EdgeCollider2D& edge = Engine2D<::EdgeCollider2D>(this);
    int count = 0;
    const Vector2f* points = PointsOf(value, count);
    // A refusal by the engine is logged and nothing is raised, so the script runs on after the
    // assignment. A null array is not caught earlier; it arrives as zero points and SetPoints
    // decides on it.
    if (!edge.SetPoints(points, count))
        ErrorString("Invalid points assigned to 2D edge collider.");
}

void PolygonCollider2D::set_points(Trellis::ScriptArrayOf<Vector2>* value)
{
    ::PolygonCollider2D& polygon = Engine2D<::PolygonCollider2D>(this);
    int count = 0;
    const Vector2f* points = PointsOf(value, count);
    // Takes the points by the same path as the edge setter, so a null array again arrives as a
    // null pointer with a count of 0.
    polygon.SetPoints(points, count);
}

// ---- Collision records ---------------------------------------------------------

Collision2D* CreateCollision2D(const ContactRecord2D& record)
{
    // Delivered to A's side, the other side is B and the normal (A to B)
    // and the relative velocity turn round.
    const bool sideA = record.perspective == 1;
    // For perspective 1, a normal of (0, 1) becomes (0, -1) and a relative velocity of (3, -2)
    // becomes (-3, 2). Any other perspective is treated as B's side and keeps both as recorded.
    const float sign = sideA ? -1.0f : 1.0f;
    ScriptingObjectPtr other = ScriptingWrapperFor(sideA ? record.colliderB : record.colliderA);
    ScriptingObjectPtr own = ScriptingWrapperFor(sideA ? record.colliderA : record.colliderB);

    Collision2D* collision = Trellis::New<Collision2D>();
    collision->m_Rigidbody = ScriptingWrapperFor(sideA ? record.rigidbodyB : record.rigidbodyA);
    collision->m_Collider = other;
    // Keeps the count between 0 and Box2D's manifold limit of 2: -1 gives 0, 1 stays 1 and 3 gives
    // 2. The loop below indexes manifold.points with it, so it must not exceed the limit.
    const int count = record.pointCount > 0 ? (record.pointCount < b2_maxManifoldPoints ? record.pointCount : b2_maxManifoldPoints) : 0;
    // Allocated at exactly the clamped count, so a record without points gives an empty array and
    // scripts can loop over it without a null test.
    collision->m_Contacts = static_cast<Trellis::ScriptArrayOf<ContactPoint2D>*>(Trellis::NewArray(Trellis::ClassOf<ContactPoint2D>(), count));
    for (int i = 0; i < count; ++i)
    {
        ContactPoint2D& point = collision->m_Contacts->Data()[i];
        point.m_Point = Vector2(record.manifold.points[i].x, record.manifold.points[i].y);
        // A manifold has one normal for all its points, so each contact repeats it, turned the
        // same way as the relative velocity below.
        point.m_Normal = ScriptVector(record.manifold.normal.x, record.manifold.normal.y, sign);
        // The names are easy to swap: m_Collider is the other party, the same as the collision's
        // own m_Collider, and m_OtherCollider is the collider on the receiving side.
        point.m_Collider = other;
        point.m_OtherCollider = own;
    }
    collision->m_RelativeVelocity = ScriptVector(record.relativeVelocity.x, record.relativeVelocity.y, sign);
    collision->m_Enabled = record.enabled != 0;
    return collision;
}

// ---- Registration --------------------------------------------------------------

namespace
{
using Trellis::ClassRegistrationOf;

// For members held as bare object pointers. They carry no script class that could be deduced, so
// the field is declared with the system object type, and its offset is taken from the member
// pointer.
template <class Record> void AddObjectField(Trellis::ClassBuilder<Record>& c, const char* name, ScriptingObjectPtr Record::*field)
{
    c.AddField(name, Trellis::GetSystemObjectClass()->GetType(), Trellis::Detail::MemberOffset<Record>(field), Trellis::kFieldAttrPrivate);
}

// The name strings are what the runtime knows the fields by, while the member pointers supply
// their place in the struct. A member renamed or added in the struct has to be changed here too.
const ClassRegistrationOf<ContactPoint2D> s_ContactPoint2D(kEngineImageName, "VelkoEngine", "ContactPoint2D",
                                                           [](auto& c)
                                                           {
                                                               c.Field("m_Point", &ContactPoint2D::m_Point, Trellis::kFieldAttrPrivate);
                                                               c.Field("m_Normal", &ContactPoint2D::m_Normal, Trellis::kFieldAttrPrivate);
                                                               AddObjectField(c, "m_Collider", &ContactPoint2D::m_Collider);
                                                               AddObjectField(c, "m_OtherCollider", &ContactPoint2D::m_OtherCollider);
                                                           });

const ClassRegistrationOf<Collision2D> s_Collision2D(kEngineImageName, "VelkoEngine", "Collision2D",
                                                     [](auto& c)
                                                     {
                                                         AddObjectField(c, "m_Rigidbody", &Collision2D::m_Rigidbody);
                                                         AddObjectField(c, "m_Collider", &Collision2D::m_Collider);
                                                         c.Field("m_Contacts", &Collision2D::m_Contacts, Trellis::kFieldAttrPrivate);
                                                         c.Field("m_RelativeVelocity", &Collision2D::m_RelativeVelocity,
                                                                 Trellis::kFieldAttrPrivate);
                                                         c.Field("m_Enabled", &Collision2D::m_Enabled, Trellis::kFieldAttrPrivate);
                                                     });

const ClassRegistrationOf<Physics2D> s_Physics2D(kEngineImageName, "VelkoEngine", "Physics2D",
                                                 [](auto& c)
                                                 {
                                                     c.Sealed();
                                                     c.StaticField("m_LastDisabledRigidbody2D", &Physics2D::m_LastDisabledRigidbody2D,
                                                                   Trellis::kFieldAttrPrivate);
                                                     AddScriptApiMethods<Physics2D>(c);
                                                 });
// Only the parent is stated, as this class adds no fields or methods here. The word template is
// needed because c has a deduced type inside the generic lambda, and Parent< would otherwise be
// parsed as a comparison.
const ClassRegistrationOf<PhysicsMaterial2D> s_PhysicsMaterial2D(kEngineImageName, "VelkoEngine", "PhysicsMaterial2D",
                                                                 [](auto& c) { c.template Parent<Object>(); });
const ClassRegistrationOf<Rigidbody2D> s_Rigidbody2D(kEngineImageName, "VelkoEngine", "Rigidbody2D",
                                                     [](auto& c) { c.template Parent<Component>(); });
const ClassRegistrationOf<Collider2D> s_Collider2D(kEngineImageName, "VelkoEngine", "Collider2D",
                                                   [](auto& c)
                                                   {
                                                       // Behaviour is the parent here, whereas Rigidbody2D
                                                       // above derives straight from Component. The
                                                       // concrete colliders below name Collider2D in turn
                                                       // and so inherit set_offset and set_sharedMaterial.
                                                       c.template Parent<Behaviour>();
                                                       AddScriptApiMethods<Collider2D>(c);
                                                   });
const ClassRegistrationOf<BoxCollider2D> s_BoxCollider2D(kEngineImageName, "VelkoEngine", "BoxCollider2D",
                                                         [](auto& c)
                                                         {
                                                             c.template Parent<Collider2D>();
                                                             AddScriptApiMethods<BoxCollider2D>(c);
                                                         });
const ClassRegistrationOf<CircleCollider2D> s_CircleCollider2D(kEngineImageName, "VelkoEngine", "CircleCollider2D",
                                                               [](auto& c) { c.template Parent<Collider2D>(); });
const ClassRegistrationOf<EdgeCollider2D> s_EdgeCollider2D(kEngineImageName, "VelkoEngine", "EdgeCollider2D",
                                                           [](auto& c)
                                                           {
                                                               c.template Parent<Collider2D>();
                                                               AddScriptApiMethods<EdgeCollider2D>(c);
                                                           });
const ClassRegistrationOf<PolygonCollider2D> s_PolygonCollider2D(kEngineImageName, "VelkoEngine", "PolygonCollider2D",
                                                                 [](auto& c)
                                                                 {
                                                                     c.template Parent<Collider2D>();
                                                                     AddScriptApiMethods<PolygonCollider2D>(c);
                                                                 });
} // namespace

// Lists just the classes that have row tables at the end; CircleCollider2D and Rigidbody2D have
// none and so do not appear. A class given rows later needs a line here as well, while the count
// follows from the array's size.
void RegisterPhysics2DInternalCalls()
{
    const InternalCallTable tables[] = {
        ScriptApiInternalCalls<BoxCollider2D>("VelkoEngine.BoxCollider2D"),
        ScriptApiInternalCalls<Collider2D>("VelkoEngine.Collider2D"),
        ScriptApiInternalCalls<EdgeCollider2D>("VelkoEngine.EdgeCollider2D"),
        ScriptApiInternalCalls<Physics2D>("VelkoEngine.Physics2D"),
        ScriptApiInternalCalls<PolygonCollider2D>("VelkoEngine.PolygonCollider2D"),
    };
    RegisterInternalCallTables(tables, static_cast<int>(sizeof(tables) / sizeof(tables[0])));
}

// Passing false sets a null converter in place of ConvertRecord, so the same function serves
// start-up and shutdown.
void InstallPhysics2DScriptConverters(bool install)
{
    SetCollisionScript2DConverter(install ? &ConvertRecord : nullptr);
}

// A linker taking objects from a static library keeps this one once something refers to it, and a
// call to this function does that, bringing the registration objects above along. It then does the
// same for the behaviour and math classes used here as parents and values.
void LinkPhysics2DClasses()
{
    LinkScriptBehaviourClasses();
    LinkMathScriptClasses();
}

// AddScriptApiMethods and ScriptApiInternalCalls are given nothing but the class, so the template
// argument ties these rows to them, not the variable's name.
static const ScriptApiRows<Physics2D> s_Physics2DRows{
    ScriptApiRow::Method<&Physics2D::INTERNAL_CALL_OverlapPoint>("INTERNAL_CALL_OverlapPoint"),
    ScriptApiRow::MethodOnly<&Physics2D::OverlapPoint>("OverlapPoint"),
};

// Each setter has two rows, one with a plain call signature and one for the typed method. The
// vector setter's plain row takes the engine's Vector2f and has the INTERNAL_ prefix; the material
// setter uses one name for both.
static const ScriptApiRows<Collider2D> s_Collider2DRows{
    ScriptApiRow::SetterAs<&Collider2D::set_offset, Vector2f>("INTERNAL_set_offset"),
    ScriptApiRow::Method<&Collider2D::set_offset>("set_offset"),
    ScriptApiRow::CallAs<&Collider2D::set_sharedMaterial, SetObjectCall>("set_sharedMaterial"),
    ScriptApiRow::Method<&Collider2D::set_sharedMaterial>("set_sharedMaterial"),
};

static const ScriptApiRows<BoxCollider2D> s_BoxCollider2DRows{
    ScriptApiRow::SetterAs<&BoxCollider2D::set_size, Vector2f>("INTERNAL_set_size"),
    ScriptApiRow::Method<&BoxCollider2D::set_size>("set_size"),
};

// Both rows use the name set_points, so a rename has to change the two strings together. The first
// takes the array untyped through SetArrayCall, the second with its element type.
static const ScriptApiRows<EdgeCollider2D> s_EdgeCollider2DRows{
    ScriptApiRow::CallAs<&EdgeCollider2D::set_points, SetArrayCall>("set_points"),
    ScriptApiRow::Method<&EdgeCollider2D::set_points>("set_points"),
};

static const ScriptApiRows<PolygonCollider2D> s_PolygonCollider2DRows{
    ScriptApiRow::CallAs<&PolygonCollider2D::set_points, SetArrayCall>("set_points"),
    ScriptApiRow::Method<&PolygonCollider2D::set_points>("set_points"),
};

} // namespace VelkoEngine
