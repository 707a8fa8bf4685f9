// The shader language's grammar, read by recursive descent with one token of
// lookahead. Render state lives on a stack of states: each Category,
// SubShader and Pass block works on a copy of the enclosing block's state,
// so inner blocks inherit what was set before they opened.
#include <cstring>

#include "Runtime/Device/GfxDevice/FastPropertyName.h"
#include "Runtime/Device/Shaders/ParsedShader.h"
#include "Runtime/Device/Shaders/ShaderErrors.h"
#include "Runtime/Device/Shaders/ShaderKeywords.h"
#include "Runtime/Device/Shaders/ShaderScanner.h"

namespace Tintwork
{
namespace
{
// One name serves the whole process. ParseShaderText empties it, ParseShaderFile fills it as soon
// as the name has been read, and the next parse replaces it, so a caller that starts a parse in
// the middle of another build has to save the name and put it back. As a function-local static it
// exists from its first use, whatever the order of static initialisation.
std::string& CurrentShaderNameStorage()
{
    static std::string s_CurrentParsedShaderName;
    return s_CurrentParsedShaderName;
}

// Changes the letters a to z and leaves other bytes alone, so the result depends on no locale and
// UTF-8 sequences stay whole. Pass names go through it: "Forward" is stored as "FORWARD".
std::string ParserUpperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Parses one shader text into the ParserShader given to ParseShaderGrammar. m_Token is the token
// not yet consumed: a Parse function for a block starts with the block's keyword or opening brace
// as the current token and leaves the token after the closing brace. A false result means a syntax
// error was already reported; callers return it straight up without popping states or undoing what
// they built, since the parse ends there.
class ShaderGrammar
{
public:
    // Counts nested Category blocks. The state stack starts with one entry, so the 64th nested
    // Category finds 64 states and is accepted, while the 65th finds 65 and is refused.
    static constexpr size_t kMaxCategoryDepth = 64;

    ShaderGrammar(const char* text, size_t length, int rendererKind, ShaderErrors& errors)
        : m_Scanner(text, length, &errors), m_Errors(errors), m_RendererKind(rendererKind)
    {
        // The bottom state holds the defaults that outermost blocks copy. Pushes and pops are
        // paired above it, so m_States.back() is valid throughout the parse.
        m_States.emplace_back();
    }

    // 0 accepted, 1 syntax error.
    int ParseShaderGrammar(ParserShader& shader)
    {
        m_Shader = &shader;
        // Loads the first token; the functions below look at m_Token before they read anything.
        Advance();
        return ParseShaderFile() ? 0 : 1;
    }

private:
    // --- tokens -------------------------------------------------------
    void Advance()
    {
        // The value is reset first so that text, number or code of the previous token cannot be
        // mistaken for part of the next one. It also means that whatever is needed from m_Value
        // must be copied before Advance is called.
        m_Value = ShaderTokenValue();
        m_Token = m_Scanner.NextToken(m_Value);
    }
    // Returns false so that callers can write "return SyntaxError();". Only the first failure is
    // reported: once m_Failed is set, further calls made while the parse unwinds stay silent, and
    // one mistake gives one message.
    bool SyntaxError()
    {
        if (!m_Failed)
            m_Scanner.ReportParseError("syntax error");
        m_Failed = true;
        return false;
    }
    // Consumes the token when it matches. On a mismatch the token stays current and the syntax
    // error is recorded.
    bool Expect(int token)
    {
        if (m_Token != token)
            return SyntaxError();
        Advance();
        return true;
    }
    // The text is copied before Advance resets m_Value. When the token is of another kind, `out`
    // keeps its former value and the token is not consumed; the other Take functions for one token
    // behave the same way.
    bool TakeString(std::string& out)
    {
        if (m_Token != kTokString)
            return SyntaxError();
        out = m_Value.text;
        Advance();
        return true;
    }
    bool TakeBracketed(std::string& out)
    {
        if (m_Token != kTokBracketedName)
            return SyntaxError();
        out = m_Value.text;
        Advance();
        return true;
    }
    bool TakeNumber(float& out)
    {
        if (m_Token != kTokNumber)
            return SyntaxError();
        out = m_Value.number;
        Advance();
        return true;
    }
    // A fraction is cut toward zero: 2.9 gives 2 and -2.9 gives -2. The upper bound is exclusive
    // because 2147483648 does not fit an int32, while the lower bound -2147483648 does. A number
    // out of range is not consumed, which the optional integers of ParseSubProgramBody rely on.
    bool TakeInt(int32_t& out)
    {
        // Every integer of the grammar is an int32; a number outside that
        // (or inf, nan) is an error, not a wrapped value.
        if (m_Token == kTokNumber && !(m_Value.number >= -2147483648.0f && m_Value.number < 2147483648.0f))
        {
            if (!m_Failed)
                m_Scanner.ReportParseError("integer value out of range");
            m_Failed = true;
            return false;
        }
        float value = 0;
        if (!TakeNumber(value))
            return false;
        out = static_cast<int32_t>(value);
        return true;
    }
    // For tokens that stand for a class of words, such as blend factors or compare functions: the
    // token names the class and the code tells which word it was.
    bool TakeCode(int token, int& out)
    {
        if (m_Token != token)
            return SyntaxError();
        out = m_Value.code;
        Advance();
        return true;
    }
    // Neither Warn nor Error sets m_Failed, so parsing goes on and a shader is still returned. The
    // line is the scanner's, which has already read the lookahead token, so it can be the line of
    // the token after the one the message is about.
    void Warn(const std::string& message) { m_Errors.AddShaderError(message, m_Scanner.GetLine(), true); }
    void Error(const std::string& message) { m_Errors.AddShaderError(message, m_Scanner.GetLine(), false); }

    // --- values -------------------------------------------------------
    static FloatVal Reference(const std::string& name) { return FloatVal{0.0f, FastPropertyName::FindOrCreate(name.c_str())}; }

