/*
 * Checks the lightmap settings object together with the renderers and light probes that depend on
 * it: the limit on appended lightmaps, texture identifier tables, reset, reading older stored
 * versions, additive loads and probe lighting. The fixture produces the objects, and some tests
 * also install the settings as the current manager, which the static load callback and the probe
 * functions then find through the manager context. Objects are remembered by id, because an
 * additive load destroys the settings it merges. A test that needs an earlier state, such as
 * having no settings installed, checks it before it installs them.
 */
#include <gtest/gtest.h>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Objects/BaseClasses/ObjectLoadQueue.h"
#include "Runtime/Rendering/Lightmaps/LightmapSettings.h"
#include "Runtime/Rendering/Renderers/RendererLightProbes.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Device/Lighting/LightProbes.h"
#include "Runtime/Device/Settings/PlayerSettings.h"
#include "Runtime/Device/Shaders/PropertySheet.h"
#include "Runtime/Device/Textures/BuiltinTextures.h"
#include "tests/Runtime/Rendering/Camera/CameraTestSupport.h"
#include "tests/Support/ShellTestSupport.h"

namespace LightmapSettingsTestsFile
{
class LightmapSettingsTest : public CameraTest
{
protected:
    // The manager pointer is put back before the objects go, so that the context does not keep
    // pointing at destroyed settings. An id whose object a test has already destroyed gives null
    // and is skipped.
    void TearDown() override
    {
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, m_PreviousSettings);
        for (int32_t id : m_Made)
            if (Object* object = Object::IDToPointer(id))
                DestroyObjectWithChecks(object, true);
        m_Made.clear();
        CameraTest::TearDown();
    }

    // Every object is reset, so tests start from the default values, and its id is recorded for
    // TearDown. Ask for installed settings at most once in a test: a second time would save the
    // first test object as the previous manager.
    LightmapSettings& MakeSettings(bool installed)
    {
        LightmapSettings* settings = static_cast<LightmapSettings*>(Object::Produce(ClassID::LightmapSettings));
        Object::AllocateInstanceID(settings);
        settings->Reset();
        m_Made.push_back(settings->GetInstanceID());
        if (installed)
        {
            m_PreviousSettings = GetManagerFromContext(ManagerContext::kLightmapSettings);
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
        }
        return *settings;
    }

    // The entries carry no textures; the tests need them for their number alone.
    static dynamic_array<LightmapData> Lightmaps(int count)
    {
        dynamic_array<LightmapData> lightmaps;
        lightmaps.resize(size_t(count));
        return lightmaps;
    }

    std::vector<int32_t> m_Made;
    Object* m_PreviousSettings = nullptr;
};

TEST_F(LightmapSettingsTest, AppendingStopsAt254LightmapsWithTheMessage)
{
    struct Case
    {
        int existing, added, expected;
        // Null means that nothing may be reported.
        const char* message;
    } cases[] = {
        {200, 54, 254, nullptr},
        {200, 60, 254,
         "Can't append 60 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 54 lightmaps. Objects that use "
         "lightmaps past that limit won't get proper lightmaps."},
        {254, 5, 254,
         "Can't append 5 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 0 lightmaps. Objects that use "
         "lightmaps past that limit won't get proper lightmaps."},
        {0, 3, 3, nullptr},
        {3, 0, 3, nullptr},
    };
    // Only as many as still fit are added: 200 + 60 would be 260, so 254 - 200 = 54 go in and the
    // message names both numbers. Exactly 200 + 54 = 254 is still within the limit and reports
    // nothing, as does appending an empty array.
    for (const Case& c : cases)
    {
        LightmapSettings& settings = MakeSettings(false);
        settings.SetLightmaps(Lightmaps(c.existing));
        ReportRecorder reports;
        settings.AppendLightmaps(Lightmaps(c.added));
        EXPECT_EQ(size_t(c.expected), settings.GetLightmaps().size()) << c.existing << " + " << c.added;
        // The identifier table has to grow in step with the lightmaps, as it is read by the same
        // index.
        EXPECT_EQ(size_t(c.expected), settings.m_LightmapTextureIDs.size());
        const std::vector<std::string> messages = reports.GetMessages();
        if (c.message == nullptr)
            EXPECT_TRUE(messages.empty());
        else
        {
            ASSERT_EQ(1u, messages.size());
            EXPECT_EQ(c.message, messages[0]);
        }
    }
}

