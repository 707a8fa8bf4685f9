/*
 * Judges shader texts by running the host C++ compiler in syntax-only mode against a generated
 * header that imitates Metal's standard library, and separately reads entry functions and their
 * arguments out of the same texts. A check looks first in the process-wide results, then in the
 * optional disk cache, and last starts the compiler; each later stage feeds its answer back into
 * the earlier ones. One mutex in the shared state is held for a whole check, so at most one
 * compiler runs at a time. If the compiler cannot be started, texts are accepted and one warning
 * is logged. The reflection half uses no compiler and no shared state: it strips comments, splits
 * declarations and computes type sizes from the text alone.
 */
#include "Platform/Metal/MetalShadingCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"

// Handed to posix_spawnp so that the compiler inherits this process's environment. POSIX leaves it
// to the program to declare this variable.
extern char** environ;

namespace MetalStandin
{
namespace
{
// These tables drive the loops in BuildHeader. Only this one has bool, so bool vectors get their
// typedefs but no arithmetic; any, all and operator! are declared for them separately.
const char* const kScalarTypes[] = {"float", "half", "int", "uint", "short", "ushort", "char", "uchar", "bool"};
const char* const kNumericTypes[] = {"float", "half", "int", "uint", "short", "ushort", "char", "uchar"};
const char* const kFloatTypes[] = {"float", "half"};

// Swizzle member names of `length` components over the first `size` of the
// set (xyzw or rgba).
void AppendSwizzles(std::string& out, const char* set, int size, int length, std::string prefix)
{
    // The recursion adds one letter per level and writes a member once the prefix is full. Letters
    // may repeat, so size 2 and length 2 give xx, xy, yx and yy, while size 4 and length 4 give
    // 256 names.
    if (int(prefix.size()) == length)
    {
        // The member has the type swz and not vec because vec is still incomplete inside its own
        // body. The conversion operator turns it into a vector when it is used.
        out += "    swz<T, " + std::to_string(length) + "> " + prefix + ";\n";
        return;
    }
    for (int i = 0; i < size; ++i)
        AppendSwizzles(out, set, size, length, prefix + set[i]);
}

// Assembles the header as text. Nearly everything is declared without a body, which is enough
// because the compiler runs with -fsyntax-only and never links. The order matters: vec, swz and
// the typedefs must stand before the functions that name them.
std::string BuildHeader()
{
    std::string h;
    // The entry and address-space words become macros that expand to nothing, so plain C++ can
    // parse them; constant alone becomes const, which keeps writes through such references an
    // error. The fold expression in total_components needs C++17, which RunCompiler asks for.
    h += "// The shading language's standard declarations, for a syntax and type check by the host compiler.\n"
         "#pragma once\n#include <type_traits>\n"
         "#define vertex\n#define fragment\n#define kernel\n#define constant const\n#define device\n#define thread\n#define threadgroup\n"
         "namespace metal {\n"
         "struct half { half(); half(float); operator float() const; };\n"
         "typedef unsigned int uint; typedef unsigned short ushort; typedef unsigned char uchar;\n"
         "template <class T, int N> struct vec;\n"
         "template <class T, int N> struct swz {\n"
         "    operator vec<T, N>() const;\n    swz& operator=(const vec<T, N>&);\n"
         "    swz& operator+=(const vec<T, N>&);\n    swz& operator-=(const vec<T, N>&);\n"
         "    swz& operator*=(const vec<T, N>&);\n    swz& operator/=(const vec<T, N>&);\n};\n"
         "template <class U> struct components { static constexpr int value = 1; };\n"
         "template <class U, int M> struct components<vec<U, M>> { static constexpr int value = M; };\n"
         "template <class U, int M> struct components<swz<U, M>> { static constexpr int value = M; };\n"
         "template <class... A> constexpr int total_components() { return (0 + ... + components<std::decay_t<A>>::value); }\n";
    const char* xyzw = "xyzw";
    const char* rgba = "rgba";
    for (int n = 2; n <= 4; ++n)
    {
        // Each width is a specialization of its own, so a vec2 has no z or b member and using one
        // is an error. The colour letters are separate members and not aliases of x, y, z and w,
        // which is harmless as no object of these types is ever run.
        h += "template <class T> struct vec<T, " + std::to_string(n) + "> {\n    T ";
        for (int i = 0; i < n; ++i)
            h += std::string(i ? ", " : "") + xyzw[i] + ", " + rgba[i];
        h += ";\n";
        for (int length = 2; length <= 4; ++length)
        {
            AppendSwizzles(h, xyzw, n, length, "");
            AppendSwizzles(h, rgba, n, length, "");
        }
        // The variadic constructor takes part only if its arguments add up to the width: for width
        // 4, a three-component vector and a scalar give 3 + 1 = 4, while two scalars give 2 and
        // are rejected. It needs at least two arguments, so it does not compete with the splat and
        // conversion constructors.
        h += "    vec();\n    vec(T);\n"
             "    template <class U> explicit vec(const vec<U, " + std::to_string(n) + ">&);\n"
             "    template <class U> explicit vec(const swz<U, " + std::to_string(n) + ">&);\n"
             "    template <class A, class B, class... R, std::enable_if_t<total_components<A, B, R...>() == " + std::to_string(n) +
             ", int> = 0> vec(const A&, const B&, const R&...);\n"
             "    T& operator[](int);\n    const T& operator[](int) const;\n"
             "    vec& operator+=(const vec&);\n    vec& operator-=(const vec&);\n    vec& operator*=(const vec&);\n    vec& operator/=(const vec&);\n"
             "};\n";
    }
    // Matrices: C columns of R rows.
    h += "template <class T, int C, int R> struct mat {\n    mat();\n    template <class... A> explicit mat(const A&...);\n"
         "    vec<T, R>& operator[](int);\n    const vec<T, R>& operator[](int) const;\n};\n";
    // The packed names are aliases of the same vec type here, so they share its operators and need
    // none of their own. The difference in memory layout exists only in ParseVectorType and
    // TypeLayoutAt.
    for (const char* type : kScalarTypes)
        for (int n = 2; n <= 4; ++n)
            h += FormatString("typedef vec<%s, %d> %s%d; typedef vec<%s, %d> packed_%s%d;\n", type, n, type, n, type, n, type, n);
    for (const char* type : kFloatTypes)
        for (int c = 2; c <= 4; ++c)
            for (int r = 2; r <= 4; ++r)
                h += FormatString("typedef mat<%s, %d, %d> %s%dx%d;\n", type, c, r, type, c, r);
    // Arithmetic and comparison per type and width.
    for (const char* type : kNumericTypes)
        for (int n = 2; n <= 4; ++n)
        {
            // These are plain overloads rather than templates because template deduction ignores
            // user-defined conversions. With concrete types, a swizzle such as v.xy converts to
            // its vector and can be used directly as an operand.
            const std::string v = FormatString("%s%d", type, n), b = FormatString("bool%d", n);
            for (const char* op : {"+", "-", "*", "/"})
                h += FormatString("%s operator%s(%s, %s); %s operator%s(%s, %s); %s operator%s(%s, %s);\n", v.c_str(), op, v.c_str(), v.c_str(),
                                  v.c_str(), op, v.c_str(), type, v.c_str(), op, type, v.c_str());
            h += FormatString("%s operator-(%s);\n", v.c_str(), v.c_str());
            // Comparisons work per component and yield a bool vector, so a shader has to pass the
            // result through any or all before it can stand in an if.
            for (const char* op : {"<", ">", "<=", ">=", "==", "!="})
                h += FormatString("%s operator%s(%s, %s);\n", b.c_str(), op, v.c_str(), v.c_str());
        }
    for (int n = 2; n <= 4; ++n)
        h += FormatString("bool any(bool%d); bool all(bool%d); bool%d operator!(bool%d);\n", n, n, n, n);
    // Without these overloads two halves would convert to float through operator float, and the
    // result would have the type float.
    h += "half operator+(half, half); half operator-(half, half); half operator*(half, half); half operator/(half, half);\n";
    // The functions, for float and half scalars and vectors.
    for (const char* type : kFloatTypes)
        for (int n = 1; n <= 4; ++n)
        {
            // Width 1 is the scalar itself, so n == 1 gives "float" and n == 3 gives "float3". In
            // the lines below t is this type and s is its scalar.
            const std::string v = n == 1 ? std::string(type) : FormatString("%s%d", type, n);
            const char* t = v.c_str();
            const char* s = type;
            for (const char* f : {"abs", "floor", "ceil", "fract", "sqrt", "rsqrt", "exp", "exp2", "log", "log2", "sin", "cos", "tan", "asin",
                                  "acos", "atan", "saturate", "sign", "trunc", "round", "rint", "fwidth", "dfdx", "dfdy"})
                h += FormatString("%s %s(%s);\n", t, f, t);
            for (const char* f : {"pow", "max", "min", "step", "fmod", "atan2", "fmax", "fmin"})
                h += FormatString("%s %s(%s, %s);\n", t, f, t, t);
            h += FormatString("%s clamp(%s, %s, %s); %s mix(%s, %s, %s); %s smoothstep(%s, %s, %s);\n", t, t, t, t, t, t, t, t, t, t, t, t);
            // At width 1 the types t and s are the same, so the mix and clamp forms with scalar
            // operands would only repeat the line above. The geometric functions are declared for
            // vectors alone.
            if (n > 1)
            {
                h += FormatString("%s mix(%s, %s, %s); %s clamp(%s, %s, %s);\n", t, t, t, s, t, t, s, s);
                h += FormatString("%s dot(%s, %s); %s length(%s); %s distance(%s, %s); %s normalize(%s); %s reflect(%s, %s);\n", s, t, t, s, t,
                                  s, t, t, t, t, t, t, t);
            }
        }
    // Integer vectors get just these three functions. The clamp case is split off because it takes
    // three arguments where the others take two.
    for (int n = 2; n <= 4; ++n)
        for (const char* f : {"max", "min", "clamp"})
            h += std::string(f) == "clamp" ? FormatString("int%d clamp(int%d, int%d, int%d);\n", n, n, n, n)
                                           : FormatString("int%d %s(int%d, int%d);\n", n, f, n, n);
    h += "int max(int, int); int min(int, int); int clamp(int, int, int); uint max(uint, uint); uint min(uint, uint);\n"
         "float3 cross(float3, float3); half3 cross(half3, half3);\n";
    for (const char* type : kFloatTypes)
        for (int c = 2; c <= 4; ++c)
            for (int r = 2; r <= 4; ++r)
            {
                // A matrix of C columns and R rows maps a C-vector to an R-vector, and the reverse
                // when the vector stands on the left. So float3x4 * float3 gives float4, and
                // float4 * float3x4 gives float3.
                const std::string m = FormatString("%s%dx%d", type, c, r);
                h += FormatString("%s%d operator*(%s, %s%d); %s%d operator*(%s%d, %s); %s operator*(%s, %s);\n", type, r, m.c_str(), type, c,
                                  type, c, type, r, m.c_str(), m.c_str(), m.c_str(), type);
                // Product, transpose and sum are declared for square matrices only, where the
                // result has the same type as the operand.
                if (c == r)
                    h += FormatString("%s operator*(%s, %s); %s transpose(%s); %s operator+(%s, %s);\n", m.c_str(), m.c_str(), m.c_str(), m.c_str(),
                                      m.c_str(), m.c_str(), m.c_str(), m.c_str());
            }
    // The sampler constructor takes any arguments, so sampler settings are not checked beyond
    // being valid expressions. The constructors of bias and level are explicit, so a bare float as
    // the third argument of a texture2d sample call is an error and must be wrapped in one of
    // them.
    h += "void discard_fragment();\n"
         "template <class T, class U> T as_type(U);\n"
         "enum class access { sample, read, write, read_write };\n"
         "enum class address { repeat, mirrored_repeat, clamp_to_edge, clamp_to_zero, clamp_to_border };\n"
         "enum class filter { nearest, linear };\nenum class mip_filter { none, nearest, linear };\n"
         "enum class coord { normalized, pixel };\n"
         "enum class compare_func { never, less, less_equal, greater, greater_equal, equal, not_equal, always };\n"
         "struct sampler { template <class... A> constexpr sampler(A...) {} };\n"
         "struct bias { explicit bias(float); };\nstruct level { explicit level(float); };\n"
         "template <class T, access A = access::sample> struct texture2d {\n"
         "    vec<T, 4> sample(sampler, float2) const;\n    vec<T, 4> sample(sampler, float2, bias) const;\n"
         "    vec<T, 4> sample(sampler, float2, level) const;\n    vec<T, 4> read(uint2, uint = 0) const;\n"
         "    void write(vec<T, 4>, uint2, uint = 0) const;\n    uint get_width(uint = 0) const;\n    uint get_height(uint = 0) const;\n};\n"
         "template <class T, access A = access::sample> struct texture2d_ms {\n    vec<T, 4> read(uint2, uint) const;\n};\n"
         "template <class T, access A = access::sample> struct texture2d_array {\n    vec<T, 4> sample(sampler, float2, uint) const;\n};\n"
         "template <class T, access A = access::sample> struct texture3d {\n    vec<T, 4> sample(sampler, float3) const;\n"
         "    vec<T, 4> sample(sampler, float3, level) const;\n    uint get_width(uint = 0) const;\n    uint get_height(uint = 0) const;\n"
         "    uint get_depth(uint = 0) const;\n};\n"
         "template <class T, access A = access::sample> struct texturecube {\n    vec<T, 4> sample(sampler, float3) const;\n"
         "    vec<T, 4> sample(sampler, float3, bias) const;\n    vec<T, 4> sample(sampler, float3, level) const;\n"
         "    uint get_width(uint = 0) const;\n    uint get_height(uint = 0) const;\n};\n"
         "template <class T, access A = access::sample> struct depth2d {\n    T sample(sampler, float2) const;\n"
         "    T sample_compare(sampler, float2, float) const;\n    uint get_width(uint = 0) const;\n    uint get_height(uint = 0) const;\n};\n"
         "template <class T, access A = access::sample> struct depthcube {\n    T sample(sampler, float3) const;\n};\n"
         "} // namespace metal\n";
    return h;
}

// The length is mixed into the start value, then each byte is folded in by xor and multiply. The
// loop reads unsigned char so that bytes above 127 are not sign-extended, and unsigned overflow
// simply wraps.
uint64_t HashText(const std::string& text)
{
    uint64_t hash = 1469598103934665603ull ^ uint64_t(text.size());
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// One finished answer. The diagnostics are empty for a text that compiled, even if the compiler
// printed warnings for it.
struct CheckEntry
{
    bool compiled = false;
    std::string diagnostics;
};

// Everything the checks share within the process. Helpers that take a CheckState expect the caller
// to hold its mutex already and do not lock it themselves.
struct CheckState
{
    // Not recursive: a function that holds it must release it before calling CheckShadingSource or
    // another function that locks.
    std::mutex mutex;
    // Keyed by HashText of the source; the source itself is not kept.
    std::unordered_map<uint64_t, CheckEntry> results;
    // Temporary folder with the header and the program files. Empty until the first compiler run
    // needs it.
    std::string folder;
    // Folder of the answers kept between processes. Empty means that nothing is read from or
    // written to disk.
    std::string cacheFolder;
    int runs = 0;
    // Numbers both the program files and the temporary cache files, so that names do not repeat
    // within the process.
    int fileCounter = 0;
    bool warnedNoCompiler = false;
    // -1 while not yet known, 0 if the compiler cannot be used, 1 if it can. Once it is 0,
    // CheckShadingSource and CheckShadingSources start no further run.
    int available = -1;
};
CheckState& GetCheckState()
{
    // Built at first use, before EnsureCheckFolder registers RemoveCheckFolder with atexit. Exit
    // work runs in reverse order, so the state still exists when that handler reads the folder
    // name.
    static CheckState s_State;
    return s_State;
}

void RemoveCheckFolder()
{
    CheckState& state = GetCheckState();
    if (!state.folder.empty())
    {
        // Passing an error_code picks the overload that reports failures instead of throwing, as
        // an exception leaving an atexit handler would terminate the process.
        std::error_code ignored;
        std::filesystem::remove_all(state.folder, ignored);
        state.folder.clear();
    }
}

const char* CompilerPath()
{
    const char* path = std::getenv("VELKO_SHADING_CXX");
    // An unset and an empty variable both mean the default. The name has no slash, so posix_spawnp
    // looks it up along PATH.
    return path != nullptr && *path != '\0' ? path : "g++";
}

// The folder with the language's header, made once per process.
bool EnsureCheckFolder(CheckState& state)
{
    if (!state.folder.empty())
        return true;
    std::string pattern = (std::filesystem::temp_directory_path() / "velko-shading-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs a writable, zero-terminated copy
    // of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        return false;
    state.folder = buffer.data();
    // The file has no extension because shaders write #include <metal_stdlib>, and RunCompiler
    // passes this folder with -I.
    std::ofstream header(state.folder + "/metal_stdlib");
    header << GetShadingLanguageHeader();
    if (!header)
        return false;
    static bool s_RemoveRegistered = false;
    if (!s_RemoveRegistered)
        s_RemoveRegistered = std::atexit(&RemoveCheckFolder) == 0;
    return true;
}

// Runs the compiler over one file; exit status 0 is success. -1: it could
// not be started.
int RunCompiler(CheckState& state, const std::string& text, std::string& output)
{
    if (!EnsureCheckFolder(state))
        return -1;
    // The number is taken before the file is written, so a run that fails later still leaves the
    // next one a fresh name.
    const std::string file = FormatString("%s/program%d.cpp", state.folder.c_str(), state.fileCounter++);
    {
        // The inner scope closes the file and so flushes the text before the compiler opens it.
        std::ofstream out(file);
        out << text;
        if (!out)
            return -1;
    }
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams of the child go into the one pipe, so messages arrive in output in the
    // order they were written. The child closes the read end, which it has no use for.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string include = "-I" + state.folder;
    // -Wno-attributes silences warnings about Metal attributes the host compiler does not know,
    // and -fmax-errors keeps the output of a badly broken text short. The pointers in argv refer
    // to include, file and the compiler path, which all outlive the spawn call.
    const char* argv[] = {CompilerPath(), "-std=c++17", "-fsyntax-only", "-Wno-attributes", "-fno-diagnostics-color", "-fmax-errors=10",
                          "-x", "c++", include.c_str(), file.c_str(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end. While it stays open the read loop below would never see
    // end of file and would block forever.
    close(pipeFds[1]);
    if (spawned != 0)
    {
        close(pipeFds[0]);
        return -1;
    }
    ++state.runs;
    char chunk[4096];
    ssize_t got;
    // The pipe is drained before waitpid. In the other order a compiler with more output than the
    // pipe can hold would block on writing while this process waits for its exit.
    while ((got = read(pipeFds[0], chunk, sizeof(chunk))) > 0)
        output.append(chunk, size_t(got));
    close(pipeFds[0]);
    int status = 0;
    // A signal can interrupt the wait, in which case it is simply repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    std::remove(file.c_str());
    // Status 127 is how a spawned child reports that the program could not be executed, so it
    // counts as a missing compiler and not as a faulty shader.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return -1;
    // A compiler ended by a signal has no exit status and is reported as 1, a failed compile.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The answer kept on disk for a text: its file holds "1", or "0" and the
// compiler's messages.
std::string CachedAnswerPath(const CheckState& state, const std::string& source)
{
    // The seed covers the header and the compiler's name, so a change to either leads to other
    // file names and old answers are no longer found. It is computed at first use and then kept.
    static const uint64_t s_Seed = HashText(GetShadingLanguageHeader() + '\n' + CompilerPath());
    uint64_t hash = s_Seed;
    for (unsigned char c : source)
        hash = (hash ^ c) * 1099511628211ull;
    // The length goes in at the end here, unlike in HashText. The hash becomes a file name of 16
    // hex digits.
    hash ^= uint64_t(source.size()) * 0x9E3779B97F4A7C15ull;
    return FormatString("%s/%016llx", state.cacheFolder.c_str(), static_cast<unsigned long long>(hash));
}

bool ReadCachedAnswer(const CheckState& state, const std::string& source, CheckEntry& entry)
{
    if (state.cacheFolder.empty())
        return false;
    std::ifstream in(CachedAnswerPath(state, source), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file reads as empty text. That, like a first character other than 0 or 1, counts
    // as no answer, and the caller goes on to the compiler.
    if (text.empty() || (text[0] != '0' && text[0] != '1'))
        return false;
    entry.compiled = text[0] == '1';
    entry.diagnostics = text.substr(1);
    return true;
}

// Written under another name, then renamed: a reader never sees half an answer.
void WriteCachedAnswer(CheckState& state, const std::string& source, const CheckEntry& entry)
{
    if (state.cacheFolder.empty())
        return;
    std::error_code ignored;
    // An error here is ignored because the write below then fails and returns, leaving the text
    // without a disk answer.
    std::filesystem::create_directories(state.cacheFolder, ignored);
    const std::string path = CachedAnswerPath(state, source);
    // Process id and counter keep writers apart, both between processes that share the folder and
    // within this one.
    const std::string temporary = FormatString("%s.%d.%d", path.c_str(), int(getpid()), state.fileCounter++);
    {
        std::ofstream out(temporary, std::ios::binary);
        out << (entry.compiled ? '1' : '0') << entry.diagnostics;
        if (!out)
            return;
    }
    // Within one folder rename replaces an existing file in a single step, so two processes
    // answering the same text do not disturb each other. If it fails, the temporary file is
    // cleared away.
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}

// Records that there is no compiler and returns true, which CheckShadingSource passes on as its
// answer. Such an acceptance is stored neither in the results nor on disk, so it cannot be
// mistaken for a real one later.
bool NoCompiler(CheckState& state)
{
    state.available = 0;
    if (!state.warnedNoCompiler)
    {
        state.warnedNoCompiler = true;
        WarningString(FormatString("The shading-language check cannot run '%s': program texts are accepted unchecked", CompilerPath()).c_str());
    }
    return true;
}

// ---------------------------------------------------------------------------
// Reflection: a small reader of declarations.

std::string StripComments(const std::string& source)
{
    std::string out;
    out.reserve(source.size());
    for (size_t i = 0; i < source.size();)
    {
        // The newline that ends a line comment stays in the text, so the test for a directive at
        // the start of the next line still works.
        if (source.compare(i, 2, "//") == 0)
        {
            while (i < source.size() && source[i] != '\n')
                ++i;
        }
        else if (source.compare(i, 2, "/*") == 0)
        {
            const size_t end = source.find("*/", i + 2);
            i = end == std::string::npos ? source.size() : end + 2;
            out += ' ';
        }
        else if (source[i] == '#' && (out.empty() || out.back() == '\n'))
        {
            while (i < source.size() && source[i] != '\n')
                ++i;
        }
        else
            out += source[i++];
    }
    return out;
}

std::string Trim(const std::string& text)
{
    size_t begin = 0, end = text.size();
    // The cast matters: isspace and isalnum are undefined for negative values, which a plain char
    // holding a non-ASCII byte can have.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// One declaration "type name [N] [[attribute]]" split into its parts.
struct Declaration
{
    // For "float4 rows[3] [[user(a)]]" these are "float4", "rows" and "user(a)", without the
    // brackets.
    std::string type, name, attribute;
    // Stays 1 for a member that is not an array, so that sizes can be multiplied by it without a
    // special case.
    int64_t arrayCount = 1;
};

// Works from the outside in: it cuts out the attribute, then the array bound, takes the last word
// as the name and treats what stands before it as the type. So "constant Uniforms& u
// [[buffer(1)]]" gives the type "Uniforms", the name "u" and the attribute "buffer(1)". The text
// is taken by value because it is cut up on the way.
bool ParseDeclaration(std::string text, Declaration& out)
{
    const size_t open = text.find("[[");
    if (open != std::string::npos)
    {
        const size_t close = text.find("]]", open);
        if (close == std::string::npos)
            return false;
        out.attribute = Trim(text.substr(open + 2, close - open - 2));
        // The attribute has to go first, since the search for an array bound below would otherwise
        // stop at its opening bracket.
        text.erase(open, close + 2 - open);
    }
    text = Trim(text);
    const size_t bracket = text.find('[');
    if (bracket != std::string::npos)
    {
        out.arrayCount = std::atoll(text.c_str() + bracket + 1);
        text = Trim(text.substr(0, bracket));
    }
    size_t end = text.size();
    size_t begin = end;
    while (begin > 0 && IsWordChar(text[begin - 1]))
        --begin;
    // Fails if the text does not end in a word, or if that word is all there is and no type is
    // left.
    if (begin == end || begin == 0)
        return false;
    out.name = text.substr(begin, end - begin);
    std::string type = Trim(text.substr(0, begin));
    // Address spaces and qualifiers are not part of the type.
    for (const char* word : {"constant", "device", "thread", "threadgroup", "const", "constexpr"})
    {
        const std::string w = word;
        // The whitespace test makes this a whole-word match, so "const" does not cut into
        // "constant" or into a type whose name merely begins that way.
        if (type.compare(0, w.size(), w) == 0 && type.size() > w.size() && std::isspace(static_cast<unsigned char>(type[w.size()])))
            type = Trim(type.substr(w.size()));
    }
    // References and pointers are reduced to the type they refer to. A caller that must tell them
    // apart has to look at the original text, as ReflectEntryFunctions does for buffers.
    while (!type.empty() && (type.back() == '&' || type.back() == '*' || std::isspace(static_cast<unsigned char>(type.back()))))
        type.pop_back();
    out.type = type;
    return !out.type.empty();
}

// The members of `struct name { ... };` in the text.
bool FindStructMembers(const std::string& text, const std::string& name, std::vector<Declaration>& members)
{
    // Expects text without comments. Members are appended in declaration order, which the offsets
    // in TypeLayoutAt depend on.
    size_t at = 0;
    while ((at = text.find("struct", at)) != std::string::npos)
    {
        size_t p = at + 6;
        // Skips longer words that merely contain "struct", such as "structure" or "my_struct".
        if ((at > 0 && IsWordChar(text[at - 1])) || (p < text.size() && IsWordChar(text[p])))
        {
            at = p;
            continue;
        }
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
            ++p;
        const size_t nameBegin = p;
        while (p < text.size() && IsWordChar(text[p]))
            ++p;
        const std::string found = text.substr(nameBegin, p - nameBegin);
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])))
            ++p;
        // Also passes over a use or a forward declaration of the right name, because neither is
        // followed by an opening brace. The search goes on behind it.
        if (found != name || p >= text.size() || text[p] != '{')
        {
            at = p;
            continue;
        }
        const size_t close = text.find('}', p);
        if (close == std::string::npos)
            return false;
        const std::string body = text.substr(p + 1, close - p - 1);
        size_t start = 0;
        for (size_t semi; (semi = body.find(';', start)) != std::string::npos; start = semi + 1)
        {
            const std::string member = Trim(body.substr(start, semi - start));
            if (member.empty())
                continue;
            // "float4 a, b;" declares two members of one type.
            Declaration first;
            const size_t comma = member.find(',');
            if (comma == std::string::npos)
            {
                if (!ParseDeclaration(member, first))
                    return false;
                members.push_back(first);
                continue;
            }
            if (!ParseDeclaration(member.substr(0, comma), first))
                return false;
            members.push_back(first);
            size_t from = comma + 1;
            for (;;)
            {
                const size_t next = member.find(',', from);
                Declaration more;
                // Each further name is parsed with the first one's bare type in front. An array
                // bound belongs to its own name: "float a[2], b" gives a count of 2 for a and 1
                // for b.
                if (!ParseDeclaration(first.type + " " + member.substr(from, next == std::string::npos ? std::string::npos : next - from), more))
                    return false;
                members.push_back(more);
                if (next == std::string::npos)
                    break;
                from = next + 1;
            }
        }
        return true;
    }
    return false;
}

// Scalar base, its bytes and the component count of a vector or scalar type
// name ("float3", "half", "packed_float3").
bool ParseVectorType(std::string type, std::string& base, int& scalarBytes, int& count, bool& packed)
{
    // "packed_float3" gives base "float", 4 bytes, count 3 and packed set; "half" gives 2 bytes
    // and count 1. A struct or texture name returns false, but the outputs may have been written
    // by then.
    packed = type.compare(0, 7, "packed_") == 0;
    if (packed)
        type = type.substr(7);
    count = 1;
    // The test for x keeps matrix names out: without it "float4x4" would lose its last digit and
    // be taken for a vector of four.
    if (!type.empty() && type.back() >= '2' && type.back() <= '4' && type.find('x') == std::string::npos)
    {
        count = type.back() - '0';
        type.pop_back();
    }
    base = type;
    if (type == "float" || type == "int" || type == "uint")
        scalarBytes = 4;
    else if (type == "half" || type == "short" || type == "ushort")
        scalarBytes = 2;
    else if (type == "char" || type == "uchar" || type == "bool")
        scalarBytes = 1;
    else
        return false;
    return true;
}
} // namespace

const std::string& GetShadingLanguageHeader()
{
    // Built once and kept for the life of the process, so the returned reference stays valid.
    static const std::string s_Header = BuildHeader();
    return s_Header;
}

void SetShadingCheckCacheFolder(const std::string& folder)
{
    CheckState& state = GetCheckState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Answers already in memory stay. CheckShadingSources copies them into the new folder when it
    // meets their texts again. The folder itself is created at the first write.
    state.cacheFolder = folder;
}

int GetShadingCompilerRuns()
{
    return GetCheckState().runs;
}

bool IsShadingCompilerAvailable()
{
    CheckState& state = GetCheckState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.available < 0)
    {
        std::string output;
        // Compiles a tiny program that uses the header and a swizzle. Any result but 0 counts as
        // unavailable, including a compiler that starts but rejects the header. The answer is
        // kept, so the probe runs at most once.
        state.available = RunCompiler(state, "#include <metal_stdlib>\nusing namespace metal;\nfloat4 probe(float4 v) { return v.wzyx; }\n", output) == 0;
    }
    return state.available == 1;
}

bool CheckShadingSource(const std::string& source, std::string& diagnostics)
{
    CheckState& state = GetCheckState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The memory lookup, the disk lookup and the compiler run all happen under the one lock, so
    // two threads with the same text do not both compile it.
    const uint64_t key = HashText(source);
    auto found = state.results.find(key);
    if (found != state.results.end())
    {
        diagnostics = found->second.diagnostics;
        return found->second.compiled;
    }
    CheckEntry cached;
    if (ReadCachedAnswer(state, source, cached))
    {
        state.results.emplace(key, cached);
        diagnostics = cached.diagnostics;
        return cached.compiled;
    }
    // Tested after both lookups, so known answers are still given on a machine without a compiler.
    // The diagnostics argument is left as the caller passed it.
    if (state.available == 0)
        return NoCompiler(state);
    std::string output;
    const int status = RunCompiler(state, source, output);
    if (status < 0)
        return NoCompiler(state);
    // Any exit status shows that the compiler can run, even if the text itself failed.
    state.available = 1;
    CheckEntry entry{status == 0, status == 0 ? std::string() : output};
    state.results.emplace(key, entry);
    WriteCachedAnswer(state, source, entry);
    diagnostics = entry.diagnostics;
    return entry.compiled;
}

std::vector<bool> CheckShadingSources(const std::vector<std::string>& sources)
{
    // Starts as accepted, so texts that stay unchecked for want of a compiler need no further
    // step.
    std::vector<bool> answers(sources.size(), true);
    std::vector<size_t> unknown;
    {
        CheckState& state = GetCheckState();
        std::lock_guard<std::mutex> lock(state.mutex);
        for (size_t i = 0; i < sources.size(); ++i)
        {
            auto found = state.results.find(HashText(sources[i]));
            CheckEntry cached;
            if (found != state.results.end())
            {
                answers[i] = found->second.compiled;
                // An answer of this process goes into the folder set since.
                if (!state.cacheFolder.empty() && !ReadCachedAnswer(state, sources[i], cached))
                    WriteCachedAnswer(state, sources[i], found->second);
            }
            else if (ReadCachedAnswer(state, sources[i], cached))
            {
                // The answer moves into memory, so a second copy of the same text later in the
                // list is found without reading the disk again.
                state.results.emplace(HashText(sources[i]), cached);
                answers[i] = cached.compiled;
            }
            else
                unknown.push_back(i);
        }
        if (unknown.empty() || state.available == 0)
            return answers;
        // All the unknown texts at once, each in a namespace of its own.
        std::string batch = "#include <metal_stdlib>\n";
        // The namespaces let several programs use the same names for functions and structs. The
        // index makes each one unique, even if the same text appears twice.
        for (size_t i : unknown)
            batch += FormatString("namespace checked_program_%zu {\n%s\n}\n", i, sources[i].c_str());
        std::string output;
        const int status = RunCompiler(state, batch, output);
        if (status < 0)
        {
            NoCompiler(state);
            return answers;
        }
        state.available = 1;
        // One clean run answers for every text in the batch, which costs a single compiler start
        // instead of one per text.
        if (status == 0)
        {
            for (size_t i : unknown)
            {
                state.results.emplace(HashText(sources[i]), CheckEntry{true, std::string()});
                WriteCachedAnswer(state, sources[i], CheckEntry{true, std::string()});
            }
            return answers;
        }
    }
    // Some text failed: each alone, for its own answer and messages.
    std::string diagnostics;
    // The lock is released by now, as CheckShadingSource takes it itself. The batch's own messages
    // are dropped; those of each text are stored in the results, where a later CheckShadingSource
    // call finds them.
    for (size_t i : unknown)
        answers[i] = CheckShadingSource(sources[i], diagnostics);
    return answers;
}

namespace
{
// Structs nest at most this deep (a struct holding itself never ends).
constexpr int kMaxStructNesting = 16;
// Declared ahead of its definition because the public function below starts the recursion, with
// depth 0.
bool TypeLayoutAt(const std::string& source, const std::string& type, int64_t& size, int64_t& alignment, int depth);
} // namespace

bool ShadingTypeLayout(const std::string& source, const std::string& type, int64_t& size, int64_t& alignment)
{
    return TypeLayoutAt(source, type, size, alignment, 0);
}

namespace
{
bool TypeLayoutAt(const std::string& source, const std::string& type, int64_t& size, int64_t& alignment, int depth)
{
    // Ends the recursion for a struct that contains itself; its layout is reported as unknown.
    if (depth > kMaxStructNesting)
        return false;
    std::string base;
    int scalarBytes = 0, count = 1;
    bool packed = false;
    // Matrices: columns of vectors.
    const size_t x = type.find('x');
    if (x != std::string::npos && x + 1 < type.size() && (type.compare(0, 5, "float") == 0 || type.compare(0, 4, "half") == 0))
    {
        // The digit before the x is the number of columns, the one after it the rows. For
        // "float4x3" the column type is "float3" with 16 bytes, so the matrix takes 4 * 16 = 64
        // bytes with alignment 16.
        const std::string column = type.substr(0, x - 1) + type.substr(x + 1);
        const int columns = type[x - 1] - '0';
        int64_t columnSize = 0, columnAlignment = 0;
        if (columns < 2 || columns > 4 || !TypeLayoutAt(source, column, columnSize, columnAlignment, depth + 1))
            return false;
        size = columnSize * columns;
        alignment = columnAlignment;
        return true;
    }
    if (ParseVectorType(type, base, scalarBytes, count, packed))
    {
        // An unpacked vector of three takes the room of four: float3 has size and alignment 16,
        // and half3 has 8. Packed vectors are tight and aligned to their scalar, so packed_float3
        // has size 12 and alignment 4.
        const int slots = count == 3 && !packed ? 4 : count;
        size = int64_t(scalarBytes) * (packed ? count : slots);
        alignment = packed ? scalarBytes : int64_t(scalarBytes) * slots;
        return true;
    }
    std::vector<Declaration> members;
    if (!FindStructMembers(StripComments(source), type, members))
        return false;
    int64_t offset = 0, maxAlignment = 1;
    for (const Declaration& member : members)
    {
        int64_t memberSize = 0, memberAlignment = 1;
        if (!TypeLayoutAt(source, member.type, memberSize, memberAlignment, depth + 1))
            return false;
        // The offset is rounded up to the member's alignment before its size is added. A float
        // followed by a float3 goes from 4 up to 16 and ends at 32.
        offset = (offset + memberAlignment - 1) / memberAlignment * memberAlignment + memberSize * member.arrayCount;
        maxAlignment = std::max(maxAlignment, memberAlignment);
    }
    // The total is rounded up to the strictest member alignment, so elements of an array of this
    // struct stay aligned. A float3 followed by a float ends at 20 and gives a size of 32.
    size = (offset + maxAlignment - 1) / maxAlignment * maxAlignment;
    alignment = maxAlignment;
    return true;
}
} // namespace

bool ReflectEntryFunctions(const std::string& source, std::vector<Function*>& functions, std::string& error)
{
    // Scans the stripped text for the entry words outside all braces and reads the name and
    // parameters that follow. On failure it returns false with a message in error; functions found
    // up to then, including a partly read one, remain in the vector. They are created with new and
    // nothing here deletes them.
    const std::string text = StripComments(source);
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '{')
            ++depth;
        else if (c == '}')
            --depth;
        // Goes on only at the first character of a word at brace depth 0, so the words inside
        // function bodies and structs are ignored.
        if (depth != 0 || !IsWordChar(c) || (i > 0 && IsWordChar(text[i - 1])))
            continue;
        size_t wordEnd = i;
        while (wordEnd < text.size() && IsWordChar(text[wordEnd]))
            ++wordEnd;
        const std::string word = text.substr(i, wordEnd - i);
        const int kind = word == "vertex" ? Function::kVertex : word == "fragment" ? Function::kFragment : word == "kernel" ? Function::kKernel : 0;
        if (kind == 0)
        {
            // Steps to the word's last character; the loop's own increment then moves past it.
            i = wordEnd - 1;
            continue;
        }
        const size_t open = text.find('(', wordEnd);
        if (open == std::string::npos)
        {
            error = FormatString("the %s function has no parameter list", word.c_str());
            return false;
        }
        Declaration head;
        // The text between the entry word and the parenthesis, such as "VertexOut mainVertex",
        // reads like a declaration: the return type is the type and the function is the name.
        if (!ParseDeclaration(text.substr(wordEnd, open - wordEnd), head))
        {
            error = FormatString("cannot read the %s function's name", word.c_str());
            return false;
        }
        size_t close = open + 1;
        int nesting = 1;
        // Starts with one empty parameter, so text can be appended at once. An empty list leaves
        // it blank and the loop below skips it.
        std::vector<std::string> parameters(1);
        for (; close < text.size() && nesting > 0; ++close)
        {
            const char p = text[close];
            // Angle and square brackets count as nesting too, so the comma in texture2d<float,
            // access::read> does not split a parameter.
            if (p == '(' || p == '<' || p == '[')
                ++nesting;
            else if (p == ')' || p == '>' || p == ']')
                --nesting;
            // Leaves before the increment, so close stays on the closing parenthesis and that
            // character is not added to the last parameter.
            if (nesting == 0)
                break;
            if (p == ',' && nesting == 1)
                parameters.emplace_back();
            else
                parameters.back() += p;
        }
        if (nesting != 0)
        {
            error = FormatString("the parameter list of '%s' does not close", head.name.c_str());
            return false;
        }
        Function* function = new Function();
        function->name = head.name;
        function->label = head.name;
        function->functionType = kind;
        functions.push_back(function);
        for (const std::string& parameterText : parameters)
        {
            if (Trim(parameterText).empty())
                continue;
            Declaration parameter;
            if (!ParseDeclaration(parameterText, parameter))
            {
                error = FormatString("cannot read the parameter '%s' of '%s'", Trim(parameterText).c_str(), head.name.c_str());
                return false;
            }
            const std::string& attribute = parameter.attribute;
            // An attribute without its parenthesis has no number.
            auto number = [&attribute]()
            {
                const size_t open = attribute.find('(');
                return open == std::string::npos ? 0 : std::atoi(attribute.c_str() + open + 1);
            };
            FunctionArgument argument;
            argument.name = parameter.name;
            argument.type = parameter.type;
            if (attribute == "stage_in")
            {
                // Only vertex functions list their stage inputs. For other kinds the parameter
                // adds no argument.
                if (kind != Function::kVertex)
                    continue;
                std::vector<Declaration> members;
                if (!FindStructMembers(text, parameter.type, members))
                {
                    error = FormatString("the stage-in struct '%s' of '%s' is not declared", parameter.type.c_str(), head.name.c_str());
                    return false;
                }
                for (const Declaration& member : members)
                {
                    // Members without an attribute number are passed over. The comparison covers
                    // just the start of the text because the number follows in parentheses, as in
                    // "attribute(2)".
                    if (member.attribute.compare(0, 9, "attribute") != 0)
                        continue;
                    FunctionArgument input;
                    input.kind = FunctionArgument::kAttribute;
                    {
                        const size_t open = member.attribute.find('(');
                        input.index = open == std::string::npos ? 0 : std::atoi(member.attribute.c_str() + open + 1);
                    }
                    input.name = member.name;
                    input.type = member.type;
                    std::string base;
                    int bytes = 0;
                    bool packed = false;
                    if (!ParseVectorType(member.type, base, bytes, input.components, packed))
                    {
                        error = FormatString("attribute '%s' of '%s' has the type '%s', which is not a vector", member.name.c_str(),
                                             head.name.c_str(), member.type.c_str());
                        return false;
                    }
                    input.isFloat = base == "float" || base == "half";
                    function->arguments.push_back(input);
                }
            }
            else if (attribute.compare(0, 6, "buffer") == 0)
            {
                argument.kind = FunctionArgument::kBuffer;
                argument.index = number();
                // Looked up in the raw parameter text, since ParseDeclaration has already removed
                // the star from the type. A pointer does not say how many elements follow, so its
                // size is not set; a reference gets the full size of its type.
                const bool pointer = parameterText.find('*') != std::string::npos;
                int64_t alignment = 0;
                if (!pointer && !ShadingTypeLayout(text, parameter.type, argument.size, alignment))
                {
                    error = FormatString("the buffer '%s' of '%s' has the unknown type '%s'", parameter.name.c_str(), head.name.c_str(),
                                         parameter.type.c_str());
                    return false;
                }
                function->arguments.push_back(argument);
            }
            else if (attribute.compare(0, 7, "texture") == 0)
            {
                argument.kind = FunctionArgument::kTexture;
                argument.index = number();
                const std::string& t = parameter.type;
                // The names are compared by their beginning because template arguments follow, as
                // in "texture2d_array<float>". What matches none of them, such as texture2d or
                // depth2d, counts as a plain 2D texture.
                argument.textureType = t.compare(0, 12, "texture2d_ms") == 0      ? kTextureType2DMultisample
                                       : t.compare(0, 15, "texture2d_array") == 0 ? kTextureType2DArray
                                       : t.compare(0, 11, "texturecube") == 0 || t.compare(0, 9, "depthcube") == 0 ? kTextureTypeCube
                                       : t.compare(0, 9, "texture3d") == 0                                       ? kTextureType3D
                                                                                                                 : kTextureType2D;
                function->arguments.push_back(argument);
            }
            else if (attribute.compare(0, 7, "sampler") == 0)
            {
                argument.kind = FunctionArgument::kSampler;
                argument.index = number();
                function->arguments.push_back(argument);
            }
        }
        // Goes on from the closing parenthesis, so the function's opening brace is still seen and
        // the depth count stays right. Parameters with other attributes, such as vertex_id, have
        // added no argument.
        i = close;
    }
    return true;
}
} // namespace MetalStandin
