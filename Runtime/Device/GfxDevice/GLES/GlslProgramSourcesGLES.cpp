/*
 * Works on GLSL as plain text, with no parser. SplitGlslStages cuts a combined text into complete
 * stage sources, the patch functions adjust precision lines and cube map calls, and the attribute
 * functions derive fixed locations and mesh channels from the names a vertex stage contains.
 * FindMeshMappedSamplers and FindAlphaCutoff recognise a few exact source patterns; the small
 * counting helpers let them check that a name has no use beyond the expected ones. Text that
 * deviates from a pattern gives no result, so a change in spacing or spelling loses a match.
 */
#include "Runtime/Device/GfxDevice/GLES/GlslProgramSourcesGLES.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "Core/Logging/LogAssert.h"
#include "Runtime/Device/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Device/GfxDevice/GpuProgram.h"

namespace
{
// Text of blanks alone gives an empty string. A carriage return is not among the blanks, so one at
// either end stays and stops the trimming there.
std::string Trim(const std::string& text)
{
    const char* const blanks = " \n\t";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Length of the leading run of white space and "#" lines.
size_t HeadLength(const std::string& source)
{
    size_t at = 0;
    while (at < source.size())
    {
        const char c = source[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
        {
            ++at;
            continue;
        }
        if (c != '#')
            break;
        // The whole directive line is skipped with its line break; a last line without one ends
        // the head at the end of the text.
        const size_t lineEnd = source.find('\n', at);
        at = lineEnd == std::string::npos ? source.size() : lineEnd + 1;
    }
    return at;
}

// Matches inside longer names count too, so "in_TANGENT0" is an occurrence of "TANGENT". Callers
// ask for two or more, such as a declaration and a use.
size_t CountOccurrences(const std::string& text, const char* word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

// One vertex component under its two possible names. Row and location differ once the unused row 3
// is passed: row 4 has location 3, row 11 has location 10.
struct AttributeRow
{
    const char* engineName;
    const char* crossName;
    int location; // -1: never bound
    int channel;  // -1: no mesh channel
};
// Row r feeds vertex component r.
const AttributeRow kAttributeRows[12] = {
    {"_glesVertex", "in_POSITION0", 0, kShaderChannelVertex},
    {"_glesColor", "in_COLOR0", 1, kShaderChannelColor},
    {"_glesNormal", "in_NORMAL0", 2, kShaderChannelNormal},
    {"_gles_unused__", "_gles_unused__", -1, -1},
    {"_glesMultiTexCoord0", "in_TEXCOORD0", 3, kShaderChannelTexCoord0},
    {"_glesMultiTexCoord1", "in_TEXCOORD1", 4, kShaderChannelTexCoord1},
    {"_glesMultiTexCoord2", "in_TEXCOORD2", 5, kShaderChannelTexCoord2},
    {"_glesMultiTexCoord3", "in_TEXCOORD3", 6, kShaderChannelTexCoord3},
    {"_glesMultiTexCoord4", "in_TEXCOORD4", 7, -1},
    {"_glesMultiTexCoord5", "in_TEXCOORD5", 8, -1},
    {"_glesMultiTexCoord6", "in_TEXCOORD6", 9, -1},
    {"_glesMultiTexCoord7", "in_TEXCOORD7", 10, -1},
};
} // namespace

// Each extraction works on what the one before left over, so the last remainder is the code shared
// by the stages. Vertex and fragment receive the shared code in any case; another stage receives
// it only when its own block is longer than two characters, and its emptiness later tells Build
// that the stage is absent.
GlslStageSources SplitGlslStages(const std::string& text)
{
    GlslStageSources s;
    std::string r1, r2, r3, r4, common;
    s.vertex = ExtractDefineBlocks("VERTEX", text, &r1);
    s.fragment = ExtractDefineBlocks("FRAGMENT", r1, &r2);
    s.geometry = ExtractDefineBlocks("GEOMETRY", r2, &r3);
    s.domain = ExtractDefineBlocks("DOMAIN", r3, &r4);
    s.hull = ExtractDefineBlocks("HULL", r4, &common);
    // A "#version" line must stay first in each stage.
    std::string version;
    const size_t versionAt = common.find("#version");
    if (versionAt != std::string::npos)
    {
        const size_t lineEnd = common.find('\n', versionAt);
        // The count takes in the line break, or runs to the end of the text when there is none.
        // The line is then erased from the shared code so that it appears once.
        version = common.substr(versionAt, lineEnd == std::string::npos ? std::string::npos : lineEnd - versionAt + 1);
        common.erase(versionAt, version.size());
        // Without this the shared code or the stage's own text would continue the "#version" line.
        if (version.back() != '\n')
            version += '\n';
    }
    const std::string shared = version + common;
    s.vertex = Trim(shared + s.vertex);
    s.fragment = Trim(shared + s.fragment);
    // Stages the text does not have stay empty although the shared code is not.
    for (std::string* optional : {&s.geometry, &s.hull, &s.domain})
        *optional = Trim(optional->size() > 2 ? shared + *optional : *optional);
    return s;
}

std::string InsertPrecisionLine(const std::string& source, bool highp)
{
    // The new line goes behind the leading directives, since "#version" and "#extension" have to
    // precede other code. In "#version 300 es\nin vec2 uv;" it lands between the two lines.
    const size_t head = HeadLength(source);
    return source.substr(0, head) + (highp ? "precision highp float;\n" : "precision mediump float;\n") + source.substr(head);
}

// Acts only on a source that already names a highp or mediump float precision; a source with
// neither comes back unchanged.
std::string PatchFragmentPrecision(const std::string& source, bool highp)
{
    const bool states = source.find("precision highp float") != std::string::npos || source.find("precision mediump float") != std::string::npos;
    return states ? InsertPrecisionLine(source, highp) : source;
}

// Unlike the fragment patch, this one also adds the line to a source that states no precision. It
// leaves the source alone only when both spellings occur.
std::string PatchStagePrecision(const std::string& source, bool highp)
{
    const bool both = source.find("precision highp float") != std::string::npos && source.find("precision mediump float") != std::string::npos;
    return both ? source : InsertPrecisionLine(source, highp);
}

// Edits the source in place and returns whether it held one of the two calls. Build uses it after
// a fragment stage has failed to compile.
bool PatchTextureCubeLod(std::string& source)
{
    if (source.find("textureCubeLodEXT") == std::string::npos && source.find("textureCubeGradEXT") == std::string::npos)
        return false;
    PrintConsole("textureCubeLodEXT or textureCubeGradEXT usage detected.\n");
    PrintConsole("GL_EXT_shader_texture_lod extension is buggy on PowerVR drivers.\n");
    PrintConsole("replacing textureCubeLodEXT->textureCubeLod and textureCubeGradEXT->textureCubeGradARB as a workaround.\n");
    // Both replacements keep the text's length, so positions stay valid while the loop goes on:
    // "LodEXT" becomes "Lod" and three blanks, which GLSL allows before the bracket, and "GradEXT"
    // becomes "GradARB".
    for (size_t at = source.find("textureCube"); at != std::string::npos; at = source.find("textureCube", at + 1))
    {
        const size_t after = at + strlen("textureCube");
        if (source.compare(after, 6, "LodEXT") == 0)
            source.replace(after + 3, 3, "   ");
        else if (source.compare(after, 7, "GradEXT") == 0)
            source.replace(after + 4, 3, "ARB");
    }
    return true;
}

// Derives bindings from the names found in the text and appends them to the output, recording the
// mesh channels on the way. On false, entries made before the failing row remain in both, so the
// caller has to discard them.
bool CollectAttributeBindings(const std::string& vertexSource, ChannelAssigns* channels, int maxVertexAttributes,
                              std::vector<AttributeBinding>& out)
{
    ChannelAssigns local;
    if (channels == nullptr)
        channels = &local;
    for (int row = 0; row < 12; ++row)
    {
        const AttributeRow& r = kAttributeRows[row];
        for (const char* name : {r.engineName, r.crossName})
        {
            // Row 3 has the same text for both names, so the second is not looked at again; with
            // -1 for location and channel that row binds nothing in any case.
            if (vertexSource.find(name) == std::string::npos || (name == r.crossName && strcmp(r.engineName, r.crossName) == 0))
                continue;
            // With a limit of 8, "in_TEXCOORD4" at location 7 still fits and "in_TEXCOORD5" at
            // location 8 fails. The -1 of the unused row passes.
            if (r.location >= maxVertexAttributes)
            {
                ReportMessage("Shader uses too many vertex attributes for this platform", 0, __FILE__, __LINE__, kErrorMode, 0);
                return false;
            }
            if (r.location >= 0)
                out.push_back({name, r.location});
            // Texture coordinates 4 to 7 get a location above but no mesh channel.
            if (r.channel >= 0)
                channels->Bind(r.channel, row);
        }
    }
    // The tessellation position takes component 0 and location 0, the same as the ordinary
    // position. Two occurrences are asked for, so a lone mention does not bind it.
    if (CountOccurrences(vertexSource, "INTERNALTESSPOS") >= 2)
    {
        channels->Bind(kShaderChannelVertex, 0);
        out.push_back({vertexSource.find("in_INTERNALTESSPOS0") != std::string::npos ? "in_INTERNALTESSPOS0" : "_glesInternalTessPos", 0});
    }
    if (CountOccurrences(vertexSource, "TANGENT") >= 2)
    {
        // The tangent has no row of its own and takes the first component from 6 on that has no
        // channel. Its location is one less, as for the texture coordinate rows: with nothing at 6
        // it gets location 5; with texture coordinate 2 there it moves to component 7 and location
        // 6.
        int component = 6;
        while (component <= 26 && channels->channels[component] != ChannelAssigns::kNoChannel)
            ++component;
        // When no component is free the tangent stays unbound and the call still succeeds.
        if (component <= 26)
        {
            channels->Bind(kShaderChannelTangent, component);
            out.push_back({vertexSource.find("in_TANGENT0") != std::string::npos ? "in_TANGENT0" : "_glesTANGENT", component - 1});
        }
    }
    return true;
}

// Collects the whole list before touching the program, so a vertex stage with too many attributes
// leaves it without partial bindings. Has to run before the program is linked.
bool BindAttributeLocations(ApiLayerGLES& api, const std::string& vertexSource, ChannelAssigns* channels, GLuint program,
                            int maxVertexAttributes)
{
    std::vector<AttributeBinding> bindings;
    if (!CollectAttributeBindings(vertexSource, channels, maxVertexAttributes, bindings))
        return false;
    for (const AttributeBinding& binding : bindings)
        api.glBindAttribLocation(program, static_cast<GLuint>(binding.location), binding.name.c_str());
    return true;
}

namespace
{
bool IsNameChar(char c)
{
    // The cast keeps bytes above 127 from reaching isalnum as negative values, for which its
    // behaviour is undefined.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where `word` stands in `text` as a whole name.
std::vector<size_t> FindWord(const std::string& text, const std::string& word)
{
    std::vector<size_t> found;
    // A hit counts only when neither neighbour is a name character: "uv" is found in "uv.x" but
    // not in "uv2". The word must not be empty, or the search would not move on.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        if ((at == 0 || !IsNameChar(text[at - 1])) && (at + word.size() >= text.size() || !IsNameChar(text[at + word.size()])))
            found.push_back(at);
    return found;
}

int CountWord(const std::string& text, const std::string& word)
{
    return int(FindWord(text, word).size());
}

// The name before `at`, past any white space, and where it begins.
std::string NameBefore(const std::string& text, size_t at, size_t* begins = nullptr)
{
    size_t end = at;
    while (end > 0 && IsSpace(text[end - 1]))
        --end;
    // For "vec2 uv" and the position of "uv" this gives "vec2". When another character such as "="
    // or "(" stands before the blanks, the result is empty and the begin equals the end.
    size_t begin = end;
    while (begin > 0 && IsNameChar(text[begin - 1]))
        --begin;
    if (begins != nullptr)
        *begins = begin;
    return text.substr(begin, end - begin);
}

// Occurrences of `word` that write it (assigned or stepped, whole, through
// a swizzle or an index) or declare it (after a type or a precision).
int CountWrites(const std::string& text, const std::string& word)
{
    int count = 0;
    for (size_t at : FindWord(text, word))
    {
        size_t after = at + word.size();
        // What follows the index is not examined, so even a read such as "m[0]" counts as a write.
        // That can cost a match but does not hide a write.
        if (after < text.size() && text[after] == '[')
        {
            ++count;
            continue;
        }
        // Steps over a swizzle, so that "uv.xy += d" is judged by the "+=" behind it.
        if (after < text.size() && text[after] == '.')
            for (++after; after < text.size() && IsNameChar(text[after]);)
                ++after;
        while (after < text.size() && IsSpace(text[after]))
            ++after;
        const std::string next = text.substr(after, 2);
        // Two characters tell "=" from "==". A bare declaration such as "vec2 uv;" is not counted
        // here; one with an initial value is.
        const bool assigned = (!next.empty() && next[0] == '=' && next != "==") || next == "+=" || next == "-=" || next == "*=" ||
                              next == "/=" || next == "++" || next == "--";
        const bool stepped = at >= 2 && (text.compare(at - 2, 2, "++") == 0 || text.compare(at - 2, 2, "--") == 0);
        if (assigned || stepped)
            ++count;
    }
    return count;
}

// Only blanks stand between the start of its line and `at`.
bool StartsLine(const std::string& text, size_t at)
{
    while (at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\t'))
        --at;
    return at == 0 || text[at - 1] == '\n';
}

// Occurrences of `word` right after a type or a precision: declarations.
int CountDeclarations(const std::string& text, const std::string& word)
{
    static const char* const kTypes[] = {"float", "int",   "uint",  "bool",  "vec2",  "vec3",  "vec4",  "ivec2", "ivec3", "ivec4", "uvec2",
                                         "uvec3", "uvec4", "bvec2", "bvec3", "bvec4", "mat2",  "mat3",  "mat4",  "lowp",  "mediump",
                                         "highp", "sampler2D"};
    int count = 0;
    for (size_t at : FindWord(text, word))
    {
        // Only the name directly before counts, so in "vec2 a, uv;" the second name is missed.
        // Callers therefore also compare the total number of occurrences.
        const std::string before = NameBefore(text, at);
        for (const char* type : kTypes)
            count += before == type ? 1 : 0;
    }
    return count;
}

// Counts plain text without regard to name borders, moving past each hit; the part must not be
// empty.
int CountText(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Calls of the built-in `function` whose arguments begin with `arguments`.
int CountCalls(const std::string& text, const std::string& function, const std::string& arguments)
{
    int count = 0;
    // The bracket belongs to the searched text, so "texture" does not match "texture2D(", and the
    // spacing must be exact. A call written otherwise is missed here, which makes the caller's
    // totals disagree and the sampler be refused.
    const std::string call = function + "(" + arguments;
    for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + call.size()))
        count += at == 0 || !IsNameChar(text[at - 1]) ? 1 : 0;
    return count;
}

// A stage whose only preprocessor lines name its version and extensions:
// no macro stands for another text.
bool HasOnlyVersionLines(const std::string& text)
{
    // Any other "#", even one inside a comment, makes the answer false.
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1))
        if (!StartsLine(text, at) || (text.compare(at, 8, "#version") != 0 && text.compare(at, 10, "#extension") != 0))
            return false;
    return true;
}

// Every "out" of the stage begins a line's declaration (after its
// interpolation qualifiers): no function takes an out parameter.
bool OutsOnlyDeclare(const std::string& text)
{
    if (CountWord(text, "inout") != 0)
        return false;
    for (size_t at : FindWord(text, "out"))
    {
        // Walks back over qualifiers: for "flat out vec2 uv;" the start moves to "flat", which
        // must begin the line. In "void f(out vec2 a)" no qualifier precedes "out" and it stands
        // inside the line, so the answer is false.
        size_t begin = at;
        for (;;)
        {
            size_t qualifier = 0;
            const std::string before = NameBefore(text, begin, &qualifier);
            if (before != "flat" && before != "smooth" && before != "centroid" && before != "noperspective" && before != "invariant")
                break;
            begin = qualifier;
        }
        if (!StartsLine(text, begin))
            return false;
    }
    return true;
}
} // namespace

// Finds samplers whose coordinates provably come straight from the mesh, by matching exact
// statements and then accounting for each occurrence of the names involved. A name with one
// unexplained use is left out, so an empty result means "not recognised" rather than "not mapped".
std::vector<MeshMappedSamplerSource> FindMeshMappedSamplers(const GlslStageSources& sources)
{
    std::vector<MeshMappedSamplerSource> samplers;
    const std::string& vs = sources.vertex;
    const std::string& fs = sources.fragment;
    // A further stage could change position or coordinates between vertex and fragment, and a
    // macro could hide a use from the text searches.
    if (!sources.geometry.empty() || !sources.hull.empty() || !sources.domain.empty() || !HasOnlyVersionLines(vs) || !HasOnlyVersionLines(fs))
        return samplers;
    // Placed once, by the matrix, from the mesh's own names; the position
    // may be read as often as the stage likes.
    if (CountWrites(vs, "gl_Position") != 1 || CountText(vs, "gl_Position = glstate_matrix_mvp * _glesVertex;") != 1 || !OutsOnlyDeclare(vs))
        return samplers;
    // Each of these must be declared once and left unwritten, so that the matched statements
    // really read the mesh's data and the matrix.
    for (const char* name : {"glstate_matrix_mvp", "_glesVertex", "_glesMultiTexCoord0"})
        if (CountWrites(vs, name) != 0 || CountDeclarations(vs, name) != 1)
            return samplers;
    auto isName = [](const std::string& name) {
        return !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos;
    };
    // The fragment stage's 2D samplers, by their declarations.
    std::vector<std::string> declared;
    const std::string kSampler = "uniform sampler2D ";
    for (size_t at = fs.find(kSampler); at != std::string::npos; at = fs.find(kSampler, at + kSampler.size()))
    {
        const size_t end = fs.find(';', at);
        // The name runs up to the semicolon, so a list "a, b" or an array "a[2]" fails isName and
        // is not collected. A precision word between "uniform" and "sampler2D" also keeps the
        // prefix from matching.
        const std::string name = end == std::string::npos ? std::string() : fs.substr(at + kSampler.size(), end - at - kSampler.size());
        if (isName(name) && (at == 0 || fs[at - 1] == '\n'))
            declared.push_back(name);
    }
    const std::string kFrom = " = _glesMultiTexCoord0.xy";
    for (size_t at = vs.find(kFrom); at != std::string::npos; at = vs.find(kFrom, at + kFrom.size()))
    {
        // "<varying> = _glesMultiTexCoord0.xy;" for any sampler, or
        // "<varying> = _glesMultiTexCoord0.xy * <S>_ST.xy + <S>_ST.zw;" for S,
        // a statement of its own line.
        size_t begin = at;
        // Walks back to the start of the assigned name. For "uv.xy = ..." it stops at the dot and
        // yields "xy", which the line-start test below turns away.
        while (begin > 0 && IsNameChar(vs[begin - 1]))
            --begin;
        const std::string varying = vs.substr(begin, at - begin);
        std::vector<std::string> candidates;
        bool scaled = false;
        const size_t after = at + kFrom.size();
        // An unscaled coordinate does not say which sampler it is for, so all declared ones are
        // tried.
        if (vs.compare(after, 1, ";") == 0)
            candidates = declared;
        else if (vs.compare(after, 3, " * ") == 0)
        {
            // From " * _MainTex_ST.xy + _MainTex_ST.zw;" this takes "_MainTex", and the comparison
            // below demands the same name in the second half.
            const size_t st = vs.find("_ST.xy + ", after + 3);
            const std::string sampler = st == std::string::npos ? std::string() : vs.substr(after + 3, st - after - 3);
            const std::string rest = "_ST.xy + " + sampler + "_ST.zw;";
            // The scale is the uniform's own: declared once, read only here.
            const std::string scale = sampler + "_ST";
            // The name test has to come first: when "_ST.xy + " was not found the name is empty,
            // and comparing at that position would throw. The three uses of the scale are its
            // declaration, ".xy" and ".zw".
            if (isName(sampler) && vs.compare(st, rest.size(), rest) == 0 && CountWord(vs, scale) == 3 && CountWrites(vs, scale) == 0 &&
                CountDeclarations(vs, scale) == 1)
                candidates.push_back(sampler);
            scaled = true;
        }
        // Written once, declared once as a plain 2D varying on both sides,
        // and read in the fragment stage only as a sampling coordinate.
        if (!isName(varying) || !StartsLine(vs, begin) || CountWord(vs, varying) != 2 || CountWrites(vs, varying) != 1 ||
            CountDeclarations(vs, varying) != 1 || CountText(vs, "\nout vec2 " + varying + ";") != 1 ||
            CountText(fs, "\nin vec2 " + varying + ";") != 1 || CountDeclarations(fs, varying) != 1)
            continue;
        auto samplesAt = [&](const std::string& sampler) {
            return CountCalls(fs, "texture", sampler + ", " + varying + ")") + CountCalls(fs, "texture2D", sampler + ", " + varying + ")");
        };
        int coordinateUses = 0;
        for (const std::string& sampler : declared)
            coordinateUses += samplesAt(sampler);
        // The 1 is the "in" declaration. With two sampling calls the varying must occur three
        // times; a fourth means it is read in some other way.
        if (CountWord(fs, varying) != 1 + coordinateUses)
            continue;
        for (const std::string& sampler : candidates)
        {
            // Every use of the sampler samples it there, with no bias,
            // offset or level of its own; asking its size reads no texel.
            const int samples = samplesAt(sampler);
            const int sizes = CountCalls(fs, "textureSize", sampler + ", ");
            // The sampler's occurrences must add up as well: declared once, sampled twice and
            // asked for its size once makes 4. A sampler also read at another coordinate fails for
            // both, so no sampler enters the list twice.
            if (samples == 0 || CountText(fs, kSampler + sampler + ";") != 1 || CountWord(fs, sampler) != 1 + samples + sizes ||
                CountWord(vs, sampler) != 0)
                continue;
            samplers.push_back(MeshMappedSamplerSource{sampler, scaled});
        }
    }
    return samplers;
}

// Matches the opening of main against one fixed shape, "vec4 c = texture(s, uv); if (c.a < cut)
// discard;", moving a position through the text. Any mismatch returns empty names. Since the test
// is the first thing main does, no earlier statement can have changed the colour.
AlphaCutoffSource FindAlphaCutoff(const GlslStageSources& sources, const std::vector<MeshMappedSamplerSource>& mapped)
{
    const std::string& fs = sources.fragment;
    const std::string kMain = "void main() {";
    const size_t main = fs.find(kMain);
    if (main == std::string::npos || CountWord(fs, "main") != 1 || !StartsLine(fs, main))
        return {};
    size_t at = main + kMain.size();
    auto skipSpace = [&]() {
        while (at < fs.size() && IsSpace(fs[at]))
            ++at;
    };
    // Moves on only after a match, so a failed "texture(" leaves the position in place for trying
    // "texture2D(".
    auto take = [&](const std::string& text) {
        if (fs.compare(at, text.size(), text) != 0)
            return false;
        at += text.size();
        return true;
    };
    auto takeName = [&]() {
        const size_t begin = at;
        while (at < fs.size() && IsNameChar(fs[at]))
            ++at;
        // An empty result stands for a missing name or one that begins with a digit; callers treat
        // both as a mismatch.
        return begin < at && std::isdigit(static_cast<unsigned char>(fs[begin])) == 0 ? fs.substr(begin, at - begin) : std::string();
    };
    skipSpace();
    if (!take("vec4 "))
        return {};
    const std::string colour = takeName();
    if (colour.empty() || !take(" = ") || !(take("texture(") || take("texture2D(")))
        return {};
    const std::string sampler = takeName();
    // The coordinate's name is not kept: a sampler in the mapped list is sampled at its mesh
    // coordinate alone.
    if (sampler.empty() || !take(", ") || takeName().empty() || !take(");"))
        return {};
    skipSpace();
    if (!take("if (") || !take(colour) || !take(".a < "))
        return {};
    const std::string cutoff = takeName();
    if (cutoff.empty() || !take(") discard;"))
        return {};
    // Every use of a mapped sampler samples it at its mesh coordinates; the
    // cutoff is a plain float uniform, which no statement may write.
    const bool isMapped = std::any_of(mapped.begin(), mapped.end(), [&](const MeshMappedSamplerSource& m) { return m.sampler == sampler; });
    // A colour variable named like the sampler or the cutoff would hide it, and the matched text
    // would then mean something else. The single declaration rules out a local that hides the
    // uniform.
    if (!isMapped || colour == sampler || colour == cutoff || CountText(fs, "\nuniform float " + cutoff + ";") != 1 ||
        CountDeclarations(fs, cutoff) != 1)
        return {};
    return AlphaCutoffSource{sampler, cutoff};
}
