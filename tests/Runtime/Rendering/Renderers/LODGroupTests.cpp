/*
 * Runs the LOD group component on real game objects and checks which boxes a camera culls in as it
 * moves away. Renderers are assigned to levels with SetLODs, and registering with the manager is
 * what ties them to the group and gives it an index. The level choice is refreshed by real time,
 * so a test that moves the camera has to wait before it culls again. The other tests need no
 * camera: they check the bounds in the group's space and the conversion of levels from their
 * stored form.
 */
#include <unistd.h>

#include <limits>

#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Culling/CullResults.h"
#include "Runtime/Rendering/Renderers/LODGroup.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"

namespace
{
// Culls once and returns the names in result order. Pending renderer updates are processed before
// the cull, so that it works on current data. Use it only where every visible renderer is a
// TestBoxRenderer, because the names are read through that type.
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
    // Both boxes sit at the same point, so the frustum cannot tell them apart and only the active
    // level decides which one is seen.
    TestBoxRenderer& detailed = MakeBox("detailed", Vector3f(0, 0, 5));
    TestBoxRenderer& coarse = MakeBox("coarse", Vector3f(0, 0, 5));
    GameObject& holder = MakeGameObject("group");
    static_cast<Transform*>(holder.GetTransform())->SetPosition(Vector3f(0, 0, 5));
    AddComponentsByName(holder, "LODGroup", nullptr);
    LODGroup& group = *holder.QueryComponent<LODGroup>();
    // A switch distance is the size divided by the height: 10 / 0.6 = 16.7 and 10 / 0.3 = 33.3.
    group.SetSize(10.0f);
    LOD fine;
    fine.screenRelativeHeight = 0.6f;
    fine.renderers.push_back({PPtr<Renderer>(&detailed)});
    LOD rough;
    rough.screenRelativeHeight = 0.3f;
    rough.renderers.push_back({PPtr<Renderer>(&coarse)});
    group.SetLODs({fine, rough});
    // Leaving and joining again registers the group afresh with its final size and levels.
    group.UnregisterFromManager();
    group.RegisterWithManager();
    // Index 0 is never a registered group's, so a positive index shows that registration worked.
    ASSERT_GT(group.GetManagerIndex(), 0);
    EXPECT_EQ(detailed.GetLODGroup(), &group);

    EXPECT_EQ(VisibleNames(camera), (std::vector<std::string>{"detailed"}));
    // Farther away: the coarse level (switch distances 16.7 and 33.3 scaled units).
    static_cast<Transform*>(camera.GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, -15));
    // Masks are kept for a millisecond after an update. Without these 2 ms the second cull could
    // still answer with the detailed box, although the camera is now 20 units from the group.
    usleep(2000);
    EXPECT_EQ(VisibleNames(camera), (std::vector<std::string>{"coarse"}));

    // Without the group both draw.
    group.UnregisterFromManager();
    // Unregistering also takes the group off its renderers, so no level mask filters them any
    // more.
    EXPECT_EQ(detailed.GetLODGroup(), nullptr);
    EXPECT_EQ(VisibleNames(camera).size(), 2u);
}

