/*
 * Feeds short shader texts to a ShaderScanner and checks the tokens, the final line number and the
 * reported errors. ScanAll drains a scanner until its end token, and the three tests reach the
 * scanner through it. The token table turns the result into one string with DescribeAll and
 * compares it with text built from Tok, so Describe and Tok must print named tokens the same way.
 * The other two tests call ScanAll directly, because they need the line counter or the error list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Device/Shaders/ShaderErrors.h"
#include "Runtime/Device/Shaders/ShaderScanner.h"

namespace ShaderScannerTestsFile
{
using namespace Tintwork;

namespace
{
struct ScannedToken
{
    int kind;
    std::string text;
    float number;
    // Tells apart words that share a kind: after ColorMask, RGB and 0 both give kTokColorMaskBits,
    // with codes 14 and 0.
    int code;
};

// The end token is not stored, so the size of the result counts real tokens only. The line is read
// after the end token, so breaks behind the last token are counted too.
std::vector<ScannedToken> ScanAll(const std::string& text, ShaderErrors& errors, int* lastLine = nullptr)
{
    ShaderScanner scanner(text.data(), text.size(), &errors);
    std::vector<ScannedToken> tokens;
    for (;;)
    {
        ShaderTokenValue value;
        const int kind = scanner.NextToken(value);
        if (kind == kTokEnd)
            break;
        tokens.push_back(ScannedToken{kind, value.text, value.number, value.code});
    }
    if (lastLine != nullptr)
        *lastLine = scanner.GetLine();
    return tokens;
}

// One token as "kind:value" so that a table of expectations reads plainly.
std::string Describe(const ScannedToken& t)
{
    switch (t.kind)
    {
    case kTokIdentifier:
        return "id:" + t.text;
    case kTokString:
        return "str:" + t.text;
    case kTokBracketedName:
        return "br:" + t.text;
    case kTokNumber:
    {
        char buffer[32];
        // %g drops trailing zeros, so "7." prints as num:7 and "-.5" as num:-0.5.
        snprintf(buffer, sizeof buffer, "num:%g", t.number);
        return buffer;
    }
    default:
        break;
    }
    // Kinds below 256 are the character itself, so a brace prints as a brace. Named tokens start
    // above that range and print as numbers.
    if (t.kind < 256)
        return std::string(1, static_cast<char>(t.kind));
    return "tok" + std::to_string(t.kind) + ":" + std::to_string(t.code);
}

std::string DescribeAll(const std::string& text)
{
    ShaderErrors errors;
    std::string out;
    for (const ScannedToken& t : ScanAll(text, errors))
        out += (out.empty() ? "" : " ") + Describe(t);
    return out;
}

// Must give the same text as the last line of Describe. With the default code, an expectation also
// demands that a plain keyword carries code 0.
std::string Tok(int kind, int code = 0)
{
    return "tok" + std::to_string(kind) + ":" + std::to_string(code);
}
} // namespace

// Many rows show that a word's meaning depends on what came before: Float is a plain identifier
// straight after "ZTest Off" but a keyword after "ZTest LEqual". Spacing counts too: "Previous
// Alpha" is one source with code 4, while two spaces split it into code 0 and an identifier.
// Numbers take no exponent, block comments nest, and a non-ASCII byte ends the stream.
TEST(ShaderScannerTest, TokenTable)
{
    const struct
    {
        std::string text;
        std::string expected;
    } cases[] = {
        {"SUBSHADER subshader SubShader SubShaderX",
         Tok(kTokSubShader) + " " + Tok(kTokSubShader) + " " + Tok(kTokSubShader) + " id:SubShaderX"},
        {"SetTexture [_T] { Combine Previous Alpha }",
         Tok(kTokSetTexture) + " br:_T { " + Tok(kTokCombine) + " " + Tok(kTokCombinerSource, 4) + " }"},
        {"SetTexture [_T] { Combine Previous  Alpha",
         Tok(kTokSetTexture) + " br:_T { " + Tok(kTokCombine) + " " + Tok(kTokCombinerSource, 0) + " id:Alpha"},
        {"2d", Tok(kTokTextureDimension, 2)},
        {"2Dx", Tok(kTokTextureDimension, 2) + " id:x"},
        {"-.5 7. 1e5 -3", "num:-0.5 num:7 num:1 id:e5 num:-3"},
        {"[_Main Tex] [_A(1,2)] [1]", "br:_Main Tex br:_A(1,2) [ num:1 ]"},
        {"#pragma #LINEX", "id:#pragma id:#LINEX"},
        {"ColorMask RGB", Tok(kTokColorMask) + " " + Tok(kTokColorMaskBits, 14)},
        {"ColorMask 0", Tok(kTokColorMask) + " " + Tok(kTokColorMaskBits, 0)},
        {"ColorMask R0", Tok(kTokColorMask) + " " + Tok(kTokColorMaskBits, 8)},
        {"Bind \"c\", color", Tok(kTokBind) + " str:c , " + Tok(kTokBindTarget, 1)},
        {"Stencil { Pass Zero Off }", Tok(kTokStencil) + " { " + Tok(kTokStencilPass) + " " + Tok(kTokStencilOpCode, 1) + " id:Off }"},
        {"Fog { Off Pass }", Tok(kTokFog) + " { " + Tok(kTokFogMode, 0) + " id:Pass }"},
        {"ZTest Off SetTexture Float Blend", Tok(kTokZTest) + " " + Tok(kTokOff) + " id:SetTexture id:Float " + Tok(kTokBlend)},
        {"ZTest LEqual Float", Tok(kTokZTest) + " " + Tok(kTokCompareFunc, 4) + " " + Tok(kTokFloat)},
        {"2D Color Range } Color", Tok(kTokTextureDimension, 2) + " id:Color id:Range } " + Tok(kTokColor)},
        {"/* a /* b */ c */ x", "id:x"},
        {"// note\nName", Tok(kTokName)},
        {"ColorMaterial junk; AmbientAndDiffuse Pass", Tok(kTokColorMaterial) + " " + Tok(kTokColorMaterialMode, 2) + " " + Tok(kTokPass)},
        {"Blend ConstantColor OneMinusConstantAlpha", Tok(kTokBlend) + " " + Tok(kTokBlendFactor, 1) + " " + Tok(kTokBlendFactor, 0)},
        {"True false", Tok(kTokOn) + " " + Tok(kTokOff)},
        {"a \xC3\xA9 b", "id:a"},
        {"\"open", "\" id:open"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DescribeAll(c.text), c.expected) << c.text;
}

