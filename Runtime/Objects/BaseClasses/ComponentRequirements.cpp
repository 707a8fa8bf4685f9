/*
 * Answers which component classes another class needs, which it conflicts with, and whether it may
 * appear more than once on a game object. The first query expands the constant rules below into
 * per-class tables, and later queries only look them up. The expansion asks the class system for
 * derived classes, so the first query must come after the classes are registered and the
 * derivation data is built; a class added later does not inherit any rule.
 */
#include "Runtime/Objects/BaseClasses/ComponentRequirements.h"

#include <algorithm>
#include <map>
#include <set>

#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Core/Misc/StaticInitialize.h"

namespace
{
// One directed rule; the array it stands in decides whether the related class is needed or
// rejected.
struct ComponentRule
{
    // The class the rule is about; EnterRule extends it to the derived classes.
    int32_t classID;
    // Stored as written and not extended: a rule against Collider enters just Collider's own ID.
    int32_t related;
};

// clang-format off
const ComponentRule kRequiredRules[] = {
    {ClassID::Renderer, ClassID::Transform},
    {ClassID::MeshFilter, ClassID::Transform},
    {ClassID::ParticleAnimator, ClassID::Transform},
    {ClassID::EllipsoidParticleEmitter, ClassID::Transform},
    {ClassID::WorldParticleCollider, ClassID::Transform},
    {ClassID::ParticleSystem, ClassID::Transform},
    {ClassID::ParticleSystemRenderer, ClassID::Transform},
    {ClassID::Camera, ClassID::Transform},
    {ClassID::Light, ClassID::Transform},
    {ClassID::TextMesh, ClassID::Transform},
    {ClassID::TextMesh, ClassID::MeshRenderer},
    {ClassID::SpriteRenderer, ClassID::Transform},
    {ClassID::Rigidbody, ClassID::Transform},
    {ClassID::Collider, ClassID::Transform},
    {ClassID::Joint, ClassID::Rigidbody},
    {ClassID::ConstantForce, ClassID::Rigidbody},
    {ClassID::Rigidbody2D, ClassID::Transform},
    {ClassID::Collider2D, ClassID::Transform},
    {ClassID::Joint2D, ClassID::Transform},
    {ClassID::Joint2D, ClassID::Rigidbody2D},
    {ClassID::ConstantForce2D, ClassID::Rigidbody2D},
    {ClassID::GUIElement, ClassID::Transform},
    {ClassID::AudioSource, ClassID::Transform},
    {ClassID::AudioListener, ClassID::Transform},
    {ClassID::AudioReverbZone, ClassID::Transform},
    {ClassID::Halo, ClassID::Transform},
    {ClassID::AudioLowPassFilter, ClassID::AudioBehaviour},
    {ClassID::AudioEchoFilter, ClassID::AudioBehaviour},
    {ClassID::AudioDistortionFilter, ClassID::AudioBehaviour},
    {ClassID::AudioReverbFilter, ClassID::AudioBehaviour},
    {ClassID::AudioHighPassFilter, ClassID::AudioBehaviour},
    {ClassID::AudioChorusFilter, ClassID::AudioBehaviour},
    {ClassID::FlareLayer, ClassID::Camera},
    {ClassID::GUILayer, ClassID::Camera},
    {ClassID::Canvas, ClassID::RectTransform},
    {ClassID::Cloth, ClassID::Transform},
    {ClassID::Cloth, ClassID::SkinnedMeshRenderer},
};

// Rules are read from the first class only, so a conflict that holds both ways takes two rows, as
// with MeshFilter and TextMesh.
const ComponentRule kConflictingRules[] = {
    {ClassID::MeshFilter, ClassID::TextMesh},
    {ClassID::MeshFilter, ClassID::SpriteRenderer},
    {ClassID::TextMesh, ClassID::MeshFilter},
    {ClassID::SpriteRenderer, ClassID::MeshFilter},
    {ClassID::SpriteRenderer, ClassID::MeshRenderer},
    {ClassID::MeshRenderer, ClassID::SpriteRenderer},
    {ClassID::Rigidbody, ClassID::Rigidbody2D},
    {ClassID::Rigidbody, ClassID::Collider2D},
    {ClassID::Rigidbody, ClassID::Joint2D},
    {ClassID::Collider, ClassID::Rigidbody2D},
    {ClassID::Collider, ClassID::Collider2D},
    {ClassID::Collider, ClassID::Joint2D},
    {ClassID::Joint, ClassID::Rigidbody2D},
    {ClassID::Joint, ClassID::Collider2D},
    {ClassID::Joint, ClassID::Joint2D},
    {ClassID::ConstantForce, ClassID::Rigidbody2D},
    {ClassID::ConstantForce, ClassID::Collider2D},
    {ClassID::ConstantForce, ClassID::Joint2D},
    {ClassID::Rigidbody2D, ClassID::Rigidbody},
    {ClassID::Rigidbody2D, ClassID::Collider},
    {ClassID::Rigidbody2D, ClassID::Joint},
    {ClassID::Rigidbody2D, ClassID::ConstantForce},
    {ClassID::Collider2D, ClassID::Rigidbody},
    {ClassID::Collider2D, ClassID::Collider},
    {ClassID::Collider2D, ClassID::Joint},
    {ClassID::Collider2D, ClassID::ConstantForce},
    {ClassID::Joint2D, ClassID::Rigidbody},
    {ClassID::Joint2D, ClassID::Collider},
    {ClassID::Joint2D, ClassID::Joint},
    {ClassID::Joint2D, ClassID::ConstantForce},
    {ClassID::PhysicsUpdateBehaviour2D, ClassID::Rigidbody},
    {ClassID::PhysicsUpdateBehaviour2D, ClassID::Collider},
    {ClassID::PhysicsUpdateBehaviour2D, ClassID::Joint},
    {ClassID::Effector2D, ClassID::Rigidbody},
    {ClassID::Effector2D, ClassID::Collider},
    {ClassID::Effector2D, ClassID::Effector2D},
};

// Matched by exact ID, unlike the rules above. HingeJoint and FixedJoint are each listed, and a
// class derived from a listed one gains nothing from it.
const int32_t kMultipleAllowed[] = {
    ClassID::SpringJoint2D, ClassID::DistanceJoint2D, ClassID::HingeJoint2D, ClassID::SliderJoint2D, ClassID::WheelJoint2D,
    ClassID::ConstantForce2D, ClassID::HingeJoint, ClassID::FixedJoint, ClassID::CharacterJoint, ClassID::ConfigurableJoint,
    ClassID::SpringJoint, ClassID::AudioSource, ClassID::OffMeshLink, ClassID::Skybox, ClassID::TrellisBehaviour,
    ClassID::NetworkView, ClassID::BoxCollider, ClassID::SphereCollider, ClassID::CapsuleCollider, ClassID::MeshCollider,
    ClassID::CircleCollider2D, ClassID::BoxCollider2D, ClassID::EdgeCollider2D, ClassID::PolygonCollider2D,
};
// clang-format on

typedef std::map<int32_t, ComponentClassList, std::less<int32_t>,
                 stl_allocator<std::pair<const int32_t, ComponentClassList>, kMemBaseObject>>
    ClassListMap;

// The expanded form of the arrays above, filled once by GetTables and only read afterwards.
struct ComponentRequirementTables
{
    // Keyed by class ID; each list is in ascending order without duplicates. A class that no rule
    // reaches has no key.
    ClassListMap required;
    ClassListMap conflicting;
    std::set<int32_t, std::less<int32_t>, stl_allocator<int32_t, kMemBaseObject>> multipleAllowed;
    // Set once all three tables are filled.
    bool built = false;
};

constinit StaticGlobal<ComponentRequirementTables> s_Tables("ComponentRequirements", kMemBaseObject);
int s_TablesRegistered = s_Tables.Register(kStaticGlobalCreateOnInitialize);

// Lets Lookup return a reference for a class without rules, with no need to add an entry for it.
const ComponentClassList& EmptyList()
{
    static const ComponentClassList empty;
    return empty;
}

void InsertSorted(ComponentClassList& list, int32_t classID)
{
    // Finds the first element not below the new ID. Adding 23 to {4, 33} stops at 33 and gives {4,
    // 23, 33}; adding 33 again finds it there and changes nothing. Repeats can occur because a
    // class may be reached by rules for several of its bases.
    ComponentClassList::iterator position = std::lower_bound(list.begin(), list.end(), classID);
    if (position == list.end() || *position != classID)
        list.insert(position, classID);
}

// The rule holds for the class and every registered class derived from it.
void EnterRule(ClassListMap& table, const ComponentRule& rule)
{
    std::vector<int32_t> classes;
    // Passing false keeps abstract classes in the result, so they get the rule as well.
    Object::FindAllDerivedClasses(rule.classID, classes, false);
    // The search returns the class itself only if it is registered. Adding it here keeps its own
    // rule in the table either way.
    if (std::find(classes.begin(), classes.end(), rule.classID) == classes.end())
        classes.push_back(rule.classID);
    // Indexing the map creates an empty list the first time a class is reached, and later rules
    // add to it.
    for (int32_t classID : classes)
        InsertSorted(table[classID], rule.related);
}

ComponentRequirementTables& GetTables()
{
    ComponentRequirementTables& tables = *s_Tables;
    if (!tables.built)
    {
        // The order of the rows does not affect the result, because each insertion keeps its list
        // sorted.
        for (const ComponentRule& rule : kRequiredRules)
            EnterRule(tables.required, rule);
        for (const ComponentRule& rule : kConflictingRules)
            EnterRule(tables.conflicting, rule);
        tables.multipleAllowed.insert(std::begin(kMultipleAllowed), std::end(kMultipleAllowed));
        tables.built = true;
    }
    return tables;
}

const ComponentClassList& Lookup(const ClassListMap& table, int32_t classID)
{
    // Uses find because indexing would add an empty entry, which a const map does not allow.
    ClassListMap::const_iterator found = table.find(classID);
    return found == table.end() ? EmptyList() : found->second;
}
} // namespace

// The list is not followed further: Joint's rule names Rigidbody, and the Transform that Rigidbody
// needs is found by asking about Rigidbody in turn. The reference stays valid because the tables
// do not change once built.
const ComponentClassList& GetRequiredComponentClasses(int32_t classID)
{
    return Lookup(GetTables().required, classID);
}

// For TextMesh the rules give MeshFilter, and for MeshFilter they give TextMesh and
// SpriteRenderer, sorted by ID and not in row order.
const ComponentClassList& GetConflictingComponentClasses(int32_t classID)
{
    return Lookup(GetTables().conflicting, classID);
}

bool IsComponentMultipleAllowed(int32_t classID)
{
    const ComponentRequirementTables& tables = GetTables();
    // A class missing from the set gives false, and so does an ID that names no class.
    return tables.multipleAllowed.find(classID) != tables.multipleAllowed.end();
}
