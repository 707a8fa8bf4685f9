// Chains and flows over the test's clock, and paths along splines.
#include <cstring>

#include "kits/tween/SwooshSpline.h"
#include "tests/kits/tween/SwooshTestSupport.h"

namespace SwooshChainTestsFile
{
using namespace SwooshTestSupport;

// The callbacks keep the raw events pointer and run during later frames, so the vector must
// outlive the tween. The name is captured by value and may be a temporary.
std::shared_ptr<SwooshTween> ValueTween(SwooshValues* values, float duration, float endValue, std::vector<std::string>* events,
                                        const std::string& name)
{
    SwooshTweenConfig config;
    config.floatProp("value", endValue)
        .onStart([events, name](AbstractGoTween*) { events->push_back(name + " start"); })
        .onComplete([events, name](AbstractGoTween*) { events->push_back(name + " end"); });
    return Swoosh::to(values, duration, config);
}

TEST_F(SwooshWorld, AChainPlaysItsMembersOneAfterTheOther)
{
    SwooshValues* a = NewValues();
    SwooshValues* b = NewValues();
    std::vector<std::string> events;
    SwooshTweenCollectionConfig settings;
    settings.onComplete([&](AbstractGoTween*) { events.push_back("chain end"); });
    auto chain = SwooshTweenChain::Create(settings);
    // Start times add up: a fills 0 to 1 s, the delay 1 to 1.5 s and b 1.5 to 3.5 s. The delay
    // takes an entry of its own, which puts b at index 2.
    chain->append(ValueTween(a, 1.0f, 10.0f, &events, "a")).appendDelay(0.5f).append(ValueTween(b, 2.0f, 20.0f, &events, "b"));
    EXPECT_EQ(chain->duration, 3.5f);
    ASSERT_EQ(chain->items().size(), 3u);
    EXPECT_EQ(chain->items()[2].startTime, 1.5f);
    // The members left the manager; the chain is in it, paused.
    EXPECT_EQ(Swoosh::tweens().size(), 1u);
    EXPECT_EQ(chain->state, SwooshTweenState::Paused);
    // A chain that has not been played ignores the clock, so these frames must leave a at its
    // start value.
    Frames(3);
    EXPECT_EQ(a->value, 0.0f);

    chain->play();
    // One default frame is 0.1 s: five of them bring a halfway through its second, to 5 of 10.
    Frames(5);
    EXPECT_NEAR(a->value, 5.0f, 1e-3f);
    // 1.1 s falls inside the delay, where a already rests at its end and b has not moved.
    Frames(6);
    EXPECT_EQ(a->value, 10.0f);
    EXPECT_EQ(b->value, 0.0f);
    Frames(5); // 1.6 s: b began at 1.5 s
    // b is 0.1 s into its 2 s, so it has covered a twentieth of the way to 20.
    EXPECT_NEAR(b->value, 1.0f, 1e-3f);
    // 3.6 s in total, just past the chain's 3.5 s, so both b's end and the chain's own completion
    // have fired, in that order.
    Frames(20);
    EXPECT_EQ(b->value, 20.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"a start", "a end", "b start", "b end", "chain end"}));
    // Not removed on completion.
    EXPECT_EQ(chain->state, SwooshTweenState::Complete);
    EXPECT_EQ(Swoosh::tweens().size(), 1u);
    // With true the search looks inside collections and finds b's tween through the chain; with
    // false a nested member stays out of the result.
    EXPECT_EQ(Swoosh::tweensWithTarget(b, true).size(), 1u);
    EXPECT_EQ(Swoosh::tweensWithTarget(b, false).size(), 0u);
}

