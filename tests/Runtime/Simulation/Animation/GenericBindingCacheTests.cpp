/*
 * Binds animated properties, given as a path hash, an attribute hash and a class, to live
 * component fields, then reads and writes those fields through the bound record. The fixture
 * builds a root with an Animator and a child with an Animation, and the tests hand the cache the
 * transform of whichever one is the target. The cache comes from a global accessor and the fixture
 * does not reset it, so the tests assert nothing about how many native tables it holds.
 */
#include <gtest/gtest.h>

#include "Runtime/Simulation/Animation/Animation.h"
#include "Runtime/Simulation/Animation/AnimationClipCurves.h"
#include "Runtime/Simulation/Animation/Animator.h"
#include "Runtime/Simulation/Animation/GenericBindingCache.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"

namespace GenericBindingCacheTestsFile
{
class GenericBindingCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The component names are a variable argument list that the nullptr ends.
        m_Root = CreateGameObjectWithComponents("root", "Transform", "Animator", nullptr);
        m_Child = CreateGameObjectWithComponents("child", "Transform", "Animation", nullptr);
        Child().SetParent(&Root());
    }
    // The child was parented to the root in SetUp, so destroying the root's hierarchy takes both
    // objects.
    void TearDown() override { DestroyGameObjectHierarchy(*m_Root); }
    Transform& Root() { return *static_cast<Transform*>(m_Root->GetTransform()); }
    Transform& Child() { return *static_cast<Transform*>(m_Child->GetTransform()); }
    // Hashes both names the way the cache expects them. The path does not pick the object in these
    // tests; the transform passed along with the binding does.
    static GenericBinding Binding(const char* path, const char* attribute, int32_t classID, uint8_t customType = 0)
    {
        GenericBinding binding;
        binding.path = kinemo::ComputeCRC32(path);
        binding.attribute = kinemo::ComputeCRC32(attribute);
        binding.classID = uint16_t(classID);
        binding.customType = customType;
        return binding;
    }

    GameObject* m_Root = nullptr;
    GameObject* m_Child = nullptr;
};

// Floats and flagged bytes bind by the hash of their dotted path; ints,
// fields flagged as not animatable and unknown names do not; the animator's
// own curves bind to no object; an unregistered custom type binds nothing.
TEST_F(GenericBindingCacheTest, FieldsBindByKind)
{
    GenericBindingCache& cache = *GetGenericBindingCache();
    struct Case
    {
        const char* name;
        GenericBinding binding;
        bool child;
        int32_t result;
        int32_t kind;
    };
    // Result and kind are listed separately because they can disagree: the animator's own curve is
    // bound as a float, yet its kind is kNone as there is no field behind it. The two bools asked
    // of Behaviour on the root show that the field's flag decides, not its type.
    const Case cases[] = {
        {"a float of a vector", Binding("child", "m_LocalScale.z", ClassID::Transform), true, kBoundAsFloat, GenericBoundValue::kFloat},
        {"a behaviour's enabled byte", Binding("child", "m_Enabled", ClassID::Animation), true, kBoundAsBool, GenericBoundValue::kBoolByte},
        {"the animator's own curve", Binding("", "speed", ClassID::Animator), false, kBoundAsFloat, GenericBoundValue::kNone},
        {"an int", Binding("", "m_UpdateMode", ClassID::Behaviour), false, kNotBound, GenericBoundValue::kNone},
        {"a bool", Binding("", "m_AllowConstantClipSamplingOptimization", ClassID::Behaviour), false, kBoundAsBool,
         GenericBoundValue::kBoolByte},
        {"a bool flagged as not animated", Binding("", "m_ApplyRootMotion", ClassID::Behaviour), false, kNotBound,
         GenericBoundValue::kNone},
        {"no such field", Binding("child", "m_NoSuchField", ClassID::Transform), true, kNotBound, GenericBoundValue::kNone},
        {"no such component", Binding("child", "m_Enabled", ClassID::Renderer), true, kNotBound, GenericBoundValue::kNone},
        {"an unregistered custom type", Binding("child", "m_Enabled", ClassID::Animation, 17), true, kNotBound, GenericBoundValue::kNone},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GenericBoundValue bound;
        // A value that no case expects, so a bind that left the record untouched would show up as
        // 99 instead of kNone.
        bound.kind = 99;
        EXPECT_EQ(cache.BindFloat(c.binding, c.child ? Child() : Root(), bound), c.result);
        EXPECT_EQ(bound.kind, c.kind) << "a failed binding leaves the record cleared";
        // Reuses the same record, so it has to come after the check of the kind that BindFloat
        // left.
        EXPECT_EQ(cache.BindObjectReference(c.binding, c.child ? Child() : Root(), bound), kNotBound) << "native fields hold no references";
    }

    // Reads and writes go to the field; a write tells whether it changed.
    GenericBoundValue scale;
    ASSERT_EQ(cache.BindFloat(Binding("child", "m_LocalScale.z", ClassID::Transform), Child(), scale), kBoundAsFloat);
    EXPECT_EQ(scale.targetObject, &Child());
    EXPECT_EQ(ReadFloatValue(scale), 1.0f);
    // The first write changes 1 to 2.5 and reports true; repeating it finds 2.5 already there and
    // reports false.
    EXPECT_TRUE(WriteFloatValue(scale, 2.5f));
    EXPECT_FALSE(WriteFloatValue(scale, 2.5f));
    EXPECT_EQ(Child().GetLocalScale().z, 2.5f);
    GenericBoundValue enabled;
    ASSERT_EQ(cache.BindFloat(Binding("child", "m_Enabled", ClassID::Animation), Child(), enabled), kBoundAsBool);
    // The byte starts out on. 0.5 counts as on, so nothing changes and the write returns false,
    // while 0.0005 counts as off and flips it; the threshold therefore lies between those two
    // values and not at one half.
    EXPECT_FALSE(WriteFloatValue(enabled, 0.5f)) << "above the threshold it stays on";
    EXPECT_TRUE(WriteFloatValue(enabled, 0.0005f));
    EXPECT_EQ(ReadFloatValue(enabled), 0.0f);
}