TEST_F(LightmapSettingsTest, MissingLightmapTexturesGetTheBlackTexturesIdentifier)
{
    LightmapSettings& settings = MakeSettings(false);
    settings.SetLightmaps(Lightmaps(2));
    ASSERT_EQ(2u, settings.m_LightmapTextureIDs.size());
    for (const LightmapTextureIDPair& pair : settings.m_LightmapTextureIDs)
    {
        EXPECT_EQ(GetBlackTextureID(), pair.lightmap);
        EXPECT_EQ(GetBlackTextureID(), pair.indirectLightmap);
    }
    EXPECT_EQ(GetBlackTextureID(), GetTextureIDOrBlack(nullptr));
    // Past the table: the default pair of zero identifiers.
    EXPECT_EQ(0, settings.GetLightmapTextureIDs(2).lightmap);
    // No dynamic textures have been set yet, so index 0 is already past that table's end.
    EXPECT_EQ(0, settings.GetDynamicLightmapTextureIDs(0).lightmap);
    const DynamicLightmapTextureIDs atlases[2] = {{1, 2, 3}, {4, 5, 6}};
    // The second atlas is {4, 5, 6}, and its directionality identifier is the middle one, 5.
    settings.SetDynamicLightmapTextures(atlases, 2);
    EXPECT_EQ(5, settings.GetDynamicLightmapTextureIDs(1).directionality);
    // A count of 0 empties the table even though the pointer is not null.
    settings.SetDynamicLightmapTextures(atlases, 0);
    EXPECT_TRUE(settings.m_DynamicLightmapTextureIDs.empty());
}

TEST_F(LightmapSettingsTest, ResetRestoresTheSettingsButKeepsLightmapsAndProbes)
{
    LightmapSettings& settings = MakeSettings(false);
    LightProbes* probes = static_cast<LightProbes*>(Object::Produce(ClassID::LightProbes));
    Object::AllocateInstanceID(probes);
    m_Made.push_back(probes->GetInstanceID());
    settings.SetLightProbes(probes);
    settings.SetLightmaps(Lightmaps(3));
    // The values set here differ from the defaults, so the checks below can tell a reset field
    // from an untouched one: mode 2 goes back to 1, CPU usage 75 to 25, the albedo boost 3 to 1.
    settings.SetLightmapsMode(2);
    settings.SetRuntimeCPUUsage(75);
    settings.GetGISettings().m_AlbedoBoost = 3.0f;
    settings.GetGISettings().m_EnableRealtimeLightmaps = false;
    settings.Reset();
    EXPECT_EQ(1, settings.GetLightmapsMode());
    EXPECT_EQ(25, settings.GetRuntimeCPUUsage());
    EXPECT_EQ(1.0f, settings.GetGISettings().m_AlbedoBoost);
    EXPECT_TRUE(settings.GetGISettings().m_EnableRealtimeLightmaps);
    EXPECT_EQ(3u, settings.GetLightmaps().size());
    EXPECT_EQ(probes, settings.GetLightProbes());
    // Holding a probes object is not enough: the answer depends on its data, so it changes below
    // as soon as a position is added, without setting the probes again.
    EXPECT_FALSE(settings.HasLightProbes()) << "no positions";
    EXPECT_FALSE(settings.HasLightProbeTetrahedra());
    probes->m_Data.m_Positions.push_back(Vector3f::zero);
    EXPECT_TRUE(settings.HasLightProbes());
    // Cells are asked about separately, since probes can have positions without a
    // tetrahedralization.
    probes->m_Data.m_Tetrahedralization.m_Tetrahedra.resize(1);
    EXPECT_TRUE(settings.HasLightProbeTetrahedra());
    EXPECT_EQ(0, settings.GetRenderLoopFlag());
    EXPECT_EQ(0, settings.GetGIModeLightmapsMode());
}

