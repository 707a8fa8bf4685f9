/*
 * Translates the GLSL ES 3.00 programs inside a shader text into Metal and writes them back as
 * extra variants. AddMetalProgramsToShaderText finds the vertex program blocks,
 * MetalProgramsOfBlock splits them into variants, and TranslateGlslToMetal runs TranslateStage
 * twice over the same text, with VERTEX and then FRAGMENT defined. A stage passes through
 * StripComments, Preprocessor, ParseStage and StageWriter in that order. GLSL globals become
 * members of structs that are handed to the functions main reaches. A refused construct comes back
 * as a reason, and the block it stands in is left unchanged.
 */
#include "tools/content/MetalProgramText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace MetalProgramTextFile
{
// ---------------------------------------------------------------------------
// Tokens of GLSL (comments gone, preprocessor lines handled before).

struct Token
{
    // kPunct covers whatever the other three do not: a single character, or a pair from Tokenize's
    // list.
    enum Kind
    {
        kIdent,
        kNumber,
        kPunct,
        kSpace
    };
    Kind kind;
    std::string text;
};

// The casts are needed because the ctype functions take values in the range of unsigned char; a
// negative char would be undefined behaviour.
bool IsIdentStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Splits text into tokens whose texts join up to the input exactly, spaces included. `j` is the
// end of the token that starts at `i` and begins one past it, so the loop also moves on at a
// character it does not know. Brackets come out one at a time, which MatchingClose depends on.
std::vector<Token> Tokenize(const std::string& text)
{
    std::vector<Token> tokens;
    static const char* const kTwoCharPuncts[] = {"<=", ">=", "==", "!=", "&&", "||", "++", "--", "+=", "-=", "*=", "/=", "<<", ">>"};
    for (size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        size_t j = i + 1;
        Token::Kind kind = Token::kPunct;
        if (std::isspace(static_cast<unsigned char>(c)))
        {
            while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j])))
                ++j;
            kind = Token::kSpace;
        }
        else if (IsIdentStart(c))
        {
            while (j < text.size() && IsIdentChar(text[j]))
                ++j;
            kind = Token::kIdent;
        }
        else if (std::isdigit(static_cast<unsigned char>(c)) ||
                 (c == '.' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))))
        {
            // An exponent's sign belongs to the number: "1.5e-3" is one token, while "1.5-3" is
            // three. Suffix letters and hex digits come in through IsIdentChar.
            while (j < text.size() && (IsIdentChar(text[j]) || text[j] == '.' ||
                                       ((text[j] == '+' || text[j] == '-') && (text[j - 1] == 'e' || text[j - 1] == 'E'))))
                ++j;
            kind = Token::kNumber;
        }
        else
        {
            // "a<=b" gives a, <= and b. The condition parser looks for these pairs as single
            // tokens, so an operator taken out of the list would make its conditions fail.
            for (const char* two : kTwoCharPuncts)
                if (text.compare(i, 2, two) == 0)
                    j = i + 2;
        }
        tokens.push_back(Token{kind, text.substr(i, j - i)});
        i = j;
    }
    return tokens;
}

std::string StripComments(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        if (text.compare(i, 2, "//") == 0)
        {
            while (i < text.size() && text[i] != '\n')
                ++i;
        }
        else if (text.compare(i, 2, "/*") == 0)
        {
            const size_t end = text.find("*/", i + 2);
            for (size_t k = i; k < (end == std::string::npos ? text.size() : end); ++k)
                if (text[k] == '\n')
                    out += '\n';
            i = end == std::string::npos ? text.size() : end + 2;
            out += ' ';
        }
        else
            out += text[i++];
    }
    return out;
}

std::string TrimText(const std::string& text)
{
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1])))
        --e;
    return text.substr(b, e - b);
}

// ---------------------------------------------------------------------------
// The preprocessor: object-like macros and conditional sections, which is
// what program texts use (a stage is its text with VERTEX or FRAGMENT set).

class Preprocessor
{
public:
    // Works line by line and writes a line break for each line read, directives and inactive lines
    // included. The macro table is cleared and seeded with the stage name, valued 1 so that both
    // "#ifdef VERTEX" and "#if VERTEX" hold. Inactive lines are dropped here, which is how one
    // text yields two stages.
    bool Run(const std::string& text, const std::string& stage, std::string& out, std::string& error)
    {
        m_Macros.clear();
        m_Macros[stage] = "1";
        struct Section
        {
            // `parentActive` tells whether the section around this one is live, `taken` whether a
            // branch of this one has been chosen, and `active` whether the current lines count.
            // `active` implies the other two.
            bool parentActive, taken, active;
        };
        std::vector<Section> sections;
        size_t start = 0;
        while (start <= text.size())
        {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            start = end + 1;
            const bool active = sections.empty() || sections.back().active;
            const std::string trimmed = TrimText(line);
            if (trimmed.empty() || trimmed[0] != '#')
            {
                if (active)
                    out += Substitute(line);
                out += '\n';
                if (end == text.size())
                    break;
                continue;
            }
            out += '\n';
            std::string rest = TrimText(trimmed.substr(1));
            size_t word = 0;
            while (word < rest.size() && IsIdentChar(rest[word]))
                ++word;
            const std::string directive = rest.substr(0, word);
            rest = TrimText(rest.substr(word));
            // Conditional directives are handled before the test for `active`, because nesting has
            // to be followed through dead sections as well. #define and #undef take effect in live
            // sections alone.
            if (directive == "ifdef" || directive == "ifndef" || directive == "if")
            {
                bool value = false;
                if (directive == "if")
                {
                    // A condition inside a dead section is not evaluated, so it may hold things
                    // Evaluate would refuse. The section is still pushed, to pair with its #endif.
                    if (active && !Evaluate(rest, value, error))
                        return false;
                }
                else
                    value = (m_Macros.count(FirstWord(rest)) != 0) == (directive == "ifdef");
                sections.push_back(Section{active, active && value, active && value});
            }
            else if (directive == "elif")
            {
                if (sections.empty())
                    return Fail(error, "#elif without #if");
                Section& s = sections.back();
                bool value = false;
                // A condition after a taken branch is skipped in the same way. For "#if 0", "#elif
                // 1", "#elif 1" the first #elif sets `taken`, and the second stays inactive
                // whatever it says.
                if (s.parentActive && !s.taken && !Evaluate(rest, value, error))
                    return false;
                s.active = s.parentActive && !s.taken && value;
                s.taken = s.taken || s.active;
            }
            else if (directive == "else")
            {
                if (sections.empty())
                    return Fail(error, "#else without #if");
                Section& s = sections.back();
                s.active = s.parentActive && !s.taken;
                s.taken = true;
            }
            else if (directive == "endif")
            {
                if (sections.empty())
                    return Fail(error, "#endif without #if");
                sections.pop_back();
            }
            else if (!active || directive == "version" || directive == "extension" || directive == "pragma" || directive == "line")
            {
            }
            else if (directive == "define")
            {
                const std::string name = FirstWord(rest);
                // The parenthesis makes a macro with parameters when it follows the name directly:
                // "F(x) x" is refused, while "F (1)" defines F as (1).
                if (name.empty() || (rest.size() > name.size() && rest[name.size()] == '('))
                    return Fail(error, "a macro with parameters: " + rest);
                m_Macros[name] = TrimText(rest.substr(name.size()));
            }
            else if (directive == "undef")
                m_Macros.erase(FirstWord(rest));
            else
                return Fail(error, "the directive #" + directive);
            if (end == text.size())
                break;
        }
        if (!sections.empty())
            return Fail(error, "#if without #endif");
        return true;
    }

private:
    static bool Fail(std::string& error, const std::string& what)
    {
        error = what;
        return false;
    }
    static std::string FirstWord(const std::string& text)
    {
        size_t n = 0;
        while (n < text.size() && IsIdentChar(text[n]))
            ++n;
        return text.substr(0, n);
    }
    std::string Substitute(const std::string& line) const
    {
        // Shortcut while the stage name is the sole macro: the line is not tokenized.
        if (m_Macros.size() == 1)
            return line;
        std::string out;
        // Whole identifiers are looked up, so a macro N leaves "Normal" alone.
        for (const Token& t : Tokenize(line))
        {
            auto found = t.kind == Token::kIdent ? m_Macros.find(t.text) : m_Macros.end();
            out += found != m_Macros.end() && !found->second.empty() ? found->second : t.text;
        }
        return out;
    }

