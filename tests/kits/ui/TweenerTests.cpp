#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Media/Audio/AudioSource.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Device/Lighting/Light.h"
#include "kits/ui/UIGrid.h"
#include "kits/ui/UITweener.h"
#include "tests/kits/ui/UIKitTestSupport.h"

namespace TweenerTestsFile
{
using namespace UIKitTestSupport;

// Hears the older finished messages by name, and whose finish it is.
class FinishedLog : public UIBehaviour, public UIEventReceiver
{
public:
    std::vector<std::string> heard;
    void OnUIEvent(const std::string& name, const UIEventArgument&) override
    {
        heard.push_back(name + (UITweener::current != nullptr ? " during" : " after"));
    }
};

struct TweenerScene : UIScene
{
    QuadWidget* quad = nullptr;

    void SetUp() override
    {
        UIScene::SetUp();
        MakeRootCameraPanel(5);
        quad = AddQuad(*root->gameObject(), "quad", 0, MakeMaterial("quad"));
    }
    GameObject& go() { return *quad->gameObject(); }
};

TEST_F(TweenerScene, StylesWrapAtTheEnds)
{
    struct Case
    {
        UITweener::Style style;
        float start;
        bool backwards;
        float step;
        float factor;
        AnimationOrTween::Direction direction;
    };
    const Case cases[] = {
        {UITweener::Style::PingPong, 0.9f, false, 0.3f, 0.8f, AnimationOrTween::Direction::Reverse},
        {UITweener::Style::PingPong, 0.05f, true, 0.3f, 0.25f, AnimationOrTween::Direction::Forward},
        {UITweener::Style::Loop, 0.9f, false, 0.3f, 0.2f, AnimationOrTween::Direction::Forward},
    };
    for (const Case& c : cases)
    {
        TweenAlpha* t = UIBehaviour::Add<TweenAlpha>(go());
        t->from = 0;
        t->to = 1;
        t->style = c.style;
        UIBehaviour::RunFrame(0.0f);
        if (c.backwards)
            t->Play(false);
        t->set_tweenFactor(c.start);
        UIBehaviour::RunFrame(c.step);
        EXPECT_NEAR(t->tweenFactor(), c.factor, 1e-5f) << int(c.style);
        EXPECT_EQ(t->direction(), c.direction) << int(c.style);
        EXPECT_TRUE(t->enabled());
        EXPECT_NEAR(quad->alpha(), c.factor, 1e-5f);
        UIBehaviour::Destroy(t);
    }
}

TEST_F(TweenerScene, AOneShotTweenFinishesSwitchesOffAndCallsBack)
{
    TweenColor* t = TweenColor::Begin(go(), 0.5f, Color(1, 0, 0, 1));
    std::vector<std::string> calls;
    t->AddOnFinished([&] { calls.push_back(UITweener::current == t ? "finished" : "?"); });
    for (int i = 0; i < 10 && t->enabled(); ++i)
        UIBehaviour::RunFrame(0.1f);
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(calls, std::vector<std::string>({"finished"}));
    EXPECT_EQ(quad->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(UITweener::current, nullptr);
    // Played forward again from its end: it finishes within the call.
    t->PlayForward();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(t->enabled());
    // Toggle from the end plays it back.
    t->Toggle();
    EXPECT_EQ(t->direction(), AnimationOrTween::Direction::Reverse);
    t->set_tweenFactor(1.5f);
    EXPECT_EQ(t->tweenFactor(), 1.0f);

    // No duration: the end shows inside Begin, the tween is left off.
    TweenScale* s = TweenScale::Begin(go(), 0, Vector3(2, 2, 2));
    EXPECT_EQ(LocalScale(T(go())), Vector3(2, 2, 2));
    EXPECT_FALSE(s->enabled());
}

// A delegate given as the finish is the very entry the list holds, so its
// owner can take it out, even from its own run, and it is not carried over.
TEST_F(TweenerScene, ADelegateSetAsTheFinishIsTheOneItsOwnerRemoves)
{
    TweenColor* t = TweenColor::Begin(go(), 0.2f, Color(1, 0, 0, 1));
    t->AddOnFinished([] {});
    int runs = 0;
    auto finished = std::make_shared<EventDelegate>();
    EventDelegate* self = finished.get();
    finished->Set([&runs, t, self] {
        ++runs;
        t->RemoveOnFinished(*self);
    });
    t->SetOnFinished(finished);
    ASSERT_EQ(t->onFinished.size(), 1u) << "the list is cleared first";
    EXPECT_EQ(t->onFinished[0], finished);
    for (int i = 0; i < 5 && t->enabled(); ++i)
        UIBehaviour::RunFrame(0.1f);
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(t->onFinished.empty());
    t->PlayForward();
    EXPECT_EQ(runs, 1) << "it removed itself";
}

// Counts the kit's messages it is given.
struct StepCounter : UIBehaviour
{
    int enables = 0;
    int starts = 0;
    int updates = 0;
    int lateUpdates = 0;
    int pauses = 0;
    int disables = 0;
    int* destroyed = nullptr;
    void OnEnable() override { ++enables; }
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
    void OnApplicationPause(bool) override { ++pauses; }
    void OnDisable() override { ++disables; }
    void OnDestroy() override
    {
        if (destroyed != nullptr)
            ++*destroyed;
    }
};

// Counts its messages too, and runs its list in the one it is told.
struct FailingStep : StepCounter
{
    enum class Step
    {
        Awake,
        Enable,
        Pause,
        Disable,
        Destroy
    };
    Step step = Step::Enable;
    EventDelegate::List list;
    void Run(Step at)
    {
        if (at == step)
            EventDelegate::Execute(&list);
    }
    void Awake() override { Run(Step::Awake); }
    void OnEnable() override
    {
        StepCounter::OnEnable();
        Run(Step::Enable);
    }
    void OnApplicationPause(bool paused) override
    {
        StepCounter::OnApplicationPause(paused);
        Run(Step::Pause);
    }
    void OnDisable() override
    {
        StepCounter::OnDisable();
        Run(Step::Disable);
    }
    void OnDestroy() override
    {
        StepCounter::OnDestroy();
        Run(Step::Destroy);
    }
};

// A finish entry that fails (a name its target lacks) is reported and ends
// that tween's step only: its list keeps every entry, nothing stays marked
// as finishing, and the rest of the kit's frame runs.
TEST_F(TweenerScene, AFailingFinishCallbackLosesNothingAndTheFrameGoesOn)
{
    TweenScale* t = TweenScale::Begin(go(), 0.1f, Vector3(2, 2, 2));
    t->AddOnFinished(EventDelegate(quad, "OnNothing"));
    int after = 0;
    t->AddOnFinished([&after] { ++after; });
    ASSERT_EQ(t->onFinished.size(), 2u);
    StepCounter* counter = UIBehaviour::Add<StepCounter>(Make("counter"));
    GameObject& leaving = Make("leaving");
    const int leavingID = leaving.GetInstanceID();
    UIBehaviour::RunFrame(0.0f);
    const int updates = counter->updates;
    const int lateUpdates = counter->lateUpdates;
    UIBehaviour::DestroyAfterFrame(leaving);
    EXPECT_NO_THROW(UIBehaviour::RunFrame(0.2f));
    EXPECT_FALSE(t->enabled()) << "it finished";
    EXPECT_EQ(after, 0) << "the entries after the failing one do not run";
    EXPECT_EQ(t->onFinished.size(), 2u);
    EXPECT_EQ(UITweener::current, nullptr);
    EXPECT_EQ(counter->updates, updates + 1);
    EXPECT_EQ(counter->lateUpdates, lateUpdates + 1);
    EXPECT_EQ(Object::IDToPointer(leavingID), nullptr) << "the frame's end still destroys";
    // Removing works on the list itself, not on the finished run's copy.
    t->RemoveOnFinished(EventDelegate(quad, "OnNothing"));
    ASSERT_EQ(t->onFinished.size(), 1u);
    t->PlayForward();
    EXPECT_EQ(after, 1);
    UIBehaviour::Destroy(counter);
}

// An OnEnable that fails (an entry naming a method its target lacks) when
// the frame switches objects on is reported once; the components switched on
// in the same pass after it are still enabled, started and updated.
TEST_F(TweenerScene, AFailingEnableInTheFrameLeavesTheOthersSwitchedOn)
{
    GameObject& a = Make("a");
    GameObject& b = Make("b");
    a.SetActive(false);
    b.SetActive(false);
    FailingStep* failing = UIBehaviour::AddLoaded<FailingStep>(a, true, [&](FailingStep& f) {
        f.step = FailingStep::Step::Enable;
        EventDelegate::Add(&f.list, EventDelegate(quad, "OnNothing"));
    });
    StepCounter* counter = UIBehaviour::Add<StepCounter>(b);
    a.SetActive(true);
    b.SetActive(true);
    std::vector<int> reported;
    {
        const ReportsInto recording(reported);
        for (int i = 0; i < 6; ++i)
            EXPECT_NO_THROW(UIBehaviour::RunFrame(0.1f));
    }
    EXPECT_EQ(reported, std::vector<int>({kScriptExceptionMode}));
    EXPECT_EQ(counter->enables, 1);
    EXPECT_EQ(counter->starts, 1);
    EXPECT_EQ(counter->updates, 6);
    EXPECT_EQ(failing->starts, 1) << "its failed OnEnable still left it enabled";
    EXPECT_EQ(failing->updates, 6);
    failing->list.clear();
}

// The same for the kit's other messages: the component whose message fails
// is left whole (added and enabled, or gone), the error is reported once,
// and the others hear the message that the pass sends them.
TEST_F(TweenerScene, AFailingMessageIsReportedAndThePassGoesOn)
{
    using Step = FailingStep::Step;
    for (const Step step : {Step::Awake, Step::Enable, Step::Pause, Step::Disable, Step::Destroy})
    {
        SCOPED_TRACE(int(step));
        GameObject& failsOn = Make("fails");
        GameObject& counterOn = Make("counter");
        const int failsID = failsOn.GetInstanceID();
        const int counterID = counterOn.GetInstanceID();
        int destroyed = 0;
        std::vector<int> reported;
        {
            const ReportsInto recording(reported);
            FailingStep* failing = nullptr;
            EXPECT_NO_THROW(failing = UIBehaviour::AddLoaded<FailingStep>(failsOn, true, [&](FailingStep& f) {
                f.step = step;
                EventDelegate::Add(&f.list, EventDelegate(quad, "OnNothing"));
            }));
            ASSERT_NE(failing, nullptr);
            EXPECT_EQ(failing->enables, 1);
            StepCounter* counter = UIBehaviour::Add<StepCounter>(counterOn);
            counter->destroyed = &destroyed;
            EXPECT_NO_THROW(UIBehaviour::RunFrame(0.1f));
            EXPECT_EQ(failing->starts, 1);
            EXPECT_EQ(counter->starts, 1);
            switch (step)
            {
            case Step::Pause:
                EXPECT_NO_THROW(UIBehaviour::ApplicationPause(true));
                EXPECT_EQ(counter->pauses, 1);
                break;
            case Step::Disable:
                failsOn.SetActive(false);
                counterOn.SetActive(false);
                EXPECT_NO_THROW(UIBehaviour::RunFrame(0.1f));
                EXPECT_EQ(counter->disables, 1);
                break;
            case Step::Destroy:
                UIBehaviour::DestroyAfterFrame(failsOn);
                UIBehaviour::DestroyAfterFrame(counterOn);
                EXPECT_NO_THROW(UIBehaviour::RunFrame(0.1f));
                EXPECT_EQ(destroyed, 1);
                EXPECT_EQ(Object::IDToPointer(failsID), nullptr);
                EXPECT_EQ(Object::IDToPointer(counterID), nullptr);
                break;
            default:
                break;
            }
            if (step != Step::Destroy)
                failing->list.clear();
        }
        EXPECT_EQ(reported, std::vector<int>({kScriptExceptionMode}));
    }
}

TEST_F(TweenerScene, TheOlderReceiverHearsTheFinishAndAnEngineCurveShapes)
{
    GameObject& receiver = Make("receiver");
    FinishedLog* log = UIBehaviour::Add<FinishedLog>(receiver);
    TweenAlpha* t = TweenAlpha::Begin(go(), 0.2f, 0.0f);
    t->eventReceiver = &receiver;
    t->callWhenFinished = "OnFaded";
    for (int i = 0; i < 10 && t->enabled(); ++i)
        UIBehaviour::RunFrame(0.1f);
    EXPECT_EQ(log->heard, std::vector<std::string>({"OnFaded during"}));
    // Begin forgets it; a destroyed receiver or no name is none.
    TweenAlpha::Begin(go(), 0.0f, 1.0f);
    EXPECT_EQ(static_cast<GameObject*>(t->eventReceiver), nullptr);
    EXPECT_TRUE(t->callWhenFinished.empty());

    // The default curve is the straight line; an engine curve reshapes the
    // eased factor; none leaves it as it is.
    t->from = 0;
    t->to = 1;
    struct Case
    {
        const char* name;
        float slope;
        bool none;
        float alpha;
    };
    for (const Case& c : {Case{"default", 0, false, 0.25f}, Case{"half", 0.5f, false, 0.125f}, Case{"none", 0, true, 0.25f}})
    {
        SCOPED_TRACE(c.name);
        t->animationCurve = UITweener::DefaultCurve();
        if (c.none)
            t->animationCurve = nullptr;
        else if (c.slope != 0)
        {
            t->animationCurve = std::make_shared<AnimationCurve>();
            AnimationCurve::Keyframe a(0, 0), b(1, c.slope);
            a.inSlope = a.outSlope = b.inSlope = b.outSlope = c.slope;
            t->animationCurve->AddKey(a);
            t->animationCurve->AddKey(b);
        }
        t->Sample(0.25f, false);
        EXPECT_NEAR(quad->alpha(), c.alpha, 1e-5f);
    }
    // Reset takes both ends from the current value while not started.
    t->Reset();
    EXPECT_FLOAT_EQ(t->from, 0.25f);
    EXPECT_FLOAT_EQ(t->to, 0.25f);
    // Aliases are the value.
    t->set_alpha(0.5f);
    EXPECT_FLOAT_EQ(t->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(t->value(), 0.5f);
}

TEST_F(TweenerScene, AWidgetThatGoesAwayIsNoTarget)
{
    QuadWidget* w = AddQuad(*root->gameObject(), "short-lived", 1, MakeMaterial("short-lived"));
    TweenColor* colour = TweenColor::Begin(*w->gameObject(), 1.0f, Color(1, 0, 0, 1));
    TweenWidth* width = TweenWidth::Begin(*w, 1.0f, 50);
    TweenAlpha* alpha = TweenAlpha::Begin(*w->gameObject(), 1.0f, 0.0f);
    UIBehaviour::RunFrame(0.1f);
    EXPECT_NE(w->color(), Color::white());
    UIBehaviour::Destroy(w);
    EXPECT_EQ(colour->value(), Color::black());
    EXPECT_EQ(width->value(), 0);
    EXPECT_EQ(alpha->value(), 0.0f);
    // The steps go on writing nowhere.
    UIBehaviour::RunFrame(0.1f);
    EXPECT_TRUE(colour->enabled());

    // An anchored rectangle moves by its anchors (z dropped); once it is
    // destroyed alone, the transform is written as it stands.
    QuadWidget* pinned = AddQuad(*root->gameObject(), "pinned", 2, MakeMaterial("pinned"));
    pinned->SetAnchor(root->gameObject());
    TweenPosition* move = TweenPosition::Begin(*pinned->gameObject(), 1.0f, Vector3(10, 20, 30));
    move->from = Vector3(0, 0, 0);
    move->Sample(1.0f, false);
    EXPECT_EQ(LocalPosition(T(*pinned)), Vector3(10, 20, 0));
    GameObject& mover = *pinned->gameObject();
    UIBehaviour::Destroy(pinned);
    move->Sample(1.0f, false);
    EXPECT_EQ(LocalPosition(T(mover)), Vector3(10, 20, 30));
}

TEST_F(TweenerScene, BeginReusesTheTweenOfGroupZero)
{
    TweenAlpha* grouped = UIBehaviour::Add<TweenAlpha>(go());
    grouped->tweenGroup = 2;
    TweenAlpha* begun = TweenAlpha::Begin(go(), 1, 0.5f);
    EXPECT_NE(begun, grouped);
    EXPECT_EQ(TweenAlpha::Begin(go(), 1, 0.25f), begun);
    EXPECT_FLOAT_EQ(begun->to, 0.25f);
    // A delay holds the first steps back.
    TweenPosition* move = TweenPosition::Begin(go(), 1, Vector3(100, 0, 0));
    move->delay = 0.5f;
    move->ResetToBeginning();
    UIBehaviour::RunFrame(0.25f);
    EXPECT_EQ(LocalPosition(T(go())).x, 0.0f);
    for (int i = 0; i < 8; ++i)
        UIBehaviour::RunFrame(0.25f);
    EXPECT_FLOAT_EQ(LocalPosition(T(go())).x, 100.0f);
    EXPECT_FALSE(move->enabled());
}
TEST_F(TweenerScene, SizesAndCameraTweens)
{
    TweenWidth* w = TweenWidth::Begin(*quad, 0, 240);
    EXPECT_EQ(quad->width(), 240);
    EXPECT_FALSE(w->enabled());
    // 100 to 101 halfway rounds away from zero.
    TweenHeight* h = UIBehaviour::Add<TweenHeight>(go());
    h->from = 100;
    h->to = 101;
    h->Sample(0.5f, false);
    EXPECT_EQ(quad->height(), 101);
    TweenOrthoSize* o = TweenOrthoSize::Begin(*camera->GetGameObjectPtr(), 0, 3);
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 3.0f);
    EXPECT_FLOAT_EQ(o->from, 1.0f);
    TweenFOV* f = TweenFOV::Begin(*camera->GetGameObjectPtr(), 1, 30);
    f->Sample(0.5f, false);
    EXPECT_FLOAT_EQ(camera->GetFieldOfView(), (f->from + 30.0f) * 0.5f);
}
TEST_F(TweenerScene, ColoursOfAWidgetAndALightAndWholeTransforms)
{
    // A widget and a light on one object: read from the widget, written to both.
    AddComponentByName(go(), "Light", nullptr);
    Light* light = go().QueryComponent<Light>();
    ASSERT_NE(light, nullptr);
    quad->set_color(Color(0.2f, 0.4f, 0.6f, 1.0f));
    TweenColor* c = TweenColor::Begin(go(), 1, Color(0.003f, 0.003f, 0.003f, 1.0f));
    EXPECT_EQ(c->from, Color(0.2f, 0.4f, 0.6f, 1.0f));
    c->Sample(1.0f, true);
    EXPECT_NEAR(quad->color().g, 0.003f, 1e-6f);
    EXPECT_NEAR(light->GetColor().r, 0.003f, 1e-6f);
    EXPECT_FALSE(light->GetEnabled());
    c->Sample(0.0f, false);
    EXPECT_TRUE(light->GetEnabled());

    // To another transform, from where it stood, then under it.
    GameObject& goal = Make("goal", root->gameObject());
    SetLocalPosition(T(goal), Vector3(10, 20, 0));
    SetLocalScale(T(goal), Vector3(2, 2, 2));
    SetLocalPosition(T(go()), Vector3(0, 0, 0));
    TweenTransform* t = TweenTransform::Begin(go(), 1.0f, &T(goal));
    t->parentWhenFinished = true;
    t->Sample(0.5f, false);
    const Vector3 half = LocalPosition(T(go()));
    EXPECT_NEAR(half.x, 5.0f, 1e-3f);
    EXPECT_NEAR(half.y, 10.0f, 1e-3f);
    EXPECT_NE(T(go()).GetParent(), &T(goal));
    t->Sample(1.0f, true);
    EXPECT_EQ(T(go()).GetParent(), &T(goal));
    const Vector3 there = LocalPosition(T(go()));
    EXPECT_NEAR(there.x, 0.0f, 1e-3f);
    EXPECT_NEAR(there.y, 0.0f, 1e-3f);
}
TEST_F(TweenerScene, ADestroyedEndTransformReadsAsNone)
{
    GameObject& start = Make("start", root->gameObject());
    GameObject& goal = Make("goal", root->gameObject());
    SetLocalPosition(T(start), Vector3(2, 0, 0));
    SetLocalPosition(T(goal), Vector3(10, 0, 0));
    SetLocalPosition(T(go()), Vector3(0, 0, 0));
    TweenTransform* t = TweenTransform::Begin(go(), 1.0f, &T(start), &T(goal));
    t->Sample(0.5f, false);
    EXPECT_NEAR(LocalPosition(T(go())).x, 6.0f, 1e-3f);
    // Without its start it goes from where it stood at the first step.
    UIBehaviour::DestroyHierarchy(start);
    EXPECT_EQ(static_cast<Transform*>(t->from), nullptr);
    t->Sample(0.5f, false);
    EXPECT_NEAR(LocalPosition(T(go())).x, 5.0f, 1e-3f);
    // Without its end it does nothing.
    UIBehaviour::DestroyHierarchy(goal);
    EXPECT_EQ(static_cast<Transform*>(t->to), nullptr);
    t->Sample(1.0f, false);
    EXPECT_NEAR(LocalPosition(T(go())).x, 5.0f, 1e-3f);
}
TEST_F(TweenerScene, TweensBringTheComponentTheyTween)
{
    GameObject& bare = Make("bare", root->gameObject());
    UIBehaviour::Add<TweenFOV>(bare);
    UIBehaviour::Add<TweenOrthoSize>(bare);
    Camera* cam = bare.QueryComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    TweenFOV::Begin(bare, 0, 30);
    EXPECT_FLOAT_EQ(cam->GetFieldOfView(), 30.0f);

    TweenVolume* v = UIBehaviour::Add<TweenVolume>(bare);
    ASSERT_NE(bare.QueryComponent<AudioSource>(), nullptr);
    EXPECT_EQ(v->audioSource(), bare.QueryComponent<AudioSource>());
    EXPECT_TRUE(log.empty()) << log.front();

    GameObject& plain = Make("plain", root->gameObject());
    UIBehaviour::Add<TweenWidth>(plain);
    UIWidget* widget = UIBehaviour::Get<UIWidget>(&plain);
    ASSERT_NE(widget, nullptr);
    UIBehaviour::Add<TweenHeight>(plain);
    EXPECT_EQ(UIBehaviour::On(&plain).size(), 3u);
    TweenHeight::Begin(*widget, 0, 64);
    EXPECT_EQ(widget->height(), 64);
}
TEST_F(TweenerScene, SizeAndScaleTweensAskTheirTableToLayOutAgain)
{
    GameObject& tableObject = Make("table", root->gameObject());
    auto* table = UIBehaviour::Add<UITable>(tableObject);
    GameObject& cell = Make("cell", &tableObject);
    UIBehaviour::RunFrame();
    EXPECT_FALSE(table->enabled());
    TweenScale* grow = TweenScale::Begin(cell, 1.0f, Vector3(2, 2, 2));
    grow->updateTable = true;
    grow->Sample(0.5f, false);
    EXPECT_TRUE(table->enabled());
    // Without a table above, the flag clears itself.
    TweenWidth* wide = TweenWidth::Begin(*quad, 1.0f, 120);
    wide->updateTable = true;
    wide->Sample(0.5f, false);
    EXPECT_FALSE(wide->updateTable);
    EXPECT_EQ(quad->width(), 110);
    // The table destroyed alone: the next step asks the nearest one there now.
    grow->set_enabled(false);
    auto* next = UIBehaviour::Add<UITable>(cell);
    UIBehaviour::Destroy(table);
    UIBehaviour::RunFrame();
    EXPECT_FALSE(next->enabled());
    grow->Sample(0.75f, false);
    EXPECT_TRUE(next->enabled());
    EXPECT_TRUE(grow->updateTable);
}
} // namespace TweenerTestsFile