    // A literal of the token class `literalToken`, or a property reference.
    bool TakeCodeOrReference(int literalToken, FloatVal& out)
    {
        if (m_Token == literalToken)
        {
            // The code is kept as a float because literals and property references share the
            // FloatVal type.
            out = FloatVal::Literal(static_cast<float>(m_Value.code));
            Advance();
            return true;
        }
        if (m_Token == kTokBracketedName)
        {
            // A reference has the value 0 and carries the property's name, by which it differs
            // from a literal 0.
            out = Reference(m_Value.text);
            Advance();
            return true;
        }
        return SyntaxError();
    }
    // Like TakeCodeOrReference, except that the literal is taken from the token's number and not
    // from its code.
    bool TakeFloatValue(FloatVal& out)
    {
        if (m_Token == kTokNumber)
        {
            out = FloatVal::Literal(m_Value.number);
            Advance();
            return true;
        }
        if (m_Token == kTokBracketedName)
        {
            out = Reference(m_Value.text);
            Advance();
            return true;
        }
        return SyntaxError();
    }
    // On becomes 1 and Off becomes 0. For the rest, -1 takes the place of a literal token class,
    // which leaves a bracketed property name as the other form.
    bool TakeSwitchValue(FloatVal& out)
    {
        if (m_Token == kTokOn || m_Token == kTokOff)
        {
            out = FloatVal::Literal(m_Token == kTokOn ? 1.0f : 0.0f);
            Advance();
            return true;
        }
        return TakeCodeOrReference(-1, out);
    }
    // The target is a plain byte, so a property reference is not accepted here, unlike in
    // TakeSwitchValue.
    bool TakeOnOff(uint8_t& out)
    {
        if (m_Token != kTokOn && m_Token != kTokOff)
            return SyntaxError();
        out = m_Token == kTokOn ? 1 : 0;
        Advance();
        return true;
    }
    // Accepts a bracketed name for the whole vector, or three or four components in parentheses,
    // each a number or a reference of its own. With "(1, [_G], 0)" the components are 1, a
    // reference to _G and 0, and the fourth stays at 1.
    bool TakeColorValue(VectorVal& out)
    {
        if (m_Token == kTokBracketedName)
        {
            out = VectorVal::Literal(0, 0, 0, 0);
            out.vectorName = FastPropertyName::FindOrCreate(m_Value.text.c_str());
            Advance();
            return true;
        }
        out = VectorVal::Literal(0, 0, 0, 1);
        if (!Expect('('))
            return false;
        for (int i = 0; i < 4; ++i)
        {
            // The check for the closing parenthesis comes before the comma is demanded; this is
            // what makes the fourth component optional. Two components fail, since the third still
            // expects its comma.
            if (i == 3 && m_Token == ')')
                break;
            if (i > 0 && !Expect(','))
                return false;
            if (!TakeFloatValue(out[i]))
                return false;
        }
        return Expect(')');
    }
    // Numbers only, because property defaults are stored as plain floats. "(0.5, 0.25, 0)" gives
    // 0.5, 0.25, 0 and the preset 1 in the last place.
    bool TakeVectorLiteral(float out[4])
    {
        out[3] = 1.0f;
        if (!Expect('('))
            return false;
        for (int i = 0; i < 4; ++i)
        {
            if (i == 3 && m_Token == ')')
                break;
            if (i > 0 && !Expect(','))
                return false;
            if (!TakeNumber(out[i]))
                return false;
        }
        return Expect(')');
    }

    // --- shader -------------------------------------------------------
    bool ParseShaderFile()
    {
        if (!Expect(kTokShader) || !TakeString(m_Shader->m_Name))
            return false;
        // Published before the body is read, so code running during the rest of the parse can ask
        // for it. It stays set when the body turns out to be wrong.
        CurrentShaderNameStorage() = m_Shader->m_Name;
        if (!Expect('{'))
            return false;
        if (m_Token == kTokProperties)
        {
            Advance();
            if (!Expect('{') || !ParsePropertyList() || !Expect('}'))
                return false;
        }
        if (!ParseShaderBody() || !Expect('}'))
            return false;
        // Text after the shader's closing brace is refused, so one text holds exactly one shader.
        if (m_Token != kTokEnd)
            return SyntaxError();
        return true;
    }

    // Serves both the shader and each Category. It accepts its items in any order and number, and
    // returns true at the first token that starts none of them, without consuming it; the caller's
    // Expect('}') decides whether that token was allowed. Sub-shaders inside categories therefore
    // join the same list as those outside, in text order.
    bool ParseShaderBody()
    {
        for (;;)
        {
            switch (m_Token)
            {
            case kTokCategory:
                if (!ParseCategory())
                    return false;
                break;
            case kTokSubShader:
                if (!ParseSubShader())
                    return false;
                break;
            case kTokFallback:
                Advance();
                // "Fallback Off" has no string to read: it sets the flag and leaves m_FallbackName
                // as it was.
                if (m_Token == kTokOff)
                {
                    Advance();
                    m_Shader->m_NoSubShaderMessageOff = true;
                    break;
                }
                if (!TakeString(m_Shader->m_FallbackName))
                    return false;
                if (m_Token == ',')
                {
                    // A number after the fallback name is read so that the text stays valid, and
                    // then dropped.
                    float ignored = 0;
                    Advance();
                    if (!TakeNumber(ignored))
                        return false;
                }
                break;
            case kTokDependency:
            {
                Advance();
                std::pair<std::string, std::string> dependency;
                if (!TakeString(dependency.first) || !Expect('=') || !TakeString(dependency.second))
                    return false;
                // Pairs are kept in text order without merging, so a name given twice is stored
                // twice.
                m_Shader->m_Dependencies.push_back(dependency);
                break;
            }
            case kTokCustomEditor:
                Advance();
                if (!TakeString(m_Shader->m_SecondName))
                    return false;
                break;
            default:
                return true;
            }
        }
    }

    // State commands are read once, ahead of the nested items: a command written after a SubShader
    // inside the same Category matches nothing in ParseShaderBody and ends in a syntax error.
    bool ParseCategory()
    {
        Advance();
        if (!Expect('{'))
            return false;
        // Each level recurses and copies the state: the nesting is bounded
        // so that no text outgrows a loading thread's stack.
        if (m_States.size() > kMaxCategoryDepth)
        {
            if (!m_Failed)
                m_Scanner.ReportParseError("memory exhausted");
            m_Failed = true;
            return false;
        }
        // What the commands set goes to this copy, so it reaches the blocks inside the Category
        // and is gone for the blocks after it.
        PushParserStateCopy();
        if (!ParseStateCommands() || !ParseShaderBody() || !Expect('}'))
            return false;
        PopParserState();
        return true;
    }