    // Conditions: defined(X), numbers, macros, ! && || == != < > <= >= and parentheses.
    bool Evaluate(const std::string& expression, bool& value, std::string& error)
    {
        // Recursive descent over m_Expr with m_At as the cursor: Or calls And, And calls Compare,
        // Compare calls Unary, from the loosest binding to the tightest. On success they leave
        // m_At behind what they have read. Spaces are dropped first, since Peek looks at the very
        // next token.
        m_Expr.clear();
        for (const Token& t : Tokenize(expression))
            if (t.kind != Token::kSpace)
                m_Expr.push_back(t);
        m_At = 0;
        long result = 0;
        // Tokens left over mean the grammar did not cover the expression: "1 + 1" stops at the
        // plus and is refused.
        if (!Or(result) || m_At != m_Expr.size())
            return Fail(error, "the condition '" + expression + "'");
        value = result != 0;
        return true;
    }
    bool Or(long& v)
    {
        if (!And(v))
            return false;
        while (Peek("||"))
        {
            ++m_At;
            // The right side is parsed even when the left already decides the result, because its
            // tokens have to be consumed. And does the same.
            long r = 0;
            if (!And(r))
                return false;
            v = v || r;
        }
        return true;
    }
    bool And(long& v)
    {
        if (!Compare(v))
            return false;
        while (Peek("&&"))
        {
            ++m_At;
            long r = 0;
            if (!Compare(r))
                return false;
            v = v && r;
        }
        return true;
    }
    bool Compare(long& v)
    {
        if (!Unary(v))
            return false;
        // At most one comparison is read, so "1 < 2 < 3" leaves tokens behind and Evaluate refuses
        // it. Peek compares whole tokens, which is why "<" cannot match "<=" whatever the order of
        // this list.
        for (const char* op : {"==", "!=", "<=", ">=", "<", ">"})
            if (Peek(op))
            {
                ++m_At;
                long r = 0;
                if (!Unary(r))
                    return false;
                const std::string o = op;
                v = o == "==" ? v == r : o == "!=" ? v != r : o == "<=" ? v <= r : o == ">=" ? v >= r : o == "<" ? v < r : v > r;
                return true;
            }
        return true;
    }
    bool Unary(long& v)
    {
        // An operand is expected here, so running out of tokens is an error, as in "A &&". The `!`
        // below binds tighter than a comparison: "!A == 0" reads as (!A) == 0.
        if (m_At >= m_Expr.size())
            return false;
        const Token& t = m_Expr[m_At++];
        if (t.text == "!")
        {
            if (!Unary(v))
                return false;
            v = !v;
            return true;
        }
        if (t.text == "(")
        {
            if (!Or(v) || !Peek(")"))
                return false;
            ++m_At;
            return true;
        }
        if (t.text == "defined")
        {
            // Both "defined X" and "defined(X)" are accepted. The name is looked up as a key and
            // not replaced by its value, so a macro defined as 0 still counts as defined.
            const bool paren = Peek("(");
            m_At += paren ? 1 : 0;
            if (m_At >= m_Expr.size() || m_Expr[m_At].kind != Token::kIdent)
                return false;
            v = m_Macros.count(m_Expr[m_At++].text) != 0;
            if (paren)
            {
                if (!Peek(")"))
                    return false;
                ++m_At;
            }
            return true;
        }
        if (t.kind == Token::kNumber)
        {
            // Base 0 lets the prefix choose the base, so 0x10 is 16, and reading stops at a
            // suffix: 300u is 300.
            v = std::strtol(t.text.c_str(), nullptr, 0);
            return true;
        }
        if (t.kind == Token::kIdent)
        {
            auto found = m_Macros.find(t.text);
            // An unknown name counts as 0, so "#if QUALITY > 1" is false while QUALITY is not
            // defined.
            v = found != m_Macros.end() ? std::strtol(found->second.c_str(), nullptr, 0) : 0;
            return true;
        }
        return false;
    }
    bool Peek(const char* text) const { return m_At < m_Expr.size() && m_Expr[m_At].text == text; }

    // Macro name to replacement text. It lives as long as one Run, which clears it at the start.
    std::map<std::string, std::string> m_Macros;
    std::vector<Token> m_Expr;
    size_t m_At = 0;
};

// ---------------------------------------------------------------------------
// Types

std::string MetalType(const std::string& glsl)
{
    // A name outside the table comes back unchanged, and callers use that as a test: MetalType(x)
    // != x means x is a GLSL type spelled differently in Metal. Types spelled alike in both, such
    // as float and int, fail the test, so Translate asks for "float" separately.
    static const std::map<std::string, std::string> kTypes = {{"vec2", "float2"},
                                                              {"vec3", "float3"},
                                                              {"vec4", "float4"},
                                                              {"ivec2", "int2"},
                                                              {"ivec3", "int3"},
                                                              {"ivec4", "int4"},
                                                              {"uvec2", "uint2"},
                                                              {"uvec3", "uint3"},
                                                              {"uvec4", "uint4"},
                                                              {"bvec2", "bool2"},
                                                              {"bvec3", "bool3"},
                                                              {"bvec4", "bool4"},
                                                              {"mat2", "float2x2"},
                                                              {"mat3", "float3x3"},
                                                              {"mat4", "float4x4"},
                                                              {"mat2x2", "float2x2"},
                                                              {"mat3x3", "float3x3"},
                                                              {"mat4x4", "float4x4"},
                                                              {"sampler2D", "texture2d<float>"},
                                                              {"samplerCube", "texturecube<float>"},
                                                              {"sampler3D", "texture3d<float>"},
                                                              {"sampler2DShadow", "depth2d<float>"}};
    auto found = kTypes.find(glsl);
    return found != kTypes.end() ? found->second : glsl;
}

// A sampler type added to MetalType has to be added here too. Otherwise ParseGlobalDeclaration
// would file it under the buffer's uniforms, and UniformLayout would refuse it.
bool IsSamplerType(const std::string& glsl)
{
    return glsl == "sampler2D" || glsl == "samplerCube" || glsl == "sampler3D" || glsl == "sampler2DShadow";
}

// Bytes and alignment of a uniform in the constant buffer; false for a type
// the buffer does not hold.
bool UniformLayout(const std::string& glsl, int& size, int& alignment, int& columns, bool& matrix, bool& integer)
{
    matrix = glsl == "mat4";
    integer = glsl == "int" || glsl == "ivec2" || glsl == "ivec3" || glsl == "ivec4";
    // The fall-through to 4 covers vec4, ivec4 and mat4. It also catches unknown types, which the
    // test below turns away.
    columns = glsl == "float" || glsl == "int" ? 1 : glsl == "vec2" || glsl == "ivec2" ? 2 : glsl == "vec3" || glsl == "ivec3" ? 3 : 4;
    if (matrix)
    {
        size = 64;
        alignment = 16;
        return true;
    }
    if (glsl != "float" && glsl != "vec2" && glsl != "vec3" && glsl != "vec4" && !integer)
        return false;
    // Metal's float3 and int3 take 16 bytes and align to 16, so three columns are counted as four.
    // One to four columns give 4, 8, 16 and 16 bytes, which lets the size double as the alignment.
    size = columns == 3 ? 16 : columns * 4;
    alignment = size;
    return true;
}

// A floating literal of GLSL is a float: the suffix says so in the language
// (without it the host compiler would read a double).
std::string FloatLiteral(const std::string& number)
{
    // "0.5" becomes "0.5f" and "1e3" becomes "1e3f", while "2" and "0.5f" stay. The hex test is
    // needed because the E in "0x1E" is a digit and no exponent. `number` must not be empty, as
    // back() is read.
    const bool hex = number.size() > 1 && (number[1] == 'x' || number[1] == 'X');
    const bool floating = !hex && number.find_first_of(".eE") != std::string::npos;
    const char last = number.back();
    return floating && last != 'f' && last != 'F' ? number + "f" : number;
}

bool IsPrecision(const std::string& word)
{
    return word == "highp" || word == "mediump" || word == "lowp";
}

// Names of the language that a GLSL identifier may not take.
bool IsReservedInMetal(const std::string& word)
{
    // Name appends "_xl" to these words, so a GLSL local called `sample` is written as
    // `sample_xl`.
    static const std::set<std::string> kReserved = {
        "half",  "constant",  "device",      "thread",   "threadgroup", "vertex",   "fragment", "kernel", "sampler",
        "level", "bias",      "access",      "filter",   "address",     "coord",    "metal",    "sample", "read",
        "write", "texture2d", "texturecube", "depth2d",  "uint2",       "float2",   "float3",   "float4", "int2",
        "int3",  "int4",      "namespace",   "template", "class",       "typename", "auto",     "new",    "delete",
        "this",  "operator",  "private",     "public",   "static",      "using"};
    return kReserved.count(word) != 0;
}

// ---------------------------------------------------------------------------
// One stage's declarations.

struct Variable
{
    std::string type, name;
    int arrayCount = 0; // 0: not an array
    // -1 when no layout gives one; WriteOutputs then counts on from the output before.
    int location = -1;
    bool flat = false;
};

// Parameters are stored without spaces. A definition's body keeps them, because it is written out
// token by token with its layout. A prototype has an empty body.
struct Function
{
    std::string returnType, name;
    std::vector<Token> parameters; // between the parentheses
    std::vector<Token> body;       // between the braces
    bool prototype = false;
};

// What one stage declares, in the order of the text. `constants` and `constantVariables` are
// filled together and run in parallel: Write reads index k of both for one constant. Samplers are
// uniforms by declaration, but are kept apart because they become textures and not buffer members.
struct StageProgram
{
    std::vector<Variable> inputs, outputs, uniforms, samplers;
    std::vector<std::pair<std::string, std::vector<Token>>> constants; // declaration text, initialiser
    std::vector<Variable> constantVariables;
    std::vector<Function> functions;
};

std::vector<Token> WithoutSpace(const std::vector<Token>& tokens, size_t begin, size_t end)
{
    std::vector<Token> out;
    for (size_t i = begin; i < end && i < tokens.size(); ++i)
        if (tokens[i].kind != Token::kSpace)
            out.push_back(tokens[i]);
    return out;
}

// The token at `open` must be an opening bracket, since it decides which kind is counted. Other
// kinds are ignored: in "( a [ ) ]" the first ")" is the answer. npos means the bracket does not
// close.
size_t MatchingClose(const std::vector<Token>& tokens, size_t open)
{
    const std::string o = tokens[open].text;
    const std::string c = o == "(" ? ")" : o == "[" ? "]" : "}";
    int depth = 0;
    for (size_t i = open; i < tokens.size(); ++i)
    {
        if (tokens[i].text == o)
            ++depth;
        else if (tokens[i].text == c && --depth == 0)
            return i;
    }
    return std::string::npos;
}

