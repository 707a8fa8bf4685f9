/*
 * Exercises the canvas tree on real scene objects: groups and masks as they arrive in the batched
 * elements, the manager's list of roots, the links between nested canvases, and the placing of
 * root canvases. Most checks change a component, call UpdateCanvas and then look at the batch
 * data, which shows the change only after that call. The canvas manager, screen manager and render
 * manager are reached through global accessors, so tests pick out their own canvases or put
 * changed sizes back. The last test needs no scene and checks the packed sorting key alone.
 */
#include <gtest/gtest.h>

#include <string>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Interface/Canvas/CanvasBatchBuilder.h"
#include "Core/Math/FloatMath.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Objects/Input/ScreenManagerIPhone.h"
#include "Runtime/Device/Meshes/Mesh.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "tests/Runtime/Interface/Canvas/CanvasTestSupport.h"
#include "tests/Support/ContentShaderText.h"

namespace CanvasTreeTestsFile
{
using namespace UI;

// The alpha bytes of a canvas's batched vertices, four per quad.
std::vector<int> QuadAlphas(Canvas& canvas)
{
    std::vector<int> alphas;
    for (const auto& entry : canvas.GetBatches())
    {
        Mesh* mesh = entry.second.mesh;
        // A batch without a mesh or sub-meshes adds no entry, so the result lists only quads that
        // have something to draw, in batch order.
        if (mesh == nullptr || entry.second.GetSubMeshCount() == 0)
            continue;
        std::vector<ColorRGBA32> colors(mesh->GetVertexCount());
        mesh->GetColors32(colors.data());
        // The first vertex stands for its quad; the other three are not compared.
        for (size_t v = 0; v < colors.size(); v += 4)
            alphas.push_back(colors[v].a);
    }
    return alphas;
}

// Gives each test a CanvasScene of its own, which goes away with the fixture object after the test
// body has run.
struct CanvasTreeTest : testing::Test
{
    CanvasScene scene;
};

TEST_F(CanvasTreeTest, GroupAlphaReachesTheRenderersUnderItAndTheCanvasAlphaAppliesOnTop)
{
    Canvas& canvas = scene.MakeCanvas("canvas", nullptr, kCanvasWorldSpace);
    GameObject& panel = scene.Make("panel", canvas.GetGameObjectPtr(), "CanvasGroup");
    GameObject& inner = scene.Make("inner", &panel, "CanvasGroup");
    CanvasRenderer& image = scene.MakeImage("image", inner, Rectf(0, 0, 10, 10), 1000);
    scene.MakeImage("outside", *canvas.GetGameObjectPtr(), Rectf(20, 0, 10, 10), 1000);
    CanvasGroup& outerGroup = *panel.QueryComponent<CanvasGroup>();
    CanvasGroup& innerGroup = *inner.QueryComponent<CanvasGroup>();
    outerGroup.SetAlpha(0.5f);
    innerGroup.SetAlpha(0.5f);
    innerGroup.SetEnabled(false);

    // A disabled group does not count: 255 x 0.5.
    EXPECT_TRUE(canvas.UpdateCanvas());
    // 127.5 rounds to 128. With the inner group counted too, the first quad would be 64. The quad
    // outside the panel has no group above it and stays at 255.
    EXPECT_EQ(QuadAlphas(canvas), (std::vector<int>{128, 255}));
    ASSERT_TRUE(image.GetMainHandle().IsAttached());
    // The handle gives an element index only while it is attached, hence the fatal check before it
    // is used as one.
    EXPECT_FLOAT_EQ(canvas.GetBatchData().elements[size_t(image.GetMainHandle().elementIndex)].groupAlpha, 0.5f);

    // Enabled, both multiply; a change reaches the renderer through its dirty bits.
    innerGroup.SetEnabled(true);
    canvas.UpdateCanvas();
    // 255 x 0.5 x 0.5 = 63.75, stored as 64.
    EXPECT_EQ(QuadAlphas(canvas), (std::vector<int>{64, 255}));
    outerGroup.SetAlpha(1.0f);
    canvas.UpdateCanvas();
    EXPECT_EQ(QuadAlphas(canvas), (std::vector<int>{128, 255}));

    // A group that ignores its parents stops the walk.
    outerGroup.SetAlpha(0.0f);
    innerGroup.SetIgnoreParentGroups(true);
    canvas.UpdateCanvas();
    // The outer group's alpha of 0 would make the first quad 0 if the walk still reached it; the
    // inner 0.5 alone gives 128.
    EXPECT_EQ(QuadAlphas(canvas), (std::vector<int>{128, 255}));

    // A group on the canvas itself is the canvas's alpha: it applies to every
    // element, the one under the ignoring group too.
    AddComponentsByName(*canvas.GetGameObjectPtr(), "CanvasGroup", nullptr);
    CanvasGroup& canvasGroup = *canvas.GetGameObjectPtr()->QueryComponent<CanvasGroup>();
    canvasGroup.SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(canvas.GetAlpha(), 0.5f);
    canvas.UpdateCanvas();
    // The image has 0.5 from the inner group and 0.5 from the canvas, so 64; the outside quad has
    // only the canvas's 0.5, so 128.
    EXPECT_EQ(QuadAlphas(canvas), (std::vector<int>{64, 128}));

    // A fully transparent canvas has nothing to draw.
    canvasGroup.SetAlpha(0.0f);
    EXPECT_FALSE(canvas.UpdateCanvas());

    // The stored alpha reads back clamped after the consistency check.
    canvasGroup.SetAlpha(1.7f);
    canvasGroup.CheckConsistency();
    EXPECT_FLOAT_EQ(canvasGroup.GetAlpha(), 1.0f);
    EXPECT_TRUE(canvasGroup.GetInteractable());
    EXPECT_TRUE(canvasGroup.GetBlocksRaycasts());
}

TEST_F(CanvasTreeTest, AMaskHasAnElementAtItsPlaceAndAnEndAfterItsLastDescendant)
{
    // Needed before the shader below is parsed, and paired with the cleanup at the end of the
    // test.
    InitializeShaderSystem();
    Shader* shader = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    ASSERT_TRUE(shader->SetScriptAndParse(kCanvasTestImageShader));
    Velko::Material* material = Velko::Material::CreateMaterial(shader, 0);

    Canvas& canvas = scene.MakeCanvas("canvas", nullptr, kCanvasWorldSpace);
    CanvasRenderer& mask = scene.MakeImage("mask", *canvas.GetGameObjectPtr(), Rectf(0, 0, 50, 50), material->GetInstanceID());
    mask.SetIsMask(true);
    CanvasRenderer& child = scene.MakeImage("child", *mask.GetGameObjectPtr(), Rectf(10, 10, 10, 10), 1000);
    CanvasRenderer& sibling = scene.MakeImage("sibling", *canvas.GetGameObjectPtr(), Rectf(40, 40, 20, 20), 1000);
    canvas.UpdateCanvas();

    const auto& elements = canvas.GetBatchData().elements;
    // Three renderers give four elements, because the mask takes one at its own place and a second
    // one once its descendants are done. The order is mask, child, mask end, sibling; a mask end
    // placed after the sibling would clip that as well.
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(mask.GetMainHandle().elementIndex, 0);
    EXPECT_EQ(child.GetMainHandle().elementIndex, 1);
    EXPECT_EQ(mask.GetMaskEndHandle().elementIndex, 2);
    EXPECT_EQ(sibling.GetMainHandle().elementIndex, 3);
    EXPECT_EQ(elements[0].kind, kCanvasElementMask);
    EXPECT_EQ(elements[2].kind, kCanvasElementMaskEnd);
    // The mask end carries the index of the mask it closes, 0, whereas the sibling carries its own
    // index, 3.
    EXPECT_EQ(elements[2].drawAfterIndex, 0);
    EXPECT_EQ(elements[3].drawAfterIndex, 3);
    EXPECT_EQ(elements[0].material, mask.GetStencilWriteMaterial());
    EXPECT_EQ(elements[2].material, mask.GetStencilRestoreMaterial());

    // The copies for "_Stencil" 0, then 1.
    static const ShaderPropertyID kStencil("_Stencil"), kOp("_StencilOp"), kRead("_StencilReadMask"), kWrite("_StencilWriteMask"),
        kColorMask("_ColorMask");
    // Returns operation, read mask, write mask, reference and colour mask, in that order. An id
    // that resolves to no material gives an empty list, so the comparison fails without a null
    // pointer being used.
    auto values = [&](int32_t id)
    {
        Velko::Material* copy = dynamic_cast<Velko::Material*>(InstanceIDToObject(id));
        EXPECT_NE(copy, nullptr);
        return copy == nullptr ? std::vector<float>()
                               : std::vector<float>{copy->GetFloat(kOp.Get()), copy->GetFloat(kRead.Get()), copy->GetFloat(kWrite.Get()),
                                                    copy->GetFloat(kStencil.Get()), copy->GetFloat(kColorMask.Get())};
    };
    // Each mask level takes the next bit. From a stencil value of 0 the write copy has write mask
    // 1 and reference 1. From 1, as set further down, it has read mask 1, write mask 2 and
    // reference 1 | 2 = 3. The restore copy has the same write mask and reference, but its read
    // mask also covers the new bit (1, then 3) and its colour mask is 0, so it puts no colour on
    // the screen.
    EXPECT_EQ(values(mask.GetStencilWriteMaterial()), (std::vector<float>{2, 0, 1, 1, 15}));
    EXPECT_EQ(values(mask.GetStencilRestoreMaterial()), (std::vector<float>{1, 1, 1, 1, 0}));
    material->SetFloat(kStencil.Get(), 1);
    // Taking the material off and assigning it again gives copies made from the changed stencil
    // value, so the change has to come before these two calls.
    mask.SetMaterial(0);
    mask.SetMaterial(material->GetInstanceID());
    EXPECT_EQ(values(mask.GetStencilWriteMaterial()), (std::vector<float>{2, 1, 2, 3, 15}));
    EXPECT_EQ(values(mask.GetStencilRestoreMaterial()), (std::vector<float>{1, 3, 2, 3, 0}));

    // A material without stencil properties: the write copy gets none, the
    // restore copy still its operation and colour mask.
    Shader* sprites = static_cast<Shader*>(Object::Produce(ClassID::Shader));
    ASSERT_TRUE(sprites->SetScriptAndParse(ReadContentShaderText("Sprites-Default.shader")));
    Velko::Material* plain = Velko::Material::CreateMaterial(sprites, 0);
    mask.SetMaterial(plain->GetInstanceID());
    EXPECT_FALSE(dynamic_cast<Velko::Material*>(InstanceIDToObject(mask.GetStencilWriteMaterial()))->HasProperty(kOp.Get()));
    EXPECT_EQ(values(mask.GetStencilRestoreMaterial()), (std::vector<float>{1, 0, 0, 0, 0}));
    // A material id that resolves to nothing makes no copies: the mask draws nothing.
    mask.SetMaterial(1000);
    EXPECT_EQ(mask.GetStencilWriteMaterial(), 0);
    EXPECT_EQ(mask.GetStencilRestoreMaterial(), 0);

    // The scene goes first, while the materials its mask names still exist. Each material then
    // goes before the shader it was made from, and the shader system is shut down when no shader
    // of the test is left.
    scene.Clear();
    DestroyObjectWithChecks(plain, true);
    DestroyObjectWithChecks(sprites, true);
    DestroyObjectWithChecks(material, true);
    DestroyObjectWithChecks(shader, true);
    Shader::CleanupShaderAssets();
    CleanupShaderSystem();
}

// Many overlay roots with ties: sorting orders them by their sorting order
// and keeps each tie in the order it had.
TEST_F(CanvasTreeTest, SortingManyRootsKeepsTiesInTheirOrder)
{
    // Forty roots make a real test of the ties: common std::sort implementations use an insertion
    // sort on short ranges, which keeps equal elements in order by luck.
    std::vector<Canvas*> made;
    for (int i = 0; i < 40; ++i)
    {
        Canvas& canvas = scene.MakeCanvas(("root" + std::to_string(i)).c_str(), nullptr);
        made.push_back(&canvas);
    }
    // The orders run 0, 1, 2, 0, 1, 2 and so on, since 7 leaves a remainder of 1 when divided by
    // 3. The sorted list therefore starts with root0, root3, root6.
    for (int i = 0; i < 40; ++i)
        made[size_t(i)]->SetSortingOrder((i * 7) % 3);
    CanvasManager& manager = *GetCanvasManagerPtr();
    manager.SortRoots();
    // The manager's list is not owned by this test, so other roots are skipped and only the
    // relative order of these forty is compared.
    std::vector<Canvas*> seen;
    for (Canvas* root : manager.GetRoots())
        if (std::find(made.begin(), made.end(), root) != made.end())
            seen.push_back(root);
    std::vector<Canvas*> wanted = made;
    std::stable_sort(wanted.begin(), wanted.end(), [](const Canvas* a, const Canvas* b) { return a->GetSortingOrder() < b->GetSortingOrder(); });
    EXPECT_EQ(seen, wanted);
}

TEST_F(CanvasTreeTest, RootsKeepTheirSortingOrderAndNestedCanvasesFindTheirParent)
{
    Canvas& first = scene.MakeCanvas("first", nullptr);
    Canvas& second = scene.MakeCanvas("second", nullptr);
    Canvas& before = scene.MakeCanvas("before", nullptr);
    CanvasManager& manager = *GetCanvasManagerPtr();
    // Roots of equal order keep the order they came in; a lower one goes before them.
    before.SetSortingOrder(-1);
    // Filters the manager's roots down to the given canvases but keeps the manager's order,
    // whatever order the arguments come in.
    auto rootsAmong = [&](std::initializer_list<Canvas*> wanted)
    {
        std::vector<Canvas*> seen;
        for (Canvas* root : manager.GetRoots())
            if (std::find(wanted.begin(), wanted.end(), root) != wanted.end())
                seen.push_back(root);
        return seen;
    };
    // The canvas made last comes first because of its order of -1. SortRoots is not called here,
    // unlike in the test above: changing the sorting order is enough for the list to come out
    // right.
    EXPECT_EQ(rootsAmong({&first, &second, &before}), (std::vector<Canvas*>{&before, &first, &second}));

    // A nested canvas is its parent's child; overriding sorting makes it a root.
    Canvas& nested = scene.MakeCanvas("nested", first.GetGameObjectPtr());
    EXPECT_EQ(nested.GetParentCanvas(), &first);
    EXPECT_EQ(first.GetChildren(), std::vector<Canvas*>{&nested});
    EXPECT_FALSE(manager.IsRoot(nested));
    // A canvas is either in the manager's roots or in its parent's children. Both sides are
    // checked after each switch, since a canvas left in both lists would be handled twice.
    nested.SetOverrideSorting(true);
    EXPECT_TRUE(manager.IsRoot(nested));
    EXPECT_TRUE(first.GetChildren().empty());
    nested.SetOverrideSorting(false);
    EXPECT_FALSE(manager.IsRoot(nested));
    EXPECT_EQ(first.GetChildren(), std::vector<Canvas*>{&nested});

    // Between them a disabled canvas is passed over; enabled again, it is the parent.
    Canvas& middle = scene.MakeCanvas("middle", first.GetGameObjectPtr());
    // Only the transform is moved; the canvas has to notice the new parent by itself.
    nested.GetGameObjectPtr()->QueryComponent<Transform>()->SetParent(middle.GetGameObjectPtr()->QueryComponent<Transform>());
    EXPECT_EQ(nested.GetParentCanvas(), &middle);
    middle.SetEnabled(false);
    EXPECT_EQ(nested.GetParentCanvas(), &first);
    // The disabled canvas loses its own parent link as well, and gets it back when it is enabled.
    EXPECT_EQ(middle.GetParentCanvas(), nullptr);
    middle.SetEnabled(true);
    EXPECT_EQ(nested.GetParentCanvas(), &middle);
    EXPECT_EQ(middle.GetParentCanvas(), &first);

    // Its renderers go to it, and its parent keeps a placeholder for it.
    scene.MakeImage("back", *first.GetGameObjectPtr(), Rectf(0, 0, 10, 10), 1000);
    CanvasRenderer& inner = scene.MakeImage("inner", *nested.GetGameObjectPtr(), Rectf(0, 0, 10, 10), 1000);
    // The parent is updated before its child: the placeholder index read from middle below is set
    // while first builds its elements.
    first.UpdateCanvas();
    int placeholders = 0;
    for (const CanvasElement& e : first.GetBatchData().elements)
        placeholders += e.nestedCanvas ? 1 : 0;
    EXPECT_EQ(placeholders, 1);
    // The object of middle was put under first before the image "back", so its placeholder comes
    // at 0.
    EXPECT_EQ(middle.GetPlaceholderIndex(), 0.0f);
    middle.UpdateCanvas();
    // No renderer belongs directly to middle, so its single element is the placeholder for nested.
    EXPECT_TRUE(middle.GetBatchData().elements.size() == 1 && middle.GetBatchData().elements[0].nestedCanvas);
    EXPECT_TRUE(nested.UpdateCanvas());

    // A canvas leaving its manager lets go of its renderers, which it lists
    // again when it comes back; its removal leaves them naming nothing.
    EXPECT_EQ(inner.GetCanvas(), &nested);
    nested.SetEnabled(false);
    EXPECT_EQ(inner.GetCanvas(), nullptr);
    // The colour is changed while the renderer has no canvas to tell. The red found after the next
    // update shows that the change is kept and not lost with the dirty bits.
    inner.SetColor(ColorRGBAf(1, 0, 0, 1));
    nested.SetEnabled(true);
    EXPECT_TRUE(nested.UpdateCanvas());
    EXPECT_EQ(inner.GetCanvas(), &nested);
    EXPECT_EQ(nested.GetBatchData().elements[0].color, ColorRGBAf(1, 0, 0, 1));
    // Only the canvas component is destroyed. Its game object and the image below it stay, so the
    // next canvas up, middle, takes the renderer over at its update.
    DestroyObjectWithChecks(&nested, true);
    EXPECT_EQ(inner.GetCanvas(), nullptr);
    // This must not reach through a stale pointer to the destroyed canvas; the null checked above
    // is what prevents that.
    inner.SetColor(ColorRGBAf(0, 1, 0, 1));
    EXPECT_TRUE(middle.UpdateCanvas());
    EXPECT_EQ(inner.GetCanvas(), &middle);
}

TEST_F(CanvasTreeTest, RootCanvasesFitTheScreenOrTheirCamera)
{
    ScreenManagerIPhone& screen = GetScreenManager();
    // The screen size is shared with other tests, so it is kept here and put back once the overlay
    // checks are done.
    const int width = screen.GetWidth(), height = screen.GetHeight();
    screen.SetBackBufferSize(1136, 640);
    Canvas& canvas = scene.MakeCanvas("overlay", nullptr);
    canvas.SetScaleFactor(2.0f);
    // A turn of 45 degrees about z, there to be undone: fitting an overlay root resets its
    // rotation, which the w of 1 below shows.
    canvas.GetGameObjectPtr()->QueryComponent<Transform>()->SetRotation(Quaternionf(0, 0, 0.3826834f, 0.9238795f));
    canvas.FitRootRectTransform(false);
    RectTransform& rect = *static_cast<RectTransform*>(canvas.GetGameObjectPtr()->QueryComponent<Transform>());
    // The size is the screen divided by the scale factor: 1136 / 2 by 640 / 2. The anchored
    // position has the same numbers for another reason: it is the centre of the screen in pixels,
    // where the middle pivot is put.
    EXPECT_EQ(rect.GetSizeDelta(), Vector2f(568, 320));
    EXPECT_EQ(rect.GetLocalScale(), Vector3f(2, 2, 2));
    EXPECT_EQ(rect.GetAnchoredPosition(), Vector2f(568, 320));
    EXPECT_NEAR(rect.GetRotation().w, 1.0f, 1e-6f);
    EXPECT_EQ(rect.GetPivot(), Vector2f(0.5f, 0.5f));
    screen.SetBackBufferSize(width, height);

    // A scale factor below 0.001 is raised to it.
    canvas.SetScaleFactor(0.0f);
    canvas.CheckConsistency();
    EXPECT_FLOAT_EQ(canvas.GetScaleFactor(), 0.001f);

    // Before a perspective camera of 60 degrees whose pixel rect is 640 high,
    // at plane distance 100: a world unit is 2 x 100 x tan(30) / 640 pixels.
    RenderManager& renderManager = GetRenderManager();
    const Rectf window = renderManager.GetWindowRect();
    renderManager.SetWindowRect(Rectf(0, 0, 1136, 640));
    GameObject& cameraObject = scene.Make("camera", nullptr, "Camera");
    Camera& camera = *cameraObject.QueryComponent<Camera>();
    camera.SetFieldOfView(60.0f);
    Canvas& before = scene.MakeCanvas("before camera", nullptr, kCanvasScreenSpaceCamera);
    before.SetCamera(&camera);
    before.FitRootRectTransform(true);
    RectTransform& placed = *static_cast<RectTransform*>(before.GetGameObjectPtr()->QueryComponent<Transform>());
    // 2 x 100 x 0.57735 / 640 = 0.1804. The rect keeps its size in pixels and the scale turns it
    // into world units, so 640 pixels come to about 115.5 units, the height of the view at that
    // distance.
    EXPECT_NEAR(placed.GetLocalScale().x, 0.1804f, 1e-4f);
    EXPECT_EQ(placed.GetSizeDelta(), Vector2f(1136, 640));
    EXPECT_TRUE(CompareApproximately(placed.GetPosition().z, 100.0f, 1e-4f));
    renderManager.SetWindowRect(window);
}

// The layer goes into the upper 16 bits and the order into the lower 16, each with 0x8000 added.
// Order -1 becomes 0x7FFF and sorts below 0, which becomes 0x8000; without the shift -1 would be
// 0xFFFF and sort above it. The layer decides first, so layer -1 stays below layer 0 whatever the
// order.
TEST(CanvasSortingKeys, ShiftLayerAndOrderSoThatTheyOrderAsUnsignedHalves)
{
    EXPECT_EQ(CanvasSortingKey(0, 0), 0x80008000u);
    EXPECT_EQ(CanvasSortingKey(0, -1), 0x80007FFFu);
    EXPECT_EQ(CanvasSortingKey(1, 0), 0x80018000u);
    EXPECT_EQ(CanvasSortingKey(-1, 0), 0x7FFF8000u);
}
} // namespace CanvasTreeTestsFile