    // --- properties ---------------------------------------------------
    bool ParsePropertyList()
    {
        // One turn reads one property, for example [Tag] _Tint ("Tint", Color) = (1, 0, 0, 1).
        // Several bracketed attributes may stand before the name, but attributes without a name
        // after them are a syntax error. An empty list is accepted.
        while (m_Token == kTokBracketedName || m_Token == kTokIdentifier)
        {
            std::vector<std::string> attributes;
            while (m_Token == kTokBracketedName)
            {
                attributes.push_back(m_Value.text);
                Advance();
            }
            if (m_Token != kTokIdentifier)
                return SyntaxError();
            // A copy, because the Advance on the next line resets m_Value.
            const std::string name = m_Value.text;
            Advance();
            std::string description;
            if (!Expect('(') || !TakeString(description) || !Expect(','))
                return false;
            float values[4] = {0, 0, 0, 0};
            switch (m_Token)
            {
            case kTokColor:
            case kTokVector:
            {
                // Chosen before Advance replaces m_Token, which is what tells Color from Vector.
                const int kind = m_Token == kTokColor ? ParserProperty::kColor : ParserProperty::kVector;
                Advance();
                if (!Expect(')') || !Expect('=') || !TakeVectorLiteral(values))
                    return false;
                AddProperty(name, description, attributes, kind, values);
                break;
            }
            case kTokFloat:
                Advance();
                if (!Expect(')') || !Expect('='))
                    return false;
                // A Float property whose default is in parentheses is stored as a vector property:
                // the default (1, 2, 3) gives kVector with 1, 2, 3, 1, while the default 2 gives
                // kFloat with 2, 0, 0, 0.
                if (m_Token == '(')
                {
                    if (!TakeVectorLiteral(values))
                        return false;
                    AddProperty(name, description, attributes, ParserProperty::kVector, values);
                }
                else
                {
                    if (!TakeNumber(values[0]))
                        return false;
                    AddProperty(name, description, attributes, ParserProperty::kFloat, values);
                }
                break;
            case kTokRange:
            {
                Advance();
                float minimum = 0, maximum = 0;
                // The first closing parenthesis ends the range and the second ends the
                // declaration, as in ("Gloss", Range(0, 10)) = 5.
                if (!Expect('(') || !TakeNumber(minimum) || !Expect(',') || !TakeNumber(maximum) || !Expect(')') || !Expect(')') ||
                    !Expect('=') || !TakeNumber(values[0]))
                    return false;
                // The default sits in front of the limits: Range(0, 10) with the default 5 is
                // stored as 5, 0, 10, 0.
                values[1] = minimum;
                values[2] = maximum;
                AddProperty(name, description, attributes, ParserProperty::kRange, values);
                break;
            }
            case kTokTextureDimension:
            {
                const int dimension = m_Value.code;
                Advance();
                std::string defaultTexture;
                if (!Expect(')') || !Expect('=') || !TakeString(defaultTexture))
                    return false;
                if (m_Token == '{')
                {
                    Advance();
                    if (!ParseTextureOptions() || !Expect('}'))
                        return false;
                }
                // Built here and not through AddProperty, since a texture's default is a name and
                // it also carries the dimension.
                ParserProperty property(name, description, attributes, ParserProperty::kTexture);
                property.m_DefaultTexture = defaultTexture;
                property.m_TextureDimension = dimension;
                m_Shader->m_Properties.push_back(property);
                break;
            }
            default:
                return SyntaxError();
            }
        }
        return true;
    }

    void AddProperty(const std::string& name, const std::string& description, const std::vector<std::string>& attributes, int kind,
                     const float values[4])
    {
        ParserProperty property(name, description, attributes, kind);
        for (int i = 0; i < 4; ++i)
            property.m_Value[i] = values[i];
        m_Shader->m_Properties.push_back(property);
    }

    // Reads the options in braces after a texture default and stores none of them. TexGen and
    // matrix options add a warning, dimension and lightmap words pass silently. The first other
    // token ends the list and is left for the caller, which expects the closing brace.
    bool ParseTextureOptions()
    {
        for (;;)
        {
            switch (m_Token)
            {
            case kTokTextureDimension:
                Advance();
                break;
            case kTokTexGen:
                Advance();
                if (!Expect(kTokTexGenMode))
                    return false;
                Warn("Fixed function TexGen used; it doesn't do anything now");
                break;
            case kTokMatrix:
            {
                Advance();
                std::string matrix;
                if (!TakeBracketed(matrix))
                    return false;
                Warn("Fixed function texture matrix '" + matrix + "' used; they don't do anything now");
                break;
            }
            case kTokLightmapMode:
                Advance();
                break;
            default:
                return true;
            }
        }
    }

    // --- sub-shaders and passes ---------------------------------------
    void PushParserStateCopy() { m_States.push_back(m_States.back()); }
    // push_back can move the states in memory, so a reference into m_States must not be kept
    // across a push.
    void PopParserState() { m_States.pop_back(); }

    // State commands and passes alternate. A command between two passes changes the state that
    // later passes copy and leaves the finished ones alone. There must be at least one pass, and
    // commands after the last pass are a syntax error, because the loop then demands another pass.
    bool ParseSubShader()
    {
        Advance();
        if (!Expect('{'))
            return false;
        PushParserStateCopy();
        auto subShader = std::make_unique<ParserSubShader>();
        for (;;)
        {
            if (!ParseStateCommands())
                return false;
            std::unique_ptr<ParserBasePass> pass;
            if (!ParsePassEntry(pass))
                return false;
            subShader->m_Passes.push_back(std::move(pass));
            if (m_Token == '}')
                break;
        }
        Advance();
        // Read after the last pass, so the tags and LOD include commands written between passes as
        // well as values inherited from an enclosing Category. What a pass sets for itself is
        // missing here, since it went to the pass's own copy.
        subShader->m_Tags = m_States.back().tags;
        subShader->m_LOD = m_States.back().lod;
        PopParserState();
        m_Shader->m_SubShaders.push_back(std::move(subShader));
        return true;
    }