TEST_F(SwooshWorld, PrependingMovesTheOthersLater)
{
    SwooshValues* a = NewValues();
    std::vector<std::string> events;
    auto chain = SwooshTweenChain::Create();
    auto old = ValueTween(a, 1.0f, 1.0f, &events, "old");
    // The new member's 2 s are added to the start of what was there. The older tween keeps index 0
    // although it now plays second, so an index into a chain's items says nothing about playing
    // order.
    chain->append(old).prepend(ValueTween(a, 2.0f, 1.0f, &events, "new"));
    EXPECT_EQ(chain->duration, 3.0f);
    EXPECT_EQ(chain->items()[0].tween, old);
    EXPECT_EQ(chain->items()[0].startTime, 2.0f);

    SwooshValues* forever = NewValues();
    SwooshTweenConfig endless;
    // -1 iterations never end, which would leave no start time for whatever came next in the
    // chain. The append is refused with a message and the two existing items stay as they were.
    endless.floatProp("value", 1.0f).setIterations(-1);
    chain->append(Swoosh::to(forever, 1.0f, endless));
    EXPECT_EQ(MessagesContaining("adding a Tween with infinite iterations to a TweenChain is not permitted"), 1);
    EXPECT_EQ(chain->items().size(), 2u);

    SwooshTweenCollectionConfig none;
    // For a collection, zero iterations also counts as endless and shows up as an infinite total
    // duration.
    none.setIterations(0);
    EXPECT_TRUE(std::isinf(SwooshTweenChain::Create(none)->totalDuration));
}

TEST_F(SwooshWorld, AFlowPlacesMembersOnItsTimeLineAndCompletesThemAll)
{
    SwooshValues* late = NewValues();
    SwooshValues* early = NewValues();
    std::vector<std::string> events;
    auto flow = SwooshTweenFlow::Create();
    flow->insert(2.0f, ValueTween(late, 1.0f, 4.0f, &events, "late"));
    // Inserted second but starting first: a flow keeps its items ordered by start time, unlike the
    // prepended chain above. Its duration is the latest end, the larger of 2 + 1 and 0 + 2.5.
    flow->insert(0.0f, ValueTween(early, 2.5f, 5.0f, &events, "early"));
    ASSERT_EQ(flow->items().size(), 2u);
    EXPECT_EQ(flow->items()[0].startTime, 0.0f);
    EXPECT_EQ(flow->duration, 3.0f);

    flow->play();
    Frames(8, 0.25); // 2.0 s: exactly at the late member's start, which is not moved yet
    // 2.0 of 2.5 s is four fifths of the way to 5. The event list confirms that the late member's
    // start callback has not fired either.
    EXPECT_NEAR(early->value, 4.0f, 1e-3f);
    EXPECT_EQ(late->value, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"early start"}));
    Frames(2, 0.25); // overlapping
    // At 2.5 s the early member ends while the late one is half a second into its 1 s, at 2 of 4.
    EXPECT_EQ(early->value, 5.0f);
    EXPECT_NEAR(late->value, 2.0f, 1e-3f);

    // Completing jumps every member to its end; the next step completes the flow.
    flow->complete();
    EXPECT_EQ(late->value, 4.0f);
    EXPECT_NE(flow->state, SwooshTweenState::Complete);
    Frames(1);
    EXPECT_EQ(flow->state, SwooshTweenState::Complete);
    EXPECT_EQ(events.back(), "late end");
}

