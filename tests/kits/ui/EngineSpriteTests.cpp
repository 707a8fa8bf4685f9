#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/DelayedCallManager.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Rendering/Sprites/Sprite.h"
#include "kits/ui/UI2DSprite.h"
#include "kits/ui/WexelTools.h"
#include "tests/kits/ui/UIKitTestSupport.h"

namespace EngineSpriteTestsFile
{
using namespace UIKitTestSupport;

struct EngineSpriteScene : UIScene
{
    Texture2D* texture = nullptr;

    void SetUp() override
    {
        UIScene::SetUp();
        MakeRootCameraPanel(5);
        texture = static_cast<Texture2D*>(Object::Produce(ClassID::Texture2D));
        assets.push_back(texture);
        ASSERT_TRUE(texture->CreateStorage(64, 32, kTexFormatRGBA32, 0, 1));
    }
    Sprite* MakeSprite(const Rectf& rect)
    {
        Sprite* sprite = static_cast<Sprite*>(Object::Produce(ClassID::Sprite));
        assets.push_back(sprite);
        sprite->InitializeAsQuad(texture, rect, Vector2f(0.5f, 0.5f), 16);
        return sprite;
    }
};

TEST_F(EngineSpriteScene, OddSpritesLoseOneSourcePixelAndSnapEven)
{
    GameObject& go = Make("sprite", root->gameObject());
    UI2DSprite* w = UIBehaviour::Add<UI2DSprite>(go);
    // Without a sprite or material: the whole texture space, the kit's shader.
    EXPECT_EQ(w->uvRect(), Rect(0, 0, 1, 1));
    EXPECT_EQ(w->shader(), Shader::Find("Unlit/Transparent Colored"));
    w->set_pivot(Pivot::BottomLeft);
    w->SetDimensions(62, 40);
    w->set_sprite2D(MakeSprite(Rectf(32, 0, 31, 20)));
    EXPECT_EQ(w->drawingDimensions(), Vector4(0, 0, 60, 40));
    EXPECT_FLOAT_EQ(w->uvRect().xMin(), 0.5f);
    EXPECT_FLOAT_EQ(w->uvRect().xMax(), 63.0f / 64.0f);
    EXPECT_FLOAT_EQ(w->uvRect().yMax(), 20.0f / 32.0f);
    w->MakePixelPerfect();
    EXPECT_EQ(w->width(), 32);
    EXPECT_EQ(w->height(), 20);
    UIBehaviour::RunFrame();
    UIBehaviour::RunFrame();
    EXPECT_EQ(w->geometry.verts.size, 4);
    EXPECT_EQ(panel->drawCalls.size, 1);
}

TEST_F(EngineSpriteScene, AnimationBackwardsOnRealTime)
{
    GameObject& go = Make("flip", root->gameObject());
    UI2DSprite* w = UIBehaviour::Add<UI2DSprite>(go);
    UI2DSpriteAnimation* anim = UIBehaviour::Add<UI2DSpriteAnimation>(go);
    anim->frames = {MakeSprite(Rectf(0, 0, 8, 8)), MakeSprite(Rectf(8, 0, 8, 8)), MakeSprite(Rectf(16, 0, 8, 8))};
    anim->framerate = -10;
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i)
    {
        UIBehaviour::RunFrame(0.11f);
        shown.push_back(anim->index());
    }
    EXPECT_EQ(shown, std::vector<int>({2, 1, 0, 2}));
    // The widget takes the frame at its next update.
    UIBehaviour::RunFrame(0.01f);
    EXPECT_EQ(w->sprite2D(), anim->frames[2]);
    anim->framerate = 0;
    UIBehaviour::RunFrame(1.0f);
    EXPECT_EQ(anim->index(), 2);
}
// The widget may be destroyed alone; the animation then drives nothing, not
// even a widget that took its place in memory on another object.
TEST_F(EngineSpriteScene, AnimationOutlivesItsDestroyedWidget)
{
    GameObject& go = Make("flip", root->gameObject());
    UI2DSprite* w = UIBehaviour::Add<UI2DSprite>(go);
    UI2DSpriteAnimation* anim = UIBehaviour::Add<UI2DSpriteAnimation>(go);
    anim->frames = {MakeSprite(Rectf(0, 0, 8, 8)), MakeSprite(Rectf(8, 0, 8, 8))};
    UIBehaviour::RunFrame(0.06f);
    UIBehaviour::Destroy(w);
    GameObject& other = Make("other", root->gameObject());
    UI2DSprite* stranger = UIBehaviour::Add<UI2DSprite>(other);
    const int before = anim->index();
    for (int i = 0; i < 3; ++i)
        UIBehaviour::RunFrame(0.06f);
    EXPECT_NE(anim->index(), before) << "still running";
    EXPECT_EQ(stranger->sprite2D(), nullptr);
}