// The active flag binds on a child's game object, never on the animator's
// own (path hash 0); writing it switches the child, reported as unchanged.
TEST_F(GenericBindingCacheTest, TheActiveFlagOfAChildOnly)
{
    GenericBindingCache& cache = *GetGenericBindingCache();
    GenericBoundValue bound;
    GenericBinding own = Binding("", "m_IsActive", ClassID::GameObject);
    // Replaces the hash computed by the helper, so the refusal is tested on path 0 itself.
    own.path = 0;
    EXPECT_EQ(cache.BindFloat(own, Root(), bound), kNotBound);
    ASSERT_EQ(cache.BindFloat(Binding("child", "m_IsActive", ClassID::GameObject), Child(), bound), kBoundAsBool);
    EXPECT_EQ(bound.kind, GenericBoundValue::kGameObjectActive);
    EXPECT_EQ(ReadFloatValue(bound), 1.0f);
    // The return value is false although the child is switched off, so the new state has to be
    // read from the game object.
    EXPECT_FALSE(WriteFloatValue(bound, 0.0f));
    EXPECT_FALSE(m_Child->IsSelfActive());
    // A negative value turns the child on again: here 0 means off and -0.5 means on, whatever the
    // sign.
    EXPECT_FALSE(WriteFloatValue(bound, -0.5f));
    EXPECT_TRUE(m_Child->IsSelfActive());
    // The class and the object are the same as in the successful bind; only the attribute differs,
    // and a game object's name does not bind.
    EXPECT_EQ(cache.BindFloat(Binding("child", "m_Name", ClassID::GameObject), Child(), bound), kNotBound);
}

// Two components of one native class share one table, built once; the
// reset of callback list 1 drops only script tables.
TEST_F(GenericBindingCacheTest, ComponentsOfAClassShareTheirTable)
{
    GenericBindingCache& cache = *GetGenericBindingCache();
    // Held as references because identity is what counts: their addresses are compared here and
    // again after the reset.
    const GenericBindingCache::FieldTable& first = cache.GetFieldTable(Child());
    const GenericBindingCache::FieldTable& second = cache.GetFieldTable(Root());
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.classID, int32_t(ClassID::Transform));
    // Compares each record with the one before it, hence the start at 1. Equal hashes may stand
    // side by side, and a table with fewer than two records passes.
    for (size_t i = 1; i < first.records.size(); ++i)
        EXPECT_LE(first.records[i - 1].hash, first.records[i].hash) << "sorted by hash";
    // Invokes the whole list by hand, so any other callback registered there runs too. Afterwards
    // no script table may remain, while the native table must still be found at its old address.
    GetGlobalCallbackLists().neverRun1.Invoke();
    EXPECT_EQ(cache.GetScriptFieldTableCount(), 0u);
    EXPECT_EQ(&cache.GetFieldTable(Child()), &first) << "native tables stay";
}
} // namespace GenericBindingCacheTestsFile