// The solver follows from the number of nodes: two give a line, three a quadratic curve, four a
// cubic one and five a Catmull-Rom spline. Passing true as the second argument forces straight
// segments instead. getPoint takes the curve's own parameter, while getPointOnPath goes by
// distance and is called after buildPath.
TEST(SwooshSpline, PointsAlongEachSolver)
{
    SwooshSpline line({Vector3(0, 0, 0), Vector3(4, 0, 0)});
    EXPECT_EQ(line.splineType(), SwooshSplineType::StraightLine);
    line.buildPath();
    ExpectNear(line.getPointOnPath(0.5f), Vector3(2, 0, 0));

    SwooshSpline arc({Vector3(0, 0, 0), Vector3(1, 1, 0), Vector3(2, 0, 0)});
    EXPECT_EQ(arc.splineType(), SwooshSplineType::QuadraticBezier);
    arc.buildPath();
    // The quadratic weights at one half are 0.25, 0.5 and 0.25, giving x = 0.5 + 0.5 and y = 0.5.
    // The curve is symmetric, so half its length is the same point.
    ExpectNear(arc.getPointOnPath(0.5f), Vector3(1, 0.5f, 0), 1e-3f);
    ExpectNear(arc.getPointOnPath(1.0f), Vector3(2, 0, 0), 1e-4f);

    // The nodes are not in path order: the first two are the curve's start and end, the last two
    // its control points. At one half x is 0.375 * (1 + 2) + 0.125 * 3 = 1.5.
    SwooshSpline cubic({Vector3(0, 0, 0), Vector3(3, 0, 0), Vector3(1, 2, 0), Vector3(2, 2, 0)});
    EXPECT_EQ(cubic.splineType(), SwooshSplineType::CubicBezier);
    ExpectNear(cubic.getPoint(1.0f), Vector3(3, 0, 0));
    ExpectNear(cubic.getPoint(0.5f), Vector3(1.5f, 1.5f, 0));

    // The outer two nodes merely shape the tangents. The curve itself runs from the second node to
    // the fourth, with the middle one at parameter 0.5.
    SwooshSpline rom({Vector3(-1, 0, 0), Vector3(0, 0, 0), Vector3(1, 1, 0), Vector3(2, 0, 0), Vector3(3, 0, 0)});
    EXPECT_EQ(rom.splineType(), SwooshSplineType::CatmullRom);
    ExpectNear(rom.getPoint(0.0f), Vector3(0, 0, 0));
    ExpectNear(rom.getPoint(0.5f), Vector3(1, 1, 0));
    ExpectNear(rom.getPoint(1.0f), Vector3(2, 0, 0));

    // Segments of 1 and 3: half the length is 1 into the second.
    SwooshSpline bent({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 3, 0)}, true);
    bent.buildPath();
    ExpectNear(bent.getPointOnPath(0.5f), Vector3(1, 1, 0));
    // Building again must start from a clean length table; if segment lengths piled up, the
    // halfway point would shift.
    bent.buildPath();
    ExpectNear(bent.getPointOnPath(0.5f), Vector3(1, 1, 0));
    // An open path does not wrap: a position beyond 1 is held at the last node.
    ExpectNear(bent.getPointOnPath(1.5f), Vector3(1, 3, 0));

    // Closed: past the end wraps round once.
    SwooshSpline loop({Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 1, 0)}, true);
    // Closing appends a copy of the first node. The second call finds the path already closed and
    // adds nothing, so four nodes become five, not six.
    loop.closePath();
    loop.closePath();
    EXPECT_EQ(loop.nodes().size(), 5u);
    loop.buildPath();
    ExpectNear(loop.getPointOnPath(1.25f), loop.getPointOnPath(0.25f));
    // The closed square has a perimeter of 4, so a quarter of the path is exactly its first side.
    ExpectNear(loop.getPointOnPath(0.25f), Vector3(1, 0, 0));

    const float nodes[6] = {1, 2, 3, 4, 5, 6};
    // Each vector takes 12 bytes, three floats in the machine's own byte order. The extra byte
    // lets the second call pass a length of 25 without reading past the array; the incomplete tail
    // is ignored.
    uint8_t bytes[25] = {};
    std::memcpy(bytes, nodes, sizeof(nodes));
    EXPECT_EQ(SwooshSpline::bytesToVector3List(bytes, 24), (std::vector<Vector3>{Vector3(1, 2, 3), Vector3(4, 5, 6)}));
    EXPECT_EQ(SwooshSpline::bytesToVector3List(bytes, 25).size(), 2u);
    // With the control point midway between the ends, P0 - 2 * P1 + P2 is zero, a term the usual
    // closed form for the length divides by. The result must still be the straight distance.
    EXPECT_NEAR(SwooshSplineQuadraticBezierSolver::quadBezierLength(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0)), 2.0f, 1e-5f);
}

