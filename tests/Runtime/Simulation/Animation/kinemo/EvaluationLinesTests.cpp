#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Simulation/Animation/kinemo/ClipBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/ControllerBuilder.h"
#include "Runtime/Simulation/Animation/kinemo/Evaluation.h"
#include "tests/Support/CountingAllocator.h"

namespace EvaluationLinesTestsFile
{
using namespace kinemo;

namespace
{
const uint32_t kLineSpeedX = 7001;
const uint32_t kLineSpeedY = 7002;
const uint32_t kLineCurves = 6;

// What the one state plays: the band, the first clip alone (fewer blended
// sources), or the band going over into itself every half loop (twice the
// sources while it does).
enum class Tree
{
    Band,
    OneClip,
    BandOverItself,
};

// Four looping clips of waves, the first curve moving the root along z,
// blended by a 2D band over two speeds: the loop's case of many animators.
struct SteeredAnimators
{
    memory::ChainedAllocator allocator{1 << 16};
    ControllerConstant* controller = nullptr;
    ValueArrayConstant* values = nullptr;
    ValueArray* defaults = nullptr;
    ControllerBindings bindings;
    // Each animator's records in a block of its own, all within the lines'
    // window.
    std::vector<std::unique_ptr<memory::ChainedAllocator>> blocks;
    std::vector<ControllerDataSet*> sets;