    // Reads one UsePass, GrabPass or Pass, and sets `out` when the entry was read to its end. A
    // different token is a syntax error, which also makes an empty SubShader fail.
    bool ParsePassEntry(std::unique_ptr<ParserBasePass>& out)
    {
        if (m_Token == kTokUsePass)
        {
            Advance();
            std::string name;
            if (!TakeString(name))
                return false;
            out = std::make_unique<ParserUsePass>(name);
            return true;
        }
        if (m_Token == kTokGrabPass)
        {
            Advance();
            if (!Expect('{'))
                return false;
            // A grab pass pushes no state: it keeps its tags, name and texture name and takes no
            // render state from the enclosing blocks. Its items may come in any order.
            auto grab = std::make_unique<ParserGrabPass>();
            for (;;)
            {
                if (m_Token == kTokTags)
                {
                    ShaderTagMap tags;
                    Advance();
                    if (!ParseTagBody(tags))
                        return false;
                    grab->m_Tags.insert(tags.begin(), tags.end());
                }
                else if (m_Token == kTokName)
                {
                    Advance();
                    if (!TakeString(grab->m_Name))
                        return false;
                    grab->m_Name = ParserUpperAscii(grab->m_Name);
                }
                else if (m_Token == kTokString)
                {
                    // A bare string in the block is the texture name, as in GrabPass { "_Grab" };
                    // a second string replaces the first.
                    grab->m_TextureName = m_Value.text;
                    Advance();
                }
                else
                    break;
            }
            if (!Expect('}'))
                return false;
            out = std::move(grab);
            return true;
        }
        if (m_Token != kTokPass)
            return SyntaxError();
        Advance();
        if (!Expect('{'))
            return false;
        PushParserStateCopy();
        // Programs are collected in m_Programs and not in the state, so they are not inherited.
        // The slots are emptied here so that a Program command written outside a pass does not end
        // up in this one.
        for (auto& program : m_Programs)
            program.reset();
        if (!ParseStateCommands())
            return false;
        std::vector<ParserTextureStage> stages;
        // Texture stages come after the state commands; a command that follows a SetTexture meets
        // the Expect('}') below and fails.
        while (m_Token == kTokSetTexture)
        {
            ParserTextureStage stage;
            if (!ParseStage(stage))
                return false;
            stages.push_back(stage);
        }
        if (!Expect('}'))
            return false;
        // The pass copies the complete state, inherited values included, and so must be built
        // before the state is popped. The programs are moved, which leaves the slots empty.
        auto pass = std::make_unique<ParserPass>(m_States.back());
        for (int i = 0; i < kProgramTypeCount; ++i)
            pass->m_Programs[i] = std::move(m_Programs[i]);
        pass->m_TextureStages = std::move(stages);
        PopParserState();
        out = std::move(pass);
        return true;
    }

    // "{" key = value ... "}" after the word "Tags"; a repeated key keeps
    // its last value.
    bool ParseTagBody(ShaderTagMap& tags)
    {
        if (!Expect('{'))
            return false;
        while (m_Token == kTokIdentifier || m_Token == kTokString)
        {
            // Key and value must be of the same kind: "Queue" = "X" and Queue = X are read, while
            // Queue = "X" is a syntax error.
            const int kind = m_Token;
            const std::string key = m_Value.text;
            Advance();
            // When Expect has failed, the SyntaxError after it adds no second message, since
            // m_Failed is already set.
            if (!Expect('=') || m_Token != kind)
                return SyntaxError();
            tags[ShaderTagID(key)] = ShaderTagID(m_Value.text);
            Advance();
        }
        return Expect('}');
    }

    // --- texture stages -----------------------------------------------
    bool ParseStage(ParserTextureStage& stage)
    {
        Advance();
        std::string texture;
        if (!TakeBracketed(texture))
            return false;
        stage.texture = FastPropertyName::FindOrCreate(texture.c_str());
        // The block is optional: SetTexture [_MainTex] alone is a complete stage that keeps the
        // defaults of ParserTextureStage.
        if (m_Token != '{')
            return true;
        Advance();
        for (;;)
        {
            if (m_Token == kTokConstantColor)
            {
                Advance();
                if (!TakeColorValue(stage.constantColor))
                    return false;
                stage.hasConstantColor = 1;
            }
            else if (m_Token == kTokCombine)
            {
                Advance();
                uint32_t color = 0;
                if (!ParseCombiner(color))
                    return false;
                // One combiner serves colour and alpha until a comma introduces a separate one for
                // alpha.
                stage.colorCombiner = stage.alphaCombiner = color;
                if (m_Token == ',')
                {
                    Advance();
                    uint32_t alpha = 0;
                    if (!ParseCombiner(alpha))
                        return false;
                    // Sets bit 2 in both source bytes of the separate alpha word, byte 0 and byte
                    // 2 of the layout built by ParseCombiner. A word shared with the colour
                    // combiner does not get these bits.
                    stage.alphaCombiner = alpha | 0x40004u;
                }
            }
            else if (m_Token == kTokMatrix)
            {
                Advance();
                std::string matrix;
                if (!TakeBracketed(matrix))
                    return false;
                // This one matrix name is recorded as a flag on the stage; other names are read,
                // reported as without effect and dropped.
                if (matrix == "velko_LightmapMatrix")
                    stage.usesLightmapMatrix = 1;
                else
                    Warn("Fixed function texture matrix '" + matrix + "' used; they don't do anything now");
            }
            else
                break;
        }
        return Expect('}');
    }

    // "one - source" is stored as the source's code with bit 3 set: code 3 becomes 11.
    bool ParseCombinerSource(uint32_t& out)
    {
        if (m_Token == kTokOne)
        {
            Advance();
            if (!Expect('-'))
                return false;
            int code = 0;
            if (!TakeCode(kTokCombinerSource, code))
                return false;
            out = static_cast<uint32_t>(code) | 8u;
            return true;
        }
        int code = 0;
        if (!TakeCode(kTokCombinerSource, code))
            return false;
        out = static_cast<uint32_t>(code);
        return true;
    }

    // The scale word is an optional suffix, so its absence is no error and means 1. It has to be
    // asked for after the last source has been read.
    uint32_t TakeCombinerScale()
    {
        if (m_Token == kTokDouble || m_Token == kTokQuad)
        {
            const uint32_t scale = m_Token == kTokDouble ? 2u : 4u;
            Advance();
            return scale;
        }
        return 1u;
    }

