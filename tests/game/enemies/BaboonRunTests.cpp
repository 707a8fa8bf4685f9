// A baboon up its jungle tree throws coconuts at the deer, in the player as
// a separate process. The game's own content starts in the orchard and
// spawns baboons only for a deer past its fawn stage, among other animals,
// so the run uses a copy of the content changed in three places: the world
// starts in the jungle, the markers spawn only baboons, and baboons come out
// for a fawn. The player logs the positions of the deer and the coconuts
// each frame (the world script's trace), which the test reads.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/Support/ChildProcess.h"
#include "tests/Support/GameContent.h"
#include "tests/game/PlayerTrace.h"
#include "tests/game/TitleFade.h"

namespace
{
namespace fs = std::filesystem;

using PlayerTrace::Position;
using PlayerTrace::ReadTrace;
using PlayerTrace::ReplaceLine;
using TraceByName = std::map<std::string, std::map<int, Position>>;

// Runs of consecutive frames: each is one coconut's flight.
std::vector<std::vector<std::pair<int, Position>>> Flights(const std::map<int, Position>& frames)
{
    std::vector<std::vector<std::pair<int, Position>>> flights;
    int last = -2;
    for (const auto& [frame, position] : frames)
    {
        if (frame != last + 1)
            flights.emplace_back();
        flights.back().emplace_back(frame, position);
        last = frame;
    }
    return flights;
}

// The scout's run, and how long the deer watches the baboon once stopped.
const int kScoutFrames = AfterTitle(2400);
const int kWatchFrames = 470;

// The input: a new game, the fawn runs right through the jungle, jumping at
// a steady beat before `jumpsUntil`, so that no step or mushroom on the way
// holds it up, whatever the seeded world puts there; with `stopAt` the same
// input stops there, so the two runs agree up to the stop.
const int kFirstJump = AfterTitle(300);
const int kBeat = 75;
const int kJumpHeld = 12;
const int kAlwaysJump = kScoutFrames;

std::string RunRight(int jumpsUntil, int stopAt = 0)
{
    std::string script = AfterTitle("30 key down space\n32 key up space\n90 key down right\n");
    const int end = stopAt > 0 ? stopAt : kScoutFrames;
    for (int jump = kFirstJump; jump < std::min(end, jumpsUntil); jump += kBeat)
    {
        script += std::to_string(jump) + " key down space\n";
        script += std::to_string(std::min(jump + kJumpHeld, end)) + " key up space\n";
    }
    if (stopAt > 0)
        script += std::to_string(stopAt) + " key up right\n";
    return script;
}

// Whether the scout's deer runs on the ground from 3 frames before `frame`
// to 12 after it (its height changes evenly: flat or sloped ground, no jump,
// no fall) and pressed no jump just before it: stopped there, it comes to
// rest on that ground and does not jump or slide into a pit.
bool StopsOnTheGround(const std::map<int, Position>& deer, int frame, int jumpsUntil)
{
    const int pressed = kFirstJump + std::max(0, frame - kFirstJump) / kBeat * kBeat;
    if (frame > kFirstJump && pressed < jumpsUntil && frame != pressed && frame - pressed < kJumpHeld + 8)
        return false;
    for (int f = frame - 3; f <= frame + 12; ++f)
    {
        if (!deer.count(f) || !deer.count(f - 1) || !deer.count(f - 2))
            return false;
        const float rise = deer.at(f).y - deer.at(f - 1).y;
        const float bend = rise - (deer.at(f - 1).y - deer.at(f - 2).y);
        if (std::abs(rise) > 0.05f || std::abs(bend) > 0.005f)
            return false;
    }
    return true;
}

// The baboons the deer sees ahead, more than `distance` and less than 20
// away (one met far ahead may be gone by the time the deer comes), nearest
// first. The world is made as the deer goes, so the baboons are looked for
// in the world itself.
std::set<float> BaboonsAhead(TraceByName& trace, float distance)
{
    const std::map<int, Position>& deer = trace["Player"];
    std::set<float> baboons;
    for (const auto& [frame, at] : trace["Baboon(Clone)"])
        if (deer.count(frame) && at.x > deer.at(frame).x + distance && at.x < deer.at(frame).x + 20.0f)
            baboons.insert(at.x);
    return baboons;
}

// How far the deer runs on after letting go of "right".
constexpr float kRunOn = 2.0f;

// The frame at which the deer, running on, lets go so as to come to rest on
// the ground about `distance` short of a baboon it sees ahead, and 4 to 10.5
// short: a coconut's arc (twice the distance a second across, half of it
// less 3 up, falling at 50) comes down on the ground before a deer that
// stands further off. 0 when it never does. The first baboon with such
// ground before it is taken.
int FrameShortOfTheFirstBaboon(TraceByName& trace, float distance, int jumpsUntil)
{
    const std::map<int, Position>& deer = trace["Player"];
    for (float baboonX : BaboonsAhead(trace, distance))
    {
        int best = 0;
        for (const auto& [frame, at] : deer)
        {
            const float rest = at.x + kRunOn;
            if (rest > baboonX - 4.0f)
                break;
            if (rest < baboonX - 10.5f || !StopsOnTheGround(deer, frame, jumpsUntil))
                continue;
            if (best == 0 || std::abs(rest - (baboonX - distance)) < std::abs(deer.at(best).x + kRunOn - (baboonX - distance)))
                best = frame;
        }
        if (best != 0)
            return best;
    }
    return 0;
}

// The first frame at which the scout's deer is within `distance` of the
// first baboon it sees ahead; 0 when it sees none.
int FrameNearTheFirstBaboon(TraceByName& trace, float distance)
{
    const std::set<float> baboons = BaboonsAhead(trace, 0.0f);
    if (baboons.empty())
        return 0;
    for (const auto& [frame, at] : trace["Player"])
        if (at.x >= *baboons.begin() - distance)
            return frame;
    return 0;
}
} // namespace