    // `curves` floats animated by each clip: the layout of the values.
    // `moves` false: no clip has motion curves, though the animators take
    // root motion.
    explicit SteeredAnimators(uint32_t count, uint32_t curves = kLineCurves, Tree tree = Tree::Band, bool moves = true)
    {
        std::vector<ClipMuscleConstant*> clips;
        for (uint32_t k = 0; k < 4; ++k)
        {
            std::vector<BakeCurve> waves(curves);
            for (uint32_t c = 0; c < curves; ++c)
            {
                for (uint32_t step = 0; step <= 4; ++step)
                {
                    const float t = 0.25f * float(step);
                    const float phase = 0.9f * float(c) + 1.7f * float(k);
                    waves[c].keys.push_back({t, std::sin(6.2831853f * t + phase), std::cos(6.2831853f * t + phase),
                                             std::cos(6.2831853f * t + phase)});
                }
                waves[c].id = 500 + c;
                waves[c].type = kFloatType;
            }
            ClipMuscleConstant* clip = BakeMuscleClip(waves, {}, BakeClipSettings{0.0f, 1.0f, true, 0.0f}, allocator, nullptr);
            if (moves)
                clip->m_IndexArray[2] = 0;
            clips.push_back(clip);
        }
        ControllerDescription description;
        description.parameters = {{kLineSpeedX, kFloatType, 0.0f}, {kLineSpeedY, kFloatType, 0.0f}};
        StateDescription move;
        move.nameID = 1;
        BlendNodeDescription root;
        root.type = kBlend2DCartesianBand;
        root.parameterX = kLineSpeedX;
        root.parameterY = kLineSpeedY;
        root.children = {1, 2, 3, 4};
        root.positions = {{0.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {1.0f, 0.0f}};
        if (tree != Tree::OneClip)
            move.tree.push_back(root);
        for (uint32_t i = 0; i < (tree == Tree::OneClip ? 1u : 4u); ++i)
        {
            BlendNodeDescription leaf;
            leaf.clipID = i;
            move.tree.push_back(leaf);
        }
        if (tree == Tree::BandOverItself)
        {
            TransitionDescription again;
            again.destination = 0;
            again.hasExitTime = true;
            again.exitTime = 0.5f;
            again.duration = 0.3f;
            again.canTransitionToSelf = true;
            move.transitions = {again};
        }
        description.states = {move};
        std::vector<uint32_t> order;
        controller = BuildControllerConstant(description, allocator, &order);
        values = CreateValueArrayConstant(kFloatType, curves, allocator);
        for (uint32_t i = 0; i < curves; ++i)
            values->m_ValueArray[i].m_ID = 500 + i;
        defaults = CreateValueArray(values, allocator);
        bindings.m_Controller = controller;
        bindings.m_Values = values;
        bindings.m_DefaultValues = defaults;
        bindings.m_RootMotion = true;
        bindings.m_Clips = CreateClipEvaluationSet(controller, uint32_t(order.size()), allocator);
        for (size_t i = 0; i < order.size(); ++i)
        {
            ClipRecord& record = bindings.m_Clips->m_Clips[i];
            record.m_ClipID = order[i];
            record.m_Clip = clips[order[i]];
            BuildClipBinding(record, *values, allocator);
        }
        for (uint32_t a = 0; a < count; ++a)
        {
            blocks.push_back(std::make_unique<memory::ChainedAllocator>(16384));
            sets.push_back(CreateControllerDataSet(bindings, *blocks.back()));
            Steer(a, 0.0f);
        }
    }
    ~SteeredAnimators()
    {
        for (size_t a = 0; a < sets.size(); ++a)
            DestroyControllerDataSet(sets[a], *blocks[a]);
        DestroyClipEvaluationSet(bindings.m_Clips, allocator);
    }
    // Each animator its own way; `turn` turns them all.
    void Steer(uint32_t a, float turn)
    {
        const float angle = 0.7f * float(a) + turn;
        SetFloatValue(*controller->m_Values, *sets[a]->m_Memory->m_Values, kLineSpeedX, 0.8f * std::sin(angle));
        SetFloatValue(*controller->m_Values, *sets[a]->m_Memory->m_Values, kLineSpeedY, 0.8f * std::fabs(std::cos(angle)));
    }
};

bool LineMarked(const ControllerDataSet& set, const EvaluationLines& lines, const void* record)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(&set) / 64 - EvaluationLines::kLinesBefore;
    const uintptr_t line = reinterpret_cast<uintptr_t>(record) / 64 - start;
    return line < EvaluationLines::kWords * 64 && (lines.m_Bits[line / 64] >> (line % 64) & 1) != 0;
}

// What one evaluation leaves an animator with, bit for bit.
std::vector<uint32_t> Results(const ControllerDataSet& set)
{
    std::vector<uint32_t> bits;
    auto add = [&bits](float value) { bits.push_back(std::bit_cast<uint32_t>(value)); };
    auto addX = [&add](const xform& x) {
        for (const float4& v : {x.t, x.q, x.s})
            for (float f : {v.x, v.y, v.z, v.w})
                add(f);
    };
    const ValueArray& values = *set.m_Output->m_DynamicValues;
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
        add(values.m_FloatValues[i]);
    const RootMotionRecord& motion = *set.m_Output->m_MotionOutput;
    for (const xform* x : {&motion.m_MotionX, &motion.m_PrevMotionX, &motion.m_MotionStartX, &motion.m_MotionStopX, &motion.m_PrevRootX,
                           &motion.m_PrevLeftFootX, &motion.m_PrevRightFootX, &motion.m_TargetX})
        addX(*x);
    for (const float4& v : {motion.m_Velocity, motion.m_AngularVelocity})
        for (float f : {v.x, v.y, v.z, v.w})
            add(f);
    for (float f : {motion.m_DeltaTime, motion.m_GravityWeight, motion.m_PivotXZWeight})
        add(f);
    addX(set.m_AvatarMemory->m_AvatarX);
    for (uint32_t i = 0; i < set.m_Scratch->m_ClipPlayCount; ++i)
    {
        const ClipPlayRecord& play = set.m_Scratch->m_ClipPlays[i];
        bits.push_back(uint32_t(play.m_ClipID));
        for (float f : {play.m_Weight, play.m_PreviousTime, play.m_Time, play.m_Speed})
            add(f);
    }
    return bits;
}
} // namespace

TEST(EvaluationLines, ALoopOverAnimatorsEvaluatesEachAsAloneAtEveryDistanceAsATable)
{
    const uint32_t count = 9;
    for (uint32_t distance : {0u, 1u, 2u, 4u, 20u})
    {
        SCOPED_TRACE(distance);
        SteeredAnimators looped(count);
        SteeredAnimators alone(count);
        std::vector<EvaluationLines> lines(count);
        for (int frame = 0; frame < 40; ++frame)
        {
            // Half-way every animator turns: other clips play.
            if (frame == 20)
                for (uint32_t a = 0; a < count; ++a)
                {
                    looped.Steer(a, 1.9f);
                    alone.Steer(a, 1.9f);
                }
            EvaluateControllers(looped.sets.data(), lines.data(), count, 1.0f / 30.0f, distance);
            for (ControllerDataSet* set : alone.sets)
                EvaluateController(*set, 1.0f / 30.0f);
            for (uint32_t a = 0; a < count; ++a)
                ASSERT_EQ(Results(*looped.sets[a]), Results(*alone.sets[a])) << "frame " << frame << ", animator " << a;
        }
    }
}

TEST(EvaluationLines, AStepNotesTheLinesItWroteAndASteadyStepLeavesThemAsTheyAre)
{
    SteeredAnimators animators(1);
    ControllerDataSet& set = *animators.sets[0];
    EvaluationLines lines;
    EvaluateController(set, 1.0f / 30.0f);
    NoteEvaluationLines(set, lines);
    EXPECT_NE(lines.m_Key, 0u);
    for (const void* record : {static_cast<const void*>(&set), static_cast<const void*>(set.m_Output->m_DynamicValues->m_FloatValues.Get()),
                               static_cast<const void*>(set.m_Output->m_MotionOutput), static_cast<const void*>(set.m_Scratch->m_ClipPlays),
                               static_cast<const void*>(&set.m_AvatarMemory->m_AvatarX)})
        EXPECT_TRUE(LineMarked(set, lines, record));
    // The interrupted transition's values are not read while none runs.
    EXPECT_FALSE(LineMarked(set, lines, set.m_Memory->m_InteruptedTransitionsBlendingStateArray[0].m_MotionBlending.Get()));

    const EvaluationLines before = lines;
    EvaluateController(set, 1.0f / 30.0f);
    NoteEvaluationLines(set, lines);
    EXPECT_EQ(lines.m_Key, before.m_Key);
    EXPECT_EQ(std::memcmp(lines.m_Bits, before.m_Bits, sizeof(lines.m_Bits)), 0);

    // Turned onto other clips, the key follows what played.
    animators.Steer(0, 1.9f);
    EvaluateController(set, 1.0f / 30.0f);
    NoteEvaluationLines(set, lines);
    EXPECT_NE(lines.m_Key, before.m_Key);
}

// Layer masks and source values of small layouts live in the thread's own
// records, kept for a few layouts at a time, and so do the sources' motion
// records: animators of more layouts than that, of one layout but more
// blended sources than the animator that brought it, or with clips that do
// not move the root, taken in turn on one thread, reach what each group
// reaches evaluated on its own.
TEST(EvaluationLines, AnimatorsOfManyValueLayoutsTakenInTurnEachReachTheirOwnResultsAsATable)
{
    struct Case
    {
        uint32_t curves;
        Tree tree;
        bool onThread;
        bool moves = true;
    };
    const Case cases[] = {{6, Tree::OneClip, true},
                          {6, Tree::BandOverItself, true},
                          {6, Tree::OneClip, true, false},
                          {1, Tree::Band, true},
                          {24, Tree::BandOverItself, true},
                          {24, Tree::OneClip, true},
                          {6, Tree::BandOverItself, true, false},
                          {200, Tree::Band, false},
                          {100, Tree::OneClip, true},
                          {100, Tree::Band, false},
                          {200, Tree::Band, false, false},
                          {12, Tree::Band, true},
                          {40, Tree::Band, true},
                          {7, Tree::Band, true},
                          {7, Tree::Band, true, false}};
    const uint32_t count = 3;
    std::vector<std::unique_ptr<SteeredAnimators>> turns, groups;
    for (const Case& c : cases)
    {
        turns.push_back(std::make_unique<SteeredAnimators>(count, c.curves, c.tree, c.moves));
        groups.push_back(std::make_unique<SteeredAnimators>(count, c.curves, c.tree, c.moves));
        EXPECT_EQ(LayerValuesOnThread(*turns.back()->sets[0]->m_Scratch), c.onThread) << c.curves << " curves, tree " << int(c.tree);
        EXPECT_TRUE(SourceMotionOnThread(*turns.back()->sets[0])) << c.curves << " curves, tree " << int(c.tree);
    }
    // The band going over into itself blends more sources than one clip
    // alone has records for.
    uint32_t mostSources = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        for (uint32_t a = 0; a < count; ++a)
            for (auto& animators : turns)
                EvaluateController(*animators->sets[a], 1.0f / 30.0f);
        for (auto& animators : groups)
            for (ControllerDataSet* set : animators->sets)
                EvaluateController(*set, 1.0f / 30.0f);
        for (size_t k = 0; k < turns.size(); ++k)
            for (uint32_t a = 0; a < count; ++a)
            {
                ASSERT_EQ(Results(*turns[k]->sets[a]), Results(*groups[k]->sets[a]))
                    << cases[k].curves << " curves, tree " << int(cases[k].tree) << (cases[k].moves ? "" : ", still") << ", frame " << frame
                    << ", animator " << a;
                if (cases[k].tree == Tree::BandOverItself)
                    mostSources = std::max(mostSources, turns[k]->sets[a]->m_Scratch->m_ClipPlayCount);
            }
    }
    EXPECT_GT(mostSources, turns[0]->sets[0]->m_Scratch->m_Sources.m_Count);
}