TEST(ShaderScannerTest, LinesCountAcrossBreaksStringsAndDirectives)
{
    const struct
    {
        std::string text;
        int line;
    } cases[] = {
        {"a\nb\r\nc\n\rd\re", 5},
        {"\"x\ny\nz\" a", 3},
        {"#line 40\na", 40},
        {"#LINE 4 2\na", 42},
        {"#LINE 99999999999999999999\na", 2147483647},
        {"/* \n \n */ a", 3},
    };
    for (const auto& c : cases)
    {
        ShaderErrors errors;
        int line = 0;
        ScanAll(c.text, errors, &line);
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_TRUE(errors.GetErrors().empty()) << c.text;
    }
}

// An unterminated comment or directive ends the scan, while a complete #error or #warning records
// its text and scanning goes on. An unterminated #warning is itself reported as an error, not a
// warning.
TEST(ShaderScannerTest, DirectiveAndCommentFaultsEndTheStream)
{
    const struct
    {
        std::string text;
        std::string message;
        bool warning;
        int line;
        // Tokens of the whole scan: the text with "Bad input" expects 2, one on each side of the
        // directive.
        size_t tokensBefore;
    } cases[] = {
        {"a /* x", "Parse error: Block comment not closed (EOF in comment)", false, 1, 1},
        {"a\n#warning", "Parse error: #warning not terminated", false, 2, 1},
        {"#error no end", "Parse error: #error not terminated", false, 1, 0},
        {"#LINE 12", "Parse error: EOF in #LINE directive", false, 1, 0},
        {"a\n#error Bad input\nb", "Bad input", false, 2, 2},
        {"#warning Careful\nb", "Careful", true, 1, 1},
    };
    for (const auto& c : cases)
    {
        ShaderErrors errors;
        const size_t count = ScanAll(c.text, errors).size();
        EXPECT_EQ(count, c.tokensBefore) << c.text;
        // Has to stop the test on a mismatch, since the next line dereferences the first error.
        ASSERT_EQ(errors.GetErrors().size(), 1u) << c.text;
        const ShaderErrors::ShaderError& e = *errors.GetErrors().begin();
        EXPECT_EQ(e.message, c.message);
        EXPECT_EQ(e.warning, c.warning);
        EXPECT_EQ(e.line, c.line) << c.text;
    }
}
} // namespace ShaderScannerTestsFile