    // Packs a combiner into four bytes, from low to high: second source, operation, first source,
    // scale. With source codes 1 and 2, a product followed by the double word gives 0x02010102. A
    // single source leaves the two low bytes 0, so code 1 alone gives 0x01010000.
    bool ParseCombiner(uint32_t& word)
    {
        uint32_t a = 0, b = 0, c = 0;
        if (!ParseCombinerSource(a))
            return false;
        uint32_t operation = 0;
        bool twoOperands = true;
        switch (m_Token)
        {
        case '*':
            Advance();
            if (!ParseCombinerSource(b))
                return false;
            if (m_Token == '+' || m_Token == '-')
            {
                const bool minus = m_Token == '-';
                Advance();
                // The removed forms are still read and stored exactly like a * b + c; the warning
                // is the only trace of the minus sign.
                if (minus)
                    Warn("Support for SetTexture combiner *- has been removed");
                else if (m_Token == '-')
                {
                    Advance();
                    Warn("Support for SetTexture combiner *+- has been removed");
                }
                if (!ParseCombinerSource(c))
                    return false;
                // With three sources the operation byte carries the second one beside 0xA0, and
                // the low byte holds the third. Codes 1 * 2 + 3 without a scale give 0x0101A203.
                word = c | ((0xA0u | b) << 8) | (a << 16) | (TakeCombinerScale() << 24);
                return true;
            }
            operation = 1;
            break;
        case '+':
            Advance();
            operation = 2;
            if (m_Token == '-')
            {
                Advance();
                Warn("Support for SetTexture combiner +- has been removed");
            }
            break;
        case '-':
            Advance();
            operation = 4;
            break;
        case kTokDot3:
        // The dot3 operators are warned about and then stored with the same operation number as an
        // addition.
        case kTokDot3rgba:
            Warn(m_Token == kTokDot3 ? "Support for SetTexture combiner dot3 has been removed"
                                     : "Support for SetTexture combiner dot3rgba has been removed");
            Advance();
            operation = 2;
            break;
        case kTokLerp:
        {
            Advance();
            int code = 0;
            if (!Expect('(') || !TakeCode(kTokCombinerSource, code) || !Expect(')'))
                return false;
            // The interpolation source shares the operation byte with 0x80: code 3 gives 0x83, and
            // with 1 and 2 as outer sources the word is 0x01018302.
            operation = 0x80u | static_cast<uint32_t>(code);
            break;
        }
        default:
            twoOperands = false;
            break;
        }
        if (!twoOperands)
        {
            word = (a << 16) | (TakeCombinerScale() << 24);
            return true;
        }
        // For a product the second source was already read, to see whether a third follows; the
        // other operators still have it ahead of them.
        if (operation != 1 && !ParseCombinerSource(b))
            return false;
        word = b | (operation << 8) | (a << 16) | (TakeCombinerScale() << 24);
        return true;
    }

    // --- state commands -----------------------------------------------
    static bool IsStateCommand(int token)
    {
        // This list and the switch in ParseStateCommand have to agree. A token named just here
        // would reach that switch's default and fail, and a case added just there would not be
        // reached.
        switch (token)
        {
        case kTokLOD:
        case kTokName:
        case kTokTags:
        case kTokBindChannels:
        case kTokMaterial:
        case kTokFog:
        case kTokStencil:
        case kTokColor:
        case kTokLighting:
        case kTokSeparateSpecular:
        case kTokAlphaToMask:
        case kTokZWrite:
        case kTokZTest:
        case kTokAlphaTest:
        case kTokCull:
        case kTokColorMask:
        case kTokColorMaterial:
        case kTokBlend:
        case kTokBlendOp:
        case kTokOffset:
        case kTokGpuProgramID:
        case kTokProgram:
            return true;
        default:
            return false;
        }
    }

    // Commands write the state that was on top when the list began.
    bool ParseStateCommands()
    {
        // An index and not a reference, because the Material, Fog and Stencil blocks push onto the
        // vector while the list is being read, which may move its elements.
        const size_t index = m_States.size() - 1;
        while (IsStateCommand(m_Token))
            if (!ParseStateCommand(index))
                return false;
        return true;
    }