namespace
{
bool Covers(const void* record, size_t bytes, uintptr_t line)
{
    const uintptr_t first = reinterpret_cast<uintptr_t>(record) / 64;
    return record != nullptr && line >= first && line <= (reinterpret_cast<uintptr_t>(record) + bytes - 1) / 64;
}

// The lines noted that lie neither on the avatar's records nor in the
// block the controller memory starts.
uint32_t LinesOutsideTheBlock(const ControllerDataSet& set, const EvaluationLines& lines)
{
    const uintptr_t start = reinterpret_cast<uintptr_t>(&set) / 64 - EvaluationLines::kLinesBefore;
    uint32_t outside = 0;
    for (uint32_t w = 0; w < EvaluationLines::kWords; ++w)
        for (uint64_t bits = lines.m_Bits[w]; bits != 0; bits &= bits - 1)
        {
            const uintptr_t line = start + w * 64 + uint32_t(std::countr_zero(bits));
            const bool avatar = Covers(&set, sizeof(set), line) || Covers(set.m_Input, sizeof(AvatarInput), line) ||
                                Covers(set.m_AvatarMemory, sizeof(AvatarMemory), line) || Covers(set.m_AvatarScratch, sizeof(AvatarScratch), line) ||
                                Covers(set.m_Output, sizeof(AvatarOutput), line);
            if (!avatar && !Covers(set.m_Memory, set.m_Memory->m_PackedBytes, line))
                ++outside;
        }
    return outside;
}
} // namespace

