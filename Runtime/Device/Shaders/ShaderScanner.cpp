/*
 * Turns shader text into tokens, one for each call of NextToken, where the meaning of a word
 * depends on a current mode. The mode selects the word tables to try, and the words in turn switch
 * the mode, so the text has to be read in order on one scanner. At each position words, numbers,
 * names, strings and directives compete, and the longest match wins. The Match helpers only
 * measure a candidate; NextToken then moves the position, while the Scan and Skip helpers consume
 * text themselves. Position, line, mode and the ended flag carry over between calls.
 */
#include "Runtime/Device/Shaders/ShaderScanner.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <type_traits>

#include "Runtime/Device/Shaders/ShaderErrors.h"

namespace Tintwork
{
namespace
{
// One keyword, the token it yields and the mode in which scanning goes on after it. In the tables
// that NextToken searches by group, the order of entries matters only between matches of equal
// length.
struct ScannerWord
{
    // Compared without regard to case. It may hold a blank, as in "Previous Alpha", and then the
    // text must have exactly that one blank.
    const char* text;
    int token;
    // Copied to value.code. It tells apart words that share a token, such as "Front" (1) and
    // "Back" (2) under kTokCullMode.
    int code;
    int nextMode; // -1: the mode stays
};

// Short names for the nextMode column. kStay has to differ from the value of each mode, because
// NextToken compares with it before it assigns m_Mode.
enum
{
    kStay = -1,
    kToMain = ShaderScanner::kModeMain,
    kToTexture = ShaderScanner::kModeTexture,
};

// This table is also active while a comparison, a colour mask, a bind target or a texgen mode is
// awaited. Words such as "Pass" and "Blend" name the main mode so that they end such a wait. In
// "ZTest [_Z] Blend One Zero" the bracketed name leaves the comparison mode on, and "Blend" sets
// the main mode again.
const ScannerWord kScannerMainWords[] = {
    {"Shader", kTokShader, 0, kStay},
    {"Properties", kTokProperties, 0, kStay},
    {"SubShader", kTokSubShader, 0, kStay},
    {"Category", kTokCategory, 0, kStay},
    {"Fallback", kTokFallback, 0, kStay},
    {"Dependency", kTokDependency, 0, kStay},
    {"CustomEditor", kTokCustomEditor, 0, kStay},
    {"Tags", kTokTags, 0, kStay},
    {"LOD", kTokLOD, 0, kStay},
    {"Name", kTokName, 0, kStay},
    {"Pass", kTokPass, 0, kToMain},
    {"GrabPass", kTokGrabPass, 0, kToMain},
    {"UsePass", kTokUsePass, 0, kToMain},
    {"Program", kTokProgram, 0, kToMain},
    {"SubProgram", kTokSubProgram, 0, kToMain},
    {"GpuProgramID", kTokGpuProgramID, 0, kStay},
    {"Range", kTokRange, 0, kStay},
    {"Color", kTokColor, 0, kStay},
    {"On", kTokOn, 0, kStay},
    {"True", kTokOn, 0, kStay},
    {"Off", kTokOff, 0, kStay},
    {"False", kTokOff, 0, kStay},
    {"Cull", kTokCull, 0, kStay},
    {"ZTest", kTokZTest, 0, ShaderScanner::kModeComparison},
    {"ZWrite", kTokZWrite, 0, kStay},
    {"AlphaTest", kTokAlphaTest, 0, ShaderScanner::kModeComparison},
    {"AlphaToMask", kTokAlphaToMask, 0, kStay},
    {"ColorMask", kTokColorMask, 0, ShaderScanner::kModeColorMask},
    {"Offset", kTokOffset, 0, kStay},
    {"Blend", kTokBlend, 0, kToMain},
    {"BlendOp", kTokBlendOp, 0, kToMain},
    {"Stencil", kTokStencil, 0, ShaderScanner::kModeStencil},
    {"Fog", kTokFog, 0, ShaderScanner::kModeFog},
    {"Lighting", kTokLighting, 0, kStay},
    {"SeparateSpecular", kTokSeparateSpecular, 0, kStay},
    {"Material", kTokMaterial, 0, kStay},
    {"Ambient", kTokAmbient, 0, kStay},
    {"Diffuse", kTokDiffuse, 0, kStay},
    {"Specular", kTokSpecular, 0, kStay},
    {"Emission", kTokEmission, 0, kStay},
    {"Shininess", kTokShininess, 0, kStay},
    {"ColorMaterial", kTokColorMaterial, 0, ShaderScanner::kModeColorMaterial},
    {"BindChannels", kTokBindChannels, 0, kStay},
    {"Bind", kTokBind, 0, ShaderScanner::kModeBindTarget},
    {"Front", kTokCullMode, 1, kStay},
    {"Back", kTokCullMode, 2, kStay},
    {"Zero", kTokBlendFactor, 0, kStay},
    {"One", kTokBlendFactor, 1, kStay},
    {"DstColor", kTokBlendFactor, 2, kStay},
    {"SrcColor", kTokBlendFactor, 3, kStay},
    {"OneMinusDstColor", kTokBlendFactor, 4, kStay},
    {"SrcAlpha", kTokBlendFactor, 5, kStay},
    {"OneMinusSrcColor", kTokBlendFactor, 6, kStay},
    {"DstAlpha", kTokBlendFactor, 7, kStay},
    {"OneMinusDstAlpha", kTokBlendFactor, 8, kStay},
    {"SrcAlphaSaturate", kTokBlendFactor, 9, kStay},
    {"OneMinusSrcAlpha", kTokBlendFactor, 10, kStay},
    {"ConstantColor", kTokBlendFactor, 1, kStay},
    {"OneMinusConstantColor", kTokBlendFactor, 0, kStay},
    {"ConstantAlpha", kTokBlendFactor, 1, kStay},
    {"OneMinusConstantAlpha", kTokBlendFactor, 0, kStay},
    {"Add", kTokBlendOpCode, 0, kStay},
    {"Sub", kTokBlendOpCode, 1, kStay},
    {"RevSub", kTokBlendOpCode, 2, kStay},
    {"Min", kTokBlendOpCode, 3, kStay},
    {"Max", kTokBlendOpCode, 4, kStay},
    {"LogicalClear", kTokBlendOpCode, 5, kStay},
    {"LogicalSet", kTokBlendOpCode, 6, kStay},
    {"LogicalCopy", kTokBlendOpCode, 7, kStay},
    {"LogicalCopyInverted", kTokBlendOpCode, 8, kStay},
    {"LogicalNoop", kTokBlendOpCode, 9, kStay},
    {"LogicalInvert", kTokBlendOpCode, 10, kStay},
    {"LogicalAnd", kTokBlendOpCode, 11, kStay},
    {"LogicalNand", kTokBlendOpCode, 12, kStay},
    {"LogicalOr", kTokBlendOpCode, 13, kStay},
    {"LogicalNor", kTokBlendOpCode, 14, kStay},
    {"LogicalXor", kTokBlendOpCode, 15, kStay},
    {"LogicalEquiv", kTokBlendOpCode, 16, kStay},
    {"LogicalAndReverse", kTokBlendOpCode, 17, kStay},
    {"LogicalAndInverted", kTokBlendOpCode, 18, kStay},
    {"LogicalOrReverse", kTokBlendOpCode, 19, kStay},
    {"LogicalOrInverted", kTokBlendOpCode, 20, kStay},
    {"Multiply", kTokBlendOpCode, 21, kStay},
    {"Screen", kTokBlendOpCode, 22, kStay},
    {"Overlay", kTokBlendOpCode, 23, kStay},
    {"Darken", kTokBlendOpCode, 24, kStay},
    {"Lighten", kTokBlendOpCode, 25, kStay},
    {"ColorDodge", kTokBlendOpCode, 26, kStay},
    {"ColorBurn", kTokBlendOpCode, 27, kStay},
    {"HardLight", kTokBlendOpCode, 28, kStay},
    {"SoftLight", kTokBlendOpCode, 29, kStay},
    {"Difference", kTokBlendOpCode, 30, kStay},
    {"Exclusion", kTokBlendOpCode, 31, kStay},
    {"HSLHue", kTokBlendOpCode, 32, kStay},
    {"HSLSaturation", kTokBlendOpCode, 33, kStay},
    {"HSLColor", kTokBlendOpCode, 34, kStay},
    {"HSLLuminosity", kTokBlendOpCode, 35, kStay},
};

// Active in main and in texture mode, behind that mode's own table. The dimension words and
// "SetTexture" enter texture mode. "Rect" gives the same token and code as "2D", and "Int" the
// same token as "Float", so the caller cannot tell these pairs apart.
const ScannerWord kScannerMainTextureWords[] = {
    {"2D", kTokTextureDimension, 2, kToTexture},
    {"3D", kTokTextureDimension, 3, kToTexture},
    {"Cube", kTokTextureDimension, 4, kToTexture},
    {"Rect", kTokTextureDimension, 2, kToTexture},
    {"Any", kTokTextureDimension, 5, kToTexture},
    {"SetTexture", kTokSetTexture, 0, kToTexture},
    {"Float", kTokFloat, 0, kStay},
    {"Int", kTokFloat, 0, kStay},
    {"Vector", kTokVector, 0, kStay},
    {"Matrix", kTokMatrix, 0, kStay},
    {"MatrixHalf", kTokMatrixHalf, 0, kStay},
    {"VectorInt", kTokVectorInt, 0, kStay},
    {"ScalarInt", kTokScalarInt, 0, kStay},
    {"VectorBool", kTokVectorBool, 0, kStay},
    {"ScalarBool", kTokScalarBool, 0, kStay},
    {"VectorHalf", kTokVectorHalf, 0, kStay},
    {"ScalarHalf", kTokScalarHalf, 0, kStay},
    {"VectorShort", kTokVectorShort, 0, kStay},
    {"ScalarShort", kTokScalarShort, 0, kStay},
    {"Keywords", kTokKeywords, 0, kStay},
    {"ConstBuffer", kTokConstBuffer, 0, kStay},
    {"BindCB", kTokBindCB, 0, kStay},
    {"SetBuffer", kTokSetBuffer, 0, kStay},
};

// Texture mode does not load the main table, so "One" is kTokOne here and not a blend factor.
// "Texture Alpha" (13 characters) beats "Texture" (7) by its length; with two blanks between them
// the text reads as "Texture" and then an identifier.
const ScannerWord kScannerTextureWords[] = {
    {"Bind", kTokBind, 0, kStay},
    {"ConstantColor", kTokConstantColor, 0, kStay},
    {"Combine", kTokCombine, 0, kStay},
    {"Previous", kTokCombinerSource, 0, kStay},
    {"Texture", kTokCombinerSource, 1, kStay},
    {"Constant", kTokCombinerSource, 2, kStay},
    {"Primary", kTokCombinerSource, 3, kStay},
    {"Previous Alpha", kTokCombinerSource, 4, kStay},
    {"Texture Alpha", kTokCombinerSource, 5, kStay},
    {"Constant Alpha", kTokCombinerSource, 6, kStay},
    {"Primary Alpha", kTokCombinerSource, 7, kStay},
    {"One", kTokOne, 0, kStay},
    {"Quad", kTokQuad, 0, kStay},
    {"Double", kTokDouble, 0, kStay},
    {"Lerp", kTokLerp, 0, kStay},
    {"Dot3", kTokDot3, 0, kStay},
    {"Dot3rgba", kTokDot3rgba, 0, kStay},
    {"LightmapMode", kTokLightmapMode, 0, kStay},
    {"TexGen", kTokTexGen, 0, ShaderScanner::kModeTexGen},
};

// "TexGen" is only recognised in texture mode, so each of these words goes back there and the rest
// of the block keeps its meaning.
const ScannerWord kScannerTexGenWords[] = {
    {"SphereMap", kTokTexGenMode, 0, kToTexture},    {"EyeLinear", kTokTexGenMode, 0, kToTexture},
    {"CubeReflect", kTokTexGenMode, 0, kToTexture},  {"CubeNormal", kTokTexGenMode, 0, kToTexture},
    {"ObjectLinear", kTokTexGenMode, 0, kToTexture},
};

// Tried before the main table, so "Color" is a target with code 1 here, although the main table
// has a word of the same length. In `Bind "vertex", TexCoord1` the string and the comma leave the
// mode alone, then "TexCoord1" beats the shorter "TexCoord", gives code 5 and returns to main
// mode.
const ScannerWord kScannerBindTargetWords[] = {
    {"Vertex", kTokBindTarget, 0, kToMain},     {"Color", kTokBindTarget, 1, kToMain},     {"Color0", kTokBindTarget, 1, kToMain},
    {"Normal", kTokBindTarget, 2, kToMain},     {"TexCoord", kTokBindTarget, 3, kToMain},  {"TexCoord0", kTokBindTarget, 4, kToMain},
    {"TexCoord1", kTokBindTarget, 5, kToMain},  {"TexCoord2", kTokBindTarget, 6, kToMain}, {"TexCoord3", kTokBindTarget, 7, kToMain},
    {"TexCoord4", kTokBindTarget, 8, kToMain},  {"TexCoord5", kTokBindTarget, 9, kToMain}, {"TexCoord6", kTokBindTarget, 10, kToMain},
    {"TexCoord7", kTokBindTarget, 11, kToMain}, {"ATTR0", kTokBindTarget, 12, kToMain},    {"ATTR1", kTokBindTarget, 13, kToMain},
    {"ATTR2", kTokBindTarget, 14, kToMain},     {"ATTR3", kTokBindTarget, 15, kToMain},    {"ATTR4", kTokBindTarget, 16, kToMain},
    {"ATTR5", kTokBindTarget, 17, kToMain},     {"ATTR6", kTokBindTarget, 18, kToMain},    {"ATTR7", kTokBindTarget, 19, kToMain},
    {"ATTR8", kTokBindTarget, 20, kToMain},     {"ATTR9", kTokBindTarget, 21, kToMain},    {"ATTR10", kTokBindTarget, 22, kToMain},
    {"ATTR11", kTokBindTarget, 23, kToMain},    {"ATTR12", kTokBindTarget, 24, kToMain},   {"ATTR13", kTokBindTarget, 25, kToMain},
    {"ATTR14", kTokBindTarget, 26, kToMain},    {"ATTR15", kTokBindTarget, 27, kToMain},
};

// A single word ends the comparison mode. The codes match those in the stencil table, as both are
// returned under kTokCompareFunc, so the two lists have to change together.
const ScannerWord kScannerComparisonWords[] = {
    {"Never", kTokCompareFunc, 1, kToMain},  {"Less", kTokCompareFunc, 2, kToMain},    {"Equal", kTokCompareFunc, 3, kToMain},
    {"LEqual", kTokCompareFunc, 4, kToMain}, {"Greater", kTokCompareFunc, 5, kToMain}, {"NotEqual", kTokCompareFunc, 6, kToMain},
    {"GEqual", kTokCompareFunc, 7, kToMain}, {"Always", kTokCompareFunc, 8, kToMain},
};

// Fog mode uses this table alone, which is why "Color" and "Range" are repeated from the main
// table. "Off" is fog mode 0 here and not kTokOff. The words keep the mode, and a '}' ends it.
const ScannerWord kScannerFogWords[] = {
    {"Color", kTokColor, 0, kStay}, {"Mode", kTokMode, 0, kStay},    {"Density", kTokDensity, 0, kStay},
    {"Range", kTokRange, 0, kStay}, {"Off", kTokFogMode, 0, kStay},  {"Linear", kTokFogMode, 1, kStay},
    {"Exp", kTokFogMode, 2, kStay}, {"Exp2", kTokFogMode, 3, kStay}, {"Global", kTokFogMode, -1, kStay},
};

// Also used alone, so inside the block "Pass" is kTokStencilPass and "Zero" is a stencil operation
// with code 1, not a blend factor. The comparison words keep the mode, unlike those above, because
// more words of the block can follow; the '}' ends it.
const ScannerWord kScannerStencilWords[] = {
    {"Ref", kTokRef, 0, kStay},
    {"ReadMask", kTokReadMask, 0, kStay},
    {"WriteMask", kTokWriteMask, 0, kStay},
    {"Comp", kTokComp, 0, kStay},
    {"CompFront", kTokCompFront, 0, kStay},
    {"CompBack", kTokCompBack, 0, kStay},
    {"Pass", kTokStencilPass, 0, kStay},
    {"Fail", kTokFail, 0, kStay},
    {"ZFail", kTokZFail, 0, kStay},
    {"PassFront", kTokPassFront, 0, kStay},
    {"FailFront", kTokFailFront, 0, kStay},
    {"ZFailFront", kTokZFailFront, 0, kStay},
    {"PassBack", kTokPassBack, 0, kStay},
    {"FailBack", kTokFailBack, 0, kStay},
    {"ZFailBack", kTokZFailBack, 0, kStay},
    {"Never", kTokCompareFunc, 1, kStay},
    {"Less", kTokCompareFunc, 2, kStay},
    {"Equal", kTokCompareFunc, 3, kStay},
    {"LEqual", kTokCompareFunc, 4, kStay},
    {"Greater", kTokCompareFunc, 5, kStay},
    {"NotEqual", kTokCompareFunc, 6, kStay},
    {"GEqual", kTokCompareFunc, 7, kStay},
    {"Always", kTokCompareFunc, 8, kStay},
    {"Keep", kTokStencilOpCode, 0, kStay},
    {"Zero", kTokStencilOpCode, 1, kStay},
    {"Replace", kTokStencilOpCode, 2, kStay},
    {"IncrSat", kTokStencilOpCode, 3, kStay},
    {"DecrSat", kTokStencilOpCode, 4, kStay},
    {"Invert", kTokStencilOpCode, 5, kStay},
    {"IncrWrap", kTokStencilOpCode, 6, kStay},
    {"DecrWrap", kTokStencilOpCode, 7, kStay},
};

// NextToken walks this table directly, so here the first match wins, not the longest. An entry
// "Ambient" placed before "AmbientAndDiffuse" would hide the longer word.
const ScannerWord kScannerColorMaterialWords[] = {
    {"Emission", kTokColorMaterialMode, 1, kToMain},
    {"AmbientAndDiffuse", kTokColorMaterialMode, 2, kToMain},
};

// ASCII only and independent of the locale. Unlike isalpha, it accepts any int, negative values
// included.
bool ScannerIsLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool ScannerIsDigit(int c)
{
    return c >= '0' && c <= '9';
}
// Changes only 'A' to 'Z'. A byte value from 0 to 255 stays in that range, so the result can index
// the word groups.
int ScannerLower(int c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// A word table's words grouped by their first character, lowered: a token
// tries only the words that can start with its character, where it would
// otherwise try every word of its mode at each character, blanks among them.
// Each group keeps the table's order: the first of equally long matches
// wins.
struct ScannerWordTable
{
    const ScannerWord* words;
    // The group of character c: order[start[c]] up to order[start[c + 1]].
    const unsigned short* start;
    // Indices into words, not the words themselves, so the tables stay in their written order.
    const unsigned short* order;
};

// Builds the groups with a counting sort. In kScannerTexGenWords the lowered first letters are s,
// e, c, c, o, so order becomes {2, 3, 1, 4, 0}, and the group of 'c' runs from order[0] up to
// order[2].
template <size_t N> struct ScannerWordGroups
{
    explicit ScannerWordGroups(const ScannerWord (&words)[N])
    {
        // The indices in order and the totals in start are unsigned short, and the last total
        // equals N.
        static_assert(N <= USHRT_MAX);
        unsigned short count[257] = {};
        // Each count goes one slot up, so that the running sum below makes start[c] the number of
        // words with a smaller first character.
        for (const ScannerWord& word : words)
            ++count[ScannerLower(static_cast<unsigned char>(word.text[0])) + 1];
        for (int c = 0; c < 256; ++c)
            start[c + 1] = static_cast<unsigned short>(start[c] + count[c + 1]);
        // The fill positions move, while start has to keep the finished bounds, so they are a
        // copy. Going through the table in ascending order is what keeps the table's order within
        // a group.
        unsigned short next[256];
        std::copy(start, start + 256, next);
        for (size_t i = 0; i < N; ++i)
            order[next[ScannerLower(static_cast<unsigned char>(words[i].text[0]))]++] = static_cast<unsigned short>(i);
    }
    // Zeroed before the constructor body runs; the running sum relies on start[0] being 0.
    unsigned short start[257] = {};
    unsigned short order[N] = {};
};

template <const auto& Words> ScannerWordTable ScannerTable()
{
    // Built once for each table, on the first call, and kept until the program ends. This lets the
    // returned struct hold bare pointers and be copied freely.
    static const ScannerWordGroups<std::extent_v<std::remove_reference_t<decltype(Words)>>> groups(Words);
    return ScannerWordTable{Words, groups.start, groups.order};
}

// Length of a case-insensitive match of `word` at `at`, 0 when none.
size_t ScannerMatchWord(const char* text, size_t length, size_t at, const char* word)
{
    // No word boundary is checked: "Passes" matches "Pass" with 4. NextToken settles this, as the
    // identifier is longer with 6.
    size_t i = 0;
    for (; word[i] != '\0'; ++i)
    {
        if (at + i >= length)
            return 0;
        if (ScannerLower(static_cast<unsigned char>(text[at + i])) != ScannerLower(static_cast<unsigned char>(word[i])))
            return 0;
    }
    return i;
}
} // namespace

// Keeps the pointer, so the text has to outlive the scanner. It needs no terminating zero, because
// reads are bounded by the length. With null errors the messages are dropped, but scanning stops
// at the same places.
ShaderScanner::ShaderScanner(const char* text, size_t length, ShaderErrors* errors) : m_Text(text), m_Length(length), m_Errors(errors) {}

void ShaderScanner::ReportParseError(const std::string& message)
{
    // The last argument false marks an error; ScanMessageDirective passes its warning flag in the
    // same place.
    if (m_Errors != nullptr)
        m_Errors->AddShaderError("Parse error: " + message, m_Line, false);
}

// Looks ahead without moving. A result of 0 means either the end of the text or a zero byte. The
// unsigned conversion keeps other bytes positive, which NextToken needs when it uses the result as
// an index.
int ShaderScanner::Peek(size_t offset) const
{
    const size_t at = m_Pos + offset;
    return at < m_Length ? static_cast<unsigned char>(m_Text[at]) : 0;
}

// At the end the position no longer moves, so further calls keep returning 0. A zero byte gives 0
// as well, but is consumed.
int ShaderScanner::Get()
{
    if (m_Pos >= m_Length)
        return 0;
    return static_cast<unsigned char>(m_Text[m_Pos++]);
}

// Returns the length of the name, 0 when none starts here. '#' counts like a letter, so "#LINE" is
// also a name of 5 characters. A digit may follow but not come first.
size_t ShaderScanner::MatchIdentifier(size_t at) const
{
    if (at >= m_Length)
        return 0;
    const int first = static_cast<unsigned char>(m_Text[at]);
    if (!ScannerIsLetter(first) && first != '_' && first != '#')
        return 0;
    size_t end = at + 1;
    while (end < m_Length)
    {
        const int c = static_cast<unsigned char>(m_Text[end]);
        if (!ScannerIsLetter(c) && !ScannerIsDigit(c) && c != '_' && c != '#')
            break;
        ++end;
    }
    return end - at;
}

// Returns the length and writes value only on a match: "-1.5" gives 4 and -1.5. There is no '+'
// and no exponent, so "1e5" gives 1 and leaves "e5" for the next token.
size_t ShaderScanner::MatchNumber(size_t at, float& value) const
{
    size_t p = at;
    bool negative = false;
    if (p < m_Length && m_Text[p] == '-')
    {
        negative = true;
        ++p;
    }
    double result = 0.0;
    size_t digits = 0;
    while (p < m_Length && ScannerIsDigit(m_Text[p]))
    {
        result = result * 10.0 + (m_Text[p] - '0');
        ++p;
        ++digits;
    }
    if (p < m_Length && m_Text[p] == '.')
    {
        // A separate position is used for the fraction, so that p still stands at the dot if there
        // is no digit on either side of it.
        size_t q = p + 1;
        double weight = 0.1;
        size_t fraction = 0;
        while (q < m_Length && ScannerIsDigit(m_Text[q]))
        {
            result += (m_Text[q] - '0') * weight;
            weight *= 0.1;
            ++q;
            ++fraction;
        }
        // "7." is a number, "." alone or "-." is not.
        if (digits > 0 || fraction > 0)
        {
            p = q;
            digits += fraction;
        }
    }
    if (digits == 0)
        return 0;
    // Past the float range the value is infinite (a plain cast would not be
    // defined); the grammar refuses it where it needs an integer.
    const float magnitude = result > double(std::numeric_limits<float>::max()) ? std::numeric_limits<float>::infinity() : float(result);
    // The sign is applied last, so the range check above has to test only the upper bound.
    value = negative ? -magnitude : magnitude;
    return p - at;
}

// Returns the length with both brackets: "[Enum(Off, 0)]" gives 14, and NextToken takes off 2 for
// the name. A line break is not among the allowed characters, so the ']' must be on the same line.
// On 0 the '[' can still come back as a plain character.
size_t ShaderScanner::MatchBracketed(size_t at) const
{
    if (at + 1 >= m_Length || m_Text[at] != '[')
        return 0;
    const int first = static_cast<unsigned char>(m_Text[at + 1]);
    if (!ScannerIsLetter(first) && first != '_' && first != '#')
        return 0;
    size_t p = at + 2;
    while (p < m_Length)
    {
        const int c = static_cast<unsigned char>(m_Text[p]);
        if (c == ']')
            return p + 1 - at;
        if (!ScannerIsLetter(c) && !ScannerIsDigit(c) && c != '_' && c != '#' && c != ' ' && c != '(' && c != ')' && c != ',' && c != '.')
            return 0;
        ++p;
    }
    return 0;
}

bool ShaderScanner::ScanLineDirective()
{
    // The value saturates instead of wrapping: a line counter is an int.
    int64_t value = 0;
    int digits = 0;
    for (;;)
    {
        if (m_Pos >= m_Length)
        {
            ReportParseError("EOF in #LINE directive");
            return false;
        }
        const int c = Get();
        if (c == ' ' || c == '\t')
            continue;
        if (ScannerIsDigit(c) && digits < 255)
        {
            ++digits;
            value = value * 10 + (c - '0');
            // Clamping after each digit keeps the next step at no more than INT_MAX * 10 + 9,
            // which fits in 64 bits.
            if (value > INT_MAX)
                value = INT_MAX;
            continue;
        }
        break;
    }
    m_Line = static_cast<int>(value);
    return true;
}

// Records the rest of the line as a message. It returns false, after a report, when the message is
// empty or the text ends without a line break, and NextToken then ends the scan. A complete
// "#error" is only recorded, and scanning goes on behind it.
bool ShaderScanner::ScanMessageDirective(bool warning)
{
    const char* notTerminated = warning ? "#warning not terminated" : "#error not terminated";
    while (Peek() == ' ' || Peek() == '\t')
        ++m_Pos;
    const int first = m_Pos < m_Length ? Peek() : 0;
    if (first == 0 || first == '\n' || first == '\r')
    {
        ReportParseError(notTerminated);
        return false;
    }
    const size_t start = m_Pos;
    while (m_Pos < m_Length && m_Text[m_Pos] != '\n' && m_Text[m_Pos] != '\r')
        ++m_Pos;
    if (m_Pos >= m_Length)
    {
        ReportParseError(notTerminated);
        return false;
    }
    const std::string message(m_Text + start, m_Pos - start);
    ++m_Pos; // the line break, not counted
    if (m_Errors != nullptr)
        m_Errors->AddShaderError(message, m_Line, warning);
    return true;
}

bool ShaderScanner::SkipBlockComment()
{
    static const char* const kNotClosed = "Block comment not closed (EOF in comment)";
    int depth = 1;
    for (;;)
    {
        int c = Get();
        if (c == 0)
        {
            ReportParseError(kNotClosed);
            return false;
        }
        if (c == '\n')
            ++m_Line;
        else if (c == '\r')
        {
            // The byte after '\r' is taken along with it, so that "\r\n" counts as one line.
            ++m_Line;
            if (Get() == '\r')
                ++m_Line;
        }
        else if (c == '*')
        {
            while ((c = Get()) == '*')
            {
            }
            if (c == '/')
            {
                if (--depth == 0)
                    return true;
                c = Get();
                if (c == '*')
                    ++depth;
            }
            if (c == 0)
            {
                ReportParseError(kNotClosed);
                return false;
            }
        }
        else if (c == '/')
        {
            c = Get();
            if (c == '*')
                ++depth;
            if (c == 0)
            {
                ReportParseError(kNotClosed);
                return false;
            }
        }
    }
}

// Loops until something yields a token; blanks, comments and directives only move the position.
// Only the field of value that belongs to the token is written: code for words and masks, number
// for numbers, text for names and strings. The others keep what the caller left in them.
int ShaderScanner::NextToken(ShaderTokenValue& value)
{
    for (;;)
    {
        // m_Ended is never cleared here, so after a failed directive or comment each further call
        // returns kTokEnd, even with text left.
        if (m_Ended || AtEnd())
            return kTokEnd;

        // While a colour material word is awaited, everything else is stepped over byte by byte
        // without a token, braces and comments included. Only a match ends this mode.
        if (m_Mode == kModeColorMaterial)
        {
            for (const ScannerWord& w : kScannerColorMaterialWords)
            {
                const size_t n = ScannerMatchWord(m_Text, m_Length, m_Pos, w.text);
                if (n != 0)
                {
                    m_Pos += n;
                    m_Mode = kModeMain;
                    value.code = w.code;
                    return w.token;
                }
            }
            ++m_Pos;
            continue;
        }

        // Word tables active in this mode, most specific first.
        ScannerWordTable tables[3];
        int tableCount = 0;
        switch (m_Mode)
        {
        case kModeMain:
            tables[tableCount++] = ScannerTable<kScannerMainWords>();
            tables[tableCount++] = ScannerTable<kScannerMainTextureWords>();
            break;
        case kModeTexture:
            tables[tableCount++] = ScannerTable<kScannerTextureWords>();
            tables[tableCount++] = ScannerTable<kScannerMainTextureWords>();
            break;
        case kModeFog:
            tables[tableCount++] = ScannerTable<kScannerFogWords>();
            break;
        case kModeStencil:
            tables[tableCount++] = ScannerTable<kScannerStencilWords>();
            break;
        case kModeTexGen:
            tables[tableCount++] = ScannerTable<kScannerTexGenWords>();
            tables[tableCount++] = ScannerTable<kScannerMainWords>();
            break;
        case kModeBindTarget:
            tables[tableCount++] = ScannerTable<kScannerBindTargetWords>();
            tables[tableCount++] = ScannerTable<kScannerMainWords>();
            break;
        case kModeComparison:
            tables[tableCount++] = ScannerTable<kScannerComparisonWords>();
            tables[tableCount++] = ScannerTable<kScannerMainWords>();
            break;
        case kModeColorMask:
            tables[tableCount++] = ScannerTable<kScannerMainWords>();
            break;
        default:
            break;
        }

        const ScannerWord* bestWord = nullptr;
        size_t bestLength = 0;
        size_t maskLength = 0;
        // The run of mask letters is measured first and sets the length to beat. "Blend" (5)
        // therefore still wins over its leading 'b' (1).
        if (m_Mode == kModeColorMask)
        {
            while (m_Pos + maskLength < m_Length)
            {
                const int c = ScannerLower(static_cast<unsigned char>(m_Text[m_Pos + maskLength]));
                if (c != 'r' && c != 'g' && c != 'b' && c != 'a' && c != '0')
                    break;
                ++maskLength;
            }
            bestLength = maskLength;
        }
        // Peek gives 0 to 255 and start has 257 entries, so lead + 1 is a valid index.
        const int lead = ScannerLower(Peek());
        for (int t = 0; t < tableCount; ++t)
            for (unsigned short k = tables[t].start[lead]; k < tables[t].start[lead + 1]; ++k)
            {
                const ScannerWord& word = tables[t].words[tables[t].order[k]];
                const size_t n = ScannerMatchWord(m_Text, m_Length, m_Pos, word.text);
                // Strictly longer, so on a tie the earlier table keeps its word. "BlendOp" (7)
                // replaces "Blend" (5) whichever is tried first.
                if (n > bestLength)
                {
                    bestLength = n;
                    bestWord = &word;
                }
            }

        enum
        {
            kRuleNone,
            kRuleWord,
            kRuleMask,
            kRuleBracketed,
            kRuleNumber,
            kRuleLine,
            kRuleWarning,
            kRuleError,
            kRuleIdentifier,
            kRuleString
        };
        // A word is set only if it was longer than the mask run, so it can be asked for first.
        int rule = bestWord != nullptr ? kRuleWord : (maskLength > 0 ? kRuleMask : kRuleNone);
        // Only a longer match replaces the current one, which makes the order of these calls the
        // rule for ties. "Pass" stays a keyword against the identifier of equal length, and "2D"
        // (2) beats the number 2 (1).
        auto consider = [&](size_t length, int candidate)
        {
            if (length > bestLength)
            {
                bestLength = length;
                rule = candidate;
            }
        };
        consider(MatchBracketed(m_Pos), kRuleBracketed);
        float number = 0.0f;
        consider(MatchNumber(m_Pos, number), kRuleNumber);
        // Offered before the identifier, which matches these words with the same length and would
        // win the tie if it came first. "#LINE12" is an identifier, since 7 beats 5.
        if (lead == '#')
        {
            consider(ScannerMatchWord(m_Text, m_Length, m_Pos, "#LINE"), kRuleLine);
            consider(ScannerMatchWord(m_Text, m_Length, m_Pos, "#warning"), kRuleWarning);
            consider(ScannerMatchWord(m_Text, m_Length, m_Pos, "#error"), kRuleError);
        }
        consider(MatchIdentifier(m_Pos), kRuleIdentifier);
        // There are no escapes: the string ends at the next quote. It may span lines. Without a
        // closing quote nothing is offered here, and the '"' comes back as a plain character.
        if (Peek() == '"')
        {
            size_t p = m_Pos + 1;
            while (p < m_Length && m_Text[p] != '"' && m_Text[p] != '\0')
                ++p;
            if (p < m_Length && m_Text[p] == '"')
                consider(p + 1 - m_Pos, kRuleString);
        }

        // Kept because the cases below move m_Pos before they copy the text.
        const size_t start = m_Pos;
        switch (rule)
        {
        case kRuleWord:
            m_Pos += bestLength;
            value.code = bestWord->code;
            // "Bind" starts the wait for a target only from main mode; read in another mode, it
            // leaves that mode as it is.
            if (bestWord->nextMode != kStay && !(bestWord->token == kTokBind && m_Mode != kModeMain))
                m_Mode = bestWord->nextMode;
            return bestWord->token;
        case kRuleMask:
        {
            // "RGB" gives 8 + 4 + 2 = 14, and a repeated letter counts once. "0" adds no bit and
            // gives 0; it ties with the number rule at one character and so stays a mask.
            int bits = 0;
            for (size_t i = 0; i < bestLength; ++i)
            {
                switch (ScannerLower(static_cast<unsigned char>(m_Text[m_Pos + i])))
                {
                case 'r':
                    bits |= 8;
                    break;
                case 'g':
                    bits |= 4;
                    break;
                case 'b':
                    bits |= 2;
                    break;
                case 'a':
                    bits |= 1;
                    break;
                default:
                    break;
                }
            }
            m_Pos += bestLength;
            m_Mode = kModeMain;
            value.code = bits;
            return kTokColorMaskBits;
        }
        case kRuleBracketed:
            m_Pos += bestLength;
            value.text.assign(m_Text + start + 1, bestLength - 2);
            return kTokBracketedName;
        case kRuleNumber:
            m_Pos += bestLength;
            value.number = number;
            return kTokNumber;
        case kRuleLine:
            m_Pos += bestLength;
            if (!ScanLineDirective())
            {
                m_Ended = true;
                return kTokEnd;
            }
            continue;
        case kRuleWarning:
        case kRuleError:
            m_Pos += bestLength;
            if (!ScanMessageDirective(rule == kRuleWarning))
            {
                m_Ended = true;
                return kTokEnd;
            }
            continue;
        case kRuleIdentifier:
            m_Pos += bestLength;
            value.text.assign(m_Text + start, bestLength);
            return kTokIdentifier;
        case kRuleString:
            m_Pos += bestLength;
            value.text.assign(m_Text + start + 1, bestLength - 2);
            // The string was skipped in one step, so its line breaks are counted here. When the
            // token is returned, m_Line is already the line where the string ends.
            for (char c : value.text)
                if (c == '\n')
                    ++m_Line;
            return kTokString;
        default:
            break;
        }

        // Reached when no rule matched. Comments can wait until here, because none of the rules
        // can start with a '/'.
        const int c = Peek();
        if (c == ' ' || c == '\t')
        {
            ++m_Pos;
            continue;
        }
        // Stops in front of the line break, so that the branch below counts it.
        if (c == '/' && Peek(1) == '/')
        {
            while (m_Pos < m_Length && m_Text[m_Pos] != '\n' && m_Text[m_Pos] != '\r' && m_Text[m_Pos] != '\0')
                ++m_Pos;
            continue;
        }
        if (c == '\n' || c == '\r')
        {
            const int next = Peek(1);
            // A "\r\n" or "\n\r" pair is one line break, while "\n\n" takes two rounds and counts
            // two.
            m_Pos += ((c == '\n' && next == '\r') || (c == '\r' && next == '\n')) ? 2 : 1;
            ++m_Line;
            continue;
        }
        if (c == '/' && Peek(1) == '*')
        {
            // SkipBlockComment starts with depth 1 and expects the opening pair to be behind it.
            m_Pos += 2;
            if (!SkipBlockComment())
            {
                m_Ended = true;
                return kTokEnd;
            }
            continue;
        }
        ++m_Pos;
        if (c >= 128)
        {
            // A byte of 128 or more reads as a negative code: the end.
            m_Ended = true;
            return kTokEnd;
        }
        // No brace depth is kept: the first '}' ends these modes. In `2D) = "white" {}` texture
        // mode lasts from "2D" to that '}'.
        if ((c == '}') && (m_Mode == kModeTexture || m_Mode == kModeFog || m_Mode == kModeStencil))
            m_Mode = kModeMain;
        // A character that no rule takes is its own token, so '{' comes back as '{', and value is
        // left untouched.
        return c;
    }
}
} // namespace Tintwork