// A declaration "qualifiers type name [N] [= init]" (more declarators after
// commas), the initialiser's tokens kept.
bool ParseGlobalDeclaration(const std::vector<Token>& all, StageProgram& stage, std::string& error)
{
    // Reads from left to right in fixed stages: layout list, qualifiers, type, declarators. Spaces
    // go first so that fixed offsets such as t[i + 2] hold. An empty statement and a precision
    // statement declare nothing and succeed.
    std::vector<Token> t = WithoutSpace(all, 0, all.size());
    if (t.empty())
        return true;
    if (t[0].text == "precision")
        return true;
    Variable v;
    size_t i = 0;
    if (t[i].text == "layout")
    {
        if (i + 1 >= t.size() || t[i + 1].text != "(")
        {
            error = "a layout without its list";
            return false;
        }
        const size_t close = MatchingClose(t, i + 1);
        if (close == std::string::npos)
        {
            error = "a layout list that does not close";
            return false;
        }
        // In "(location = 2)" the value stands two tokens after the word, and `k + 2 < close`
        // keeps that read inside the list.
        for (size_t k = i + 2; k < close; ++k)
        {
            if (t[k].text == "location" && k + 2 < close && t[k + 1].text == "=")
                v.location = std::atoi(t[k + 2].text.c_str());
            else if (t[k].text == "std430" || t[k].text == "std140" || t[k].text == "offset")
            {
                error = "a buffer or counter declaration";
                return false;
            }
        }
        i = close + 1;
    }
    std::string storage;
    // Qualifiers may come in mixed order. The loop ends at the first word that is not one, which
    // has to be the type. The storage word decides further down which list the variable joins.
    for (; i < t.size(); ++i)
    {
        const std::string& w = t[i].text;
        if (w == "in" || w == "out" || w == "uniform" || w == "const" || w == "buffer")
            storage = w;
        else if (w == "flat")
            v.flat = true;
        else if (IsPrecision(w) || w == "smooth" || w == "centroid" || w == "invariant" || w == "noperspective" || w == "readonly")
            continue;
        else
            break;
    }
    if (storage == "buffer")
    {
        error = "a buffer declaration";
        return false;
    }
    if (i >= t.size() || t[i].kind != Token::kIdent)
    {
        error = "a declaration without a type";
        return false;
    }
    v.type = t[i++].text;
    if (v.type == "atomic_uint" || v.type == "struct")
    {
        error = "the type '" + v.type + "'";
        return false;
    }
    // Declarators, split at the commas outside brackets.
    while (i < t.size())
    {
        // Type, flat and location are shared by the declarators of a statement; name and array
        // size are their own. "uniform vec2 a, b[3];" gives a with arrayCount 0 and b with 3.
        Variable d = v;
        if (t[i].kind != Token::kIdent)
        {
            error = "a declaration without a name";
            return false;
        }
        d.name = t[i++].text;
        if (i < t.size() && t[i].text == "[")
        {
            if (i + 2 >= t.size() || t[i + 2].text != "]")
            {
                error = "an array of unknown size: " + d.name;
                return false;
            }
            d.arrayCount = std::atoi(t[i + 1].text.c_str());
            i += 3;
        }
        std::vector<Token> init;
        if (i < t.size() && t[i].text == "=")
        {
            // A comma ends the initialiser at depth 0 alone: in "a = vec2(1.0, 2.0), b = 3.0" the
            // first comma sits at depth 1 and belongs to the value. Spaces were dropped above, so
            // one is put back behind the commas of the value.
            int depth = 0;
            for (++i; i < t.size() && !(depth == 0 && t[i].text == ","); ++i)
            {
                if (t[i].text == "(" || t[i].text == "[" || t[i].text == "{")
                    ++depth;
                else if (t[i].text == ")" || t[i].text == "]" || t[i].text == "}")
                    --depth;
                init.push_back(t[i]);
                if (t[i].text == ",")
                    init.push_back(Token{Token::kSpace, " "});
            }
        }
        if (i < t.size() && t[i].text == ",")
            ++i;
        if (storage == "in")
            stage.inputs.push_back(d);
        else if (storage == "out")
            stage.outputs.push_back(d);
        else if (storage == "uniform")
            (IsSamplerType(d.type) ? stage.samplers : stage.uniforms).push_back(d);
        else if (storage == "const")
        {
            if (init.empty())
            {
                error = "a constant without a value: " + d.name;
                return false;
            }
            stage.constantVariables.push_back(d);
            stage.constants.emplace_back(d.name, init);
        }
        else
        {
            // Metal has no writable variables at program scope, so a plain global is refused here
            // and not translated.
            error = "a global variable that is not a constant: " + d.name;
            return false;
        }
    }
    return true;
}