// An animator whose sources blend in the thread's records reads none of its
// own source values (they are not among the lines read ahead: every read
// would wait on memory): without them it reaches what one with them
// reaches, one clip or several, moving or still. The animators' chained
// blocks give back the records the sets no longer point at.
TEST(EvaluationLines, AnimatorsBlendingOnTheThreadReadNoneOfTheirOwnSourceValuesAsATable)
{
    struct Case
    {
        uint32_t curves;
        Tree tree;
        bool moves;
    };
    const Case cases[] = {{6, Tree::OneClip, true}, {24, Tree::Band, true}, {24, Tree::BandOverItself, false}, {100, Tree::OneClip, true}};
    const uint32_t count = 2;
    for (const Case& c : cases)
    {
        SteeredAnimators without(count, c.curves, c.tree, c.moves);
        SteeredAnimators with(count, c.curves, c.tree, c.moves);
        for (ControllerDataSet* set : without.sets)
        {
            ASSERT_TRUE(LayerValuesOnThread(*set->m_Scratch)) << c.curves << " curves";
            set->m_Scratch->m_Sources.m_Values = nullptr;
        }
        std::vector<EvaluationLines> lines(count);
        for (int frame = 0; frame < 30; ++frame)
        {
            if (frame == 15)
            {
                without.Steer(1, 1.9f);
                with.Steer(1, 1.9f);
            }
            EvaluateControllers(without.sets.data(), lines.data(), count, 1.0f / 30.0f, 1);
            for (ControllerDataSet* set : with.sets)
                EvaluateController(*set, 1.0f / 30.0f);
            for (uint32_t a = 0; a < count; ++a)
                ASSERT_EQ(Results(*without.sets[a]), Results(*with.sets[a]))
                    << c.curves << " curves, tree " << int(c.tree) << (c.moves ? "" : ", still") << ", frame " << frame << ", animator " << a;
        }
    }
}

