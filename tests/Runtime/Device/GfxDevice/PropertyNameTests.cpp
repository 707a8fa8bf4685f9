/*
 * Tests how shader property names become integer ids and how built-in names are looked up.
 * Built-in names get fixed ids whose top two bits name a table; other names get ids counted from
 * zero in a process-wide table that the tests start and clean up. Because that table is shared
 * state, each test that uses it begins from a cleaned-up table and leaves it cleaned up. Names
 * made before the table starts wait in a queue until it does, and ids kept in statics have to
 * survive a restart.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Device/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Device/GfxDevice/FastPropertyName.h"

namespace
{
class PropertyNameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Cleaning up first drops ids an earlier test may have left, so counting starts at 0 here.
        CleanupShaderPropertyNames();
        InitializeShaderPropertyNames();
    }
    void TearDown() override { CleanupShaderPropertyNames(); }
};
} // namespace

TEST_F(PropertyNameTest, BuiltinNamesCarryTheirTableBits)
{
    const struct
    {
        const char* name;
        // The top two bits pick the table (01 vectors, 10 matrices, 11 textures) and the rest is
        // the index in it: 0x40000009 is vector 9, 0x400000B3 is vector 179.
        uint32_t id;
    } cases[] = {
        {"velko_LightColor0", 0x40000000u}, {"velko_MatrixV", 0x80000000u},   {"white", 0xC0000000u},
        {"glstate_light1_position", 0x40000009u}, {"glstate_light2_position", 0x4000000Au}, {"velko_World2Shadow0", 0x80000005u},
        {"_World2Shadow", 0x80000005u},     {"grey", 0xC0000004u},            {"gray", 0xC0000003u},
        {"_Time", 0x40000044u},             {"_glesLightColor7", 0x400000B3u},
    };
    for (const auto& c : cases)
    {
        FastPropertyName name(c.name);
        EXPECT_EQ(static_cast<uint32_t>(name.index), c.id) << c.name;
        EXPECT_TRUE(name.IsBuiltin());
    }
    // An alias shares its entry's id, so reading the name back gives the entry's own name, not the
    // one asked for.
    EXPECT_STREQ(FastPropertyName("glstate_light1_position").GetName(), "velko_LightPosition1");
    EXPECT_EQ(GetShaderPropertyNameCount(), 0) << "built-in names take no run-time id";
}

TEST_F(PropertyNameTest, RunTimeIdsCountFromZeroAndRepeatNamesKeepTheirs)
{
    FastPropertyName a("_MainTex");
    FastPropertyName builtin("_Time");
    FastPropertyName b("_Color");
    FastPropertyName again("_MainTex");
    FastPropertyName lowerCase("_time"); // differs only in case: an ordinary name
    EXPECT_EQ(a.index, 0);
    EXPECT_EQ(b.index, 1);
    EXPECT_EQ(again.index, 0);
    EXPECT_EQ(lowerCase.index, 2);
    // Five names were made but only three ids taken: the built-in one and the repeat take none.
    EXPECT_EQ(GetShaderPropertyNameCount(), 3);
    EXPECT_STREQ(b.GetName(), "_Color");
    EXPECT_STREQ(FastPropertyName().GetName(), "<noninit>");
    // 99 lies past the three ids handed out, so it reads back like a name that was never set.
    FastPropertyName unknown;
    unknown.index = 99;
    EXPECT_STREQ(unknown.GetName(), "<noninit>");
}

TEST(PropertyNameQueue, NamesRegisteredBeforeStartUpResolveInQueueOrder)
{
    CleanupShaderPropertyNames();
    FastPropertyName first("_BumpMap");
    FastPropertyName builtin("velko_MatrixVP");
    FastPropertyName second("_Cutoff");
    // There is no table yet, so the name waits with -1. Start-up later writes the id into this
    // very object, which must therefore still exist.
    EXPECT_EQ(first.index, -1);
    InitializeShaderPropertyNames();
    EXPECT_EQ(first.index, 0);
    EXPECT_EQ(static_cast<uint32_t>(builtin.index), 0x80000002u);
    EXPECT_EQ(second.index, 1);
    CleanupShaderPropertyNames();
}

// A waiting name whose object is gone leaves the queue: start-up neither
// writes into it nor registers its text.
TEST(PropertyNameQueue, NamesWhoseObjectIsGoneAreNotResolved)
{
    CleanupShaderPropertyNames();
    {
        FastPropertyName temporary("_GoneBeforeStartUp");
        EXPECT_EQ(temporary.index, -1);
    }
    FastPropertyName kept("_KeptUntilStartUp");
    InitializeShaderPropertyNames();
    // The vanished name took no id, otherwise this one would be 1.
    EXPECT_EQ(kept.index, 0);
    EXPECT_EQ(GetShaderPropertyNameCount(), 1);
    CleanupShaderPropertyNames();
}

// Ids kept in function-local statics follow their name when the table
// restarts and gives their old id to another name.
TEST(PropertyNameRestart, KeptIdsResolveTheirNameAgainAfterARestart)
{
    CleanupShaderPropertyNames();
    InitializeShaderPropertyNames();
    static const ShaderPropertyID s_Kept("_KeptAcrossRestart");
    static const ShaderPropertyID s_Builtin("_Time");
    // Takes id 0 although s_Kept was constructed earlier: constructing a ShaderPropertyID takes no
    // id, its first Get does, which is why that one yields 1.
    FastPropertyName first("_First");
    EXPECT_EQ(s_Kept.Get(), 1);
    EXPECT_EQ(static_cast<uint32_t>(s_Builtin.Get()), 0x40000044u);
    // Converts to the bare number, 1, which cannot follow the name through a restart.
    const int32_t plain = s_Kept;

    for (int restart = 0; restart < 2; ++restart)
    {
        CleanupShaderPropertyNames();
        InitializeShaderPropertyNames();
        FastPropertyName other("_Other");
        // After each restart _Other takes 0 and _Another takes 1, the old id of
        // _KeptAcrossRestart, so the kept name has to move to 2.
        FastPropertyName another("_Another");
        EXPECT_EQ(another.index, plain) << "a plain integer now names another property";
        FastPropertyName kept;
        kept.index = s_Kept;
        EXPECT_STREQ(kept.GetName(), "_KeptAcrossRestart") << restart;
        EXPECT_EQ(s_Kept.Get(), 2);
        EXPECT_EQ(FastPropertyName::FindOrCreate("_KeptAcrossRestart"), 2) << "resolved once, then kept";
        EXPECT_EQ(static_cast<uint32_t>(s_Builtin.Get()), 0x40000044u);
    }
    // Before any table: the first use starts one.
    CleanupShaderPropertyNames();
    EXPECT_EQ(s_Kept.Get(), 0);
    EXPECT_EQ(GetShaderPropertyNameCount(), 1);
    CleanupShaderPropertyNames();
}

TEST_F(PropertyNameTest, NameHashIsTheLow28BitsOfCRC32)
{
    // The CRC-32 of "abc" is 0x352441C2; dropping its top four bits leaves 0x052441C2.
    EXPECT_EQ(FastPropertyName::NameHash("abc"), 0x052441C2u);
    FastPropertyName color("_Color");
    int32_t found = 0;
    FastPropertyName::FindByNameHash(FastPropertyName::NameHash("_Color"), found);
    EXPECT_EQ(found, color.index);
    // No name here has this hash. found still holds the id from the lookup before, so -1 shows
    // that a miss overwrites it.
    FastPropertyName::FindByNameHash(0x0FFFFFFFu, found);
    EXPECT_EQ(found, -1);
}

TEST_F(PropertyNameTest, LoadingThreadWritesWhileTheMainThreadReads)
{
    // Names interned on worker threads (as the loading thread does) while
    // the main thread interns and reads names back: every id keeps its text.
    std::vector<FastPropertyName> mainNames;
    for (int i = 0; i < 50; ++i)
        mainNames.emplace_back(("_Main" + std::to_string(i)).c_str());
    std::atomic<bool> mismatch{false};
    std::vector<std::thread> loaders;
    for (int t = 0; t < 3; ++t)
        loaders.emplace_back([t, &mismatch] {
            for (int i = 0; i < 400; ++i)
            {
                // The thread number is part of the text, so the three loaders never share a name
                // and the final count is 50 + 3 * 400 = 1250.
                const std::string text = "_Loaded" + std::to_string(t) + "_" + std::to_string(i);
                const int32_t id = FastPropertyName::FindOrCreate(text.c_str());
                FastPropertyName check;
                check.index = id;
                if (text != check.GetName())
                    mismatch = true;
            }
        });
    for (int round = 0; round < 200; ++round)
        for (int i = 0; i < 50; ++i)
            if (std::string(mainNames[i].GetName()) != "_Main" + std::to_string(i))
                mismatch = true;
    // All loaders must have finished before the flag and the count are read.
    for (std::thread& loader : loaders)
        loader.join();
    EXPECT_FALSE(mismatch);
    EXPECT_EQ(GetShaderPropertyNameCount(), 50 + 3 * 400);
}

// Every name of every table is found, with its own index (or its alias's),
// and a name between two table entries is not.
TEST(BuiltinShaderParamNames, EveryNameIsFoundWithItsIndex)
{
    using namespace BuiltinShaderParamTables;
    const struct
    {
        bool (*find)(const char*, int*);
        const char* (*name)(int);
        int count;
    } tables[] = {{&IsBuiltinVectorName, &GetBuiltinVectorName, kBuiltinVectorCount},
                  {&IsBuiltinMatrixName, &GetBuiltinMatrixName, kBuiltinMatrixCount},
                  {&IsBuiltinTextureName, &GetBuiltinTextureName, kBuiltinTexEnvCount},
                  {&IsPerProgramBuiltinMatrixName, &GetPerProgramBuiltinMatrixName, kPerProgramBuiltinMatrixCount}};
    for (const auto& table : tables)
        for (int i = 0; i < table.count; ++i)
        {
            const std::string name = table.name(i);
            int index = -1;
            EXPECT_TRUE(table.find(name.c_str(), &index)) << name;
            // Compares names, not indices: when two entries share a name, the lookup may return
            // the other one.
            EXPECT_STREQ(table.name(index), name.c_str()) << name;
            // A null index pointer is allowed when only the yes or no matters.
            EXPECT_FALSE(table.find((name + "~").c_str(), nullptr)) << name;
        }
    for (int i = 0; i < 16; ++i)
    {
        int index = -1;
        EXPECT_TRUE(IsBuiltinVectorName(kVectorAliases[i].name, &index)) << kVectorAliases[i].name;
        EXPECT_EQ(index, kVectorAliases[i].index) << kVectorAliases[i].name;
    }
    EXPECT_FALSE(IsBuiltinVectorName("", nullptr));
    EXPECT_FALSE(IsBuiltinVectorName(nullptr, nullptr));
}

TEST(BuiltinShaderParamNames, LookupsByNameAndIndex)
{
    int index = -1;
    EXPECT_TRUE(IsBuiltinVectorName("glstate_light2_position", &index));
    EXPECT_EQ(index, 10);
    EXPECT_TRUE(IsBuiltinMatrixName("velko_World2Shadow0", &index));
    EXPECT_EQ(index, 5);
    EXPECT_TRUE(IsBuiltinTextureName("grey", &index));
    EXPECT_EQ(index, 4);
    EXPECT_TRUE(IsPerProgramBuiltinMatrixName("_glesNormalMatrix", &index));
    EXPECT_EQ(index, 6);
    EXPECT_FALSE(IsBuiltinVectorName("_time", nullptr));
    EXPECT_STREQ(GetBuiltinVectorName(106), "white_TexelSize");
    EXPECT_STREQ(GetBuiltinVectorName(126), "velko_SpecCube_TexelSize");
    EXPECT_STREQ(GetBuiltinVectorName(179), "_glesLightColor7");
    EXPECT_STREQ(GetBuiltinMatrixName(16), "velko_CameraInvProjection");
    EXPECT_STREQ(GetBuiltinTextureName(23), "_PlanarReflectionTex2");
    EXPECT_STREQ(GetPerProgramBuiltinMatrixName(0), "glstate_matrix_mvp");
}