    bool ParseStateCommand(size_t index)
    {
        // Kept because Advance replaces m_Token; from here on the current token is the command's
        // first argument.
        const int command = m_Token;
        Advance();
        switch (command)
        {
        case kTokLOD:
            return TakeInt(m_States[index].lod);
        case kTokName:
        {
            std::string name;
            if (!TakeString(name))
                return false;
            m_States[index].name = ParserUpperAscii(name);
            return true;
        }
        case kTokTags:
        {
            ShaderTagMap tags;
            if (!ParseTagBody(tags))
                return false;
            // insert leaves keys that are already there alone, so a value inherited from an
            // enclosing block or set by an earlier Tags block stays. If a SubShader sets "Queue"
            // to A and its pass sets it to B, the pass still has A.
            m_States[index].tags.insert(tags.begin(), tags.end());
            return true;
        }
        case kTokBindChannels:
        {
            if (!Expect('{'))
                return false;
            ChannelBindings bindings;
            int count = 0;
            while (m_Token == kTokBind)
            {
                Advance();
                std::string source;
                int target = 0;
                if (!TakeString(source) || !Expect(',') || !TakeCode(kTokBindTarget, target))
                    return false;
                ChannelBindings::Bind(bindings, ChannelBindings::SourceChannelFromName(source), target, true, &m_Errors);
                ++count;
            }
            // An empty block is a syntax error of its own. When the brace is what fails, Expect
            // has already recorded the error and false is enough.
            if (count == 0 || !Expect('}'))
                return count == 0 ? SyntaxError() : false;
            // Merged once the block is closed, so the bindings are first gathered on their own and
            // then combined with those the state inherited.
            ChannelBindings::Merge(m_States[index].channels, bindings);
            return true;
        }
        case kTokMaterial:
            return ParseMaterialBlock(index);
        case kTokFog:
            return ParseFogBlock(index);
        case kTokStencil:
            return ParseStencilBlock(index);
        case kTokColor:
            return TakeColorValue(m_States[index].colors[ParserState::kColorConstant]);
        case kTokLighting:
            return TakeOnOff(m_States[index].lighting);
        case kTokSeparateSpecular:
            return TakeOnOff(m_States[index].separateSpecular);
        case kTokAlphaToMask:
            return TakeSwitchValue(m_States[index].alphaToMask);
        case kTokZWrite:
            return TakeSwitchValue(m_States[index].zWrite);
        case kTokZTest:
            if (m_Token == kTokOn || m_Token == kTokOff)
            {
                // On and Off are stored as the numbers 4 and 0, in the same field that takes the
                // codes of the compare functions.
                m_States[index].zTest = FloatVal::Literal(m_Token == kTokOn ? 4.0f : 0.0f);
                Advance();
                return true;
            }
            return TakeCodeOrReference(kTokCompareFunc, m_States[index].zTest);
        case kTokAlphaTest:
            if (m_Token == kTokOff)
            {
                // Off stands alone. The other forms, On included, must be followed by a reference
                // value, which may itself be a property.
                m_States[index].alphaTestFunc = FloatVal::Literal(0);
                Advance();
                return true;
            }
            if (m_Token == kTokOn)
            {
                Advance();
                m_States[index].alphaTestFunc = FloatVal::Literal(4);
            }
            else if (!TakeCodeOrReference(kTokCompareFunc, m_States[index].alphaTestFunc))
                return false;
            return TakeFloatValue(m_States[index].alphaTestRef);
        case kTokCull:
            if (m_Token == kTokOff)
            {
                m_States[index].cull = FloatVal::Literal(0);
                Advance();
                return true;
            }
            return TakeCodeOrReference(kTokCullMode, m_States[index].cull);
        case kTokColorMask:
            if (m_Token == kTokOff)
            {
                m_States[index].colorMask = FloatVal::Literal(0);
                Advance();
                return true;
            }
            return TakeCodeOrReference(kTokColorMaskBits, m_States[index].colorMask);
        case kTokColorMaterial:
            return TakeCode(kTokColorMaterialMode, m_States[index].colorMaterial);
        case kTokBlend:
        {
            ParserState& s = m_States[index];
            if (m_Token == kTokOff)
            {
                Advance();
                // Blend Off is stored as the factor pair 1 and 0, for colour and alpha alike.
                s.srcBlend = s.srcBlendAlpha = FloatVal::Literal(1);
                s.dstBlend = s.dstBlendAlpha = FloatVal::Literal(0);
                return true;
            }
            FloatVal src, dst;
            if (!TakeCodeOrReference(kTokBlendFactor, src) || !TakeCodeOrReference(kTokBlendFactor, dst))
                return false;
            // Alpha follows colour unless a second pair is given: "Blend A B" sets both to A and
            // B, "Blend A B, C D" gives alpha C and D. The state is written after the whole
            // command has been read.
            FloatVal srcAlpha = src, dstAlpha = dst;
            if (m_Token == ',')
            {
                Advance();
                if (!TakeCodeOrReference(kTokBlendFactor, srcAlpha) || !TakeCodeOrReference(kTokBlendFactor, dstAlpha))
                    return false;
            }
            s.srcBlend = src;
            s.dstBlend = dst;
            s.srcBlendAlpha = srcAlpha;
            s.dstBlendAlpha = dstAlpha;
            return true;
        }
        case kTokBlendOp:
        {
            FloatVal op;
            if (!TakeCodeOrReference(kTokBlendOpCode, op))
                return false;
            // As with Blend, one operation covers colour and alpha, and a second one after a comma
            // replaces it for alpha.
            FloatVal opAlpha = op;
            if (m_Token == ',')
            {
                Advance();
                if (!TakeCodeOrReference(kTokBlendOpCode, opAlpha))
                    return false;
            }
            m_States[index].blendOp = op;
            m_States[index].blendOpAlpha = opAlpha;
            return true;
        }
        case kTokOffset:
            return TakeFloatValue(m_States[index].offsetFactor) && Expect(',') && TakeFloatValue(m_States[index].offsetUnits);
        case kTokGpuProgramID:
            return TakeInt(m_States[index].programIndex);
        case kTokProgram:
            // Needs no index: the program goes to m_Programs, from where ParsePassEntry moves it
            // into the pass.
            return ParseProgram();
        default:
            return SyntaxError();
        }
    }

    bool ParseMaterialBlock(size_t index)
    {
        if (!Expect('{'))
            return false;
        PushParserStateCopy();
        // Taken after the push, which may have moved the states. The block starts as a copy of the
        // enclosing values, so an entry it does not mention keeps its inherited value when the
        // results are copied back.
        ParserState& block = m_States.back();
        for (;;)
        {
            int slot = -1;
            switch (m_Token)
            {
            case kTokDiffuse:
                slot = ParserState::kColorDiffuse;
                break;
            case kTokAmbient:
                slot = ParserState::kColorAmbient;
                break;
            case kTokSpecular:
                slot = ParserState::kColorSpecular;
                break;
            case kTokEmission:
                slot = ParserState::kColorEmission;
                break;
            case kTokShininess:
                Advance();
                if (!TakeFloatValue(block.shininess))
                    return false;
                // Continues the loop around the switch: shininess is a single value and has no
                // colour slot to fill below.
                continue;
            default:
                break;
            }
            if (slot < 0)
                break;
            Advance();
            if (!TakeColorValue(block.colors[slot]))
                return false;
        }
        if (!Expect('}'))
            return false;
        ParserState& target = m_States[index];
        // Relies on the four material colours being consecutive in the enumeration, from
        // kColorDiffuse to kColorEmission. kColorConstant belongs to the Color command and has no
        // case in this block.
        for (int i = ParserState::kColorDiffuse; i <= ParserState::kColorEmission; ++i)
            target.colors[i] = block.colors[i];
        target.shininess = block.shininess;
        PopParserState();
        return true;
    }

    bool ParseFogBlock(size_t index)
    {
        if (!Expect('{'))
            return false;
        PushParserStateCopy();
        ParserState& block = m_States.back();
        // A flag ends the loop because a break inside the switch would leave just the switch. As
        // in the Material block, entries may repeat, the last one counts, and unmentioned values
        // stay inherited.
        for (bool more = true; more;)
        {
            switch (m_Token)
            {
            case kTokColor:
                Advance();
                if (!TakeColorValue(block.fogColor))
                    return false;
                break;
            case kTokMode:
                Advance();
                if (!TakeCode(kTokFogMode, block.fogMode))
                    return false;
                break;
            case kTokDensity:
                Advance();
                if (!TakeFloatValue(block.fogDensity))
                    return false;
                break;
            case kTokRange:
                Advance();
                // Range takes two values, start and then end, with a comma between them.
                if (!TakeFloatValue(block.fogStart) || !Expect(',') || !TakeFloatValue(block.fogEnd))
                    return false;
                break;
            default:
                more = false;
                break;
            }
        }
        if (!Expect('}'))
            return false;
        ParserState& target = m_States[index];
        target.fogStart = block.fogStart;
        target.fogEnd = block.fogEnd;
        target.fogDensity = block.fogDensity;
        target.fogColor = block.fogColor;
        target.fogMode = block.fogMode;
        PopParserState();
        return true;
    }