// What an evaluation reads beyond the avatar's records lies in one block,
// whatever it plays: one clip, the band, the band over into itself (an
// interruption's sources), large layouts whose values stay with the set,
// clips that do not move the root.
TEST(EvaluationLines, AnEvaluationReadsOnlyTheAvatarsRecordsAndOneBlockAsATable)
{
    struct Case
    {
        uint32_t curves;
        Tree tree;
        bool moves;
    };
    const Case cases[] = {{6, Tree::OneClip, true},  {6, Tree::Band, true},    {6, Tree::BandOverItself, true}, {24, Tree::Band, false},
                          {200, Tree::Band, true},   {100, Tree::OneClip, true}, {200, Tree::BandOverItself, false}};
    for (const Case& c : cases)
    {
        SteeredAnimators animators(2, c.curves, c.tree, c.moves);
        std::vector<EvaluationLines> lines(2);
        for (int frame = 0; frame < 30; ++frame)
        {
            if (frame == 15)
                animators.Steer(1, 1.9f);
            EvaluateControllers(animators.sets.data(), lines.data(), 2, 1.0f / 30.0f, 1);
            for (uint32_t a = 0; a < 2; ++a)
            {
                const ControllerDataSet& set = *animators.sets[a];
                ASSERT_GT(set.m_Memory->m_PackedBytes, 0u);
                ASSERT_EQ(LinesOutsideTheBlock(set, lines[a]), 0u)
                    << c.curves << " curves, tree " << int(c.tree) << ", frame " << frame << ", animator " << a;
                // The records it does not read are elsewhere.
                ASSERT_FALSE(Covers(set.m_Memory, set.m_Memory->m_PackedBytes, reinterpret_cast<uintptr_t>(set.m_Scratch->m_StartValues) / 64));
            }
        }
    }
}

// Bound again and destroyed, a set gives back the block and every record
// beside it.
TEST(EvaluationLines, ASetBoundAgainAndDestroyedGivesBackEveryBlock)
{
    SteeredAnimators animators(1, 24, Tree::BandOverItself);
    CountingAllocator allocator;
    ControllerDataSet* set = CreateControllerDataSet(animators.bindings, allocator);
    const int bound = allocator.outstanding;
    for (int again = 0; again < 3; ++again)
    {
        for (int frame = 0; frame < 20; ++frame)
            EvaluateController(*set, 1.0f / 30.0f);
        DestroyControllerData(*set, allocator);
        EXPECT_LT(allocator.outstanding, bound);
        CreateControllerData(*set, animators.bindings, allocator);
        EXPECT_EQ(allocator.outstanding, bound);
    }
    DestroyControllerDataSet(set, allocator);
    EXPECT_EQ(allocator.outstanding, 0);
}
} // namespace EvaluationLinesTestsFile