TEST_F(LightmapSettingsTest, WithoutPlayerSettingsTheDynamicDecodeIsLinearAndNoLightmapDecodesAsFormatZero)
{
    LightmapSettings& settings = MakeSettings(false);
    EXPECT_EQ(Vector4f(5.0f, 1.0f, 0.0f, 0.0f), settings.GetDynamicLightmapDecodeValues());
    // These settings hold no lightmap to take a format from, so the result must equal the decode
    // values for format 0.
    EXPECT_EQ(GetTextureDecodeValues(0, 0, 1.0f), settings.GetLightmapDecodeValues());
}

// The stored settings as an older version wrote them: the tree is the
// current one with the class's (and the GI settings') version lowered.
void ReadAsVersion(LightmapSettings& source, LightmapSettings& into, int version, int giVersion)
{
    dynamic_array<uint8_t> bytes;
    // The bytes are written in the current layout. Only version numbers are changed in the tree,
    // so it still describes these bytes field by field.
    ASSERT_TRUE(WriteObjectToBuffer(static_cast<Object&>(source), bytes, 0));
    TypeTree tree;
    GenerateTypeTreeTransfer generate(tree, 0, nullptr, 0);
    static_cast<Object&>(source).VirtualRedirectTransfer(generate);
    tree.EditNode(tree.Root()).m_Version = version;
    // The GI settings carry a version of their own, apart from the class's, so their node is
    // looked up by name among the root's children.
    for (TypeTreeIterator field = tree.Root().Children(); field; field = field.Next())
        if (std::string(field.Name()) == "m_GISettings")
            tree.EditNode(field).m_Version = giVersion;
    MemoryCacheReader cacher(bytes);
    // This reader follows the stored tree instead of assuming the current layout, so the lowered
    // versions reach the transfer code and its upgrade steps run.
    SafeBinaryRead read(tree.Root(), 0, bytes.size(), 0, into.GetMemoryLabel());
    // The cached reader needs its byte range before the transfer starts, and is ended after it.
    read.GetCachedReader().InitRead(cacher, 0, bytes.size());
    static_cast<Object&>(into).VirtualRedirectTransfer(read);
    read.GetCachedReader().End();
}

TEST_F(LightmapSettingsTest, OldStoredVersionsAreBroughtForward)
{
    LightmapSettings& source = MakeSettings(false);
    // Mode 0 and CPU usage 50 differ from the reset values 1 and 25 that each copy starts with, so
    // finding them in a copy shows that they were read from the bytes.
    source.SetLightmapsMode(0);
    source.GetGISettings().m_EnableRealtimeLightmaps = true;
    source.GetGISettings().m_EnvironmentLightingMode = 7;
    source.SetRuntimeCPUUsage(50);
    struct Case
    {
        // The GI mode the receiving object has before the read, not one taken from the stored
        // data.
        int version, giVersion, giModeBefore;
        int lightmapsMode;
        bool realtime;
        uint32_t environment;
    } cases[] = {
        {5, 2, 1, 0, true, 7},
        {4, 2, 1, 0, true, 7},
        {3, 2, 1, 1, true, 7},
        {1, 2, 1, 1, false, 7},
        // The first GI settings without their switch: a changing environment.
        {5, 1, 1, 0, true, 0},
        // Mode 2 never survives a transfer: it becomes 1, baked only.
        {5, 2, 2, 0, false, 7},
    };
    // Versions 5 and 4 keep the stored mode 0; version 3 turns it into 1, and version 1 also
    // switches realtime lightmaps off. GI version 1 replaces the stored environment mode 7 with 0.
    // The first and the last row read the same data and differ only in the copy's GI mode, which
    // is what turns realtime off in the last.
    for (const Case& c : cases)
    {
        LightmapSettings& copy = MakeSettings(false);
        copy.SetGIMode(c.giModeBefore);
        ReadAsVersion(source, copy, c.version, c.giVersion);
        EXPECT_EQ(c.lightmapsMode, copy.GetLightmapsMode()) << c.version;
        EXPECT_EQ(1, copy.GetGIMode());
        EXPECT_TRUE(copy.GetGISettings().m_EnableBakedLightmaps);
        EXPECT_EQ(c.realtime, copy.GetGISettings().m_EnableRealtimeLightmaps) << c.version;
        EXPECT_EQ(c.environment, copy.GetGISettings().m_EnvironmentLightingMode) << c.giVersion;
        EXPECT_EQ(50, copy.GetRuntimeCPUUsage());
    }
}

