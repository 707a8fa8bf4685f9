/*
 * Checks the springs that move an object, or a clipping panel, towards a target over several
 * frames. Begin attaches or re-aims a spring, RunFrame steps it, and on arrival it snaps to the
 * target, disables itself and tells its listeners while the static current points at it. The loops
 * carry a frame limit so that a spring that fails to arrive ends in a failed check, not a hang.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kits/ui/UICamera.h"
#include "kits/ui/UISprings.h"
#include "tests/kits/ui/UIKitTestSupport.h"

namespace SpringTestsFile
{
using namespace UIKitTestSupport;

struct SpringScene : UIScene
{
};

// Hears the older arrival message and whose arrival it is.
class ArrivalLog : public UIBehaviour, public UIEventReceiver
{
public:
    std::vector<std::string> heard;
    void OnUIEvent(const std::string& name, const UIEventArgument&) override
    {
        // The static is read inside the call, which is how the test tells a message sent during
        // the arrival from one sent after it was cleared.
        heard.push_back(name + (SpringPosition::current != nullptr ? " during" : " after"));
    }
};

TEST_F(SpringScene, TheOlderReceiverHearsTheArrival)
{
    GameObject& go = Make("thing");
    GameObject& receiver = Make("receiver");
    ArrivalLog* log = UIBehaviour::Add<ArrivalLog>(receiver);
    SpringPosition* spring = SpringPosition::Begin(go, Vector3(10, 0, 0), 10);
    spring->ignoreTimeScale = true;
    spring->eventReceiver = &receiver;
    spring->callWhenFinished = "OnArrived";
    for (int i = 0; i < 300 && spring->enabled(); ++i)
        UIBehaviour::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(log->heard, std::vector<std::string>({"OnArrived during"}));
    // Without a name nothing is sent.
    spring->callWhenFinished.clear();
    // Begin has to re-aim and enable the spring already on the object. The loop watches that same
    // pointer and would end at once if a second component were added.
    SpringPosition::Begin(go, Vector3(0, 0, 0), 10);
    for (int i = 0; i < 300 && spring->enabled(); ++i)
        UIBehaviour::RunFrame(1.0f / 60.0f);
    EXPECT_EQ(log->heard.size(), 1u);
}

TEST_F(SpringScene, SpringPanelScrollsUnderItsFixedClipRegion)
{
    MakeRootCameraPanel(5);
    GameObject& go = Make("list", root->gameObject());
    UIPanel* list = UIBehaviour::Add<UIPanel>(go);
    list->set_clipping(UIDrawCall::Clipping::SoftClip);
    SpringPanel* spring = SpringPanel::Begin(go, Vector3(-100, 0, 0), 8);
    bool finished = false, disabledWhenFinished = false;
    // The handler runs inside RunFrame, so it records what is true at that moment; after the
    // frame, current is null again.
    spring->onFinished = [&] {
        finished = true;
        disabledWhenFinished = !spring->enabled() && SpringPanel::current == spring;
    };
    float lastX = 0;
    for (int i = 0; i < 200 && !finished; ++i)
    {
        UIBehaviour::RunFrame(1.0f / 60.0f);
        const float x = LocalPosition(T(go)).x;
        EXPECT_LE(x, lastX);
        // The transform and the clipping move by the same amount, opposite ways.
        EXPECT_NEAR(list->clipOffset().x, -x, 1e-3f);
        if (!finished)
        {
            // Until it arrives the list may not pass -100; with the check on lastX this rules out
            // both overshoot and turning back.
            EXPECT_GT(x - -100.0f, -1e-4f);
        }
        lastX = x;
    }
    EXPECT_TRUE(finished);
    EXPECT_TRUE(disabledWhenFinished);
    EXPECT_EQ(LocalPosition(T(go)).x, -100.0f);
    EXPECT_EQ(SpringPanel::current, nullptr);
}

TEST_F(SpringScene, SpringPanelBringsItsPanel)
{
    MakeRootCameraPanel(5);
    GameObject& go = Make("bare list", root->gameObject());
    // The object has no panel, and the spring needs one for its clip offset, so Begin adds it.
    SpringPanel::Begin(go, Vector3(-50, 0, 0), 8);
    UIPanel* panel = UIBehaviour::Get<UIPanel>(&go);
    ASSERT_NE(panel, nullptr);
    UIBehaviour::RunFrame(1.0f / 60.0f);
    EXPECT_LT(LocalPosition(T(go)).x, 0.0f);
    EXPECT_NEAR(panel->clipOffset().x, -LocalPosition(T(go)).x, 1e-3f);
}

TEST_F(SpringScene, SpringPositionSnapsNearItsTargetAndKeepsItsThreshold)
{
    GameObject& go = Make("thing");
    SpringPosition* spring = SpringPosition::Begin(go, Vector3(100, 0, 0), 10);
    spring->ignoreTimeScale = true;
    std::vector<float> before;
    bool finished = false;
    spring->onFinished = [&] { finished = true; };
    float remaining = 100;
    for (int i = 0; i < 300 && !finished; ++i)
    {
        remaining = 100.0f - LocalPosition(T(go)).x;
        UIBehaviour::RunFrame(1.0f / 60.0f);
    }
    ASSERT_TRUE(finished);
    EXPECT_FALSE(spring->enabled());
    EXPECT_EQ(LocalPosition(T(go)).x, 100.0f);
    // It snapped from within about 3.2 units (a thousandth of the squared
    // distance), not earlier than the step before got there.
    EXPECT_GT(remaining, std::sqrt(0.001f) * 100.0f);

    // A frame of 1.5 s moves as far as one of 1 s.
    GameObject& a = Make("a");
    GameObject& b = Make("b");
    SpringPosition::Begin(a, Vector3(100, 0, 0), 1)->ignoreTimeScale = true;
    UIBehaviour::RunFrame(1.5f);
    // Read before the next frame, in which this spring goes on moving. The comparison means
    // something only while both are short of the target.
    const float afterLong = LocalPosition(T(a)).x;
    SpringPosition::Begin(b, Vector3(100, 0, 0), 1)->ignoreTimeScale = true;
    UIBehaviour::RunFrame(1.0f);
    EXPECT_FLOAT_EQ(LocalPosition(T(b)).x, afterLong);

    // Re-aimed while running, far away: the threshold of the first distance stays.
    GameObject& c = Make("c");
    SpringPosition* re = SpringPosition::Begin(c, Vector3(100, 0, 0), 10);
    re->ignoreTimeScale = true;
    UIBehaviour::RunFrame(1.0f / 60.0f);
    // A threshold taken anew from the longer distance would be about 30 units; the old one is
    // about 3.16, so the last gap stays under 5.
    SpringPosition::Begin(c, Vector3(1000, 0, 0), 10);
    float gap = 1000;
    for (int i = 0; i < 600 && re->enabled(); ++i)
    {
        gap = 1000.0f - LocalPosition(T(c)).x;
        UIBehaviour::RunFrame(1.0f / 60.0f);
    }
    EXPECT_FALSE(re->enabled());
    EXPECT_LT(gap, 5.0f);
}
} // namespace SpringTestsFile