// Cuts the token stream at top-level semicolons and braces, with `start` at the first token of the
// declaration being collected. At the brace of a function the loop jumps past the body, so the
// semicolons in there are not taken for ends of declarations.
bool ParseStage(const std::string& code, StageProgram& stage, std::string& error)
{
    const std::vector<Token> tokens = Tokenize(code);
    size_t start = 0;
    for (size_t i = 0; i < tokens.size(); ++i)
    {
        const std::string& text = tokens[i].text;
        if (text == ";")
        {
            std::vector<Token> statement(tokens.begin() + long(start), tokens.begin() + long(i));
            // Prototypes have to be recognised before ParseGlobalDeclaration runs, which would
            // take one for a global variable and refuse it.
            const std::vector<Token> compact = WithoutSpace(statement, 0, statement.size());
            // A prototype: "type name ( ... ) ;".
            if (compact.size() >= 4 && compact[0].kind == Token::kIdent && compact[1].kind == Token::kIdent && compact[2].text == "(" &&
                compact.back().text == ")" && compact[0].text != "uniform" && compact[0].text != "in" && compact[0].text != "out")
            {
                Function f;
                f.returnType = compact[0].text;
                f.name = compact[1].text;
                f.parameters.assign(compact.begin() + 3, compact.end() - 1);
                f.prototype = true;
                stage.functions.push_back(f);
            }
            else if (!ParseGlobalDeclaration(statement, stage, error))
                return false;
            start = i + 1;
        }
        else if (text == "{")
        {
            // A function definition: "type name ( params ) { body }".
            const std::vector<Token> head = WithoutSpace(tokens, start, i);
            // `k` skips precision words, after which the shortest function head is "void main ( )"
            // with four tokens. Structs and interface blocks do not fit that shape and are
            // refused.
            size_t k = 0;
            while (k < head.size() && IsPrecision(head[k].text))
                ++k;
            if (head.size() < k + 4 || head[k + 2].text != "(" || head.back().text != ")")
            {
                const bool buffer = std::any_of(head.begin(), head.end(), [](const Token& h) { return h.text == "buffer"; });
                error = buffer ? "a buffer declaration" : "a block at the top level that is not a function";
                return false;
            }
            const size_t close = MatchingClose(tokens, i);
            if (close == std::string::npos)
            {
                error = "a function body that does not close";
                return false;
            }
            Function f;
            f.returnType = head[k].text;
            f.name = head[k + 1].text;
            f.parameters.assign(head.begin() + long(k) + 3, head.end() - 1);
            // Taken from `tokens` and not from `head`, so that the body keeps its spaces and line
            // breaks. The two braces are left out; Write puts them back.
            f.body.assign(tokens.begin() + long(i) + 1, tokens.begin() + long(close));
            stage.functions.push_back(f);
            i = close;
            start = close + 1;
        }
    }
    if (!WithoutSpace(tokens, start, tokens.size()).empty())
    {
        error = "text after the last declaration";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Writing one stage.

const char* InputNameOfBind(const std::string& source)
{
    // The names on the right are what a vertex stage has to call its inputs, since WriteInputs
    // matches them by text. "texcoord" and "texcoord0" share one. The pointer returned leads into
    // this static table and stays valid; nullptr means an unknown name.
    static const std::map<std::string, std::string> kNames = {{"vertex", "_glesVertex"},
                                                              {"color", "_glesColor"},
                                                              {"normal", "_glesNormal"},
                                                              {"tangent", "_glesTANGENT"},
                                                              {"texcoord", "_glesMultiTexCoord0"},
                                                              {"texcoord0", "_glesMultiTexCoord0"},
                                                              {"texcoord1", "_glesMultiTexCoord1"},
                                                              {"texcoord2", "_glesMultiTexCoord2"},
                                                              {"texcoord3", "_glesMultiTexCoord3"},
                                                              {"texcoord4", "_glesMultiTexCoord4"},
                                                              {"texcoord5", "_glesMultiTexCoord5"},
                                                              {"texcoord6", "_glesMultiTexCoord6"},
                                                              {"texcoord7", "_glesMultiTexCoord7"}};
    auto found = kNames.find(source);
    return found != kNames.end() ? found->second.c_str() : nullptr;
}

// Writes one parsed stage as Metal text. The constructor fills the tables of names, Write works
// out what main needs and prints structs, functions and entry point, and Translate rewrites token
// runs with the help of the tables. Write adds to members such as m_UsedUniforms and
// m_ContextParameters without clearing them, so a writer is good for one call. The stage is held
// by reference and must outlive the writer.
class StageWriter
{
public:
    StageWriter(const StageProgram& stage, bool vertex) : m_Stage(stage), m_Vertex(vertex)
    {
        // Globals become members of the entry point's `_mtl_i`, `_mtl_o` and `_mtl_u`: an input uv
        // is written as _mtl_i.uv, unless a local of that name hides it.
        for (const Variable& v : stage.inputs)
            m_Globals[v.name] = "_mtl_i." + v.name;
        for (const Variable& v : stage.outputs)
            m_Globals[v.name] = "_mtl_o." + v.name;
        for (const Variable& v : stage.uniforms)
            m_Globals[v.name] = "_mtl_u." + v.name;
        // Samplers stay out of m_Globals because a texture keeps its own name as a parameter. The
        // type is kept for TranslateCall, which writes shadow samplers differently.
        for (const Variable& v : stage.samplers)
            m_Samplers[v.name] = v.type;
        for (const Variable& v : stage.constantVariables)
            m_Types[v.name] = v.type;
        for (const Variable& v : stage.inputs)
            m_Types[v.name] = v.type;
        for (const Variable& v : stage.outputs)
            m_Types[v.name] = v.type;
        for (const Variable& v : stage.uniforms)
            m_Types[v.name] = v.type;
        if (vertex)
        {
            m_Globals["gl_Position"] = "_mtl_o.gl_Position";
            m_Globals["gl_PointSize"] = "_mtl_o.gl_PointSize";
            // The parameter is a uint in the Metal entry point and an int in GLSL, so reads of it
            // are cast.
            m_Globals["gl_VertexID"] = "int(gl_VertexID)";
        }
        else
        {
            m_Globals["gl_FragCoord"] = "_mtl_i.gl_FragCoord";
            m_Globals["gl_FragDepth"] = "_mtl_o.gl_FragDepth";
        }
        for (const Function& f : stage.functions)
            m_Functions.insert(f.name);
    }

    // The order of steps matters. The m_Uses flags and used lists come first because structs and
    // context are built from them, the context must exist before the first function is written,
    // and Helpers runs last because translating sets its flags. `error` must be empty on entry, as
    // it is tested after the translations to see whether one failed.
    bool Write(const std::vector<std::pair<std::string, int>>& binds, MetalStageProgram& out, std::string& error)
    {
        const Function* main = nullptr;
        for (const Function& f : m_Stage.functions)
            if (f.name == "main" && !f.prototype)
                main = &f;
        if (main == nullptr)
        {
            error = std::string("the ") + (m_Vertex ? "vertex" : "fragment") + " stage has no main";
            return false;
        }
        // The functions main reaches, and what they read.
        std::set<std::string> reached{"main"};
        // Rounds repeat until one adds nothing, since a function may call one that stands earlier
        // in the text. Names are compared and not signatures, so the overloads of a reached
        // function come along.
        for (bool grown = true; grown;)
        {
            grown = false;
            for (const Function& f : m_Stage.functions)
                if (reached.count(f.name) != 0)
                    for (const Token& t : f.body)
                        if (t.kind == Token::kIdent && m_Functions.count(t.text) != 0 && reached.insert(t.text).second)
                            grown = true;
        }
        // Identifiers are collected without regard to scope, so a local that shares a uniform's
        // name keeps the uniform in. That costs a member, while a uniform left out by mistake
        // would leave the code naming a member that does not exist.
        std::set<std::string> used;
        for (const Function& f : m_Stage.functions)
            if (reached.count(f.name) != 0)
            {
                for (const Token& t : f.body)
                    if (t.kind == Token::kIdent)
                        used.insert(t.text);
                for (const Token& t : f.parameters)
                    if (t.kind == Token::kIdent)
                        used.insert(t.text);
            }
        // Constants are written out whether or not main reaches them, so the names in their values
        // count as used.
        for (const auto& constant : m_Stage.constants)
            for (const Token& t : constant.second)
                if (t.kind == Token::kIdent)
                    used.insert(t.text);
        m_UsesPointSize = m_Vertex && used.count("gl_PointSize") != 0;
        m_UsesFragCoord = !m_Vertex && used.count("gl_FragCoord") != 0;
        m_UsesFragDepth = !m_Vertex && used.count("gl_FragDepth") != 0;
        m_UsesFrontFacing = !m_Vertex && used.count("gl_FrontFacing") != 0;
        m_UsesPointCoord = !m_Vertex && used.count("gl_PointCoord") != 0;
        m_UsesVertexID = m_Vertex && used.count("gl_VertexID") != 0;
        // Unused uniforms stay out of the buffer. The offsets therefore depend on what this stage
        // uses, and the two stages can place the same uniform differently.
        for (const Variable& v : m_Stage.uniforms)
            if (used.count(v.name) != 0)
                m_UsedUniforms.push_back(v);
        for (const Variable& v : m_Stage.samplers)
            if (used.count(v.name) != 0)
                m_UsedSamplers.push_back(v);

        std::string structs, statements;
        if (!WriteInputs(binds, structs, error) || !WriteOutputs(structs, error) || !WriteUniforms(structs, statements, error))
            return false;
        // A texture's index is its place among the used samplers. The entry point below numbers
        // its texture and sampler attributes from the same list, so the two loops have to change
        // together. A shadow sampler is announced as 2D.
        for (size_t k = 0; k < m_UsedSamplers.size(); ++k)
        {
            const std::string& type = m_UsedSamplers[k].type;
            statements += "SetTexture " + std::to_string(k) + " [" + m_UsedSamplers[k].name + "] " +
                          (type == "samplerCube" ? "Cube"
                           : type == "sampler3D" ? "3D"
                                                 : "2D") +
                          " " + std::to_string(k) + "\n";
        }
        BuildContext();

        std::string code;
        // Constants go out ahead of the functions that read them and in the order of the text, so
        // a value may build on an earlier constant.
        for (size_t k = 0; k < m_Stage.constants.size(); ++k)
        {
            const Variable& v = m_Stage.constantVariables[k];
            code += "constant " + MetalType(v.type) + " " + Name(v.name) +
                    (v.arrayCount > 0 ? "[" + std::to_string(v.arrayCount) + "]" : "") + " = " +
                    Translate(m_Stage.constants[k].second, 0, m_Stage.constants[k].second.size(), error) + ";\n";
        }
        for (const Function& f : m_Stage.functions)
        {
            // main is written last, as the entry point. Unreached functions are dropped, since
            // they may name uniforms that did not get into the struct.
            if (f.name == "main" || reached.count(f.name) == 0)
                continue;
            // The context goes to the end of the parameter list, where TranslateCall puts its
            // arguments. With no uniforms, samplers or built-in parameters in use, "float f(float
            // x)" becomes "float f(float x, thread xlatMtlShaderInput& _mtl_i, thread
            // xlatMtlShaderOutput& _mtl_o)".
            std::string parameters = TranslateParameters(f.parameters, error);
            const std::string context = m_ContextParameters;
            if (!context.empty())
                parameters += parameters.empty() ? context : ", " + context;
            code += MetalType(f.returnType) + " " + f.name + "(" + parameters + ")";
            if (f.prototype)
            {
                code += ";\n";
                continue;
            }
            // Locals belong to one function. Left over from the one before, they would hide
            // globals that this one means.
            m_Locals.clear();
            CollectLocals(f.parameters);
            CollectLocals(f.body);
            code += "\n{" + Translate(f.body, 0, f.body.size(), error) + "}\n";
        }
        if (!error.empty())
            return false;
        m_Locals.clear();
        CollectLocals(main->body);
        m_InMain = true;
        const std::string body = Translate(main->body, 0, main->body.size(), error);
        m_InMain = false;
        if (!error.empty())
            return false;

        // The entry point owns the output struct and returns it behind main's body. Its parameters
        // must offer what BuildContext lists, under the same names, because the calls in main pass
        // them on.
        std::string entry = m_Vertex ? "vertex " : "fragment ";
        entry += "xlatMtlShaderOutput xlatMtlMain(xlatMtlShaderInput _mtl_i [[stage_in]]";
        if (!m_UsedUniforms.empty())
            entry += ", constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]]";
        for (size_t k = 0; k < m_UsedSamplers.size(); ++k)
        {
            const Variable& s = m_UsedSamplers[k];
            entry += ", " + MetalType(s.type) + " " + s.name + " [[texture(" + std::to_string(k) + ")]], sampler _mtlsmp_" + s.name +
                     " [[sampler(" + std::to_string(k) + ")]]";
        }
        if (m_UsesVertexID)
            entry += ", uint gl_VertexID [[vertex_id]]";
        if (m_UsesFrontFacing)
            entry += ", bool gl_FrontFacing [[front_facing]]";
        if (m_UsesPointCoord)
            entry += ", float2 gl_PointCoord [[point_coord]]";
        entry += ")\n{\n    xlatMtlShaderOutput _mtl_o;" + body + "\n    return _mtl_o;\n}\n";

        // Declarations come before their use: structs and helpers stand ahead of the functions
        // that name them. Helpers has to be called here, after the bodies have set m_NeedMod and
        // m_NeedMat3.
        out.source = "#include <metal_stdlib>\nusing namespace metal;\n" + Helpers() + structs + code + entry;
        out.statements = statements;
        return true;
    }

private:
    // Used where parameters and constants are declared and where names are read, so that both
    // sides change alike.
    std::string Name(const std::string& name) const { return IsReservedInMetal(name) ? name + "_xl" : name; }

    bool WriteInputs(const std::vector<std::pair<std::string, int>>& binds, std::string& structs, std::string& error)
    {
        structs += "struct xlatMtlShaderInput\n{\n";
        if (m_Vertex)
        {
            // Attributes are numbered in the order of the inputs they feed,
            // as the pipeline's vertex descriptor numbers them.
            std::vector<std::pair<int, std::string>> ordered;
            for (const auto& bind : binds)
            {
                if (bind.second >= 12)
                {
                    error = "a generic vertex attribute";
                    return false;
                }
                const char* name = InputNameOfBind(bind.first);
                if (name == nullptr)
                {
                    error = "the vertex input '" + bind.first + "'";
                    return false;
                }
                ordered.emplace_back(bind.second, name);
            }
            // Sorting by target gives the numbers: binds to targets 4, 0 and 1 sort to 0, 1, 4 and
            // get attributes 0, 1 and 2. An attribute number is thus a place in this list and not
            // the target itself.
            std::sort(ordered.begin(), ordered.end());
            for (const Variable& v : m_Stage.inputs)
                if (std::none_of(ordered.begin(), ordered.end(), [&](const auto& o) { return o.second == v.name; }))
                {
                    error = "the vertex input '" + v.name + "' has no Bind";
                    return false;
                }
            for (size_t k = 0; k < ordered.size(); ++k)
            {
                // A bind that no input uses still takes its number, as a vec4, so that those
                // behind it do not move up.
                std::string type = "vec4";
                for (const Variable& v : m_Stage.inputs)
                    if (v.name == ordered[k].second)
                        type = v.type;
                structs += "    " + MetalType(type) + " " + ordered[k].second + " [[attribute(" + std::to_string(k) + ")]];\n";
            }
        }
        else
        {
            // Metal delivers the fragment position in a member with this attribute. The other
            // members keep their GLSL names, as the vertex outputs do, and Metal pairs the two
            // structs by name.
            if (m_UsesFragCoord)
                structs += "    float4 gl_FragCoord [[position]];\n";
            for (const Variable& v : m_Stage.inputs)
                structs += "    " + MetalType(v.type) + " " + v.name + (v.flat ? " [[flat]]" : "") + ";\n";
        }
        structs += "};\n";
        return true;
    }

    bool WriteOutputs(std::string& structs, std::string& error)
    {
        structs += "struct xlatMtlShaderOutput\n{\n";
        if (m_Vertex)
        {
            structs += "    float4 gl_Position [[position]];\n";
            if (m_UsesPointSize)
                structs += "    float gl_PointSize [[point_size]];\n";
            for (const Variable& v : m_Stage.outputs)
                structs += "    " + MetalType(v.type) + " " + v.name + (v.flat ? " [[flat]]" : "") + ";\n";
        }
        else
        {
            int next = 0;
            for (const Variable& v : m_Stage.outputs)
            {
                if (v.arrayCount > 0)
                {
                    error = "an array of colour outputs";
                    return false;
                }
                // An output without a location follows the one before it: location 2 and then none
                // gives color(2) and color(3). A single output without one gets color(0).
                const int location = v.location >= 0 ? v.location : next;
                next = location + 1;
                structs += "    " + MetalType(v.type) + " " + v.name + " [[color(" + std::to_string(location) + ")]];\n";
            }
            if (m_UsesFragDepth)
                structs += "    float gl_FragDepth [[depth(any)]];\n";
        }
        structs += "};\n";
        return true;
    }

    bool WriteUniforms(std::string& structs, std::string& statements, std::string& error)
    {
        // Without uniforms there is no struct and no ConstBuffer statement. Write and BuildContext
        // leave out `_mtl_u` under the same condition, and the three have to agree.
        if (m_UsedUniforms.empty())
            return true;
        std::string members, parameters;
        int offset = 0;
        for (const Variable& v : m_UsedUniforms)
        {
            int size = 0, alignment = 0, columns = 0;
            bool matrix = false, integer = false;
            if (!UniformLayout(v.type, size, alignment, columns, matrix, integer) || v.arrayCount > 0)
            {
                error = "the uniform '" + v.name + "' of type '" + v.type + (v.arrayCount > 0 ? "[]'" : "'");
                return false;
            }
            // Rounds up to the alignment as the Metal struct does, since the statements must name
            // the offsets the compiled code reads. For float a, vec3 b, vec2 c: a is at 0, b moves
            // from 4 to 16 and ends at 32, c starts at 32 and ends at 40.
            offset = (offset + alignment - 1) / alignment * alignment;
            members += "    " + MetalType(v.type) + " " + v.name + ";\n";
            // The part the statements share. In that example a gives "Float 0 [a]" and b gives
            // "Vector 16 [b] 3".
            const std::string at = std::to_string(offset) + " [" + v.name + "]";
            if (matrix)
                parameters += "Matrix " + at + "\n";
            else if (integer)
                parameters += (columns == 1 ? "ScalarInt " + at : "VectorInt " + at + " " + std::to_string(columns)) + "\n";
            else
                parameters += (columns == 1 ? "Float " + at : "Vector " + at + " " + std::to_string(columns)) + "\n";
            offset += size;
        }
        // The buffer's size is rounded up to a multiple of 16, so the 40 bytes of the example
        // become 48.
        const int total = (offset + 15) / 16 * 16;
        structs += "struct xlatMtlShaderUniform\n{\n" + members + "};\n";
        statements += "ConstBuffer \"$Globals\" " + std::to_string(total) + "\n" + parameters;
        return true;
    }

    // What every function of the stage is given: the entry's inputs,
    // outputs, uniforms, textures and built-in values.
    void BuildContext()
    {
        // A pair holds a parameter's declaration and the argument passed for it. Building both
        // strings in one loop keeps them in the same order, which the calls written by
        // TranslateCall depend on. A sampler fills two parameters with one pair: the texture and
        // its `_mtlsmp_` partner.
        std::vector<std::pair<std::string, std::string>> context;
        context.emplace_back("thread xlatMtlShaderInput& _mtl_i", "_mtl_i");
        context.emplace_back("thread xlatMtlShaderOutput& _mtl_o", "_mtl_o");
        if (!m_UsedUniforms.empty())
            context.emplace_back("constant xlatMtlShaderUniform& _mtl_u", "_mtl_u");
        for (const Variable& s : m_UsedSamplers)
            context.emplace_back(MetalType(s.type) + " " + s.name + ", sampler _mtlsmp_" + s.name, s.name + ", _mtlsmp_" + s.name);
        // The argument is the bare parameter and not the cast from m_Globals, so the uint is
        // handed on unchanged through nested calls.
        if (m_UsesVertexID)
            context.emplace_back("uint gl_VertexID", "gl_VertexID");
        if (m_UsesFrontFacing)
            context.emplace_back("bool gl_FrontFacing", "gl_FrontFacing");
        if (m_UsesPointCoord)
            context.emplace_back("float2 gl_PointCoord", "gl_PointCoord");
        for (const auto& c : context)
        {
            m_ContextParameters += (m_ContextParameters.empty() ? "" : ", ") + c.first;
            m_ContextArguments += (m_ContextArguments.empty() ? "" : ", ") + c.second;
        }
    }

    std::string TranslateParameters(const std::vector<Token>& tokens, std::string& error)
    {
        // Splits at the commas, then sorts a parameter's words into qualifiers, type and name:
        // "inout vec3 c" becomes "thread float3& c". The names also go into m_Types and
        // m_Samplers, which TranslateCall needs in the body, so this has to run before the body is
        // translated. A failure shows in `error` and not in the result.
        std::string out;
        std::vector<std::vector<Token>> parameters(1);
        for (const Token& t : tokens)
        {
            if (t.text == ",")
                parameters.emplace_back();
            else if (t.kind != Token::kSpace)
                parameters.back().push_back(t);
        }
        for (const std::vector<Token>& p : parameters)
        {
            bool reference = false, isConst = false;
            std::vector<std::string> words;
            for (const Token& t : p)
            {
                if (t.text == "out" || t.text == "inout")
                    reference = true;
                else if (t.text == "const")
                    isConst = true;
                else if (t.text != "in" && !IsPrecision(t.text))
                    words.push_back(t.text);
            }
            // "()" and "(void)" both end up here and add nothing; the split above starts with one
            // empty parameter even when there are no tokens.
            if (words.empty() || (words.size() == 1 && words[0] == "void"))
                continue;
            if (words.size() < 2)
            {
                error = "a parameter without a name";
                return out;
            }
            std::string text;
            if (IsSamplerType(words[0]))
            {
                // One sampler parameter becomes two, matching the pair that TranslateCall passes
                // for a sampler's name.
                m_Samplers[words[1]] = words[0];
                text = MetalType(words[0]) + " " + words[1] + ", sampler _mtlsmp_" + words[1];
            }
            else
            {
                m_Types[words[1]] = words[0];
                text = (reference ? "thread " : isConst ? "const " : "") + MetalType(words[0]) + (reference ? "& " : " ") + Name(words[1]);
                if (words.size() > 2)
                    for (size_t k = 2; k < words.size(); ++k)
                        text += words[k];
            }
            out += (out.empty() ? "" : ", ") + text;
        }
        return out;
    }

    // Names declared inside a body ("type name"), which hide the globals.
    void CollectLocals(const std::vector<Token>& tokens)
    {
        // Goes by shape: two identifiers in a row are taken for a type and a name. Words such as
        // return and const are no types and are excluded as the first of a pair; in "const vec2 p"
        // the pair vec2, p matches on the next step.
        const std::vector<Token> t = WithoutSpace(tokens, 0, tokens.size());
        for (size_t k = 0; k + 1 < t.size(); ++k)
            if (t[k].kind == Token::kIdent && t[k + 1].kind == Token::kIdent && !IsPrecision(t[k].text) && t[k].text != "return" &&
                t[k].text != "else" && t[k].text != "out" && t[k].text != "inout" && t[k].text != "in" && t[k].text != "const")
            {
                m_Locals.insert(t[k + 1].text);
                m_Types[t[k + 1].text] = t[k].text;
            }
    }

    // The arguments of the call whose "(" is at `open`, as token ranges.
    static std::vector<std::pair<size_t, size_t>> Arguments(const std::vector<Token>& tokens, size_t open, size_t close)
    {
        // "max(a, min(b, c))" gives two ranges, as the second comma lies at depth 1, and "f()"
        // gives none. Once a comma has been seen the last range is added even if it is empty, so
        // the count follows the commas.
        std::vector<std::pair<size_t, size_t>> args;
        int depth = 0;
        size_t start = open + 1;
        for (size_t k = open + 1; k < close; ++k)
        {
            const std::string& x = tokens[k].text;
            if (x == "(" || x == "[" || x == "{")
                ++depth;
            else if (x == ")" || x == "]" || x == "}")
                --depth;
            else if (x == "," && depth == 0)
            {
                args.emplace_back(start, k);
                start = k + 1;
            }
        }
        if (!WithoutSpace(tokens, start, close).empty() || !args.empty())
            args.emplace_back(start, close);
        return args;
    }

    static std::string Single(const std::vector<Token>& tokens, std::pair<size_t, size_t> range)
    {
        // An argument of one identifier gives its name; "a.b" or "a + b" gives an empty string.
        // TranslateCall uses this to recognise samplers and variables whose type is known.
        const std::vector<Token> t = WithoutSpace(tokens, range.first, range.second);
        return t.size() == 1 && t[0].kind == Token::kIdent ? t[0].text : std::string();
    }

    // May return tokens.size(), so the result has to be compared with an end before the token is
    // read.
    size_t NextSolid(const std::vector<Token>& tokens, size_t k) const
    {
        while (k < tokens.size() && tokens[k].kind == Token::kSpace)
            ++k;
        return k;
    }

    std::string Translate(const std::vector<Token>& tokens, size_t begin, size_t end, std::string& error)
    {
        // Copies the tokens from `begin` up to `end`, rewriting those that differ between the
        // languages. `previous` is the last token that was not a space. A branch that consumes
        // several tokens sets k to the last of them, and the loop's ++k moves past it. On failure
        // `error` is set and the text so far is returned, so callers must look at `error`.
        std::string out;
        std::string previous;
        for (size_t k = begin; k < end; ++k)
        {
            const Token& t = tokens[k];
            if (t.kind == Token::kSpace)
            {
                out += t.text;
                continue;
            }
            const std::string before = previous;
            previous = t.text;
            if (t.kind == Token::kNumber)
            {
                out += FloatLiteral(t.text);
                continue;
            }
            // A name behind a dot is a member or a swizzle, so the uv in v.uv stays as it is even
            // with a global called uv.
            if (t.kind != Token::kIdent || before == ".")
            {
                out += t.text;
                continue;
            }
            const size_t next = NextSolid(tokens, k + 1);
            const bool call = next < end && tokens[next].text == "(";
            const size_t close = call ? MatchingClose(tokens, next) : std::string::npos;
            if (call && close == std::string::npos)
            {
                error = "a call that does not close: " + t.text;
                return out;
            }
            // Array constructors: "float[4](a, b)" is "{a, b}".
            if (next < end && tokens[next].text == "[" && (t.text == "float" || MetalType(t.text) != t.text))
            {
                // If no parenthesis follows the bracket, this is no constructor: nothing is
                // consumed and the name goes on to the tests below.
                const size_t bracket = MatchingClose(tokens, next);
                const size_t paren = bracket != std::string::npos ? NextSolid(tokens, bracket + 1) : end;
                if (paren < end && tokens[paren].text == "(")
                {
                    const size_t pclose = MatchingClose(tokens, paren);
                    if (pclose == std::string::npos)
                    {
                        error = "an array constructor that does not close";
                        return out;
                    }
                    out += "{" + Translate(tokens, paren + 1, pclose, error) + "}";
                    k = pclose;
                    previous = ")";
                    continue;
                }
            }
            if (call)
            {
                std::string replaced;
                // False with an empty `error` means the call needs no special form. Its name is
                // translated below, and the loop carries on into the arguments: "vec4(0.5, x, y,
                // 1.0)" takes that path and comes out as "float4(0.5f, x, y, 1.0f)" when x and y
                // are locals.
                if (TranslateCall(tokens, k, next, close, replaced, error))
                {
                    out += replaced;
                    k = close;
                    previous = ")";
                    continue;
                }
                if (!error.empty())
                    return out;
            }
            // The first match wins. In main a bare "return;" becomes "return _mtl_o;", because the
            // entry point has to hand back the output struct. A local hides the global of its name
            // because m_Locals is asked before m_Globals.
            if (t.text == "discard")
                out += "discard_fragment()";
            else if (t.text == "return" && m_InMain)
                out += NextSolid(tokens, k + 1) < end && tokens[NextSolid(tokens, k + 1)].text == ";" ? "return _mtl_o" : "return";
            else if (IsPrecision(t.text))
            {
                // Drops the precision word together with the spaces behind it, so "lowp vec4 c"
                // becomes "float4 c". k stops one short of the next solid token, which the loop
                // then reads.
                const size_t after = NextSolid(tokens, k + 1);
                if (after < tokens.size())
                    k = after - 1;
            }
            else if (m_Locals.count(t.text) == 0 && m_Globals.count(t.text) != 0)
                out += m_Globals.at(t.text);
            else if (MetalType(t.text) != t.text)
                out += MetalType(t.text);
            else
                out += Name(t.text);
        }
        return out;
    }

    std::string Argument(const std::vector<Token>& tokens, std::pair<size_t, size_t> range, std::string& error)
    {
        return TrimText(Translate(tokens, range.first, range.second, error));
    }

    // The calls that read differently in the language; false for a call
    // written as it stands.
    bool TranslateCall(const std::vector<Token>& tokens, size_t name, size_t open, size_t close, std::string& out, std::string& error)
    {
        const std::string& f = tokens[name].text;
        // The ranges are cut here, but an argument is translated when `arg` is called. That goes
        // back through Translate, so nested calls are rewritten as well.
        const auto args = Arguments(tokens, open, close);
        auto arg = [&](size_t i) { return Argument(tokens, args[i], error); };
        auto joined = [&](size_t from)
        {
            std::string s;
            for (size_t i = from; i < args.size(); ++i)
                s += (i > from ? ", " : "") + arg(i);
            return s;
        };
        if (f == "texture" || f == "textureLod" || f == "texelFetch" || f == "textureSize" || f == "textureProj")
        {
            const std::string sampler = args.empty() ? std::string() : Single(tokens, args[0]);
            auto found = m_Samplers.find(sampler);
            // textureLod and texelFetch take three arguments, the others two; texture may have a
            // third, the bias. The first has to be a plain sampler name, because the name of its
            // `_mtlsmp_` partner is derived from it.
            const size_t wanted = f == "textureSize" ? 2 : f == "texture" || f == "textureProj" ? 2 : 3;
            if (found == m_Samplers.end() || (args.size() != wanted && !(f == "texture" && args.size() == 3)))
            {
                error = "a call of " + f + " that does not name a sampler";
                return false;
            }
            const bool shadow = found->second == "sampler2DShadow";
            const std::string s = sampler + ".", smp = "_mtlsmp_" + sampler;
            if (f == "texture")
            {
                // Metal takes the depth to compare as an argument of its own, so the GLSL vec3 is
                // split: .xy is the place and .z the reference value.
                if (shadow)
                    out = s + "sample_compare(" + smp + ", (" + arg(1) + ").xy, (" + arg(1) + ").z)";
                else
                    out = s + "sample(" + smp + ", " + arg(1) + (args.size() == 3 ? ", bias(" + arg(2) + ")" : "") + ")";
            }
            else if (f == "textureLod")
                out = s + "sample(" + smp + ", " + arg(1) + ", level(" + arg(2) + "))";
            else if (f == "texelFetch")
                out = s + "read(uint2(" + arg(1) + "), uint(" + arg(2) + "))";
            else if (f == "textureSize")
                out = "int2(int(" + s + "get_width(uint(" + arg(1) + "))), int(" + s + "get_height(uint(" + arg(1) + "))))";
            else
            {
                // The projection is written out as a division by the coordinate's last component.
                // That is .z when the argument is a single name known as a vec3, and .w otherwise:
                // a local vec4 p gives "(p).xy / (p).w". With a shadow sampler .z is divided as
                // well.
                const std::string p = "(" + arg(1) + ")";
                const std::string single = Single(tokens, args[1]);
                auto type = m_Types.find(single);
                const std::string w = type != m_Types.end() && type->second == "vec3" ? ".z" : ".w";
                if (shadow)
                    out = s + "sample_compare(" + smp + ", " + p + ".xy / " + p + w + ", " + p + ".z / " + p + w + ")";
                else
                    out = s + "sample(" + smp + ", " + p + ".xy / " + p + w + ")";
            }
            return true;
        }
        // Metal's comparison operators work by component on vectors and give a bool vector, as
        // these GLSL functions do. The parentheses keep the result whole inside a larger
        // expression.
        static const std::map<std::string, std::string> kInfix = {{"lessThan", " < "},    {"lessThanEqual", " <= "},
                                                                  {"greaterThan", " > "}, {"greaterThanEqual", " >= "},
                                                                  {"equal", " == "},      {"notEqual", " != "}};
        auto infix = kInfix.find(f);
        if (infix != kInfix.end() && args.size() == 2)
        {
            out = "(" + arg(0) + infix->second + arg(1) + ")";
            return true;
        }
        if (f == "not" && args.size() == 1)
        {
            out = "!(" + arg(0) + ")";
            return true;
        }
        // With one argument atan has the same name in both languages and falls through; the form
        // with two is atan2 in Metal.
        if (f == "atan" && args.size() == 2)
        {
            out = "atan2(" + joined(0) + ")";
            return true;
        }
        static const std::map<std::string, std::string> kRenamed = {{"inversesqrt", "rsqrt"}, {"roundEven", "rint"}, {"dFdx", "dfdx"}, {"dFdy", "dfdy"}};
        auto renamed = kRenamed.find(f);
        if (renamed != kRenamed.end())
        {
            out = renamed->second + "(" + joined(0) + ")";
            return true;
        }
        if (f == "mod")
        {
            // GLSL's mod rounds down, while Metal's fmod truncates: mod(-1.0, 4.0) is 3, where
            // fmod gives -1. The helper computes x - y * floor(x / y), here -1 - 4 * -1. The flag
            // makes Helpers write it out.
            m_NeedMod = true;
            out = "_xlat_mod(" + joined(0) + ")";
            return true;
        }
        if (f == "mat3" && args.size() == 1)
        {
            // Cutting a mat4 down to a mat3 goes through a helper that takes .xyz of the first
            // three columns. Its overload for a float3x3 returns the matrix as it is, so the
            // argument's type need not be known here.
            m_NeedMat3 = true;
            out = "_xlat_mat3(" + arg(0) + ")";
            return true;
        }
        // A matrix of scalars is a matrix of its columns.
        const int n = f == "mat2" ? 2 : f == "mat3" ? 3 : f == "mat4" ? 4 : 0;
        // Other counts fall through: mat2(u, v) from two vectors needs no more than the new type
        // name.
        if (n != 0 && args.size() == size_t(n * n))
        {
            out = MetalType(f) + "(";
            // GLSL lists the scalars column by column, so argument c * n + r is row r of column c.
            // mat2(a, b, c, d) becomes float2x2(float2(a, b), float2(c, d)).
            for (int c = 0; c < n; ++c)
            {
                out += std::string(c ? ", " : "") + "float" + std::to_string(n) + "(";
                for (int r = 0; r < n; ++r)
                    out += std::string(r ? ", " : "") + arg(size_t(c * n + r));
                out += ")";
            }
            out += ")";
            return true;
        }
        if (m_Functions.count(f) != 0)
        {
            // A call of the stage's own function gets the context appended, mirroring the
            // parameters Write gives the definition: "f(x)" becomes "f(x, _mtl_i, _mtl_o)" when
            // nothing else is in use. Without it the function could not reach the stage's inputs,
            // outputs and uniforms.
            std::string list;
            for (size_t i = 0; i < args.size(); ++i)
            {
                const std::string single = Single(tokens, args[i]);
                std::string a = arg(i);
                if (!single.empty() && m_Samplers.count(single) != 0)
                    a = single + ", _mtlsmp_" + single;
                list += (i ? ", " : "") + a;
            }
            if (!m_ContextArguments.empty())
                list += (list.empty() ? "" : ", ") + m_ContextArguments;
            out = f + "(" + list + ")";
            return true;
        }
        return false;
    }

    std::string Helpers() const
    {
        // Gives an empty string when neither flag is set. The overloads of _xlat_mod with a float
        // as second argument serve calls such as mod(v, 1.0) on a vector.
        std::string h;
        if (m_NeedMod)
            h += "inline float _xlat_mod(float x, float y) { return x - y * floor(x / y); }\n"
                 "inline float2 _xlat_mod(float2 x, float2 y) { return x - y * floor(x / y); }\n"
                 "inline float3 _xlat_mod(float3 x, float3 y) { return x - y * floor(x / y); }\n"
                 "inline float4 _xlat_mod(float4 x, float4 y) { return x - y * floor(x / y); }\n"
                 "inline float2 _xlat_mod(float2 x, float y) { return x - y * floor(x / y); }\n"
                 "inline float3 _xlat_mod(float3 x, float y) { return x - y * floor(x / y); }\n"
                 "inline float4 _xlat_mod(float4 x, float y) { return x - y * floor(x / y); }\n";
        if (m_NeedMat3)
            h += "inline float3x3 _xlat_mat3(float4x4 m) { return float3x3(m[0].xyz, m[1].xyz, m[2].xyz); }\n"
                 "inline float3x3 _xlat_mat3(float3x3 m) { return m; }\n";
        return h;
    }

    const StageProgram& m_Stage;
    bool m_Vertex;
    // m_Globals maps a name to its Metal spelling. The other two map a name to its GLSL type, and
    // parameters are added to them as functions are written; m_Types takes in locals too.
    std::map<std::string, std::string> m_Globals, m_Samplers, m_Types;
    // m_Functions is fixed once the constructor is done, while m_Locals is cleared and filled
    // again for each body that is written.
    std::set<std::string> m_Functions, m_Locals;
    std::vector<Variable> m_UsedUniforms, m_UsedSamplers;
    std::string m_ContextParameters, m_ContextArguments;
    bool m_UsesPointSize = false, m_UsesFragCoord = false, m_UsesFragDepth = false, m_UsesFrontFacing = false, m_UsesPointCoord = false,
         m_UsesVertexID = false;
    bool m_InMain = false, m_NeedMod = false, m_NeedMat3 = false;
};

bool TranslateStage(const std::string& glsl, bool vertex, const std::vector<std::pair<std::string, int>>& binds, MetalStageProgram& out,
                    std::string& error)
{
    // Comments go first because the preprocessor and the parser do not know them. `stage` lives
    // here until Write is done, as the writer keeps a reference to it. The binds are read for the
    // vertex stage alone.
    Preprocessor preprocessor;
    std::string code;
    if (!preprocessor.Run(StripComments(glsl), vertex ? "VERTEX" : "FRAGMENT", code, error))
        return false;
    StageProgram stage;
    if (!ParseStage(code, stage, error))
        return false;
    StageWriter writer(stage, vertex);
    return writer.Write(binds, out, error);
}

// ---------------------------------------------------------------------------
// The shader text: programs, variants and their statements.

// Skips blanks and comments of the shader language from `at`.
size_t SkipBlank(const std::string& text, size_t at)
{
    // An unclosed comment skips to the end of the text. From a position inside the text the result
    // is at most text.size(), which compare and substr accept.
    while (at < text.size())
    {
        if (std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        else if (text.compare(at, 2, "//") == 0)
        {
            while (at < text.size() && text[at] != '\n')
                ++at;
        }
        else if (text.compare(at, 2, "/*") == 0)
        {
            const size_t end = text.find("*/", at + 2);
            at = end == std::string::npos ? text.size() : end + 2;
        }
        else
            break;
    }
    return at;
}

// The closing brace of the block whose "{" is at `open`, over strings and
// comments; npos when it does not close.
size_t BlockEnd(const std::string& text, size_t open)
{
    // SkipBlank stops at the first character behind the comment, and the loop's ++at would step
    // over it, hence the - 1 below. That character may be a brace, which has to be counted.
    int depth = 0;
    for (size_t at = open; at < text.size(); ++at)
    {
        const char c = text[at];
        // Program texts are strings full of braces, so a string is jumped over whole. There are no
        // escapes: the next quote ends it.
        if (c == '"')
        {
            const size_t end = text.find('"', at + 1);
            if (end == std::string::npos)
                return std::string::npos;
            at = end;
        }
        else if (text.compare(at, 2, "//") == 0 || text.compare(at, 2, "/*") == 0)
            at = SkipBlank(text, at) - 1;
        else if (c == '{')
            ++depth;
        else if (c == '}' && --depth == 0)
            return at;
    }
    return std::string::npos;
}

// A word of the shader language at `at` followed by a string: the string.
bool WordAndString(const std::string& text, size_t at, const char* word, std::string& value, size_t& after)
{
    const size_t length = std::strlen(word);
    // Both neighbours are tested so that the word stands alone: "Program" inside "SubProgram" is
    // refused because of the b before it. Reading text[at + length] is defined even at the end of
    // the text, where std::string gives a null character.
    if (text.compare(at, length, word) != 0 || (at > 0 && IsIdentChar(text[at - 1])) || IsIdentChar(text[at + length]))
        return false;
    const size_t quote = SkipBlank(text, at + length);
    if (quote >= text.size() || text[quote] != '"')
        return false;
    const size_t end = text.find('"', quote + 1);
    if (end == std::string::npos)
        return false;
    value = text.substr(quote + 1, end - quote - 1);
    after = end + 1;
    return true;
}

struct VariantText
{
    std::string keywords; // the Keywords statement as written, or empty
    // A Bind statement is kept twice: here as the line to write out again, and in `binds` as the
    // source name and target number that WriteInputs works with.
    std::vector<std::string> bindLines;
    std::vector<std::pair<std::string, int>> binds;
    std::string program;
};

int BindTarget(const std::string& name)
{
    // The numbers set the order in which WriteInputs sorts the attributes. Names that begin with
    // ATTR land at 12 and up, ATTR3 at 15, which WriteInputs refuses as generic attributes.
    static const std::map<std::string, int> kTargets = {
        {"Vertex", 0},    {"Color", 1},     {"Color0", 1},    {"Normal", 2},    {"TexCoord", 3},   {"TexCoord0", 4}, {"TexCoord1", 5},
        {"TexCoord2", 6}, {"TexCoord3", 7}, {"TexCoord4", 8}, {"TexCoord5", 9}, {"TexCoord6", 10}, {"TexCoord7", 11}};
    auto found = kTargets.find(name);
    return found != kTargets.end() ? found->second : name.compare(0, 4, "ATTR") == 0 ? 12 + std::atoi(name.c_str() + 4) : -1;
}

// Reads the statements of a variant body (between its braces).
bool ReadVariant(const std::string& body, VariantText& variant)
{
    // Takes one statement at a time and tells them apart by how they begin: a string is the
    // program, Keywords runs to its closing brace even over several lines, and Bind takes its
    // line. Other statements are skipped to the end of the line and not carried over. A variant
    // whose program is absent or empty is refused.
    for (size_t at = SkipBlank(body, 0); at < body.size(); at = SkipBlank(body, at))
    {
        if (body[at] == '"')
        {
            const size_t end = body.find('"', at + 1);
            if (end == std::string::npos)
                return false;
            variant.program = body.substr(at + 1, end - at - 1);
            at = end + 1;
            continue;
        }
        size_t word = at;
        while (word < body.size() && IsIdentChar(body[word]))
            ++word;
        const std::string name = body.substr(at, word - at);
        if (name.empty())
            return false;
        if (name == "Keywords")
        {
            const size_t open = body.find('{', word);
            const size_t close = open == std::string::npos ? open : body.find('}', open);
            if (close == std::string::npos)
                return false;
            variant.keywords = body.substr(at, close + 1 - at);
            at = close + 1;
            continue;
        }
        size_t lineEnd = body.find('\n', at);
        if (lineEnd == std::string::npos)
            lineEnd = body.size();
        const std::string line = TrimText(body.substr(at, lineEnd - at));
        if (name == "Bind")
        {
            // For the line Bind "vertex" Vertex the source is the text between the quotes and the
            // target is what follows the second quote, which gives the pair vertex, 0.
            const size_t q1 = line.find('"'), q2 = q1 == std::string::npos ? q1 : line.find('"', q1 + 1);
            if (q2 == std::string::npos)
                return false;
            variant.bindLines.push_back(line);
            variant.binds.emplace_back(line.substr(q1 + 1, q2 - q1 - 1), BindTarget(TrimText(line.substr(q2 + 1))));
        }
        at = lineEnd;
    }
    return !variant.program.empty();
}

std::string VariantStatements(const VariantText& v, bool withBinds)
{
    std::string s;
    if (!v.keywords.empty())
        s += "                " + v.keywords + "\n";
    if (withBinds)
        for (const std::string& line : v.bindLines)
            s += "                " + line + "\n";
    return s;
}

std::string Indented(const std::string& statements)
{
    // Puts the variant's indent before each line and a line break behind it, whether or not the
    // last line had one. Empty input gives empty output.
    std::string s;
    size_t start = 0;
    while (start < statements.size())
    {
        size_t end = statements.find('\n', start);
        if (end == std::string::npos)
            end = statements.size();
        s += "                " + statements.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return s;
}

// The Metal programs of one "vp" block, or false with the reason.
bool MetalProgramsOfBlock(const std::string& block, std::string& vertexVariants, std::string& fragmentProgram, std::string& error)
{
    // Builds the text to add for one vertex program block: `vertexVariants` goes into the block
    // behind its own variants, `fragmentProgram` becomes a new block after it. One variant that
    // fails refuses the whole block, so vertex and fragment variants stay matched. On false the
    // out strings may be partly filled and must not be used.
    std::string fragmentVariants;
    int translated = 0;
    for (size_t at = 0; (at = block.find("SubProgram", at)) != std::string::npos;)
    {
        std::string platform;
        size_t after = 0;
        if (!WordAndString(block, at, "SubProgram", platform, after))
        {
            at += 10;
            continue;
        }
        const size_t open = SkipBlank(block, after);
        const size_t close = open < block.size() && block[open] == '{' ? BlockEnd(block, open) : std::string::npos;
        if (close == std::string::npos)
        {
            error = "a variant that does not close";
            return false;
        }
        at = close + 1;
        VariantText variant;
        if (!ReadVariant(block.substr(open + 1, close - open - 1), variant))
        {
            error = "a variant that cannot be read";
            return false;
        }
        // The second test keeps out GLES31, which begins with the same seven characters as GLES3.
        // Variants with other marks are passed over, but a Metal vertex program refuses the block,
        // so that its variants are not added twice.
        if (variant.program.compare(0, 7, "!!GLES3") != 0 || variant.program.compare(0, 8, "!!GLES31") == 0)
        {
            if (variant.program.compare(0, 8, "metal_vs") == 0)
            {
                error = "the programs have Metal variants already";
                return false;
            }
            continue;
        }
        // The seven characters of the mark are cut off before translating. What remains holds both
        // stages, which TranslateGlslToMetal separates.
        MetalProgramPair pair;
        if (!TranslateGlslToMetal(variant.program.substr(7), variant.binds, pair, error))
            return false;
        vertexVariants += "            SubProgram \"metal \" {\n" + VariantStatements(variant, true) + Indented(pair.vertex.statements) +
                          "                \"metal_vs\n" + pair.vertex.source + "\"\n            }\n";
        // The GLSL of both stages sits in the vertex program, so the gles3 entry of the fragment
        // program carries the bare mark and no code. The Binds are left out here, as vertex inputs
        // concern the vertex program alone.
        fragmentVariants +=
            "            SubProgram \"gles3 \" {\n" + VariantStatements(variant, false) + "                \"!!GLES3\"\n            }\n";
        fragmentVariants += "            SubProgram \"metal \" {\n" + VariantStatements(variant, false) +
                            Indented(pair.fragment.statements) + "                \"metal_fs\n" + pair.fragment.source +
                            "\"\n            }\n";
        ++translated;
    }
    // Without this a block that has nothing to translate would count as a success, and the caller
    // would add an empty fragment program.
    if (translated == 0)
    {
        error = "no GLSL ES 3.00 variants";
        return false;
    }
    fragmentProgram = "\n        Program \"fp\" {\n" + fragmentVariants + "        }";
    return true;
}
} // namespace MetalProgramTextFile

bool TranslateGlslToMetal(const std::string& glsl, const std::vector<std::pair<std::string, int>>& binds, MetalProgramPair& out,
                          std::string& error)
{
    using namespace MetalProgramTextFile;
    error.clear();
    // Shared by both stages, and it has to be empty when one starts, because StageWriter tests it
    // for failures. A stage that succeeds leaves it empty. `out.vertex` may already be filled when
    // the fragment stage fails, so `out` counts with a true result alone.
    std::string reason;
    if (!TranslateStage(glsl, true, binds, out.vertex, reason))
    {
        error = "vertex stage: " + reason;
        return false;
    }
    if (!TranslateStage(glsl, false, binds, out.fragment, reason))
    {
        error = "fragment stage: " + reason;
        return false;
    }
    return true;
}

std::string AddMetalProgramsToShaderText(const std::string& shaderText, std::vector<std::string>* notes)
{
    using namespace MetalProgramTextFile;
    std::string name;
    size_t ignored = 0;
    const size_t shaderAt = SkipBlank(shaderText, 0);
    if (!WordAndString(shaderText, shaderAt, "Shader", name, ignored))
        name = "<unnamed>";
    std::string out;
    // `copied` is the end of the input already moved to `out`, while `at` is the scan position.
    // Text is moved when a block has been translated, so skipped blocks go along unchanged with
    // the next copy. A text in which nothing was translated comes back as it was.
    size_t copied = 0;
    for (size_t at = 0; at < shaderText.size();)
    {
        at = SkipBlank(shaderText, at);
        if (at >= shaderText.size())
            break;
        // Strings are jumped over, so the word Program inside a quoted text is not taken for a
        // block.
        if (shaderText[at] == '"')
        {
            const size_t end = shaderText.find('"', at + 1);
            at = end == std::string::npos ? shaderText.size() : end + 1;
            continue;
        }
        std::string type;
        size_t after = 0;
        if (!WordAndString(shaderText, at, "Program", type, after))
        {
            ++at;
            continue;
        }
        const size_t open = SkipBlank(shaderText, after);
        const size_t close = open < shaderText.size() && shaderText[open] == '{' ? BlockEnd(shaderText, open) : std::string::npos;
        // An unclosed block ends the scan, and the text from `copied` on is still added at the
        // end.
        if (close == std::string::npos)
            break;
        at = close + 1;
        if (type != "vp")
            continue;
        // A pass with a fragment program of its own is left alone.
        const size_t nextAt = SkipBlank(shaderText, close + 1);
        // The fragment program is looked for right behind the vertex block, with nothing but
        // blanks and comments in between. Adding another would give the pass two.
        std::string nextType;
        if (WordAndString(shaderText, nextAt, "Program", nextType, ignored) && nextType == "fp")
        {
            if (notes != nullptr)
                notes->push_back(name + ": a pass has a fragment program of its own");
            continue;
        }
        std::string vertexVariants, fragmentProgram, error;
        // A refused block leads to a note and not to a failure: its text stays as it is, and the
        // scan goes on behind it.
        if (!MetalProgramsOfBlock(shaderText.substr(open, close + 1 - open), vertexVariants, fragmentProgram, error))
        {
            if (notes != nullptr)
                notes->push_back(name + ": " + error);
            continue;
        }
        // Copies up to the block's closing brace but not the brace, drops the spaces that indented
        // it, then writes the new variants, the brace and the fragment program. `copied` moves
        // past the old brace so that it does not appear twice.
        out += shaderText.substr(copied, close - copied);
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        out += vertexVariants + "        }" + fragmentProgram;
        copied = close + 1;
    }
    out += shaderText.substr(copied);
    return out;
}