// Follows one additive load from start to end: the loaded renderers' indices are moved up by the
// number of lightmaps already open, the loaded lightmaps are appended behind those, and the loaded
// settings are destroyed. The renderers therefore still point at their own lightmaps.
TEST_F(LightmapSettingsTest, AnAdditiveLoadShiftsItsRenderersIndicesAppendsAndGoes)
{
    LightmapSettings& open = MakeSettings(true);
    open.SetLightmaps(Lightmaps(200));
    LightmapSettings& loaded = MakeSettings(false);
    // Taken now, because the reference is no longer valid after the additive load has destroyed
    // the object.
    const int32_t loadedID = loaded.GetInstanceID();
    loaded.SetLightmaps(Lightmaps(60));
    TestBoxRenderer& a = MakeBox("a", Vector3f::zero);
    TestBoxRenderer& b = MakeBox("b", Vector3f::zero);
    // The second argument picks the slot: 0 is the baked index, 1 the realtime one. The four
    // values cover an ordinary index, one that the shift pushes too far, and the two special
    // values 0xFFFE and -1, which must not be shifted.
    a.SetLightmapIndex(3, 0);
    a.SetLightmapIndex(0xFFFD, 1);
    b.SetLightmapIndex(0xFFFE, 0);
    b.SetLightmapIndex(-1, 1);

    ObjectLoadQueue queue;
    queue.Add(loaded);
    queue.Add(a);
    queue.Add(b);
    ReportRecorder reports;
    // The last argument decides: 0 is a replacing load and leaves everything alone, so the same
    // queue can be used again for the additive load below.
    LightmapSettings::OnObjectsLoaded("scene", queue, 0);
    EXPECT_EQ(3, a.GetLightmapIndex(0)) << "a replacing load merges nothing";
    LightmapSettings::OnObjectsLoaded("scene", queue, 1);
    EXPECT_EQ(254u, open.GetLightmaps().size());
    // Shifted by the 200 lightmaps that were open before the append: 3 + 200 = 203. Shifting by
    // the count after it would give 257.
    EXPECT_EQ(203, a.GetLightmapIndex(0));
    EXPECT_EQ(-1, a.GetLightmapIndex(1)) << "0xFFFD + 200 is past the limit and stored as none";
    EXPECT_EQ(0xFFFE, b.GetLightmapIndex(0));
    EXPECT_EQ(-1, b.GetLightmapIndex(1));
    const std::vector<std::string> messages = reports.GetMessages();
    // The order of the reports shows the order of the work: renderer indices are shifted first,
    // lightmaps appended second.
    ASSERT_EQ(2u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find("Lightmap index must be less than 65535"));
    EXPECT_NE(std::string::npos, messages[1].find("Can't append 60 lightmaps"));
    EXPECT_EQ(nullptr, Object::IDToPointer(loadedID)) << "the loaded settings are destroyed";
}

TEST_F(LightmapSettingsTest, AnAdditiveLoadWithoutLightmapsOnlyDestroysItsSettings)
{
    LightmapSettings& open = MakeSettings(true);
    open.SetLightmaps(Lightmaps(2));
    LightmapSettings& loaded = MakeSettings(false);
    const int32_t loadedID = loaded.GetInstanceID();
    TestBoxRenderer& a = MakeBox("a", Vector3f::zero);
    a.SetLightmapIndex(1, 0);
    ObjectLoadQueue queue;
    queue.Add(loaded);
    queue.Add(a);
    // Here 5 makes the load additive, just as 1 does elsewhere.
    LightmapSettings::OnObjectsLoaded("scene", queue, 5);
    // The loaded settings bring no lightmaps, so the index stays 1 and is not moved up by the two
    // that are open.
    EXPECT_EQ(1, a.GetLightmapIndex(0));
    EXPECT_EQ(2u, open.GetLightmaps().size());
    EXPECT_EQ(nullptr, Object::IDToPointer(loadedID));

    // Into a scene without lightmaps: no shift, but the lightmaps come along.
    open.SetLightmaps(Lightmaps(0));
    LightmapSettings& second = MakeSettings(false);
    second.SetLightmaps(Lightmaps(4));
    ObjectLoadQueue again;
    again.Add(second);
    again.Add(a);
    LightmapSettings::OnObjectsLoaded("scene", again, 1);
    // The open scene has 0 lightmaps, so the shift is 0 and index 1 now names the second of the
    // four that came along.
    EXPECT_EQ(1, a.GetLightmapIndex(0));
    EXPECT_EQ(4u, open.GetLightmaps().size());
}

