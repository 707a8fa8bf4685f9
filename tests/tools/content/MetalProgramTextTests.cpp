/*
 * Checks the translation of GLSL programs to Metal's shading language at three levels: one vertex
 * and fragment pair, the text of one shader, and all the shaders of the content. The first tests
 * hand TranslateGlslToMetal a GLSL text holding both stages, with its vertex binds, and look at
 * the source and statements it fills in per stage, or at the error it gives. The later ones go
 * through AddMetalProgramsToShaderText, which carries on past a pass it cannot translate and
 * reports it as a note. Apart from the compiler check at the end, the comparisons are of exact
 * text, so a change in the spacing or naming of the output fails here even where the Metal means
 * the same.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Platform/Metal/MetalShadingCheck.h"
#include "tests/tools/content/ContentMetalSources.h"
#include "tools/content/MetalProgramText.h"

namespace MetalProgramTextTestsFile
{
using Binds = std::vector<std::pair<std::string, int>>;
// The numbers are not Metal attribute indices: texcoord is bound to 4 here, yet the first table
// expects its input at [[attribute(1)]].
const Binds kPositionAndUV = {{"vertex", 0}, {"texcoord", 4}};

// Joins two stage bodies into the single text the translator takes, told apart by the VERTEX and
// FRAGMENT defines.
std::string Program(const std::string& vertex, const std::string& fragment)
{
    // Both bodies must end in a newline, or the #endif would run on from their last line and no
    // longer be a directive. The fragment stage gets a precision statement, which gives the later
    // check for "highp" something to find if it is not dropped.
    return "#version 300 es\n#ifdef VERTEX\n" + vertex + "#endif\n#ifdef FRAGMENT\nprecision highp float;\n" + fragment + "#endif\n";
}

// Reads both inputs of kPositionAndUV, so it translates only when both are bound; a refusal case
// below binds the position alone for that reason. Its one uniform is a mat4, which makes its
// constant buffer 64 bytes with the matrix at offset 0.
const std::string kVertex = "in vec4 _glesVertex;\nin vec4 _glesMultiTexCoord0;\nuniform mat4 glstate_matrix_mvp;\nout vec2 xlv_uv;\n"
                            "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; xlv_uv = _glesMultiTexCoord0.xy; }\n";

// What each construct of GLSL becomes, by table: the piece looked for in the
// vertex or the fragment function.
TEST(MetalProgramText, TranslatesTheConstructsOfTheContentsPrograms)
{
    // The vertex stage is the same in every row; only the fragment text varies. Metal hands
    // inputs, uniforms and textures to the entry function as parameters, so a helper that uses
    // them must be passed them: the call Fetch(_MainTex, xlv_uv) gains the sampler of its texture
    // argument, and then the inputs, outputs, uniforms, texture and sampler of the entry. Names
    // can change as well: a local called level becomes level_xl, since level(...) is Metal's own
    // option for choosing a mip.
    const struct
    {
        // Names the row in a failure's trace.
        const char* what;
        std::string fragment;
        // Picks which stage's source the pieces are looked for in, not where the construct was
        // written.
        bool inVertex;
        // Each piece must occur somewhere in the source, in any order. Indices follow the GLSL:
        // the textures count up as declared (_MainTex 0, _Cube 1, _Shadow 2), while an output with
        // location = 2 goes to color(2) even though no output has location 1.
        std::vector<std::string> expected;
    } cases[] = {
        {"the vertex function",
         "in vec2 xlv_uv;\nout vec4 _fragColor;\nvoid main() { _fragColor = vec4(xlv_uv, 0.0, 1.0); }\n",
         true,
         {"float4 _glesVertex [[attribute(0)]];", "float4 _glesMultiTexCoord0 [[attribute(1)]];", "float4 gl_Position [[position]];",
          "vertex xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u "
          "[[buffer(0)]])",
          "_mtl_o.gl_Position = _mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex;", "return _mtl_o;"}},
        {"textures and samplers",
         "in vec2 xlv_uv;\nuniform sampler2D _MainTex;\nuniform samplerCube _Cube;\nuniform sampler2DShadow _Shadow;\nuniform vec4 _Tint;\n"
         "out vec4 _fragColor;\nvoid main() { vec4 c = texture(_MainTex, xlv_uv) * _Tint + textureLod(_Cube, vec3(xlv_uv, 1.0), 2.0);\n"
         "c += texelFetch(_MainTex, ivec2(1, 2), 0) + texture(_MainTex, xlv_uv, -1.0); c.x += texture(_Shadow, vec3(xlv_uv, 0.5));\n"
         "ivec2 size = textureSize(_MainTex, 0); c.y += textureProj(_Shadow, vec4(xlv_uv, 0.5, 2.0)); _fragColor = c + float(size.x); }\n",
         false,
         {"_MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_uv) * _mtl_u._Tint",
          "_Cube.sample(_mtlsmp__Cube, float3(_mtl_i.xlv_uv, 1.0f), level(2.0f))", "_MainTex.read(uint2(int2(1, 2)), uint(0))",
          "_MainTex.sample(_mtlsmp__MainTex, _mtl_i.xlv_uv, bias(-1.0f))",
          "_Shadow.sample_compare(_mtlsmp__Shadow, (float3(_mtl_i.xlv_uv, 0.5f)).xy, (float3(_mtl_i.xlv_uv, 0.5f)).z)",
          "int2(int(_MainTex.get_width(uint(0))), int(_MainTex.get_height(uint(0))))",
          "(float4(_mtl_i.xlv_uv, 0.5f, 2.0f)).xy / (float4(_mtl_i.xlv_uv, 0.5f, 2.0f)).w",
          "texture2d<float> _MainTex [[texture(0)]], sampler _mtlsmp__MainTex [[sampler(0)]]", "texturecube<float> _Cube [[texture(1)]]",
          "depth2d<float> _Shadow [[texture(2)]]"}},
        {"functions get what the entry has",
         "in vec2 xlv_uv;\nuniform sampler2D _MainTex;\nuniform float _Scale;\nout vec4 _fragColor;\n"
         "float Lum(vec3 c) { return dot(c, vec3(0.3, 0.59, 0.11)) * _Scale; }\n"
         "void Split(in vec4 c, out vec3 rgb, inout float a) { rgb = c.rgb; a *= c.a; }\n"
         "vec4 Fetch(sampler2D s, vec2 uv) { return texture(s, uv); }\n"
         "void main() { vec3 rgb; float a = 1.0; Split(Fetch(_MainTex, xlv_uv), rgb, a); _fragColor = vec4(Lum(rgb), a, 0.0, 1.0); }\n",
         false,
         {"float Lum(float3 c, thread xlatMtlShaderInput& _mtl_i, thread xlatMtlShaderOutput& _mtl_o, constant xlatMtlShaderUniform& "
          "_mtl_u,",
          "* _mtl_u._Scale", "void Split(float4 c, thread float3& rgb, thread float& a,",
          "float4 Fetch(texture2d<float> s, sampler _mtlsmp_s,", "s.sample(_mtlsmp_s, uv)",
          "Split(Fetch(_MainTex, _mtlsmp__MainTex, _mtl_i.xlv_uv, _mtl_i, _mtl_o, _mtl_u, _MainTex, _mtlsmp__MainTex), rgb, a, _mtl_i, "
          "_mtl_o, "
          "_mtl_u, _MainTex, _mtlsmp__MainTex);"}},
        {"built-in values, outputs and discard",
         "in vec2 xlv_uv;\nflat in int xlv_index;\nlayout(location = 0) out vec4 _gbuffer0;\nlayout(location = 2) out vec4 _gbuffer2;\n"
         "void main() { if (gl_FragCoord.x < 0.0) discard; _gbuffer0 = vec4(gl_FrontFacing ? 1.0 : 0.0); "
         "_gbuffer2 = vec4(gl_PointCoord, float(xlv_index), 1.0); gl_FragDepth = 0.5; }\n",
         false,
         {"float4 gl_FragCoord [[position]];", "int xlv_index [[flat]];", "float4 _gbuffer0 [[color(0)]];",
          "float4 _gbuffer2 [[color(2)]];", "float gl_FragDepth [[depth(any)]];", "discard_fragment();",
          "bool gl_FrontFacing [[front_facing]]", "float2 gl_PointCoord [[point_coord]]", "if (_mtl_i.gl_FragCoord.x < 0.0f)"}},
        {"helpers, constants, arrays and the preprocessor",
         "#define SOFT 1\nin vec2 xlv_uv;\nout vec4 _fragColor;\nconst vec2 kOffsets[2] = vec2[2](vec2(1.0), vec2(-1.0));\n"
         "uniform mat4 _WorldToCamera;\n"
         "void main() {\n#if defined(SOFT) && !defined(HARD)\n    float w[2] = float[2](0.25, 0.75);\n#else\n    float w[2] = "
         "float[2](0.5, 0.5);\n"
         "#endif\n    mat2 r = mat2(1.0, 0.0, 0.0, 1.0);\n    vec3 n = mat3(_WorldToCamera) * vec3(xlv_uv, 1.0);\n"
         "    float level = mod(n.x, 2.0) + inversesqrt(w[0]) + atan(n.y, n.x) + roundEven(w[1]);\n"
         "    _fragColor = vec4(r * kOffsets[0] * w[1], level, any(lessThan(n.xy, vec2(0.0))) ? 1.0 : 0.0); }\n",
         false,
         {"constant float2 kOffsets[2] = {float2(1.0f), float2(-1.0f)};", "float w[2] = {0.25f, 0.75f};",
          "float2x2(float2(1.0f, 0.0f), float2(0.0f, 1.0f))", "_xlat_mat3(_mtl_u._WorldToCamera)", "inline float3x3 _xlat_mat3(float4x4 m)",
          "float level_xl = _xlat_mod(n.x, 2.0f) + rsqrt(w[0]) + atan2(n.y, n.x) + rint(w[1]);", "any((n.xy < float2(0.0f)))"}},
    };
    // A row that fails to translate ends the whole test, as its sources would mean nothing; a
    // missing piece is reported and the remaining rows still run.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MetalProgramPair pair;
        std::string error;
        ASSERT_TRUE(TranslateGlslToMetal(Program(kVertex, c.fragment), kPositionAndUV, pair, error)) << error;
        const std::string& source = c.inVertex ? pair.vertex.source : pair.fragment.source;
        for (const std::string& piece : c.expected)
            EXPECT_NE(std::string::npos, source.find(piece)) << piece << "\n" << source;
        // Metal has no precision qualifiers. For the fragment rows this shows that the statement
        // added by Program is gone.
        EXPECT_EQ(std::string::npos, source.find("highp")) << source;
        // Position 0 means that the source starts with the header, not merely that it contains it.
        EXPECT_EQ(0u, source.find("#include <metal_stdlib>\nusing namespace metal;\n"));
    }
}

// The statements give the uniforms' byte offsets in the constant buffer as
// the language lays them out, and the textures' argument indices.
TEST(MetalProgramText, TheStatementsDescribeTheConstantBufferAsTheLanguageLaysItOut)
{
    // The types are mixed so that alignment leaves gaps. _A takes bytes 0 to 3; _B needs a
    // multiple of 16 and fills 16 to 31, as a float3 is 16 bytes in Metal; _C sits at 32 and ends
    // at 40; _M is aligned up to 48 and ends at 112; _I ends at 116, and the total rounds up to
    // 128. Were _Unused counted, it would start at 128 and make the buffer 144.
    const std::string vertex =
        "in vec4 _glesVertex;\nuniform float _A;\nuniform vec3 _B;\nuniform vec2 _C;\nuniform mat4 _M;\nuniform int _I;\n"
        "uniform vec4 _Unused;\nvoid main() { gl_Position = _M * _glesVertex * _A + vec4(_B, float(_I)) + vec4(_C, 0.0, 0.0); }\n";
    // _Second is declared first but sampled last, so the expected indices tell order of
    // declaration from order of use.
    const std::string fragment = "uniform sampler2D _Second;\nuniform sampler2D _First;\nout vec4 _fragColor;\n"
                                 "void main() { _fragColor = texture(_First, vec2(0.0)) + texture(_Second, vec2(1.0)); }\n";
    MetalProgramPair pair;
    std::string error;
    // One bind is enough, as this vertex stage reads no texture coordinate.
    ASSERT_TRUE(TranslateGlslToMetal(Program(vertex, fragment), {{"vertex", 0}}, pair, error)) << error;
    // The whole text is compared, so the order of the lines counts too. The number after a
    // vector's name is its component count, 3 for _B and 2 for _C.
    EXPECT_EQ("ConstBuffer \"$Globals\" 128\nFloat 0 [_A]\nVector 16 [_B] 3\nVector 32 [_C] 2\nMatrix 48 [_M]\nScalarInt 112 [_I]\n",
              pair.vertex.statements);
    EXPECT_EQ(std::string::npos, pair.vertex.statements.find("_Unused")) << "a uniform the stage does not read is left out";
    EXPECT_EQ("SetTexture 0 [_Second] 2D 0\nSetTexture 1 [_First] 2D 1\n", pair.fragment.statements);
    // Textures and samplers are arguments of their own and take no room in the constant buffer, so
    // a stage with nothing else needs no uniform struct.
    EXPECT_EQ(std::string::npos, pair.fragment.source.find("xlatMtlShaderUniform")) << "no uniforms, no buffer";
}

// What the translation does not cover is refused with its reason.
TEST(MetalProgramText, RefusesWhatItDoesNotCoverWithTheReason)
{
    // Several rows sit just beyond something the first table accepts: a plain #define passes but a
    // macro with parameters does not, a const global passes but a writable one does not, and
    // mat3(...) in an expression passes but a mat3 uniform does not.
    const struct
    {
        std::string glsl;
        Binds binds;
        // The complete error, beginning with the stage that was refused. All but the row with the
        // missing bind fail in the fragment stage, since kVertex itself translates.
        const char* reason;
    } cases[] = {
        {Program(kVertex, "layout(std430, binding = 0) readonly buffer points { float p[]; };\nvoid main() {}\n"), kPositionAndUV,
         "fragment stage: a buffer declaration"},
        {Program(kVertex, "layout(binding = 1, offset = 0) uniform atomic_uint counter;\nvoid main() {}\n"), kPositionAndUV,
         "fragment stage: a buffer or counter declaration"},
        {Program(kVertex, "out vec4 c;\nvoid main() { c = vec4(1.0); }\n"),
         {{"vertex", 0}},
         "vertex stage: the vertex input '_glesMultiTexCoord0' has no Bind"},
        {Program(kVertex, "vec4 scratch;\nout vec4 c;\nvoid main() { c = scratch; }\n"), kPositionAndUV,
         "fragment stage: a global variable that is not a constant: scratch"},
        {Program(kVertex, "#define TWICE(x) (x * 2.0)\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"), kPositionAndUV,
         "fragment stage: a macro with parameters: TWICE(x) (x * 2.0)"},
        {Program(kVertex, "uniform mat3 _R;\nout vec4 c;\nvoid main() { c = vec4(_R[0], 1.0); }\n"), kPositionAndUV,
         "fragment stage: the uniform '_R' of type 'mat3'"},
        {Program(kVertex, "out vec4 c;\n"), kPositionAndUV, "fragment stage: the fragment stage has no main"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reason);
        MetalProgramPair pair;
        std::string error;
        EXPECT_FALSE(TranslateGlslToMetal(c.glsl, c.binds, pair, error));
        // The comparison is by content, since error is a std::string.
        EXPECT_EQ(c.reason, error);
    }
}

// A pass's "vp" variants gain Metal variants with the same keywords and
// inputs, and a "fp" program follows with an empty GLSL variant and the
// fragment function per variant; a pass that cannot be translated is left as
// it was.
TEST(MetalProgramText, ThePassGainsItsMetalVariantsBesideTheGLSLOnes)
{
    const std::string glsl =
        Program(kVertex, "in vec2 xlv_uv;\nout vec4 _fragColor;\nvoid main() { _fragColor = vec4(xlv_uv, 0.0, 1.0); }\n");
    // Kept apart from the shader text because it is searched for again in the output, where it
    // must still stand character for character.
    const std::string variant =
        "            SubProgram \"gles3 \" {\n                Keywords { \"A_ON\" }\n                Bind \"vertex\" Vertex\n"
        "                Bind \"texcoord\" TexCoord0\n                \"!!GLES3" +
        glsl + "\"\n            }\n";
    // The first pass can be translated; the second has a writable global in its vertex stage and
    // is there to be refused.
    const std::string shader =
        "Shader \"Test/Pair\" {\nSubShader {\n    Pass {\n        Program \"vp\" {\n" + variant +
        "        }\n    }\n    Pass {\n        Program \"vp\" {\n            SubProgram \"gles3 \" {\n"
        "                \"!!GLES3#ifdef VERTEX\nvec4 g;\nvoid main() {}\n#endif\"\n            }\n        }\n    }\n}\n}\n";
    std::vector<std::string> notes;
    const std::string out = AddMetalProgramsToShaderText(shader, &notes);
    // One note for two passes: only the refused one is reported. The size is asserted because
    // notes[0] is read next.
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ("Test/Pair: vertex stage: a global variable that is not a constant: g", notes[0]);
    // The Metal variant repeats the keywords and binds, then gives the statements for the constant
    // buffer, and only then the program, opened by its metal_vs tag.
    const size_t metalVertex =
        out.find("SubProgram \"metal \" {\n                Keywords { \"A_ON\" }\n                Bind \"vertex\" Vertex\n"
                 "                Bind \"texcoord\" TexCoord0\n                ConstBuffer \"$Globals\" 64\n"
                 "                Matrix 0 [glstate_matrix_mvp]\n                \"metal_vs\n#include <metal_stdlib>");
    // Has to stop the test: npos is the largest size_t, so the order check against the GLSL
    // variant would otherwise pass without a Metal variant.
    ASSERT_NE(std::string::npos, metalVertex) << out;
    // The search starts at the brace that closes the "vp" program, so "fp" must follow it directly
    // within the same pass. Its GLSL variant is empty because the "vp" text already holds both
    // stages.
    const size_t fragmentProgram =
        out.find("        }\n        Program \"fp\" {\n            SubProgram \"gles3 \" {\n                Keywords { \"A_ON\" }\n"
                 "                \"!!GLES3\"\n            }\n            SubProgram \"metal \" {\n"
                 "                Keywords { \"A_ON\" }\n                \"metal_fs\n#include <metal_stdlib>");
    EXPECT_NE(std::string::npos, fragmentProgram) << out;
    // Also fails if the GLSL variant was altered, since find would then give npos.
    EXPECT_LT(out.find(variant), metalVertex);
    EXPECT_LT(metalVertex, fragmentProgram);
    // The closing braces follow the GLSL text at once, so neither a Metal variant nor an "fp"
    // program was put into this pass.
    EXPECT_NE(std::string::npos, out.find("vec4 g;\nvoid main() {}\n#endif\"\n            }\n        }\n    }\n}\n}\n"))
        << "the second pass as it was";
    // Running the step twice must not add the variants twice. The notes are optional, and a null
    // pointer leaves them out.
    EXPECT_EQ(out, AddMetalProgramsToShaderText(out, nullptr)) << "a text with Metal variants is left as it is";
}

// Every pass of the content's shaders gets its Metal programs (but the
// depth-of-field pass that gathers points in buffers), and every program the
// translation writes passes the shading-language check, in one run of the
// compiler.
TEST(MetalProgramText, EveryContentProgramTranslatesAndPassesTheLanguageCheck)
{
    std::vector<std::string> sources, notes;
    size_t shaders = 0;
    for (const auto& [name, text] : ContentShaderTexts())
    {
        // Collected per shader so that each note can be given its file's name, which the check on
        // the notes below relies on.
        std::vector<std::string> shaderNotes;
        const std::string out = AddMetalProgramsToShaderText(text, &shaderNotes);
        for (const std::string& note : shaderNotes)
            notes.push_back(name + ": " + note);
        const std::vector<std::string> found = MetalProgramSources(out);
        sources.insert(sources.end(), found.begin(), found.end());
        ++shaders;
    }
    // Guards against passing on nothing: with no shaders or programs found, the loops below would
    // have nothing to fail on.
    EXPECT_GT(shaders, 100u);
    EXPECT_GT(sources.size(), 600u);
    // Each note must begin with this file and shader name; a note about another shader gives npos
    // or a later position and fails. Having no notes at all passes too.
    for (const std::string& note : notes)
        EXPECT_EQ(0u, note.find("Effects-DepthOfFieldScatterBokeh.shader: Hidden/Dof/DX11Dof: ")) << note;
    // Placed after the translation checks so that they still run on a machine without the
    // compiler.
    if (!MetalStandin::IsShadingCompilerAvailable())
        GTEST_SKIP() << "no compiler for the shading-language check";
    // Read just before the batch, as the count is compared as a difference; the single check made
    // after a failure comes later and does not disturb it.
    const int runs = MetalStandin::GetShadingCompilerRuns();
    const std::vector<bool> compiled = MetalStandin::CheckShadingSources(sources);
    EXPECT_LE(MetalStandin::GetShadingCompilerRuns(), runs + 1) << "all in one run";
    // The results match the sources by index.
    for (size_t i = 0; i < sources.size(); ++i)
        if (!compiled[i])
        {
            // The batch says only whether each program compiled, so the first failing one is
            // checked again alone for its diagnostics. The loop then stops, which keeps the log to
            // one program's source.
            std::string diagnostics;
            MetalStandin::CheckShadingSource(sources[i], diagnostics);
            ADD_FAILURE() << sources[i] << "\n" << diagnostics;
            break;
        }
}
} // namespace MetalProgramTextTestsFile