TEST_F(EngineSpriteScene, WidgetCollidersFollowTheWidget)
{
    GameObject& go = Make("button", root->gameObject());
    AddComponentByName(go, "SphereCollider", nullptr);
    QuadWidget* q = UIBehaviour::Add<QuadWidget>(go);
    q->set_pivot(Pivot::BottomLeft);
    q->SetDimensions(100, 50);
    EXPECT_FALSE(q->hasBoxCollider()) << "a sphere is not a box";
    // Another collider is replaced by a trigger box over the widget.
    BoxCollider* box = WexelTools::AddWidgetCollider(&go);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(q->hasBoxCollider());
    EXPECT_TRUE(box->GetIsTrigger());
    EXPECT_TRUE(q->autoResizeBoxCollider);
    EXPECT_EQ(box->GetCenter(), Vector3f(50, 25, 0));
    EXPECT_EQ(box->GetSize(), Vector3f(100, 50, 0));
    q->SetDimensions(200, 60);
    EXPECT_EQ(box->GetSize(), Vector3f(200, 60, 0));
    EXPECT_EQ(WexelTools::AddWidgetCollider(&go), box);
    EXPECT_EQ(WexelTools::AddWidgetCollider(nullptr), nullptr);
}

// While playing the replaced collider goes at the end of the frame, as the
// engine's destruction does; until then every lookup of the widget's
// collider finds the new box, and a second call adds no other. In the
// editor it goes at once.
TEST_F(EngineSpriteScene, AReplacedColliderGoesAtTheEndOfTheFrameWhilePlaying)
{
    Object* savedCalls = GetManagerFromContext(ManagerContext::kDelayedCallManager);
    auto* calls = static_cast<DelayedCallManager*>(Object::Produce(ClassID::DelayedCallManager));
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, calls);
    for (const bool playing : {true, false})
    {
        UIBehaviour::SetPlaying(playing);
        GameObject& go = Make(playing ? "playing" : "editing", root->gameObject());
        const int32_t sphere = AddComponentByName(go, "SphereCollider", nullptr)->GetInstanceID();
        QuadWidget* q = UIBehaviour::Add<QuadWidget>(go);
        q->set_pivot(Pivot::BottomLeft);
        q->SetDimensions(100, 50);
        BoxCollider* box = WexelTools::AddWidgetCollider(&go);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Object::IDToPointer(sphere) != nullptr, playing);
        EXPECT_TRUE(q->hasBoxCollider());
        EXPECT_EQ(WexelTools::AddWidgetCollider(&go), box) << "the going sphere is passed over";
        q->SetDimensions(120, 40);
        EXPECT_EQ(box->GetSize(), Vector3f(120, 40, 0)) << "the box is kept fitted";
        box->SetSize(Vector3f(1, 1, 0));
        WexelTools::UpdateWidgetCollider(&go);
        EXPECT_EQ(box->GetSize(), Vector3f(120, 40, 0));
        calls->Update(DelayedCallManager::kRunDynamicFrameRate);
        EXPECT_EQ(Object::IDToPointer(sphere), nullptr);
        EXPECT_EQ(go.QueryComponent<Collider>(), box);
    }
    UIBehaviour::SetPlaying(true);
    SetManagerPtrInContext(ManagerContext::kDelayedCallManager, savedCalls);
    DestroyObjectWithChecks(calls, true);
}