// One corner cell of probes on the unit axes; probe k lit k + 1 in red.
LightProbes& MakeCornerProbes(std::vector<int32_t>& made)
{
    LightProbes* probes = static_cast<LightProbes*>(Object::Produce(ClassID::LightProbes));
    Object::AllocateInstanceID(probes);
    // The caller's list takes the id, so the fixture destroys the probes at the end of the test.
    made.push_back(probes->GetInstanceID());
    probes->m_Data.m_Positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    Tetrahedron cell;
    // The origin comes last: the weights of probes 1, 2 and 3 are then the position's x, y and z,
    // and the origin's weight is what is left up to 1.
    const int32_t indices[4] = {1, 2, 3, 0};
    std::copy(indices, indices + 4, cell.indices);
    // With ones on the diagonal the matrix passes the position through unchanged as the first
    // three weights.
    for (int r = 0; r < 3; ++r)
        cell.matrix.Get(r, r) = 1.0f;
    probes->m_Data.m_Tetrahedralization.m_Tetrahedra = {cell};
    // One set of coefficients for each of the four positions, in the same order.
    probes->m_BakedCoefficients.resize(4);
    for (int k = 0; k < 4; ++k)
        probes->m_BakedCoefficients[size_t(k)].sh[0] = float(k + 1);
    return *probes;
}

// Usage 1 needs cells to blend in, usage 2 needs only probes, and usage 0 takes none.
TEST_F(LightmapSettingsTest, ARendererTakesProbesByItsUsageAndOnlyWithoutLightmaps)
{
    TestBoxRenderer& box = MakeBox("box", Vector3f::zero);
    struct Case
    {
        int usage;
        int baked, realtime;
        bool cells, probes, expected;
    } cases[] = {
        {1, -1, -1, true, true, true},  {1, -1, -1, false, true, false}, {2, -1, -1, false, true, true}, {2, -1, -1, true, false, false},
        {0, -1, -1, true, true, false}, {1, 0, -1, true, true, false},   {1, -1, 3, true, true, false},  {1, 0xFFFE, -1, true, true, true},
    };
    // A real index in either slot, such as baked 0 or realtime 3, rules probes out. -1 and 0xFFFE
    // do not count as having a lightmap, so the last row still expects true.
    for (const Case& c : cases)
    {
        box.SetLightProbeUsage(c.usage);
        box.SetLightmapIndex(c.baked, 0);
        box.SetLightmapIndex(c.realtime, 1);
        EXPECT_EQ(c.expected, RendererUsesLightProbes(box, c.cells, c.probes)) << c.usage << " " << c.baked << " " << c.realtime;
    }
}