TEST(BaboonRun, APerchedBaboonThrowsCoconutsThatComeDownAtTheDeer)
{
    ScratchFolder scratch;
    const fs::path content = scratch.Path() / "content";
    fs::copy(VELKO_CONTENT_FOLDER, content, fs::copy_options::recursive);
    ASSERT_TRUE(ReplaceLine(content / "scenes" / "mainLevel.content", "        useOrchard = 1", "        useOrchard = 0\n        useJungle = 1"));
    ASSERT_TRUE(ReplaceLine(content / "prefabs" / "blocks.blocks", "candidates enemies Baboon Wolf HunterBlue Spider BabyToad",
                            "candidates enemies Baboon"));
    ASSERT_TRUE(ReplaceLine(content / "prefabs" / "blocks.blocks", "candidates enemies2 Baboon Wolf HunterBlue Spider PoisonFrog Ghost OwlTree",
                            "candidates enemies2 Baboon"));
    const fs::path data = scratch.Path() / "Data";
    const ProcessResult built = RunCommand(ContentBuildCommand(content.string(), data.string()));
    ASSERT_EQ(built.exitCode, 0) << built.output;

    auto play = [&](const std::string& name, const std::string& script, int frames) {
        const fs::path input = scratch.Path() / (name + ".input");
        std::ofstream(input) << script;
        return RunCommand("VELKO_TRACE_OBJECTS='Player,Baboon(Clone),Coconut(Clone)' " + ScratchHomeEnvironment(scratch.Path() / name) + "'" VELKO_PLAYER_PATH
                          "' -dataPath '" + data.string() + "' -batchmode -fixed-fps 60 -random-seed 7 -frames " + std::to_string(frames) +
                          " -input-script '" + input.string() + "'");
    };
    // First the deer runs on past the baboons, to find where the first one
    // sits; then the same run again, coming to rest about 7.5 short of it.
    // Where the beat has the deer in the air over all the ground in the
    // coconuts' reach, a second scout stops jumping 20 short of the baboon
    // and runs on to it on the ground.
    const ProcessResult scout = play("scout", RunRight(kAlwaysJump), kScoutFrames);
    ASSERT_EQ(scout.exitCode, 0) << scout.output;
    auto scouted = ReadTrace(scout.output);
    ASSERT_FALSE(scouted["Baboon(Clone)"].empty()) << "no baboon in the jungle";
    int jumpsUntil = kAlwaysJump;
    int stop = FrameShortOfTheFirstBaboon(scouted, 7.5f, jumpsUntil);
    if (const int near = FrameNearTheFirstBaboon(scouted, 20.0f); stop == 0 && near > 0)
    {
        jumpsUntil = near;
        const ProcessResult approach = play("approach", RunRight(jumpsUntil), kScoutFrames);
        ASSERT_EQ(approach.exitCode, 0) << approach.output;
        auto approached = ReadTrace(approach.output);
        stop = FrameShortOfTheFirstBaboon(approached, 7.5f, jumpsUntil);
    }
    ASSERT_GT(stop, 0) << "the deer never came to rest near a baboon";
    const ProcessResult run = play("baboon", RunRight(jumpsUntil, stop), stop + kWatchFrames);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto trace = ReadTrace(run.output);
    const std::map<int, Position>& deer = trace["Player"];
    const std::map<int, Position>& baboon = trace["Baboon(Clone)"];
    ASSERT_FALSE(baboon.empty()) << "no baboon in the jungle";
    const std::vector<std::vector<std::pair<int, Position>>> flights = Flights(trace["Coconut(Clone)"]);
    ASSERT_GE(flights.size(), 1u) << "no coconut was thrown";

    const auto& flight = flights.front();
    const int thrown = flight.front().first;
    ASSERT_TRUE(deer.count(thrown) && baboon.count(thrown));
    const Position deerAt = deer.at(thrown);
    const float baboonX = baboon.at(thrown).x;
    // The deer stands to the left, within the baboon's reach.
    EXPECT_LT(deerAt.x, baboonX);
    EXPECT_GT(deerAt.x, baboonX - 14.0f);
    // It leaves the hand up on the perch and comes down at the deer, nearer
    // each frame, until it breaks on it.
    EXPECT_GT(flight.front().second.y, deerAt.y + 5.0f);
    ASSERT_GE(flight.size(), 10u);
    for (size_t i = 1; i < flight.size(); ++i)
    {
        SCOPED_TRACE(flight[i].first);
        EXPECT_LT(flight[i].second.x, flight[i - 1].second.x);
        EXPECT_LT(flight[i].second.y, flight[i - 1].second.y);
    }
    const Position broke = flight.back().second;
    // The deer's body is a unit either side of its middle and the coconut's
    // trigger 0.4 round; the break is seen within the frame's flight.
    const float lastStep = std::abs(broke.x - flight[flight.size() - 2].second.x);
    EXPECT_LT(std::abs(broke.x - deerAt.x), 1.4f + lastStep);
    EXPECT_LT(std::abs(broke.y - deerAt.y), 2.5f);
    // The next one 2.5 s later.
    if (flights.size() >= 2)
    {
        EXPECT_NEAR(flights[1].front().first - thrown, 150, 3);
    }
    else
    {
        ADD_FAILURE() << "one coconut only";
    }
}
