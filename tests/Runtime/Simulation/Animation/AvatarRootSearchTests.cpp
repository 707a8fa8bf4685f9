/*
 * Checks which transform of a scene hierarchy is picked as the root that a skeleton's nodes best
 * fit. Both sides are built from lists of slash paths: one becomes live game objects, the other a
 * skeleton with parent indices and CRC32 hashes. The search compares hashes of paths relative to
 * each candidate, or of bare names when there is no transform hierarchy. The result is turned back
 * into a path so that a failure is readable.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Simulation/Animation/AvatarPoseSkinning.h"
#include "Runtime/Simulation/Animation/kinemo/Allocator.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"

namespace AvatarRootSearchTestsFile
{
using namespace kinemo;

namespace
{
// A hierarchy from slash paths (parents listed before their children),
// destroyed with the scope.
class Hierarchy
{
public:
    explicit Hierarchy(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths)
        {
            const size_t slash = path.rfind('/');
            const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            GameObject* object = CreateGameObjectWithComponents(name.c_str(), "Transform", nullptr);
            Transform* transform = static_cast<Transform*>(object->GetTransform());
            // The lookup throws if the parent was not listed earlier, so a badly ordered list
            // fails here instead of producing a stray root.
            if (slash != std::string::npos)
                transform->SetParent(m_Transforms.at(path.substr(0, slash)));
            else
                m_Roots.push_back(object);
            m_Transforms[path] = transform;
        }
    }
    // Only the roots are destroyed, because each takes its descendants with it; destroying
    // children separately would touch objects already gone.
    ~Hierarchy()
    {
        for (GameObject* root : m_Roots)
            DestroyGameObjectHierarchy(*root);
    }
    // Using at() makes a mistyped path throw, where the map's own operator[] would insert a null
    // pointer to be dereferenced.
    Transform& operator[](const std::string& path) { return *m_Transforms.at(path); }
    // The path of a transform found, or "none".
    std::string PathOf(const Transform* transform) const
    {
        for (const auto& [path, candidate] : m_Transforms)
            if (candidate == transform)
                return path;
        return "none";
    }

private:
    std::vector<GameObject*> m_Roots;
    std::map<std::string, Transform*> m_Transforms;
};

// A skeleton from node paths below its root ("" the root), each node's
// parent being the path without its last name; node name hashes beside.
struct TestSkeleton
{
    // The skeleton is allocated from here, so this must live as long as the skeleton is used.
    memory::ChainedAllocator allocator;
    Skeleton* skeleton = nullptr;
    std::vector<uint32_t> names;

    explicit TestSkeleton(const std::vector<std::string>& paths)
    {
        skeleton = CreateSkeleton(uint32_t(paths.size()), 0, allocator);
        for (uint32_t i = 0; i < paths.size(); ++i)
        {
            const std::string& path = paths[i];
            const size_t slash = path.rfind('/');
            // The root gets "-", which matches no listed path, so its parent id stays -1. A path
            // such as "hips" has the root as parent, and "hips/leg" has "hips".
            const std::string parent = path.empty() ? "-" : slash == std::string::npos ? "" : path.substr(0, slash);
            skeleton->m_Node[i].m_ParentId = -1;
            // Only earlier entries are searched, so a node listed before its parent would be left
            // with -1.
            for (uint32_t p = 0; p < i; ++p)
                if (paths[p] == parent)
                    skeleton->m_Node[i].m_ParentId = int32_t(p);
            // The id hashes the whole path and the names entry just its last part: for "hips/leg"
            // these are the hashes of "hips/leg" and "leg". Both use the node's index, so the two
            // arrays must stay in step.
            skeleton->m_ID[i] = ComputeCRC32(path);
            names.push_back(ComputeCRC32(slash == std::string::npos ? path : path.substr(slash + 1)));
        }
    }
};
} // namespace

TEST(AvatarRootSearchTest, PathHashesContinueANameAtATime)
{
    // The root's children are hashed from their names alone.
    const uint32_t hips = ContinueCRC32(kCRC32Start, "hips", 4);
    // The running value is kept uninverted so that more text can be added; its complement equals
    // the finished hash.
    EXPECT_EQ(~hips, ComputeCRC32("hips"));
    EXPECT_EQ(~ContinueCRC32(ContinueCRC32(hips, "/", 1), "leg", 3), ComputeCRC32("hips/leg"));
    EXPECT_EQ(~kCRC32Start, ComputeCRC32(""));
}

TEST(AvatarRootSearchTest, TheBestMatchingTransformIsTheAvatarRoot)
{
    TestSkeleton skeleton({"", "hips", "hips/leg", "hips/tail"});
    struct Case
    {
        const char* what;
        std::vector<std::string> hierarchy;
        bool hasTransformHierarchy;
        const char* expected;
    };
    // A partial match is enough: below "rig/armature" the paths "hips" and "hips/leg" match though
    // the tail is absent. In the tie, "rig/a" and "rig/b" match two nodes each and the first
    // visited wins. A leg directly under "rig" has the relative path "leg", not "hips/leg", so it
    // scores nothing there. By names, "rig/holder" wins with hips and leg as direct children, even
    // though the skeleton puts leg below hips.
    const Case cases[] = {
        {"the root itself matches", {"rig", "rig/hips", "rig/hips/leg", "rig/hips/tail"}, true, "rig"},
        {"one level down", {"rig", "rig/mesh", "rig/armature", "rig/armature/hips", "rig/armature/hips/leg"}, true, "rig/armature"},
        {"children stored out of skeleton order", {"rig", "rig/hips", "rig/hips/tail", "rig/hips/leg"}, true, "rig"},
        {"equal scores: the earlier in pre-order",
         {"rig", "rig/a", "rig/a/hips", "rig/a/hips/leg", "rig/b", "rig/b/hips", "rig/b/hips/tail"},
         true,
         "rig/a"},
        {"the fuller match wins", {"rig", "rig/a", "rig/a/hips", "rig/b", "rig/b/hips", "rig/b/hips/leg"}, true, "rig/b"},
        {"a path, not a name: a deeper leg alone does not count", {"rig", "rig/leg", "rig/x", "rig/x/hips"}, true, "rig/x"},
        {"nothing matches", {"rig", "rig/body", "rig/body/head"}, true, "none"},
        {"by names: direct children beat grandchildren",
         {"rig", "rig/deep", "rig/deep/x", "rig/deep/x/hips", "rig/holder", "rig/holder/hips", "rig/holder/leg"},
         false,
         "rig/holder"},
        {"by names: nothing matches", {"rig", "rig/body"}, false, "none"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Hierarchy hierarchy(c.hierarchy);
        // The search starts at "rig", so each case's hierarchy has to contain that path.
        const Transform* found = FindAvatarRoot(*skeleton.skeleton, skeleton.names.data(), hierarchy["rig"], c.hasTransformHierarchy);
        // A null result is in no map entry and so reads as "none", which is what the cases without
        // a match expect.
        EXPECT_EQ(hierarchy.PathOf(found), c.expected);
    }
}
} // namespace AvatarRootSearchTestsFile