    bool ParseStencilBlock(size_t index)
    {
        if (!Expect('{'))
            return false;
        PushParserStateCopy();
        ParserState& block = m_States.back();
        for (;;)
        {
            FloatVal* target = nullptr;
            // Each word of the block selects a destination and the class of literal it accepts.
            // Stencil operations are the most frequent class and so the preset; the masks, the
            // reference and the comparisons replace it.
            int literalToken = kTokStencilOpCode;
            switch (m_Token)
            {
            case kTokRef:
                target = &block.stencilRef;
                literalToken = kTokNumber;
                break;
            case kTokReadMask:
                target = &block.stencilReadMask;
                literalToken = kTokNumber;
                break;
            case kTokWriteMask:
                target = &block.stencilWriteMask;
                literalToken = kTokNumber;
                break;
            case kTokComp:
                // The plain words write stencilOp alone, and the Front and Back words write their
                // own sets; nothing is copied from one set to another here.
                target = &block.stencilOp.comp;
                literalToken = kTokCompareFunc;
                break;
            case kTokCompFront:
                target = &block.stencilOpFront.comp;
                literalToken = kTokCompareFunc;
                break;
            case kTokCompBack:
                target = &block.stencilOpBack.comp;
                literalToken = kTokCompareFunc;
                break;
            case kTokStencilPass:
                target = &block.stencilOp.pass;
                break;
            case kTokFail:
                target = &block.stencilOp.fail;
                break;
            case kTokZFail:
                target = &block.stencilOp.zFail;
                break;
            case kTokPassFront:
                target = &block.stencilOpFront.pass;
                break;
            case kTokFailFront:
                target = &block.stencilOpFront.fail;
                break;
            case kTokZFailFront:
                target = &block.stencilOpFront.zFail;
                break;
            case kTokPassBack:
                target = &block.stencilOpBack.pass;
                break;
            case kTokFailBack:
                target = &block.stencilOpBack.fail;
                break;
            case kTokZFailBack:
                target = &block.stencilOpBack.zFail;
                break;
            default:
                break;
            }
            // A token that selects no destination ends the list; it is not consumed and must be
            // the closing brace.
            if (target == nullptr)
                break;
            Advance();
            // Numbers need TakeFloatValue, because TakeCodeOrReference would read the token's code
            // and not its number. Both accept a property reference.
            const bool taken = literalToken == kTokNumber ? TakeFloatValue(*target) : TakeCodeOrReference(literalToken, *target);
            if (!taken)
                return false;
        }
        if (!Expect('}'))
            return false;
        ParserState& to = m_States[index];
        // Copies back just the stencil fields, so what the block changed reaches the enclosing
        // state before its copy is popped.
        to.stencilOp = block.stencilOp;
        to.stencilOpFront = block.stencilOpFront;
        to.stencilOpBack = block.stencilOpBack;
        to.stencilReadMask = block.stencilReadMask;
        to.stencilWriteMask = block.stencilWriteMask;
        to.stencilRef = block.stencilRef;
        PopParserState();
        return true;
    }

    // --- programs -----------------------------------------------------
    bool ParseProgram()
    {
        std::string type;
        if (!TakeString(type) || !Expect('{'))
            return false;
        auto program = std::make_unique<ParserProgram>();
        while (m_Token == kTokSubProgram)
        {
            Advance();
            bool skip = false;
            if (m_Token == kTokString)
            {
                // A variant is skipped when ShouldSkipSubProgram says so for its name and the
                // renderer kind. One without a name is kept.
                skip = ShouldSkipSubProgram(m_RendererKind, m_Value.text.c_str());
                Advance();
            }
            auto body = skip ? nullptr : std::make_unique<ParserSubProgram>();
            // A skipped body is still parsed, because its end can be found only by reading its
            // statements; a syntax error in it fails the whole shader.
            if (!Expect('{') || !ParseSubProgramBody(body.get()) || !Expect('}'))
                return false;
            if (body != nullptr)
                program->m_SubPrograms.push_back(std::move(body));
        }
        if (!Expect('}'))
            return false;
        // The position in this list plus one is the slot in m_Programs: "vp" goes to 1 and "dp" to
        // 5. Slot 0 is not filled here.
        static const char* const kTypes[] = {"vp", "fp", "gp", "hp", "dp"};
        int slot = -1;
        for (int i = 0; i < 5; ++i)
            if (type == kTypes[i])
                slot = i + 1;
        if (slot < 0)
        {
            // An unknown type is recorded as an error and its program is dropped, but true is
            // returned: the text was well formed, so the parse goes on and can report further
            // problems.
            Error("Shader program had errors");
            return true;
        }
        // A second program of the same type is reported and then replaces the first.
        if (m_Programs[slot] != nullptr)
            Error("Shader program of type '" + type + "' already exists");
        m_Programs[slot] = std::move(program);
        return true;
    }

