/*
 * Checks how draws gather into runs, when two forward set-ups count as the same, and how
 * per-object values reach the device. The logging renderers write each draw into the fixture's
 * shared log, so a test adds draws to a batcher, flushes it and compares the strings. The
 * recording device keeps the world matrix, the built-in vectors and a call log for the same
 * purpose. ForwardObjectValues sends straight to that device when its services offer no batcher,
 * and otherwise into the batcher's pending block, which the next draw applies.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Rendering/RenderLoop/DrawBatcher.h"
#include "Runtime/Rendering/RenderLoop/ForwardObjectValues.h"
#include "Runtime/Rendering/RenderLoop/RenderLoop.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Runtime/Device/Lighting/ForwardLights.h"

namespace
{
// Logs how it is drawn: "name" for a single draw, "[a b c]" for a run.
class LoggingRenderer : public BaseRenderer
{
public:
    // The log is held by reference and shared by the renderers of a test, so it must outlive them;
    // its order is the order of drawing.
    LoggingRenderer(std::vector<std::string>& log, std::string name, bool canBatch, uint8_t type = kRendererMesh)
        : BaseRenderer(type), m_Log(log), m_Name(std::move(name)), m_CanBatch(canBatch)
    {
    }
    void Render(int subsetIndex, const ChannelAssigns&) override { m_Log.push_back(m_Name + "/" + std::to_string(subsetIndex)); }
    bool CanBatch() const override { return m_CanBatch; }
    void RenderMultiple(const BatchInstanceList& list, const ChannelAssigns&) override
    {
        // Both kinds of run arrive through this one method, so the prefix is what tells them
        // apart: a and b give "[a b]" with dynamic batching and "static[a b]" without.
        std::string run = list.dynamicBatching ? "[" : "static[";
        // The cast is unchecked: it holds because only LoggingRenderers are added to the batchers
        // here.
        for (int i = 0; i < list.count; ++i)
            run += (i ? " " : "") + static_cast<LoggingRenderer*>(list.instances[i].renderer)->m_Name;
        m_Log.push_back(run + "]");
    }
    uint32_t GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    int32_t GetMaterialInstanceID(int) const override { return 0; }
    int GetSubsetIndex(int slot) const override { return slot; }
    void UpdateTransformInfo() override {}

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
    bool m_CanBatch;
};

ChannelAssigns PositionOnly()
{
    ChannelAssigns channels;
    channels.Bind(0, 0);
    return channels;
}

ChannelAssigns PositionAndUV()
{
    ChannelAssigns channels = PositionOnly();
    // The second binding makes these channels differ from PositionOnly(), which is enough to end a
    // run.
    channels.Bind(3, 4);
    return channels;
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty log and a new
// device.
class DrawBatcherTest : public ::testing::Test
{
protected:
    std::vector<std::string> log;
    GfxDeviceRecording device;
    Matrix4x4f identity;
};
} // namespace

TEST_F(DrawBatcherTest, ASinglePendingInstanceDrawsAloneAndRunsDrawTogether)
{
    // Declared outside the block below because the batcher's destructor still draws them; they
    // must not die before it.
    LoggingRenderer a(log, "a", true), b(log, "b", true), c(log, "c", true);
    {
        DrawBatcher batcher(&device);
        batcher.Add(a, identity, 0, 2, PositionOnly());
        // One pending instance goes through Render() and not RenderMultiple(), with its own
        // subset, hence "a/2".
        batcher.Flush();
        batcher.Add(a, identity, 0, 0, PositionOnly());
        batcher.Add(b, identity, 0, 0, PositionOnly());
        batcher.Add(c, identity, 0, 0, PositionOnly());
        EXPECT_EQ(batcher.GetPendingCount(), 3);
        batcher.Flush();
        EXPECT_EQ(batcher.GetPendingCount(), 0);
        // A flush with nothing pending draws nothing; the expected log has no entry for it.
        batcher.Flush();
        batcher.SetUseDynamicBatching(false);
        batcher.Add(a, identity, 0, 0, PositionOnly());
        batcher.Add(b, identity, 0, 0, PositionOnly());
        // The destructor draws what is left.
    }
    // Compared only after the block has closed, since the third entry is written by the
    // destructor.
    EXPECT_EQ(log, (std::vector<std::string>{"a/2", "[a b c]", "static[a b]"}));
}

TEST_F(DrawBatcherTest, ChangesOfChannelsTypeOrBatchabilityEndTheRun)
{
    LoggingRenderer a(log, "a", true), b(log, "b", true), c(log, "c", true), solo(log, "solo", false),
        sprite(log, "sprite", true, kRendererSprite), d(log, "d", true);
    DrawBatcher batcher(&device);
    batcher.Add(a, identity, 0, 0, PositionOnly());
    batcher.Add(b, identity, 0, 0, PositionOnly());
    // Another pass set-up: the run so far is drawn first.
    batcher.Add(c, identity, 0, 0, PositionAndUV());
    // A renderer that cannot batch is drawn at once and ends the run.
    batcher.Add(solo, identity, 0, 1, PositionAndUV());
    // The solo draw left nothing pending, so d opens a new run. The sprite ends it while d is
    // still alone, which gives "d/0" and not a bracketed run.
    batcher.Add(d, identity, 0, 0, PositionAndUV());
    // Another renderer type.
    batcher.Add(sprite, identity, 0, 0, PositionAndUV());
    batcher.Add(a, identity, 0, 0, PositionAndUV(), false);
    batcher.Flush();
    // Only a and b ever shared a run. c was alone when the solo renderer arrived, so it went out
    // as "c/0" before "solo/1", which keeps the order of the Add calls.
    EXPECT_EQ(log, (std::vector<std::string>{"[a b]", "c/0", "solo/1", "d/0", "sprite/0", "a/0"}));
}

TEST_F(DrawBatcherTest, SingleDrawsSetTheirWorldMatrix)
{
    LoggingRenderer a(log, "a", true);
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(3, 4, 5));
    DrawBatcher batcher(&device);
    batcher.Add(a, moved, 0, 0, PositionOnly());
    batcher.Flush();
    EXPECT_EQ(device.GetWorldMatrix().GetPosition(), Vector3f(3, 4, 5));
}

namespace
{
// A light block with `count` pixel lights from `lights`, laid out as the
// forward loop appends it.
std::vector<uint8_t> MakeBlock(const ActiveLight* main, std::vector<const ActiveLight*> lights, float addFade = 1.0f)
{
    // One buffer holds the header and, straight behind it, the light pointers: with one light that
    // is sizeof(ObjectLightBlock) plus one pointer.
    std::vector<uint8_t> bytes(sizeof(ObjectLightBlock) + lights.size() * sizeof(const ActiveLight*));
    // The header is constructed in place, so fields not set below have their default values.
    ObjectLightBlock* block = new (bytes.data()) ObjectLightBlock();
    block->mainLight = main;
    block->addLightCount = int32_t(lights.size());
    block->lastAddLightFade = addFade;
    // Only the pointers are copied. The lights belong to the caller and must outlive the block.
    memcpy(bytes.data() + sizeof(ObjectLightBlock), lights.data(), lights.size() * sizeof(const ActiveLight*));
    return bytes;
}
} // namespace

TEST(ForwardBatchKeyTest, KeysMatchOnlyForTheSameSetUp)
{
    // All three lights have the same zeroed contents and differ only by address. As the block with
    // lights[2] must not match, lights are told apart by pointer.
    ActiveLight lights[3] = {};
    const std::vector<uint8_t> blockA = MakeBlock(&lights[0], {&lights[1]});
    const std::vector<uint8_t> sameAsA = MakeBlock(&lights[0], {&lights[1]});
    const std::vector<uint8_t> otherLight = MakeBlock(&lights[0], {&lights[2]});
    const std::vector<uint8_t> otherFade = MakeBlock(&lights[0], {&lights[1]}, 0.5f);
    ForwardBatchKey base;
    base.materialID = 10;
    base.shaderID = 20;
    base.subShaderIndex = 0;
    base.lodFade = 0.0f;
    base.lightmapIndices = 0xFFFFFFFFu;
    base.passType = kPassForwardBase;
    base.passIndex = 0;
    // The key only points into the vector's bytes, so the blocks must stay alive and unresized
    // while keys are compared.
    base.lights = reinterpret_cast<const ObjectLightBlock*>(blockA.data());

    // One row: a change made to a copy of the base key, and whether the copy must still match.
    struct Case
    {
        const char* what;
        void (*change)(ForwardBatchKey&);
        bool same;
    };
    // A lambda that captures nothing can become a plain function pointer. The static array lets
    // the rows reach the blocks without a capture.
    static const std::vector<uint8_t>* s_Blocks[3];
    s_Blocks[0] = &sameAsA;
    s_Blocks[1] = &otherLight;
    s_Blocks[2] = &otherFade;
    // Fades from 0 up compare by sixteenths: 0.06 * 16 = 0.96 is still in step 0 with the base's
    // 0, while 0.0625 * 16 = 1 is in the next. Light blocks compare by contents, so an equal one
    // at another address matches.
    const Case cases[] = {
        {"nothing", [](ForwardBatchKey&) {}, true},
        {"equal light block elsewhere",
         [](ForwardBatchKey& k) { k.lights = reinterpret_cast<const ObjectLightBlock*>(s_Blocks[0]->data()); }, true},
        {"another light", [](ForwardBatchKey& k) { k.lights = reinterpret_cast<const ObjectLightBlock*>(s_Blocks[1]->data()); }, false},
        {"another fade", [](ForwardBatchKey& k) { k.lights = reinterpret_cast<const ObjectLightBlock*>(s_Blocks[2]->data()); }, false},
        {"no light block", [](ForwardBatchKey& k) { k.lights = nullptr; }, false},
        {"material", [](ForwardBatchKey& k) { k.materialID = 11; }, false},
        {"shader", [](ForwardBatchKey& k) { k.shaderID = 21; }, false},
        {"renderer values", [](ForwardBatchKey& k) { k.customPropertiesHash = 7; }, false},
        {"mirrored", [](ForwardBatchKey& k) { k.subShaderIndex = 0x8000; }, false},
        {"lightmap", [](ForwardBatchKey& k) { k.lightmapIndices = 3; }, false},
        {"pass index", [](ForwardBatchKey& k) { k.passIndex = 1; }, false},
        {"pass type", [](ForwardBatchKey& k) { k.passType = kPassAlways; }, false},
        {"fade in the same sixteenth", [](ForwardBatchKey& k) { k.lodFade = 0.06f; }, true},
        {"fade in the next sixteenth", [](ForwardBatchKey& k) { k.lodFade = 0.0625f; }, false},
        {"negative fade", [](ForwardBatchKey& k) { k.lodFade = -1e-3f; }, false},
    };
    for (const Case& c : cases)
    {
        ForwardBatchKey key = base;
        c.change(key);
        // Checked both ways round, as the result must not depend on which key comes first.
        EXPECT_EQ(SameForwardSetup(base, key), c.same) << c.what;
        EXPECT_EQ(SameForwardSetup(key, base), c.same) << c.what;
    }
    // Negative fades do not go by sixteenths. -0.49 and -0.5 are -7.84 and -8 sixteenths, which
    // rounding down would put in one step, yet they must differ, while a difference of 5e-7 is let
    // through.
    ForwardBatchKey negative = base, nearNegative = base;
    negative.lodFade = -0.5f;
    nearNegative.lodFade = -0.5f + 5e-7f;
    EXPECT_TRUE(SameForwardSetup(negative, nearNegative));
    nearNegative.lodFade = -0.49f;
    EXPECT_FALSE(SameForwardSetup(negative, nearNegative));
    // The initial key matches nothing, not even itself.
    EXPECT_FALSE(SameForwardSetup(ForwardBatchKey(), ForwardBatchKey()));
}

namespace
{
// Counts the flushes the per-object values ask for.
class FlushCountingServices : public RenderLoopServices
{
public:
    bool DescribeMaterial(int32_t, RenderMaterialInfo& out) override
    {
        out = RenderMaterialInfo();
        return true;
    }
    bool SetPass(const QueuedObject&, int) override { return true; }
    void DrawObject(const QueuedObject&) override {}
    // Only counts. No batch is drawn here, so a test that has a batcher must flush it itself.
    void FlushDraws() override { ++flushes; }
    int flushes = 0;
};

void ExpectVector(const Vector4f& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}
} // namespace

// The harmonics go to the device packed, once per change: two objects with
// the same harmonics cause one send, a pass without ambient the zero block.
TEST_F(DrawBatcherTest, PerObjectValuesAreSentPackedAndOnlyWhenTheyChange)
{
    FlushCountingServices services;
    // The constructor already sends neutral values, which the checks below read before any setter
    // has run.
    ForwardObjectValues values(&device, services);
    // First of the seven packed vectors, 61 to 67: the first vector of red, green and blue, then
    // the second of each, then one shared by all three.
    const int shAr = 61;
    ExpectVector(device.GetBuiltinVector(59), 1, 1, 0, 0);
    ExpectVector(device.GetBuiltinVector(60), 1, 1, 0, 0);
    // It starts with the zero block.
    ExpectVector(device.GetBuiltinVector(shAr + 6), 0, 0, 0, 1);

    SphericalHarmonicsL2 sh;
    // Each coefficient gets its own value, colour in the tens and index in the units, so a
    // misplaced one shows: 23 is c3 of blue.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 9; ++k)
            sh.Get(c, k) = float(c * 10 + k);
    // Read after construction, so that flushes made by the constructor are not counted.
    const int flushesBefore = services.flushes;
    EXPECT_TRUE(values.SetLightProbeHarmonics(&sh));
    EXPECT_FALSE(values.SetLightProbeHarmonics(&sh)) << "the same values again: no send";
    EXPECT_EQ(services.flushes, flushesBefore + 1) << "a send flushes the batch first";
    // Red: (c3, c1, c2, c0 - c6), (c4, c5, 3 c6, c7); blue likewise; c8 of each.
    ExpectVector(device.GetBuiltinVector(shAr), 3, 1, 2, -6);
    // The last component is c0 - c6 = 20 - 26 = -6, the same as for red because the tens cancel.
    ExpectVector(device.GetBuiltinVector(shAr + 2), 23, 21, 22, -6);
    ExpectVector(device.GetBuiltinVector(shAr + 3), 4, 5, 18, 7);
    ExpectVector(device.GetBuiltinVector(shAr + 6), 8, 18, 28, 1);
    // A null pointer means no harmonics: after real values it counts as a change, and a second
    // null does not.
    EXPECT_TRUE(values.SetLightProbeHarmonics(nullptr));
    ExpectVector(device.GetBuiltinVector(shAr), 0, 0, 0, 0);
    EXPECT_FALSE(values.SetLightProbeHarmonics(nullptr));

    // Neutral scale-offsets are sent once; a lightmapped object's always.
    EXPECT_FALSE(values.SetLightmapScaleOffset(true, Vector4f(), Vector4f()));
    // With false as first argument the vectors passed are sent as they are. The call above
    // returned false because the constructor had already sent the neutral ones.
    EXPECT_TRUE(values.SetLightmapScaleOffset(false, Vector4f(0.5f, 0.5f, 0.25f, 0), Vector4f(2, 2, 0, 0)));
    ExpectVector(device.GetBuiltinVector(59), 0.5f, 0.5f, 0.25f, 0);
    ExpectVector(device.GetBuiltinVector(60), 2, 2, 0, 0);
    // True again, because the values sent last were those of a lightmapped object and the neutral
    // ones are due once more.
    EXPECT_TRUE(values.SetLightmapScaleOffset(true, Vector4f(), Vector4f()));
    ExpectVector(device.GetBuiltinVector(59), 1, 1, 0, 0);
}

// A value changed between draws of one pass set-up is in the device's table
// at once and reaches the program in use before the next draw, then the
// buffer is empty again.
TEST_F(DrawBatcherTest, BufferedValuesAreAppliedBeforeTheNextDraw)
{
    LoggingRenderer a(log, "a", true), b(log, "b", true);
    DrawBatcher batcher(&device);
    const int shAr = int(0x40000000u | 61u);
    batcher.SetVector(shAr, Vector4f(9, 9, 9, 9));
    batcher.SetVector(shAr, Vector4f(1, 2, 3, 4));
    ExpectVector(device.GetBuiltinVector(61), 1, 2, 3, 4);
    ASSERT_TRUE(batcher.HasPendingValues());
    EXPECT_EQ(batcher.GetPendingValues().GetPropertyCount(), 1) << "a value sent again replaces the first";
    EXPECT_EQ(batcher.GetPendingValues().FindVector(shAr)[0], 1.0f);
    EXPECT_NE(batcher.GetPendingValues().FindVector(shAr), nullptr);
    device.ClearLog();
    // Adding the draw is enough to apply the pending values; the run itself is still waiting for
    // its flush.
    batcher.Add(a, identity, 0, 0, PositionOnly());
    EXPECT_EQ(device.CountLogged("ApplyPropertyBlock"), 1);
    EXPECT_FALSE(batcher.HasPendingValues());
    batcher.Add(b, identity, 0, 0, PositionOnly());
    EXPECT_EQ(device.CountLogged("ApplyPropertyBlock"), 1) << "nothing pending: nothing applied";
    batcher.Flush();
    // Set after the flush, so this value belongs to the next draw and not to the run of a and b.
    batcher.SetTexture(int(0xC0000000u | 19u), 4, 77);
    batcher.RenderSingle(a, identity, 0, 0, PositionOnly());
    EXPECT_EQ(device.CountLogged("ApplyPropertyBlock"), 2) << "a single draw applies them too";
    EXPECT_FALSE(batcher.HasPendingValues());
}

namespace
{
// Services whose draws go through a batcher, as the material loop's do.
class BatchingServices : public FlushCountingServices
{
public:
    explicit BatchingServices(GfxDevice& device) : batcher(&device) {}
    // Returning a batcher is what switches ForwardObjectValues to buffering, as BuffersValues()
    // confirms in the test below.
    DrawBatcher* GetDrawBatcher() override { return &batcher; }
    DrawBatcher batcher;
};
} // namespace

// With a batcher the per-object values are buffered (no new pass set-up is
// needed); the probe record is re-sent only when it differs, with the first
// probe's weight in its box minimum and the textures as cubes.
TEST_F(DrawBatcherTest, ProbeRecordsAreBufferedAndSentOnlyWhenTheyDiffer)
{
    BatchingServices services(device);
    ForwardObjectValues values(&device, services);
    EXPECT_TRUE(values.BuffersValues());
    const int boxMin0 = FastPropertyName::FindOrCreate("velko_SpecCube0_BoxMin");
    const int boxMax0 = FastPropertyName::FindOrCreate("velko_SpecCube0_BoxMax");
    const int boxMin1 = FastPropertyName::FindOrCreate("velko_SpecCube1_BoxMin");
    const int cube0 = FastPropertyName::FindOrCreate("velko_SpecCube0");
    // It starts with the all-zero record.
    const float* startMin = services.batcher.GetPendingValues().FindVector(boxMin0);
    ASSERT_NE(startMin, nullptr);
    EXPECT_EQ(startMin[3], 0.0f);
    LoggingRenderer x(log, "x", true);
    // Drawing once applies and empties the buffer, so what is found later comes from the new
    // record and not from the starting one.
    services.batcher.Add(x, identity, 0, 0, PositionOnly());
    services.batcher.Flush();

    ReflectionProbeBlendData data;
    // The box is centre minus and plus extents: (1 - 1, 2 - 1, 3 - 2) = (0, 1, 1) and (1 + 1, 2 +
    // 1, 3 + 2) = (2, 3, 5).
    data.probes[0].center = Vector3f(1, 2, 3);
    data.probes[0].extents = Vector3f(1, 1, 2);
    data.probes[0].texture = 42;
    data.probes[1].texture = 43;
    data.weight = 0.25f;
    const int flushesBefore = services.flushes;
    EXPECT_TRUE(values.SetReflectionProbes(data));
    EXPECT_EQ(services.flushes, flushesBefore + 1);
    const PropertyBlock& pending = services.batcher.GetPendingValues();
    const float* min0 = pending.FindVector(boxMin0);
    const float* max0 = pending.FindVector(boxMax0);
    const float* min1 = pending.FindVector(boxMin1);
    ASSERT_TRUE(min0 && max0 && min1);
    EXPECT_EQ(std::vector<float>(min0, min0 + 4), (std::vector<float>{0, 1, 1, 0.25f}));
    EXPECT_EQ(std::vector<float>(max0, max0 + 4), (std::vector<float>{2, 3, 5, 1}));
    // The weight of 0.25 goes only into the first probe's minimum; the second one's has 1 there.
    EXPECT_EQ(min1[3], 1.0f);
    bool cubeFound = false;
    for (int i = 0; i < pending.GetPropertyCount(); ++i)
        if (pending.GetProperties()[i].name == cube0)
            cubeFound = pending.GetProperties()[i].texDim == 4;
    EXPECT_TRUE(cubeFound);
    EXPECT_FALSE(values.SetReflectionProbes(data)) << "the same record again: no send";
    // One changed field, even in the second probe, makes the record differ and be sent.
    data.probes[1].boxProjection = 1.0f;
    EXPECT_TRUE(values.SetReflectionProbes(data));

    // Harmonics go through the same buffer.
    SphericalHarmonicsL2 sh;
    sh.Get(0, 0) = 1.0f;
    EXPECT_TRUE(values.SetLightProbeHarmonics(&sh));
    // Found in the pending block, so the harmonics wait for the next draw just as the probes do.
    EXPECT_NE(services.batcher.GetPendingValues().FindVector(int(0x40000000u | 61u)), nullptr);
}
