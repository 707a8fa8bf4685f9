/*
 * Checks the GLES device's handling of GLSL: splitting and patching shader text, recognising
 * samplers and cutoffs in it, building programs with their reflection, and then setting uniforms,
 * filling constant buffers and drawing a blit. The plain TEST cases call functions on strings and
 * enums without creating a device, while the TEST_F cases run on a fixture that makes an 8x8
 * device for each test and talk to GL through its API layer. Expected messages are read back from
 * a GfxReportCapture. Capabilities live in the global gGraphicsCaps, so a test that changes a
 * field there sets it again afterwards. Tests that count GL calls install and reset the counter
 * after their setup, since setup makes GL calls of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "Runtime/Device/GfxDevice/GLES/BlitProgramGLES.h"
#include "Runtime/Device/GfxDevice/GLES/ConstantBufferCacheGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Device/GfxDevice/GLES/GlslProgramSourcesGLES.h"
#include "Runtime/Device/GfxDevice/GLES/ProgramBinaryCacheGLES.h"
#include "Runtime/Device/GfxDevice/GLES/ProgramReflectionGLES.h"
#include "Runtime/Device/GfxDevice/GfxDeviceCaps.h"
#include "tests/Runtime/Device/GfxDevice/GfxTestSupport.h"

namespace
{
// Searches linearly and returns the first value with that name, or nullptr. The pointer refers
// into r.values, so it is good only while the reflection lives unchanged. Callers that read a
// member assert on the pointer first.
const GlslReflection::Value* FindValue(const GlslReflection& r, const std::string& name)
{
    // The loop variable has to stay a reference: the address returned is that of the element in
    // the vector, and a copy would be gone once the loop ends.
    for (const GlslReflection::Value& v : r.values)
        if (v.name == name)
            return &v;
    return nullptr;
}

// gtest builds a new fixture object for each test, so no test sees the programs, buffers or
// installed call counter that another one left in its device.
class GlslProgramTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with m_Api
        // still null. The error text filled by Create goes into the failure message.
        ASSERT_TRUE(m_Harness.Create(8, 8, error)) << error;
        m_Api = GetCurrentApiLayerGLES();
    }
    // Declared before the harness on purpose of order: members are built top to bottom and
    // destroyed in reverse, so the capture exists during the whole life of the device, its
    // teardown included.
    GfxReportCapture m_Capture;
    GLESDeviceHarness m_Harness;
    ApiLayerGLES* m_Api = nullptr;
};
} // namespace

// Text outside the #ifdef blocks is shared and is put before each stage's own block. A stage with
// no block has to stay empty, because shared code alone would otherwise look like a shader without
// a main.
TEST(GlslProgramSources, StagesGetTheSharedCodeOnlyWhenTheyHaveCodeOfTheirOwn)
{
    // The version line and the uniform are shared, and three stages have a block. HULL and DOMAIN
    // have none, which is what the two checks for empty sources rely on.
    const std::string text = "#version 320 es\nuniform vec4 shared;\n"
                             "#ifdef VERTEX\nvoid main() { gl_Position = shared; }\n#endif\n"
                             "#ifdef FRAGMENT\nout lowp vec4 c;\nvoid main() { c = shared; }\n#endif\n"
                             "#ifdef GEOMETRY\nlayout(triangles) in;\n#endif\n";
    const GlslStageSources s = SplitGlslStages(text);
    // rfind with position 0 can match only at the very start, so this is a prefix test. GLSL
    // requires #version to come before anything but comments and white space.
    EXPECT_EQ(s.vertex.rfind("#version 320 es\n", 0), 0u) << s.vertex;
    EXPECT_NE(s.vertex.find("uniform vec4 shared;"), std::string::npos);
    EXPECT_NE(s.fragment.find("uniform vec4 shared;"), std::string::npos);
    EXPECT_NE(s.geometry.find("uniform vec4 shared;"), std::string::npos);
    EXPECT_NE(s.geometry.find("layout(triangles) in;"), std::string::npos);
    EXPECT_TRUE(s.hull.empty()) << "no hull block: no hull shader although the shared code is not empty";
    EXPECT_TRUE(s.domain.empty());
    // The block's text ends in a newline before its #endif; the last character being the brace
    // shows that this newline was cut off.
    EXPECT_EQ(s.fragment.back(), '}') << "trimmed";
}

// A default precision line goes after the leading directives, not simply at the front. In the
// second case it lands behind "#version 100" and "#define X 1" and before the shader's own
// precision line, which therefore still has the last word. Without directives PatchStagePrecision
// puts it first, and a text that already begins with the highp line comes back unchanged.
TEST(GlslProgramSources, PrecisionLines)
{
    const struct
    {
        const char* source;
        bool highp;
        // Picks the function under test: true runs PatchFragmentPrecision, false runs
        // PatchStagePrecision. The two differ, so a row's expected text holds for its own rule
        // only.
        bool fragmentRule;
        const char* expected;
    } cases[] = {
        {"void main(){}", false, true, "void main(){}"},
        {"#version 100\n#define X 1\nprecision mediump float;\nvoid main(){}", true, true,
         "#version 100\n#define X 1\nprecision highp float;\nprecision mediump float;\nvoid main(){}"},
        {"  \n#extension E : enable\nprecision highp float;", false, true,
         "  \n#extension E : enable\nprecision mediump float;\nprecision highp float;"},
        {"void main(){}", true, false, "precision highp float;\nvoid main(){}"},
        {"precision highp float;precision mediump float;", true, false, "precision highp float;precision mediump float;"},
    };
    // Whole texts are compared, so a line inserted at the wrong place fails as well as a missing
    // one. The place matters because GLSL ES 3.00 wants #extension lines ahead of other code.
    for (const auto& c : cases)
        EXPECT_EQ(c.fragmentRule ? PatchFragmentPrecision(c.source, c.highp) : PatchStagePrecision(c.source, c.highp), c.expected)
            << c.source;
}

// The patch works in place without changing the length. textureCubeLodEXT has 17 characters and
// textureCubeLod 14, so three spaces fill the gap before the parenthesis; textureCubeGradEXT and
// textureCubeGradARB both have 18 and need none. The plain textureCube call is left as it is.
TEST(GlslProgramSources, TextureCubeLodPatchKeepsLengthsAndSaysWhy)
{
    GfxReportCapture capture;
    std::string source = "a = textureCubeLodEXT(s, d, 1.0); b = textureCubeGradEXT(s, d, x, y); c = textureCube(s, d);";
    // Taken before the call, since the patch overwrites the string it is given.
    const size_t length = source.size();
    ASSERT_TRUE(PatchTextureCubeLod(source));
    EXPECT_EQ(source, "a = textureCubeLod   (s, d, 1.0); b = textureCubeGradARB(s, d, x, y); c = textureCube(s, d);");
    EXPECT_EQ(source.size(), length);
    EXPECT_NE(capture.Console().find("textureCubeLodEXT or textureCubeGradEXT usage detected.\n"
                                     "GL_EXT_shader_texture_lod extension is buggy on PowerVR drivers.\n"
                                     "replacing textureCubeLodEXT->textureCubeLod and textureCubeGradEXT->textureCubeGradARB as a workaround.\n"),
              std::string::npos)
        << capture.Console();
    // With neither EXT name in the text the function returns false, so the result tells a caller
    // whether the source was changed.
    std::string plain = "c = textureCube(s, d);";
    EXPECT_FALSE(PatchTextureCubeLod(plain));
}

// A draw's texels per pixel follow from its triangles only for a sampler
// read, unchanged, at the mesh's first coordinates (or at them scaled and
// offset by the sampler's "_ST"), with vertices placed by the mvp matrix alone.
TEST(GlslProgramSources, MeshMappedSamplersAreThoseSampledAtTheFirstCoordinates)
{
    // This is the base that the cases vary: each output takes the first coordinates through the
    // scale and offset of its own sampler, and the position is the plain mvp product. With one of
    // these parts altered per case, a different result can be put down to that alteration.
    const std::string vertex = "in vec4 _glesVertex;\nin vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\nuniform vec4 _MainTex_ST;\n"
                               "uniform vec4 _Overlay_ST;\nout vec2 xlv_uv;\nout vec2 xlv_ov;\nvoid main() {\n"
                               "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                               "    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n"
                               "    xlv_ov = _glesMultiTexCoord0.xy * _Overlay_ST.xy + _Overlay_ST.zw;\n}\n";
    const std::string fragment = "precision highp float;\nin vec2 xlv_uv;\nin vec2 xlv_ov;\nuniform sampler2D _MainTex;\n"
                                 "uniform sampler2D _Overlay;\nout vec4 c;\n";
    const std::string both = fragment + "void main() { c = texture(_MainTex, xlv_uv) + texture(_Overlay, xlv_ov); }\n";
    // Replaces the first match only, in a copy, so the base texts stay intact for later cases. The
    // sequence "}\n" occurs once in the vertex text, at the end of main, so replacing it appends a
    // statement there. A pattern that is not found yields the "<missing" marker instead of the
    // text, which keeps a case from quietly running the unmodified shader.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string("<missing " + from + ">") : text.replace(at, from.size(), to);
    };
    using Found = std::vector<MeshMappedSamplerSource>;
    // The flag is true where the coordinate passes through the sampler's _ST uniform and false
    // where it is used as it comes. The results are compared as vectors, so order counts too:
    // _MainTex has to come before _Overlay.
    const Found main{{"_MainTex", true}}, overlay{{"_Overlay", true}};
    // A doubt about one coordinate or one sampler drops just that sampler, which is why many cases
    // still expect the other. A doubt about the vertex position, or a macro that could hide
    // anything, empties the list. Reading gl_Position afterwards changes nothing: the "=="
    // comparison and the clamp call in that case must not be taken for writes.
    const struct
    {
        const char* what;
        std::string vertex, fragment;
        Found expected;
    } cases[] = {
        {"both sampled plainly", vertex, fragment + "void main() { c = texture(_MainTex, xlv_uv) * texture2D(_Overlay, xlv_ov).a; }\n",
         {{"_MainTex", true}, {"_Overlay", true}}},
        {"asking the size reads no texel", vertex,
         fragment + "void main() { ivec2 s = textureSize(_MainTex, 0); c = texture(_MainTex, xlv_uv) * float(s.x); }\n", main},
        {"unscaled coordinates serve every sampler read there",
         replaced(replaced(vertex, "_glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;", "_glesMultiTexCoord0.xy;"), "out vec2 xlv_ov;\n",
                  ""),
         replaced(fragment, "in vec2 xlv_ov;\n", "") + "void main() { c = texture(_MainTex, xlv_uv) + texture(_Overlay, xlv_uv); }\n",
         {{"_MainTex", false}, {"_Overlay", false}}},
        {"an offset coordinate", vertex, fragment + "void main() { c = texture(_MainTex, xlv_uv + 0.1) + texture(_Overlay, xlv_ov); }\n",
         overlay},
        {"a bias", vertex, fragment + "void main() { c = texture(_MainTex, xlv_uv, 1.0) + texture(_Overlay, xlv_ov); }\n", overlay},
        {"another sampler's coordinate", vertex, fragment + "void main() { c = texture(_MainTex, xlv_ov) + texture(_Overlay, xlv_ov); }\n",
         overlay},
        {"a coordinate written twice", replaced(vertex, "}\n", "    xlv_uv *= 2.0;\n}\n"), both, overlay},
        {"a flat coordinate", replaced(vertex, "out vec2 xlv_uv;", "flat out vec2 xlv_uv;"), replaced(both, "in vec2 xlv_uv;", "flat in vec2 xlv_uv;"),
         overlay},
        // The walk over an output's qualifiers steps past each, the same word
        // on the line before too.
        {"a qualifier again on the line before", replaced(vertex, "out vec2 xlv_ov;", "flat\nflat out vec2 xlv_ov;"), both, main},
        {"a position not the mvp's", replaced(vertex, "glstate_matrix_mvp * _glesVertex;", "glstate_matrix_mvp * _glesVertex * 2.0;"), both, {}},
        {"a position moved after", replaced(vertex, "}\n", "    gl_Position.x += 1.0;\n}\n"), both, {}},
        {"a position read after", replaced(vertex, "}\n", "    xlv_fog = gl_Position.z == 1.0 ? 1.0 : clamp(gl_Position.z, 0.0, 1.0);\n}\n"), both,
         {{"_MainTex", true}, {"_Overlay", true}}},
        {"a function that may write it", replaced(vertex, "void main() {", "void f(inout vec4 p) { p.x = 0.0; }\nvoid main() {"), both, {}},
        {"an out parameter", replaced(vertex, "void main() {", "void f(vec4 a,out vec4 p) { p = a; }\nvoid main() {"), both, {}},
        {"a position written through an index", replaced(vertex, "}\n", "    gl_Position[0]\t+= 1.0;\n}\n"), both, {}},
        {"a macro", vertex, "#define SCALE 2.0\n" + both, {}},
        {"a function around the sampling", vertex,
         fragment + "vec4 mytexture(sampler2D s, vec2 p) { return texture(s, p * 8.0); }\n"
                    "void main() { c = mytexture(_MainTex, xlv_uv) + texture(_Overlay, xlv_ov); }\n",
         overlay},
        {"the coordinate read otherwise", vertex,
         fragment + "void main() { c = texture(_MainTex, xlv_uv) + vec4(xlv_uv, 0.0, 0.0) + texture(_Overlay, xlv_ov); }\n", overlay},
        {"the scale read again", replaced(vertex, "void main() {", "void main() {\n    vec4 s = _MainTex_ST * 4.0;"), both, overlay},
        {"a coordinate that is a local", replaced(vertex, "    xlv_uv = ", "    vec2 xlv_uv = "), both, overlay},
        {"the second coordinates", replaced(vertex, "xlv_ov = _glesMultiTexCoord0", "xlv_ov = _glesMultiTexCoord1"), both, main},
        // Neither: the other scale is read beyond its own coordinate too.
        {"another texture's scale", replaced(vertex, "_MainTex_ST.xy + _MainTex_ST.zw", "_MainTex_ST.xy + _Overlay_ST.zw"), both, {}},
    };
    for (const auto& c : cases)
    {
        // Made anew for each case with the other stages left empty. That matters, because a
        // geometry stage alone is enough to empty the result, as the check after the loop shows.
        GlslStageSources sources;
        sources.vertex = c.vertex;
        sources.fragment = c.fragment;
        const Found found = FindMeshMappedSamplers(sources);
        // Built only for the failure message, which then lists what was found instead.
        std::string names;
        for (const MeshMappedSamplerSource& f : found)
            names += f.sampler + (f.scaled ? " scaled " : " unscaled ");
        EXPECT_TRUE(found == c.expected) << c.what << ": " << names;
    }
    // The vertex and fragment texts are the unaltered ones, so the empty result here comes from
    // the geometry stage alone. Its content is not what counts: an empty main is enough.
    GlslStageSources geometry;
    geometry.vertex = vertex;
    geometry.fragment = both;
    geometry.geometry = "void main() {}\n";
    EXPECT_TRUE(FindMeshMappedSamplers(geometry).empty()) << "a geometry stage may move vertices";
}

// A fragment stage whose first two statements discard where a mesh-mapped
// sampler's alpha is below a float uniform: nothing else is recognised, as
// anything before, between or around them may draw where the alpha is low.
TEST(GlslProgramSources, AnAlphaCutoffIsTheFirstTwoStatementsDiscardingBelowAUniform)
{
    // The vertex stage is the same for all cases and maps _MainTex to the mesh. The fragment stage
    // is filled in by the loop.
    GlslStageSources sources;
    sources.vertex = "in vec4 _glesVertex;\nin vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\nuniform vec4 _MainTex_ST;\n"
                     "out vec2 xlv_uv;\nvoid main() {\n    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                     "    xlv_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n}\n";
    // Declares the cutoff as a float uniform. The case without a uniform cutoff writes out its own
    // header instead, with a local _Cutoff in main.
    const std::string head = "precision highp float;\nin vec2 xlv_uv;\nuniform sampler2D _MainTex;\nuniform float _Cutoff;\nout vec4 o;\n";
    // The two statements in the accepted form: the sample goes into a local, and the next
    // statement discards on that local's alpha with a strict less-than. The cases that alter a
    // statement spell both out, and the others place something around this pair.
    const std::string cut = "    vec4 c = texture(_MainTex, xlv_uv);\n    if (c.a < _Cutoff) discard;\n";
    const struct
    {
        const char* what;
        std::string fragment;
        bool found;
    } cases[] = {
        {"the cut-out form", head + "void main() {\n" + cut + "    o = c;\n}\n", true},
        {"through texture2D",
         head + "void main() {\n    vec4 c = texture2D(_MainTex, xlv_uv);\n    if (c.a < _Cutoff) discard;\n    o = c;\n}\n", true},
        {"a write before", head + "void main() {\n    o = vec4(1.0);\n" + cut + "    o = c;\n}\n", false},
        {"a statement between",
         head + "void main() {\n    vec4 c = texture(_MainTex, xlv_uv);\n    c.a = 1.0;\n    if (c.a < _Cutoff) discard;\n    o = c;\n}\n",
         false},
        {"another channel",
         head + "void main() {\n    vec4 c = texture(_MainTex, xlv_uv);\n    if (c.r < _Cutoff) discard;\n    o = c;\n}\n", false},
        {"at or below", head + "void main() {\n    vec4 c = texture(_MainTex, xlv_uv);\n    if (c.a <= _Cutoff) discard;\n    o = c;\n}\n",
         false},
        {"a cutoff that is no uniform",
         "precision highp float;\nin vec2 xlv_uv;\nuniform sampler2D _MainTex;\nout vec4 o;\n"
         "void main() {\n    float _Cutoff = 0.5;\n" +
             cut + "    o = c;\n}\n",
         false},
        {"a sampler read elsewhere too", head + "void main() {\n" + cut + "    o = c + texture(_MainTex, xlv_uv * 2.0);\n}\n", false},
        {"a second main", head + "void main() {\n" + cut + "    o = c;\n}\nvoid main(int i) {}\n", false},
    };
    for (const auto& c : cases)
    {
        sources.fragment = c.fragment;
        // The mesh-mapped samplers are an input here, so both calls must see the same sources.
        // This is how a second read can spoil the match: sampling at "xlv_uv * 2.0" uses the
        // coordinate in another way, which already disqualifies _MainTex in the first step.
        const AlphaCutoffSource found = FindAlphaCutoff(sources, FindMeshMappedSamplers(sources));
        // Both names are checked in the negative cases too, so a result with only one of them
        // filled in fails.
        EXPECT_EQ(found.sampler, c.found ? "_MainTex" : "") << c.what;
        EXPECT_EQ(found.cutoff, c.found ? "_Cutoff" : "") << c.what;
    }
}

// Attributes are known by name, in two spellings such as _glesVertex and in_POSITION0, and each
// name has a fixed location. The location is what GL gets, while the component is the separate
// index under which ChannelAssigns records the mesh channel. The two numbers can differ:
// _glesMultiTexCoord3 has location 6 but component 7.
TEST(GlslProgramSources, AttributeNamesBindToTheirLocationsAndChannels)
{
    const struct
    {
        const char* source;
        const char* name;
        int location;
        // Index into channels.channels, or -1 for a name that gets a location without a mesh
        // channel, as _glesMultiTexCoord6 does; the channel check is then skipped.
        int component;
        int channel;
    } cases[] = {
        {"in vec4 _glesVertex;", "_glesVertex", 0, 0, kShaderChannelVertex},
        {"in vec4 in_POSITION0;", "in_POSITION0", 0, 0, kShaderChannelVertex},
        {"in vec4 in_COLOR0;", "in_COLOR0", 1, 1, kShaderChannelColor},
        {"in vec3 _glesNormal;", "_glesNormal", 2, 2, kShaderChannelNormal},
        {"in vec4 in_TEXCOORD1;", "in_TEXCOORD1", 4, 5, kShaderChannelTexCoord1},
        {"in vec4 _glesMultiTexCoord3;", "_glesMultiTexCoord3", 6, 7, kShaderChannelTexCoord3},
        {"in vec4 _glesMultiTexCoord6;", "_glesMultiTexCoord6", 9, -1, -1},
        {"in vec4 _glesTANGENT; x = _glesTANGENT;", "_glesTANGENT", 5, 6, kShaderChannelTangent},
        {"in vec4 in_TANGENT0; x = in_TANGENT0;", "in_TANGENT0", 5, 6, kShaderChannelTangent},
        {"in vec4 in_INTERNALTESSPOS0; x = in_INTERNALTESSPOS0;", "in_INTERNALTESSPOS0", 0, 0, kShaderChannelVertex},
    };
    for (const auto& c : cases)
    {
        // Both outputs start empty for each row, so the size check below counts the bindings of
        // this source alone.
        ChannelAssigns channels;
        std::vector<AttributeBinding> bindings;
        ASSERT_TRUE(CollectAttributeBindings(c.source, &channels, 11, bindings)) << c.source;
        // One binding is expected even where the name occurs twice, as in the tangent rows that
        // declare it and then read it.
        ASSERT_EQ(bindings.size(), 1u) << c.source;
        EXPECT_EQ(bindings[0].name, c.name);
        EXPECT_EQ(bindings[0].location, c.location) << c.source;
        if (c.component >= 0)
        {
            EXPECT_EQ(channels.channels[c.component], c.channel) << c.source;
        }
    }
    // Both names of one row are bound when both occur.
    std::vector<AttributeBinding> both;
    // The text is no valid GLSL, as the names are looked for without needing a declaration. The
    // channel output may be null when only the bindings are wanted.
    ASSERT_TRUE(CollectAttributeBindings("_glesColor in_COLOR0", nullptr, 11, both));
    EXPECT_EQ(both.size(), 2u);

    GfxReportCapture capture;
    std::vector<AttributeBinding> refused;
    // The third argument limits the attributes. With 11 the rows above pass, up to location 9;
    // with 3 the first texture coordinate is already too much, and the call returns false and
    // reports it once.
    EXPECT_FALSE(CollectAttributeBindings("in vec4 _glesMultiTexCoord0;", nullptr, 3, refused));
    EXPECT_EQ(capture.Count("Shader uses too many vertex attributes for this platform"), 1);
}

// Light members move their index to the end of the name: "_glesLightSource[2].atten" becomes
// "velko_LightAtten2". The table covers the indices used here up to 3, and an entry for index 4
// comes back unchanged, like any ordinary name in the list. The "hlslcc_zcmp_" prefix is removed.
TEST(GlslUniformNames, BuiltinTableAndPrefix)
{
    const std::pair<const char*, const char*> cases[] = {
        {"_glesLightSource[0].diffuse", "velko_LightColor0"},
        {"_glesLightSource[3].position", "velko_LightPosition3"},
        {"_glesLightSource[1].spotDirection", "velko_SpotDirection1"},
        {"_glesLightSource[2].atten", "velko_LightAtten2"},
        {"_glesLightModel.ambient", "glstate_lightmodel_ambient"},
        {"hlslcc_zcmp_Color", "_Color"},
        {"_glesLightSource[4].atten", "_glesLightSource[4].atten"},
        {"_MainTex", "_MainTex"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegisteredUniformName(c.first), c.second);
}

// Types marked as not known are refused, among them 2x2 matrices, array samplers and integer
// samplers. A shadow sampler is classed as a texture with the dimension of its plain form, so the
// comparison mode is not visible in the result.
TEST(GlslUniformTypes, TableOfGLTypes)
{
    const struct
    {
        GLenum type;
        bool known;
        GlslUniformKind::Kind kind;
        int valueType, size, dimension;
    } cases[] = {
        {GL_FLOAT, true, GlslUniformKind::kVector, GlslReflection::kFloat, 1, 0},
        {GL_FLOAT_VEC3, true, GlslUniformKind::kVector, GlslReflection::kFloat, 3, 0},
        {GL_INT_VEC2, true, GlslUniformKind::kVector, GlslReflection::kInt, 2, 0},
        {GL_BOOL_VEC4, true, GlslUniformKind::kVector, GlslReflection::kBool, 4, 0},
        {GL_UNSIGNED_INT_VEC3, true, GlslUniformKind::kVector, GlslReflection::kUnsigned, 3, 0},
        {GL_FLOAT_MAT3, true, GlslUniformKind::kMatrix, GlslReflection::kFloat, 3, 0},
        {GL_FLOAT_MAT4, true, GlslUniformKind::kMatrix, GlslReflection::kFloat, 4, 0},
        {GL_FLOAT_MAT2, false, GlslUniformKind::kVector, 0, 0, 0},
        {GL_SAMPLER_2D_SHADOW, true, GlslUniformKind::kTexture, 0, 0, kTexDim2D},
        {GL_SAMPLER_3D, true, GlslUniformKind::kTexture, 0, 0, kTexDim3D},
        {GL_SAMPLER_CUBE_SHADOW, true, GlslUniformKind::kTexture, 0, 0, kTexDimCube},
        {GL_SAMPLER_2D_ARRAY, false, GlslUniformKind::kVector, 0, 0, 0},
        {GL_INT_SAMPLER_2D, false, GlslUniformKind::kVector, 0, 0, 0},
        {GL_UNSIGNED_INT_IMAGE_2D_ARRAY, true, GlslUniformKind::kImage, 0, 0, 0},
        {GL_UNSIGNED_INT_ATOMIC_COUNTER, true, GlslUniformKind::kCounter, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        // Starts out zeroed, so a dimension that the classification does not set reads as 0, the
        // value the rows without a texture expect.
        GlslUniformKind kind{};
        ASSERT_EQ(ClassifyGLUniformType(c.type, kind), c.known) << std::hex << c.type;
        // For a refused type the contents of kind are not checked, so the table's remaining
        // columns carry no meaning in those rows.
        if (!c.known)
            continue;
        EXPECT_EQ(kind.kind, c.kind) << std::hex << c.type;
        // Value type and size are compared for vectors and matrices alone; the zeros given for
        // textures, images and counters in those columns are not checked.
        if (c.kind == GlslUniformKind::kVector || c.kind == GlslUniformKind::kMatrix)
        {
            EXPECT_EQ(kind.type, c.valueType) << std::hex << c.type;
            EXPECT_EQ(kind.size, c.size) << std::hex << c.type;
        }
        EXPECT_EQ(kind.dimension, c.dimension) << std::hex << c.type;
    }
}

TEST(ProgramBinaryCacheRules, WhichContextsKeepBinaries)
{
    EXPECT_TRUE(ProgramBinaryCacheGLES::IsAllowed(kGLLevelES30, false, "llvmpipe", false));
    EXPECT_TRUE(ProgramBinaryCacheGLES::IsAllowed(kGLLevelES31AEP, false, "llvmpipe", false));
    EXPECT_FALSE(ProgramBinaryCacheGLES::IsAllowed(kGLLevelES20, false, "llvmpipe", false));
    EXPECT_TRUE(ProgramBinaryCacheGLES::IsAllowed(kGLLevelES20, true, "llvmpipe", false));
    EXPECT_FALSE(ProgramBinaryCacheGLES::IsAllowed(kGLLevelCore32, true, "llvmpipe", false));
    EXPECT_FALSE(ProgramBinaryCacheGLES::IsAllowed(kGLLevelES30, false, "Immersion GPU", false));
    EXPECT_FALSE(ProgramBinaryCacheGLES::IsAllowed(kGLLevelES30, false, "GC2000", true));
}

TEST_F(GlslProgramTest, DeviceStartCacheGoesIntoItsFolderUnderTheCaches)
{
    // The process id keeps test runs that execute at the same time out of each other's folders.
    const std::string caches = testing::TempDir() + "velko_caches_" + std::to_string(::getpid());
    // Clears what an earlier process with the same id may have left, so that the folder found
    // below is the one made by this run.
    std::filesystem::remove_all(caches);
    // Only the parent is created here. The VelkoShaderCache folder inside it has to come from
    // InitProgramBinaryCache, which the directory check confirms.
    ASSERT_TRUE(std::filesystem::create_directories(caches));
    ASSERT_TRUE(ProgramBinaryCacheGLES::InitProgramBinaryCache(*m_Api, caches));
    EXPECT_TRUE(gGraphicsCaps.gles.hasProgramBinary);
    EXPECT_EQ(ProgramBinaryCacheGLES::GetFolder(), caches + "/VelkoShaderCache/");
    EXPECT_TRUE(std::filesystem::is_directory(caches + "/VelkoShaderCache"));
    // The cache is reached through static functions and its capability flag is global, so both
    // outlive the fixture. They are turned off here before the folder is deleted.
    ProgramBinaryCacheGLES::Shutdown();
    gGraphicsCaps.gles.hasProgramBinary = false;
    std::filesystem::remove_all(caches);
}

TEST_F(GlslProgramTest, ReflectionFindsValuesArraysBlocksAndSamplers)
{
    // A linker may drop uniforms that no stage reads, so the values looked up below are all used
    // in one of the two mains. For _Arr reading elements 0 and 2 is enough, as the active size
    // runs to the highest element in use and so includes element 1.
    const std::string text = "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             "struct LightSource { vec4 diffuse; vec4 atten; };\n"
                             "uniform LightSource _glesLightSource[4];\n"
                             "uniform vec4 _glesLightModel_dummy;\n"
                             "uniform mediump vec4 hlslcc_zcmp_Tint;\n"
                             "uniform highp float _Scale;\n"
                             "uniform mediump ivec2 _Steps;\n"
                             "uniform highp mat3 _Rotation;\n"
                             "uniform highp mat4 _Extra;\n"
                             "uniform mediump vec4 _Arr[3];\n"
                             "uniform Globals { mediump vec4 _InBlock; mediump vec4 _BlockArr[2]; };\n"
                             "uniform lowp sampler2D _MainTex;\n"
                             "uniform lowp samplerCube _Cube;\n"
                             "uniform lowp isampler2D _IntTex;\n"
                             "#ifdef VERTEX\n"
                             "in vec4 _glesVertex;\n"
                             "void main() { gl_Position = _glesVertex * _Scale + vec4(_Rotation * _glesVertex.xyz, 0.0) + _Extra * _glesVertex;\n"
                             "  gl_Position += _glesLightSource[2].atten + _glesLightSource[0].diffuse + vec4(float(_Steps.x)); }\n"
                             "#endif\n"
                             "#ifdef FRAGMENT\n"
                             "out mediump vec4 c;\n"
                             "void main() { c = hlslcc_zcmp_Tint + _Arr[0] + _Arr[2] + _InBlock + _BlockArr[1] + texture(_MainTex, vec2(0.5))\n"
                             "  + texture(_Cube, vec3(1.0)) + vec4(texture(_IntTex, vec2(0.5))); }\n"
                             "#endif\n";
    GlslGpuProgramGLES program(text, m_Api);
    ASSERT_TRUE(program.IsSupported()) << m_Capture.Console();
    const GlslReflection& r = program.GetReflection();
    ASSERT_NE(FindValue(r, "_Tint"), nullptr) << "the cross-compiler prefix is dropped";
    EXPECT_EQ(FindValue(r, "hlslcc_zcmp_Tint"), nullptr);
    ASSERT_NE(FindValue(r, "velko_LightAtten2"), nullptr);
    ASSERT_NE(FindValue(r, "velko_LightColor0"), nullptr);
    EXPECT_EQ(FindValue(r, "velko_LightAtten2")->cols, 4);
    ASSERT_NE(FindValue(r, "_Scale"), nullptr);
    EXPECT_EQ(FindValue(r, "_Scale")->cols, 1);
    ASSERT_NE(FindValue(r, "_Steps"), nullptr);
    EXPECT_EQ(FindValue(r, "_Steps")->type, GlslReflection::kInt);
    ASSERT_NE(FindValue(r, "_Rotation"), nullptr);
    EXPECT_EQ(FindValue(r, "_Rotation")->rows, 3);
    ASSERT_NE(FindValue(r, "_Extra"), nullptr);
    EXPECT_EQ(FindValue(r, "_Extra")->rows, 4);
    // foo[0] of three: the placeholder and one entry per element.
    ASSERT_NE(FindValue(r, "_Arr"), nullptr);
    // Zero columns mark the entry named after the array itself as a placeholder. The elements
    // follow under names with the index appended, so "_Arr[2]" is registered as "_Arr2".
    EXPECT_EQ(FindValue(r, "_Arr")->cols, 0);
    for (const char* element : {"_Arr0", "_Arr1", "_Arr2"})
        ASSERT_NE(FindValue(r, element), nullptr) << element;
    // The shortened name must still lead to the right GL element, so the stored location is
    // compared with the one GL gives for the bracketed name.
    EXPECT_EQ(FindValue(r, "_Arr2")->location, m_Api->glGetUniformLocation(program.GetProgram(), "_Arr[2]"));
    // The block: registered, bound to its own index, its members by offset.
    ASSERT_EQ(r.blocks.size(), 1u);
    EXPECT_EQ(r.blocks[0].name, "Globals");
    EXPECT_EQ(r.blocks[0].binding, 0);
    // One vec4 and an array of two take 3 * 16 = 48 bytes. This is a lower bound because the block
    // states no layout, which leaves its exact size to the implementation.
    EXPECT_GE(r.blocks[0].size, 48);
    ASSERT_NE(FindValue(r, "_InBlock"), nullptr);
    // This is an index into the reflection's blocks, where Globals is entry 0. For a value inside
    // a block, location holds the byte offset instead of a GL uniform location.
    EXPECT_EQ(FindValue(r, "_InBlock")->block, 0);
    EXPECT_EQ(FindValue(r, "_InBlock")->location, 0);
    ASSERT_NE(FindValue(r, "_BlockArr1"), nullptr);
    // _InBlock fills bytes 0 to 15 and _BlockArr[0] bytes 16 to 31, so element 1 starts at 16 + 16
    // = 32.
    EXPECT_EQ(FindValue(r, "_BlockArr1")->location, 32);
    // Samplers in order with their units; integer samplers are not the engine's.
    ASSERT_EQ(r.textures.size(), 2u);
    for (const GlslReflection::Texture& t : r.textures)
    {
        // GL writes nothing when the query fails, so starting at -1 keeps a failure from looking
        // like unit 0.
        GLint unit = -1;
        m_Api->glGetUniformiv(program.GetProgram(), m_Api->glGetUniformLocation(program.GetProgram(), t.name.c_str()), &unit);
        EXPECT_EQ(unit, t.unit) << t.name;
        EXPECT_EQ(t.dimension, t.name == "_Cube" ? kTexDimCube : kTexDim2D) << t.name;
    }
    // GL can report built-in uniforms among the active ones. None of them may get into the
    // reflection, and a name fails here if it begins with "gl_".
    for (const GlslReflection::Value& v : r.values)
        EXPECT_NE(v.name.rfind("gl_", 0), 0u) << v.name;
}

TEST_F(GlslProgramTest, ArraysOfAHundredOrMoreAreCutTo99)
{
    // The index is itself a uniform, so the compiler cannot tell which elements are read and has
    // to keep the whole array of 150 active.
    const std::string text = "#version 300 es\nuniform mediump vec4 _Big[150];\n"
                             "#ifdef VERTEX\nin vec4 _glesVertex;\nuniform int i;\nvoid main() { gl_Position = _glesVertex + _Big[i]; }\n#endif\n"
                             "#ifdef FRAGMENT\nout mediump vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
    GlslGpuProgramGLES program(text, m_Api);
    ASSERT_TRUE(program.IsSupported()) << m_Capture.Console();
    EXPECT_EQ(m_Capture.Count("GLSL: array sizes larger than 99 not supported"), 1);
    const GlslReflection& r = program.GetReflection();
    // The cut leaves 99 elements, numbered 0 to 98, so _Big98 is the last to exist. The program
    // stays supported; the cut is reported once.
    EXPECT_NE(FindValue(r, "_Big98"), nullptr);
    EXPECT_EQ(FindValue(r, "_Big99"), nullptr);
}

TEST_F(GlslProgramTest, AnUnchangedValueCostsNoGLCall)
{
    const std::string text = "#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
                             "#ifdef FRAGMENT\nuniform mediump vec4 _Color;\nout mediump vec4 c;\nvoid main() { c = _Color; }\n#endif\n";
    GlslGpuProgramGLES program(text, m_Api);
    ASSERT_TRUE(program.IsSupported());
    const GLint location = program.GetUniformLocation("_Color");
    ASSERT_GE(location, 0);
    // Installed after the program is built and the location looked up, so that the counts below
    // come from SetUniformCached alone.
    InstallGLCallCounter(*m_Api);
    ResetGLCallCount();
    const float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    program.SetUniformCached(false, location, value, 4);
    EXPECT_EQ(GetGLCallCount(), 1) << "the first set after creation always reaches GL, even for zeros";
    program.SetUniformCached(false, location, value, 4);
    EXPECT_EQ(GetGLCallCount(), 1);
    // Differs from the value before in one component out of four, which is enough to cause one
    // more GL call.
    const float other[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    program.SetUniformCached(false, location, other, 4);
    EXPECT_EQ(GetGLCallCount(), 2);
}

TEST_F(GlslProgramTest, FailuresAndTooManyTexturesSayWhichShader)
{
    const std::string shaderName = "Test/Broken";
    // The constructor does not stop on a compile error: the object exists and IsSupported tells
    // the outcome. The name is passed by pointer and appears in the report, which is how a failure
    // can be traced to its shader.
    GlslGpuProgramGLES broken("#version 300 es\n#ifdef VERTEX\nvoid main() { nonsense }\n#endif\n", m_Api, &shaderName);
    EXPECT_FALSE(broken.IsSupported());
    EXPECT_NE(m_Capture.Console().find("Note: Creation of internal variant of shader 'Test/Broken' failed.\n"), std::string::npos);

    const std::string text = "#version 300 es\nuniform lowp sampler2D _A;\nuniform lowp sampler2D _B;\n"
                             "#ifdef VERTEX\nin vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
                             "#ifdef FRAGMENT\nout lowp vec4 c;\nvoid main() { c = texture(_A, vec2(0.5)) + texture(_B, vec2(0.5)); }\n#endif\n";
    // The limit is global, so it is lowered just for the construction and put back before the
    // checks. Two samplers against one unit exceed it.
    const int units = gGraphicsCaps.maxTexImageUnits;
    gGraphicsCaps.maxTexImageUnits = 1;
    const std::string name = "Test/TwoTextures";
    GlslGpuProgramGLES tooMany(text, m_Api, &name);
    gGraphicsCaps.maxTexImageUnits = units;
    EXPECT_FALSE(tooMany.IsSupported());
    EXPECT_NE(m_Capture.Console().find("Warning: Shader 'Test/TwoTextures' exceeds the number of texture image units, marking as unsupported.\n"),
              std::string::npos);
    // The same text and name under the real limit are accepted, which shows that the refusal above
    // came from the unit count and not from the source.
    GlslGpuProgramGLES fits(text, m_Api, &name);
    EXPECT_TRUE(fits.IsSupported());
}

TEST_F(GlslProgramTest, GeometryAndTessellationStagesOnAnES32Context)
{
    // The level depends on the context the machine provides, so the test is skipped, not failed,
    // where these stages do not exist.
    if (gGraphicsCaps.gles.level < kGLLevelES31AEP)
        GTEST_SKIP() << "the context has no geometry or tessellation stages";
    const std::string text = "#version 320 es\n"
                             "#ifdef VERTEX\nin vec4 _glesVertex;\nvoid main() { gl_Position = _glesVertex; }\n#endif\n"
                             "#ifdef HULL\nlayout(vertices = 3) out;\n"
                             "void main() { gl_out[gl_InvocationID].gl_Position = gl_in[gl_InvocationID].gl_Position;\n"
                             "  gl_TessLevelInner[0] = 1.0; gl_TessLevelOuter[0] = 1.0; gl_TessLevelOuter[1] = 1.0; gl_TessLevelOuter[2] = 1.0; }\n#endif\n"
                             "#ifdef DOMAIN\nlayout(triangles) in;\n"
                             "void main() { gl_Position = gl_TessCoord.x * gl_in[0].gl_Position + gl_TessCoord.y * gl_in[1].gl_Position\n"
                             "  + gl_TessCoord.z * gl_in[2].gl_Position; }\n#endif\n"
                             "#ifdef GEOMETRY\nlayout(triangles) in;\nlayout(triangle_strip, max_vertices = 3) out;\n"
                             "void main() { for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); } EndPrimitive(); }\n#endif\n"
                             "#ifdef FRAGMENT\nout mediump vec4 c;\nvoid main() { c = vec4(1.0); }\n#endif\n";
    GlslGpuProgramGLES program(text, m_Api);
    ASSERT_TRUE(program.IsSupported()) << m_Capture.Console();
    EXPECT_TRUE(program.HasGeometry());
    EXPECT_TRUE(program.HasHull());
    EXPECT_TRUE(program.HasDomain());
    // The patch size comes from "layout(vertices = 3) out" in the hull block. The geometry input
    // type checked next follows from the "layout(triangles) in" of the geometry block.
    EXPECT_EQ(program.GetPatchVertices(), 3);
    EXPECT_EQ(program.GetGeometryInputType(), GL_TRIANGLES);
    EXPECT_TRUE(program.UsesTessellation());
}

TEST_F(GlslProgramTest, ConstantBuffersUploadOnlyChangedBytes)
{
    ConstantBufferCacheGLES cache(*m_Api);
    // Buffers are told apart by name id and size together: asking for (77, 32) twice gives one
    // buffer, while (77, 48) adds a second.
    cache.FindOrCreate(77, 32);
    cache.FindOrCreate(77, 32);
    ASSERT_EQ(cache.GetCount(), 1) << "one buffer per name and size";
    cache.FindOrCreate(77, 48);
    EXPECT_EQ(cache.GetCount(), 2);
    // Looks up the 32-byte buffer and gives it binding point 3, which the GL query after the
    // commit confirms. An unknown name id such as 78 gives -1.
    const int index = cache.FindIndex(77, 3, 32);
    ASSERT_EQ(index, 0);
    EXPECT_EQ(cache.FindIndex(78, -1, 32), -1);
    const float value[4] = {1, 2, 3, 4};
    // Update changes the cache's own copy and marks it dirty; the GL buffer follows in Commit. Any
    // read through GL therefore has to come after the commit.
    cache.Update(index, 16, value, 16);
    cache.Commit();
    GLint bound = 0;
    m_Api->glGetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 3, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), cache.GetBuffer(index));
    float readBack[8] = {};
    m_Api->glBindBuffer(GL_UNIFORM_BUFFER, cache.GetBuffer(index));
    const void* mapped = m_Api->glMapBufferRange(GL_UNIFORM_BUFFER, 0, 32, GL_MAP_READ_BIT);
    ASSERT_NE(mapped, nullptr);
    std::memcpy(readBack, mapped, sizeof readBack);
    m_Api->glUnmapBuffer(GL_UNIFORM_BUFFER);
    m_Api->glBindBuffer(GL_UNIFORM_BUFFER, 0);
    // Byte offset 16 is float 16 / 4 = 4, so the four values sit in floats 4 to 7. Float 0 was not
    // written and reads as zero.
    EXPECT_EQ(readBack[4], 1.0f);
    EXPECT_EQ(readBack[7], 4.0f);
    EXPECT_EQ(readBack[0], 0.0f);

    cache.Update(index, 16, value, 16);
    EXPECT_FALSE(cache.IsDirty(index)) << "the same bytes again";
    // Installed only now, so that the mapping and binding calls of the read-back are not counted.
    InstallGLCallCounter(*m_Api);
    ResetGLCallCount();
    cache.Commit();
    EXPECT_EQ(GetGLCallCount(), 0) << "nothing changed: no upload and no binding";
    // The write would cover bytes 28 to 43 of a 32-byte buffer, so only the first 4 bytes fit.
    // They put 1.0 over the 4.0 in float 7, which is a real change and makes the buffer dirty.
    cache.Update(index, 28, value, 16);
    EXPECT_TRUE(cache.IsDirty(index)) << "a member past the end keeps what fits";
}

TEST_F(GlslProgramTest, TheBlitProgramCopiesATextureOverTheTarget)
{
    GfxDeviceGLES& device = *m_Harness.device;
    // Alpha 0 in the texture: the copy is opaque all the same.
    const uint8_t texel[4 * 4] = {200, 100, 50, 0, 200, 100, 50, 0, 200, 100, 50, 0, 200, 100, 50, 0};
    const TextureID texture = device.CreateTextureID();
    // The data size is 2 * 2 texels of 4 bytes, 16 in all. The four texels are equal, so the
    // colour read back does not depend on filtering or on how the texture is placed.
    device.UploadTexture2D(texture, kTexDim2D, texel, sizeof(texel), 2, 2, 4 /* RGBA32 */, 1, 1, 0, 0);
    device.SetTextureParams(texture, kTexDim2D, 0, 1, 1, false, 0);
    BlitProgramGLES blit;
    ASSERT_TRUE(blit.Create(device));
    ASSERT_TRUE(blit.Create(device)) << "made once";
    device.BeginFrame();
    // Clears to full blue, so a blit that draws nothing would show up as 0, 0, 255 where 200, 100,
    // 50 is expected.
    device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    blit.Draw(device, texture);
    uint8_t pixel[4] = {};
    // Read while the frame is still open, from a single pixel inside the 8x8 target.
    ASSERT_TRUE(device.CaptureScreenshot(4, 4, 1, 1, pixel));
    device.EndFrame();
    EXPECT_EQ(pixel[0], 200);
    EXPECT_EQ(pixel[1], 100);
    EXPECT_EQ(pixel[2], 50);
    EXPECT_EQ(pixel[3], 255);
    // Destroy is handed the API layer and so has to run while the fixture's device still exists,
    // which it does until the test body has ended.
    blit.Destroy(device.GetApi());
    EXPECT_FALSE(blit.IsCreated());
    device.DeleteTexture(texture);
}