TEST_F(LightmapSettingsTest, ARenderersProbeLightingComesFromItsCellOrItsProbeAndKeepsItsHint)
{
    TestBoxRenderer& box = MakeBox("box", Vector3f::zero);
    // The first entry is 9 and the rest are zero; 9 lies outside the probes' range of 1 to 4, so
    // it shows that the defaults were used.
    const float defaults[27] = {9.0f};
    float sh[27];
    AABB bounds(Vector3f(0.1f, 0.2f, 0.3f), Vector3f(0.1f, 0.1f, 0.1f));
    box.SetLightProbeUsage(1);
    // Has to run before the settings are installed further down, since it checks that without them
    // there is no lighting to take.
    EXPECT_FALSE(InterpolateRendererLightProbes(box, bounds, sh)) << "no lightmap settings";
    GetRendererLightProbeSH(box, bounds, defaults, true, sh);
    EXPECT_EQ(9.0f, sh[0]);

    LightmapSettings& settings = MakeSettings(true);
    settings.SetLightProbes(&MakeCornerProbes(m_Made));
    bool cells = false, probes = false;
    GetSceneLightProbeFlags(cells, probes);
    EXPECT_TRUE(cells);
    EXPECT_TRUE(probes);
    // The bounds' centre (0.1, 0.2, 0.3) is the position looked up. It lies inside the corner
    // cell, as its coordinates add up to 0.6, and leaves 0.4 for the origin's probe.
    ASSERT_TRUE(InterpolateRendererLightProbes(box, bounds, sh));
    // Weights (0.1, 0.2, 0.3, 0.4) of probes 1, 2, 3, 0.
    EXPECT_NEAR(0.1f * 2 + 0.2f * 3 + 0.3f * 4 + 0.4f * 1, sh[0], 1e-5f);
    // The cell found, number 0, is stored on the renderer as its hint.
    EXPECT_EQ(0, box.GetLightProbeHint());
    GetRendererLightProbeSH(box, bounds, defaults, false, sh);
    EXPECT_EQ(9.0f, sh[0]) << "not asked to use probes";

    // Usage 2: the probe the hint names.
    box.SetLightProbeUsage(2);
    // For this usage the hint is a probe index and not a cell. Probe 3 is lit 3 + 1 = 4, and it is
    // taken whole, without blending by position.
    box.SetLightProbeHint(3);
    ASSERT_TRUE(InterpolateRendererLightProbes(box, bounds, sh));
    EXPECT_EQ(4.0f, sh[0]);
    box.SetLightProbeUsage(0);
    EXPECT_FALSE(InterpolateRendererLightProbes(box, bounds, sh));
}

// Samples the same position twice, first without player settings, which leaves the values linear,
// then with gamma colour space active, and compares the second result with the first one converted
// by hand.
TEST_F(LightmapSettingsTest, InGammaColourSpaceTheBlendedProbeLightingIsConvertedFromLinear)
{
    LightmapSettings& settings = MakeSettings(true);
    LightProbes& probes = MakeCornerProbes(m_Made);
    // Gives a second coefficient values as well, 0, 0.5, 1 and 1.5, so that the conversion has
    // more than sh[0] to work on.
    for (int k = 0; k < 4; ++k)
        probes.m_BakedCoefficients[size_t(k)].sh[3] = 0.5f * float(k);
    settings.SetLightProbes(&probes);
    const Vector3f position(0.1f, 0.2f, 0.3f);
    float linear[27], gamma[27];
    int hint = -1;
    settings.GetInterpolatedLightProbe(position, hint, linear);

    // A player settings object of its defaults: gamma colour space.
    Object* saved = GetManagerFromContext(ManagerContext::kPlayerSettings);
    PlayerSettings* player = static_cast<PlayerSettings*>(Object::Produce(ClassID::PlayerSettings));
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, player);
    ASSERT_EQ(int32_t(kGammaColorSpace), GetActiveColorSpace());
    // Set back so that both lookups start from the same state, without the hint the first one
    // left.
    hint = -1;
    settings.GetInterpolatedLightProbe(position, hint, gamma);
    float single[27];
    settings.GetLightProbeCoefficients(2, single);
    // The saved manager goes back before the player settings are destroyed, so the context never
    // holds a destroyed object.
    SetManagerPtrInContext(ManagerContext::kPlayerSettings, saved);
    DestroyObjectWithChecks(player, true);

    SphericalHarmonicsL2 expected;
    std::copy(linear, linear + 27, expected.sh);
    // The conversion is applied once to the blended result. Converting each probe first and
    // blending afterwards need not give the same numbers.
    SHConvertLinearToGamma(expected);
    // Makes sure that the conversion changes something here; otherwise the loop below would also
    // pass on unconverted values.
    EXPECT_NE(linear[0], gamma[0]);
    for (int i = 0; i < 27; ++i)
        EXPECT_FLOAT_EQ(expected.sh[i], gamma[i]) << i;
    // A copy, so that converting it leaves the probes' own coefficients linear.
    SphericalHarmonicsL2 probe = probes.m_BakedCoefficients[2];
    SHConvertLinearToGamma(probe);
    EXPECT_FLOAT_EQ(probe.sh[0], single[0]) << "one probe for rendering is converted too";
}
} // namespace LightmapSettingsTestsFile