TEST_F(SwooshWorld, APathTweenWalksItsSplineAtConstantSpeed)
{
    VelkoEngine::Transform* walker = MakeTransform("walker");
    auto path = std::make_shared<SwooshSpline>(std::vector<Vector3>{Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(1, 3, 0)}, true);
    SwooshTweenConfig config;
    config.positionPath(path, false, SwooshLookAtType::NextPathNode);
    Swoosh::to(walker, 2.0f, config);
    // 1.0 of 2 s is half the path's length of 4: the first segment of 1 and then 1 up the second.
    // Going by node instead of distance would leave the walker at the corner.
    Frames(10);
    ExpectNear(walker->position(), Vector3(1, 1, 0));
    // Facing the way it walks: up the second segment.
    ExpectNear(walker->rotation() * Vector3::forward(), Vector3(0, 1, 0), 0.1f);
    Frames(11);
    ExpectNear(walker->position(), Vector3(1, 3, 0));

    // From the far end back to the first node.
    VelkoEngine::Transform* back = MakeTransform("back");
    SwooshTweenConfig reverse;
    reverse.positionPath(path);
    Swoosh::from(back, 1.0f, reverse);
    // from places the target at the path's end right away, before a frame has run.
    ExpectNear(back->position(), Vector3(1, 3, 0));
    Frames(11);
    ExpectNear(back->position(), Vector3(0, 0, 0));

    SwooshValues* values = NewValues();
    SwooshTweenConfig named;
    // The last argument makes the path relative: its points are added to the value the target
    // starts with, so (1, 0, 0) ends at (1, 0, 2).
    named.vector3PathProp("vector", std::make_shared<SwooshSpline>(std::vector<Vector3>{Vector3(0, 0, 0), Vector3(0, 0, 2)}), true);
    values->vector = Vector3(1, 0, 0);
    Swoosh::to(values, 1.0f, named);
    Frames(11);
    ExpectNear(values->vector, Vector3(1, 0, 2));
}

TEST_F(SwooshWorld, PathFilesStayInTheirFolder)
{
    // A name that climbs out of the folder, or an absolute one, reads nothing.
    EXPECT_EQ(SwooshSpline::nodeListFromAsset("../../etc/passwd"), nullptr);
    EXPECT_EQ(SwooshSpline::nodeListFromAsset("/etc/passwd"), nullptr);
    EXPECT_EQ(MessagesContaining("path node file name leaves its folder"), 2);
    // A refused name and a missing file both return null, so the message is what tells the two
    // apart.
    EXPECT_EQ(SwooshSpline::nodeListFromAsset("no such path"), nullptr);
    EXPECT_EQ(MessagesContaining("could not read the path node file"), 1);
    // A spline of no nodes stays at the origin.
    SwooshSpline empty(std::vector<Vector3>{});
    empty.buildPath();
    ExpectNear(empty.getPointOnPath(0.5f), Vector3(0, 0, 0));
}

TEST_F(SwooshWorld, SmoothedValuesFollowTheGameClock)
{
    SwooshSmoothedVector3 v(Vector3(0, 0, 0));
    v.set_smoothValue(Vector3(2, 0, 0));
    EXPECT_EQ(v.smoothValue(), Vector3(0, 0, 0));
    Frames(1);
    // One 0.1 s frame covers half the distance, so the default duration is 0.2 s; the two further
    // frames pass it and the value rests on its target.
    EXPECT_NEAR(v.smoothValue().x, 1.0f, 1e-4f);
    Frames(2);
    EXPECT_EQ(v.smoothValue(), Vector3(2, 0, 0));
}
} // namespace SwooshChainTestsFile
