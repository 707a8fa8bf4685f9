/*
 * Checks that script classes with an OnRenderImage or OnRenderObject method are found by the
 * engine and called at the right moments. Small script classes register themselves by name and
 * append a line to one shared log when they run. The tests attach them by name, then call the
 * entries in a camera's filter lists or ask the render manager for its callbacks, and compare the
 * log. The fixture must link the hooks and empty the log first, so that the log shows just the
 * calls of the running test, in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Drawers/ImageFilters.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Core/Misc/Hook.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "scripting-api/Rendering/ImageEffectScripts.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"

namespace ImageEffectScriptTestsFile
{

namespace ObjTests
{
// The static is built on first use, so it exists however early a script asks for it. It outlives a
// test, which is why SetUp has to clear it.
std::vector<std::string>& FilterLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

// Tells null from non-null without touching the texture, so the expected log lines hold no
// addresses.
std::string Describe(VelkoEngine::RenderTexture* texture)
{
    return texture != nullptr ? "texture" : "null";
}

// Marked to run after opaque geometry.
struct opaqueFilter : VelkoEngine::TrellisBehaviour
{
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination)
    {
        FilterLog().push_back("opaque " + Describe(source) + " " + Describe(destination));
    }
};
// Marked to turn the chain low-range.
struct toneFilter : VelkoEngine::TrellisBehaviour
{
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination)
    {
        FilterLog().push_back("tone " + Describe(source) + " " + Describe(destination));
    }
};

// Being at namespace scope, this registers the class during static initialization; AddScript later
// finds it by the name "opaqueFilter".
const Trellis::ClassRegistrationOf<opaqueFilter> s_OpaqueFilter(
    "ObjectBindingTests", "ObjTests", "opaqueFilter",
    [](auto& c)
    {
        c.template Parent<VelkoEngine::TrellisBehaviour>();
        // The attribute belongs to the method, not to the class. It is what puts the filter into
        // the after-opaque list.
        c.template Method<&opaqueFilter::OnRenderImage>("OnRenderImage").template Attribute<VelkoEngine::ImageEffectOpaque>();
    });
const Trellis::ClassRegistrationOf<toneFilter> s_ToneFilter(
    "ObjectBindingTests", "ObjTests", "toneFilter",
    [](auto& c)
    {
        c.template Parent<VelkoEngine::TrellisBehaviour>();
        // This attribute sets transformsToLDR but does not choose the list: the filter still lands
        // among the after-everything filters.
        c.template Method<&toneFilter::OnRenderImage>("OnRenderImage").template Attribute<VelkoEngine::ImageEffectTransformsToLDR>();
    });
// Has a Start that the filter call must come after.
struct startedFilter : VelkoEngine::TrellisBehaviour
{
    void Start() { FilterLog().push_back("Start"); }
    void OnRenderImage(VelkoEngine::RenderTexture* source, VelkoEngine::RenderTexture* destination)
    {
        FilterLog().push_back("filter " + Describe(source) + " " + Describe(destination));
    }
};

// OnRenderImage carries no attribute here, so the filter goes into the after-everything list.
const Trellis::ClassRegistrationOf<startedFilter> s_StartedFilter("ObjectBindingTests", "ObjTests", "startedFilter",
                                                                  [](auto& c)
                                                                  {
                                                                      c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                      c.template Method<&startedFilter::Start>("Start");
                                                                      c.template Method<&startedFilter::OnRenderImage>("OnRenderImage");
                                                                  });
// Draws its own geometry after the camera's scene.
struct renderObjectScript : VelkoEngine::TrellisBehaviour
{
    void Start() { FilterLog().push_back("Start"); }
    void OnRenderObject() { FilterLog().push_back("OnRenderObject"); }
};

const Trellis::ClassRegistrationOf<renderObjectScript> s_RenderObjectScript("ObjectBindingTests", "ObjTests", "renderObjectScript",
                                                                            [](auto& c)
                                                                            {
                                                                                c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                                c.template Method<&renderObjectScript::Start>("Start");
                                                                                c.template Method<&renderObjectScript::OnRenderObject>(
                                                                                    "OnRenderObject");
                                                                            });
} // namespace ObjTests

namespace
{
// m_SavedHooks is a member, so it is constructed before SetUp links the hooks and destroyed after
// TearDown has run.
class ImageEffectScriptTest : public ObjectBindingTest
{
protected:
    void SetUp() override
    {
        ObjectBindingTest::SetUp();
        VelkoEngine::LinkImageEffectScripts();
        ObjTests::FilterLog().clear();
    }
    // The hooks this test links, put back as they were.
    HookSnapshot m_SavedHooks;
};
} // namespace

TEST_F(ImageEffectScriptTest, ScriptsWithOnRenderImageJoinTheirCamerasFiltersByTheirAttributes)
{
    // The tone script is added before the opaque one, so the lists below cannot be right merely
    // because of the order of adding.
    GameObject& eye = MakeNode("Eye");
    AddComponentsByName(eye, "Camera", nullptr);
    Camera& camera = *eye.QueryComponent<Camera>();
    TrellisBehaviour& tone = AddScript(eye, "toneFilter");
    TrellisBehaviour& opaque = AddScript(eye, "opaqueFilter");
    // A script on an object without a camera filters nothing.
    GameObject& other = MakeNode("Other");
    AddScript(other, "opaqueFilter");

    const ImageEffectLists& filters = camera.GetImageFilters();
    // These must be asserts, because element 0 of both lists is read next. A size of 1 rather than
    // 2 also shows that the script on "Other" did not join.
    ASSERT_EQ(filters.GetAfterOpaqueFilters().size(), 1u);
    ASSERT_EQ(filters.GetAfterEverythingFilters().size(), 1u);
    const ImageEffectEntry& first = filters.GetAfterOpaqueFilters()[0];
    const ImageEffectEntry& last = filters.GetAfterEverythingFilters()[0];
    EXPECT_EQ(first.component, &opaque);
    EXPECT_TRUE(first.afterOpaque);
    EXPECT_FALSE(first.transformsToLDR);
    EXPECT_EQ(last.component, &tone);
    EXPECT_FALSE(last.afterOpaque);
    EXPECT_TRUE(last.transformsToLDR);

    // The entry calls the script's own method with the two textures.
    first.function(*first.component, nullptr, nullptr);
    EXPECT_EQ(ObjTests::FilterLog(), (std::vector<std::string>{"opaque null null"}));

    // A disabled script leaves the list; enabled again, it comes back.
    opaque.SetEnabled(false);
    // The entry that `first` refers to has left the list, so `first` must not be used from here
    // on. `filters` is a reference and keeps showing the camera's current lists.
    EXPECT_TRUE(filters.GetAfterOpaqueFilters().empty());
    opaque.SetEnabled(true);
    EXPECT_EQ(filters.GetAfterOpaqueFilters().size(), 1u);
}

TEST_F(ImageEffectScriptTest, AFilterScriptIsStartedBeforeItsFirstImage)
{
    GameObject& eye = MakeNode("Eye");
    AddComponentsByName(eye, "Camera", nullptr);
    AddScript(eye, "startedFilter");
    const ImageEffectLists& filters = eye.QueryComponent<Camera>()->GetImageFilters();
    ASSERT_EQ(filters.GetAfterEverythingFilters().size(), 1u);
    const ImageEffectEntry& entry = filters.GetAfterEverythingFilters()[0];
    // Two calls are made on purpose: Start has to be logged ahead of the first image and must not
    // be logged again before the second.
    entry.function(*entry.component, nullptr, nullptr);
    entry.function(*entry.component, nullptr, nullptr);
    EXPECT_EQ(ObjTests::FilterLog(), (std::vector<std::string>{"Start", "filter null null", "filter null null"}));
}

TEST_F(ImageEffectScriptTest, ScriptsWithOnRenderObjectAreStartedThenCalledWhileEnabled)
{
    // GetRenderManager() hands out a reference, so the pointer form is checked before the manager
    // is used.
    ASSERT_NE(GetRenderManagerPtr(), nullptr);
    GameObject& node = MakeNode("Drawer");
    TrellisBehaviour& script = AddScript(node, "renderObjectScript");
    // The first round logs Start and then OnRenderObject, the second adds OnRenderObject alone.
    GetRenderManager().InvokeRenderObjectCallbacks();
    GetRenderManager().InvokeRenderObjectCallbacks();
    EXPECT_EQ(ObjTests::FilterLog(), (std::vector<std::string>{"Start", "OnRenderObject", "OnRenderObject"}));
    ObjTests::FilterLog().clear();
    script.SetEnabled(false);
    GetRenderManager().InvokeRenderObjectCallbacks();
    EXPECT_TRUE(ObjTests::FilterLog().empty());
    // Enabling again brings the callback back but not Start, so the log holds a single entry.
    script.SetEnabled(true);
    GetRenderManager().InvokeRenderObjectCallbacks();
    EXPECT_EQ(ObjTests::FilterLog(), (std::vector<std::string>{"OnRenderObject"}));
}

} // namespace ImageEffectScriptTestsFile