TEST_F(EngineSpriteScene, ToolNamesRandomsAndActivation)
{
    GameObject& go = Make("sprite", root->gameObject());
    UISprite* s = UIBehaviour::Add<UISprite>(go);
    EXPECT_EQ(WexelTools::GetTypeName(s), "Sprite");
    EXPECT_EQ(WexelTools::GetTypeName("Camera"), "Camera");
    EXPECT_EQ(WexelTools::GetTypeName("VelkoEngine.Camera"), "Camera");
    EXPECT_EQ(WexelTools::GetTypeName(static_cast<const UIWidget*>(nullptr)), "Null");
    EXPECT_EQ(WexelTools::GetTypeName(static_cast<const Object*>(&go)), "GameObject") << "an engine object keeps its name";
    EXPECT_EQ(WexelTools::GetTypeName(static_cast<const Object*>(nullptr)), "Null");
    // A child made for a kit component is named after its kind.
    UISprite* child = WexelTools::AddChild<UISprite>(&go);
    EXPECT_STREQ(child->gameObject()->GetName(), "Sprite");
    EXPECT_EQ(child->layer(), go.GetLayer());
    EXPECT_EQ(WexelTools::RandomRange(3, 3), 3);
    for (int i = 0; i < 20; ++i)
    {
        const int r = WexelTools::RandomRange(1, 2);
        EXPECT_TRUE(r == 1 || r == 2);
    }
    EXPECT_EQ(WexelTools::GetRoot(&go), root->gameObject());
    // A parent with one child active in itself: the others stay as they are.
    GameObject& parent = Make("parent");
    GameObject& a = Make("a", &parent);
    GameObject& b = Make("b", &parent);
    UIBehaviour::SetActive(parent, false);
    UIBehaviour::SetActive(b, false);
    WexelTools::Activate(&T(parent));
    EXPECT_TRUE(parent.IsSelfActive());
    EXPECT_TRUE(a.IsSelfActive());
    EXPECT_FALSE(b.IsSelfActive());
    WexelTools::SetActiveChildren(&parent, false);
    EXPECT_FALSE(a.IsSelfActive());
    WexelTools::SetActiveChildren(&parent, true);
    EXPECT_TRUE(a.IsSelfActive());
    EXPECT_TRUE(b.IsSelfActive());
}
// A kit component that counts the messages its activation sends.
struct ActivationCounter : UIBehaviour
{
    int enabled = 0, disabled = 0;
    void OnEnable() override { ++enabled; }
    void OnDisable() override { ++disabled; }
};

// The kit learns of switches the engine made without it (a script's own
// SetActive, a move under an inactive parent) at its next frame, and only
// then; a replaced transform is the one it answers with.
TEST_F(EngineSpriteScene, EngineSwitchesReachTheKitAtItsNextFrame)
{
    GameObject& holder = Make("holder");
    GameObject& go = Make("counted", root->gameObject());
    ActivationCounter* c = UIBehaviour::Add<ActivationCounter>(go);
    UIBehaviour::RunFrame();
    ASSERT_EQ(c->enabled, 1);
    go.SetActive(false);
    EXPECT_EQ(c->disabled, 0) << "told at the kit's frame";
    UIBehaviour::RunFrame();
    EXPECT_EQ(c->disabled, 1);
    UIBehaviour::RunFrame();
    EXPECT_EQ(c->disabled, 1) << "once";
    go.SetActive(true);
    UIBehaviour::RunFrame();
    EXPECT_EQ(c->enabled, 2);
    holder.SetActive(false);
    static_cast<Transform*>(go.GetTransform())->SetParent(static_cast<Transform*>(holder.GetTransform()), kWorldPositionStays);
    UIBehaviour::RunFrame();
    EXPECT_EQ(c->disabled, 2) << "moved under an inactive parent";
    EXPECT_EQ(c->transform(), go.GetTransform());
    AddComponentByName(go, "RectTransform", nullptr);
    EXPECT_NE(go.GetTransform(), nullptr);
    EXPECT_EQ(c->transform(), go.GetTransform()) << "the replacing transform";
}
} // namespace EngineSpriteTestsFile