TEST_F(LODGroupTest, LocalBoundsHoldEveryLevelsRenderersInTheGroupsSpace)
{
    // Expected values are world bounds minus the group's position, divided by its scale. In the
    // last case, x runs from -0.5 / 2 = -0.25 to 2.5 / 2 = 1.25, and z starts at (4.5 - 5) / 2 =
    // -0.25.
    struct Case
    {
        Vector3f groupPosition;
        float groupScale;
        Vector3f min, max;
    };
    // Boxes of half size 0.5 at (0, 0, 5) and (2, 1, 5).
    const Case cases[] = {
        {Vector3f(0, 0, 5), 1.0f, Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(2.5f, 1.5f, 0.5f)},
        {Vector3f(0, 0, 0), 1.0f, Vector3f(-0.5f, -0.5f, 4.5f), Vector3f(2.5f, 1.5f, 5.5f)},
        {Vector3f(0, 0, 5), 2.0f, Vector3f(-0.25f, -0.25f, -0.25f), Vector3f(1.25f, 0.75f, 0.25f)},
    };
    TestBoxRenderer& near = MakeBox("near", Vector3f(0, 0, 5));
    TestBoxRenderer& far = MakeBox("far", Vector3f(2, 1, 5));
    for (const Case& c : cases)
    {
        GameObject& holder = MakeGameObject("group");
        Transform& transform = *static_cast<Transform*>(holder.GetTransform());
        transform.SetPosition(c.groupPosition);
        transform.SetLocalScale(Vector3f(c.groupScale, c.groupScale, c.groupScale));
        AddComponentsByName(holder, "LODGroup", nullptr);
        LODGroup& group = *holder.QueryComponent<LODGroup>();
        LOD fine, rough, empty;
        fine.renderers.push_back({PPtr<Renderer>(&near)});
        rough.renderers.push_back({PPtr<Renderer>(&far)});
        // An unset renderer reference, like the level without renderers below, must add nothing to
        // the box.
        rough.renderers.push_back({PPtr<Renderer>()});
        group.SetLODs({fine, rough, empty});
        const MinMaxAABB bounds = group.GetLocalBounds();
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(bounds.m_Min[axis], c.min[axis], 1e-5f) << "scale " << c.groupScale << " axis " << axis;
            EXPECT_NEAR(bounds.m_Max[axis], c.max[axis], 1e-5f) << "scale " << c.groupScale << " axis " << axis;
        }
        // The next case puts the same two boxes into a new group, so this one lets go of them
        // first.
        group.UnregisterFromManager();
    }
    // Without renderers the box stays empty.
    GameObject& bare = MakeGameObject("bare");
    AddComponentsByName(bare, "LODGroup", nullptr);
    const MinMaxAABB none = bare.QueryComponent<LODGroup>()->GetLocalBounds();
    // The empty box is inverted, with its minimum at +infinity and its maximum at -infinity, so
    // the first point added to it would become the whole box.
    EXPECT_EQ(none.m_Min.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(none.m_Max.y, -std::numeric_limits<float>::infinity());
}

TEST(LODGroupStoredForm, FirstFormLevelsKeepTheirValuesAndSwapTheFadeModes)
{
    // The mode goes in as already read and comes out converted. A first level with 1 or 2
    // overrides it with the named mode, while 0 and 3 leave it as it was.
    struct Case
    {
        int32_t firstLevelFade;
        int32_t readMode;
        int32_t mode;
    };
    const Case cases[] = {{1, 0, kLODFadePercentage}, {2, 0, kLODFadeCrossFade}, {0, 1, 1}, {3, 2, 2}};
    for (const Case& c : cases)
    {
        std::vector<LODStruct50> stored(2);
        stored[0].screenRelativeHeight = 0.5f;
        stored[0].fadeMode = c.firstLevelFade;
        stored[0].fadeTransitionWidth = 0.25f;
        stored[0].renderers.resize(2);
        stored[1].screenRelativeHeight = 0.1f;
        // The second level's mode must have no influence; only the first level's counts.
        stored[1].fadeMode = 7;
        // Starting with five levels shows that the conversion replaces the list rather than adding
        // to it: two must remain.
        std::vector<LOD> levels(5);
        int32_t mode = c.readMode;
        ConvertStoredLODs(stored, levels, mode);
        EXPECT_EQ(mode, c.mode) << "first level's mode " << c.firstLevelFade;
        ASSERT_EQ(levels.size(), 2u);
        EXPECT_EQ(levels[0].screenRelativeHeight, 0.5f);
        EXPECT_EQ(levels[0].fadeTransitionWidth, 0.25f);
        EXPECT_EQ(levels[0].renderers.size(), 2u);
        EXPECT_EQ(levels[1].screenRelativeHeight, 0.1f);
    }
    std::vector<LODStruct50> none;
    std::vector<LOD> levels(1);
    int32_t mode = 1;
    // With nothing stored the list is emptied, and the mode keeps its value of 1, as there is no
    // first level to take one from.
    ConvertStoredLODs(none, levels, mode);
    EXPECT_TRUE(levels.empty());
    EXPECT_EQ(mode, 1);
}