    // `sub` null: the variant is skipped, its statements are still read.
    bool ParseSubProgramBody(ParserSubProgram* sub)
    {
        // Takes the values of a skipped variant and is thrown away on return, so kept and skipped
        // variants go through the same statements.
        ParserSubProgram scratch;
        ParserSubProgram& p = sub != nullptr ? *sub : scratch;
        for (;;)
        {
            const int token = m_Token;
            switch (token)
            {
            case kTokString:
                // A bare string is the variant's source; a later one replaces it.
                p.m_Source = m_Value.text;
                Advance();
                break;
            case kTokBind:
            {
                Advance();
                std::string source;
                int target = 0;
                if (!TakeString(source) || !TakeCode(kTokBindTarget, target))
                    return false;
                // Here no comma stands between source and target, unlike in a BindChannels block,
                // and the binding goes to the variant and not to the render state.
                ChannelBindings::Bind(p.m_Channels, ChannelBindings::SourceChannelFromName(source), target, false, nullptr);
                break;
            }
            case kTokFloat:
            case kTokVector:
            case kTokScalarInt:
            case kTokVectorInt:
            case kTokScalarBool:
            case kTokVectorBool:
            case kTokScalarHalf:
            case kTokVectorHalf:
            case kTokScalarShort:
            case kTokVectorShort:
            {
                Advance();
                ParserVectorParam param;
                if (!TakeInt(param.index) || !TakeBracketed(param.name))
                    return false;
                switch (token)
                {
                case kTokScalarInt:
                case kTokVectorInt:
                    param.type = 1;
                    break;
                case kTokScalarBool:
                case kTokVectorBool:
                    param.type = 2;
                    break;
                case kTokScalarHalf:
                case kTokVectorHalf:
                    param.type = 3;
                    break;
                case kTokScalarShort:
                case kTokVectorShort:
                    param.type = 4;
                    break;
                default:
                    // The type numbers are 0 for the float tokens, 1 for int, 2 for bool, 3 for
                    // half and 4 for short.
                    param.type = 0;
                    break;
                }
                const bool scalar = token == kTokFloat || token == kTokScalarInt || token == kTokScalarBool || token == kTokScalarHalf ||
                                    token == kTokScalarShort;
                // Scalars have dimension 1. kTokVector starts at 4 and may be followed by another
                // number, while the typed vectors must be followed by one: kTokVector with index 0
                // and a name gives 4, and with a 3 after the name it gives 3.
                param.dimension = scalar ? 1 : 4;
                if (token != kTokVector && !scalar && !TakeInt(param.dimension))
                    return false;
                // The result needs no check: a number out of range is not consumed, so the loop
                // ends on it and the caller's Expect('}') fails. The optional numbers of matrices
                // and textures work the same way.
                if (token == kTokVector && m_Token == kTokNumber)
                    TakeInt(param.dimension);
                p.AddVectorParam(param);
                break;
            }
            case kTokMatrix:
            case kTokMatrixHalf:
            {
                Advance();
                ParserMatrixParam param;
                // Uses the same numbers as the vector parameters, 0 for float and 3 for half.
                param.type = token == kTokMatrix ? 0 : 3;
                if (!TakeInt(param.index) || !TakeBracketed(param.name))
                    return false;
                if (m_Token == kTokNumber)
                    TakeInt(param.rows);
                p.AddMatrixParam(param);
                break;
            }
            case kTokSetTexture:
            {
                Advance();
                ParserTextureParam param;
                const bool indexed = m_Token == kTokNumber;
                if (indexed && !TakeInt(param.index))
                    return false;
                if (!TakeBracketed(param.name) || !TakeCode(kTokTextureDimension, param.dimension))
                    return false;
                // Without an index the texture takes the next position in the list, read before
                // the push_back below: the third such texture gets 2 for both texture and sampler.
                // With an index, a number after the dimension names the sampler, so 2 in front and
                // 5 at the end give texture 2 and sampler 5; without the 5 both are 2.
                if (!indexed)
                    param.index = param.samplerIndex = static_cast<int32_t>(p.m_TextureParams.size());
                else if (m_Token == kTokNumber)
                    TakeInt(param.samplerIndex);
                else
                    param.samplerIndex = param.index;
                p.m_TextureParams.push_back(param);
                break;
            }
            case kTokSetBuffer:
            {
                Advance();
                ParserBufferParam param;
                if (!TakeInt(param.index) || !TakeBracketed(param.name))
                    return false;
                p.m_BufferParams.push_back(param);
                break;
            }
            case kTokConstBuffer:
            {
                Advance();
                ParserConstantBuffer buffer;
                if (!TakeString(buffer.name) || !TakeInt(buffer.size))
                    return false;
                p.m_ConstantBuffers.push_back(buffer);
                break;
            }
            case kTokBindCB:
            {
                Advance();
                std::pair<std::string, int32_t> binding;
                if (!TakeString(binding.first) || !TakeInt(binding.second))
                    return false;
                p.m_ConstantBufferBindings.push_back(binding);
                break;
            }
            case kTokKeywords:
            {
                Advance();
                if (!Expect('{'))
                    return false;
                std::vector<std::string> names;
                while (m_Token == kTokString)
                {
                    names.push_back(m_Value.text);
                    Advance();
                }
                if (!Expect('}'))
                    return false;
                // Keywords are created for kept variants alone. Create uses up one of the 128
                // indices for a new name, so names found just in skipped variants must not reach
                // it.
                if (sub != nullptr)
                {
                    // A second keyword block replaces the first and does not add to it.
                    p.m_Keywords.Clear();
                    for (const std::string& name : names)
                        p.m_Keywords.Enable(ShaderKeywordMap::Create(name));
                }
                break;
            }
            default:
                // Not consumed; ParseProgram then expects the closing brace here.
                return true;
            }
        }
    }

    ShaderScanner m_Scanner;
    ShaderErrors& m_Errors;
    // Passed to ShouldSkipSubProgram to decide which variants are kept.
    int m_RendererKind;
    int m_Token = kTokEnd;
    ShaderTokenValue m_Value;
    // Set by the first syntax error and not reset; it silences the later reports.
    bool m_Failed = false;
    // Borrowed from the caller of ParseShaderGrammar and filled while the text is read, so after
    // an error it holds a partial shader.
    ParserShader* m_Shader = nullptr;
    std::vector<ParserState> m_States;
    // The programs of the pass being read, by slot; ParsePassEntry empties the slots on entry and
    // moves them into the finished pass.
    std::unique_ptr<ParserProgram> m_Programs[kProgramTypeCount];
};
} // namespace

void SetCurrentParsedShaderName(const std::string& name)
{
    CurrentShaderNameStorage() = name;
}

// The reference is to the live storage, so its text changes with the next parse or
// SetCurrentParsedShaderName; copy it to keep it.
const std::string& GetCurrentParsedShaderName()
{
    return CurrentShaderNameStorage();
}

// Returns null after a syntax error, and the partial shader is freed. Errors added through Error
// do not make the result null, so a caller has to look at `errors` as well as at the pointer. A
// null text is treated as an empty one, which fails because the shader keyword is required.
std::unique_ptr<ParserShader> ParseShaderText(const char* text, size_t length, int rendererKind, ShaderErrors& errors)
{
    if (text == nullptr)
        length = 0;
    // Skips a UTF-8 byte order mark, which is not part of the language. The length test comes
    // first so that the three bytes exist before they are read.
    if (length > 2 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF)
    {
        text += 3;
        length -= 3;
    }
    // Cleared so that a text that fails before its name is read does not leave the previous
    // shader's name in place.
    CurrentShaderNameStorage().clear();
    auto shader = std::make_unique<ParserShader>();
    ShaderGrammar grammar(text != nullptr ? text : "", length, rendererKind, errors);
    if (grammar.ParseShaderGrammar(*shader) != 0)
        return nullptr;
    return shader;
}
} // namespace Tintwork
