/*
 * Checks that a LOD group lets through culling just the renderers of the level that fits the
 * camera's distance. A helper runs one full cull and returns the names of the visible boxes. The
 * test puts two boxes in one place, gives one to each of two levels, and compares the names from
 * near, from farther away and after the group is unregistered.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LODGroup.h"
#include "tests/Runtime/Camera/CameraTestSupport.h"

namespace
{
// The names come in the order of visibleNodes. The cast down to TestBoxRenderer holds only while
// each visible renderer in the scene is a test box.
std::vector<std::string> VisibleNames(Camera& camera)
{
    GetRendererScene().NotifyInvisible();
    ProcessPendingRendererUpdates();
    CullResults results;
    camera.Cull(results);
    std::vector<std::string> names;
    for (const VisibleItem& item : results.visibleNodes)
        names.push_back(static_cast<TestBoxRenderer*>(dynamic_cast<Renderer*>(item.renderer))->m_Name);
    return names;
}
} // namespace

using LODGroupTest = CameraTest;

TEST_F(LODGroupTest, OnlyTheRenderersOfTheActiveLevelAreCulledIn)
{
    Camera& camera = MakeCamera();
    TestBoxRenderer& detailed = MakeBox("detailed", Vector3f(0, 0, 5));
    TestBoxRenderer& coarse = MakeBox("coarse", Vector3f(0, 0, 5));
    GameObject& holder = MakeGameObject("group");
    static_cast<Transform*>(holder.GetTransform())->SetPosition(Vector3f(0, 0, 5));
    AddComponentsByName(holder, "LODGroup", nullptr);
    LODGroup& group = *holder.QueryComponent<LODGroup>();
    // The size sets the switch distances together with the heights below: 10 / 0.6 = 16.7 and 10 /
    // 0.3 = 33.3.
    group.SetSize(10.0f);
    LOD fine;
    fine.screenRelativeHeight = 0.6f;
    fine.renderers.push_back({PPtr<Renderer>(&detailed)});
    LOD rough;
    rough.screenRelativeHeight = 0.3f;
    rough.renderers.push_back({PPtr<Renderer>(&coarse)});
    group.SetLODs({fine, rough});
    group.UnregisterFromManager();
    group.RegisterWithManager();
    ASSERT_GT(group.GetManagerIndex(), 0);
    EXPECT_EQ(detailed.GetLODGroup(), &group);

    EXPECT_EQ(VisibleNames(camera), (std::vector<std::string>{"detailed"}));
    // Farther away: the coarse level (switch distances 16.7 and 33.3 scaled units).
    static_cast<Transform*>(camera.GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, -15));
    usleep(2000);
    EXPECT_EQ(VisibleNames(camera), (std::vector<std::string>{"coarse"}));

    // Without the group both draw.
    group.UnregisterFromManager();
    EXPECT_EQ(detailed.GetLODGroup(), nullptr);
    EXPECT_EQ(VisibleNames(camera).size(), 2u);
}
