/*
 * Builds the text shown for script errors: it formats stack frames, flattens exception chains and
 * tidies raw traces. Frames come from an installable provider, and a shared project folder,
 * guarded by a mutex, is cut from file paths so that they read relative to the project. An
 * exception is walked from the outermost to the innermost, and the current stack is then appended
 * to the collected traces. Trace clean-up splits the text into lines, drops the noise and rewrites
 * what is left into the same "(at file:line)" form the formatter writes. The rest creates engine
 * exceptions, offers composite formatting and registers the script classes.
 */
#include "scripting-api/Diagnostics/StackTraceUtility.h"

#include "Core/Misc/Hook.h"
#include <cstring>
#include <mutex>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "scripting-api/Lang/RuntimeErrors.h"
#include "scripting-api/Lang/ScriptValues.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
namespace
{
using Trellis::ScriptObject;
using Trellis::ScriptString;

Hook<ScriptStackProvider> s_StackProvider("ScriptStackProvider");

// Guards s_ProjectFolder, which may be set on one thread while another formats a trace.
std::mutex s_ProjectFolderMutex;
std::string s_ProjectFolder;

ScriptString* NewText(const std::string& text)
{
    return Trellis::NewStringLen(text.data(), text.size());
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix simply compares unequal, and position 0 is valid even for an
    // empty string, so no length check is needed.
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

bool EndsWith(const std::string& text, const char* suffix)
{
    size_t length = std::strlen(suffix);
    // The size test comes first because the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

bool IsWhiteSpace(char c)
{
    // ASCII only and independent of the locale, so the bytes of a multi-byte UTF-8 character are
    // not taken for spaces.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string Trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    // For a text of nothing but white space, begin has reached end and the result is empty.
    return text.substr(begin, end - begin);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // An empty search text matches at every position, and with an empty replacement the loop would
    // never advance. PostprocessStacktrace relies on this check when no project folder is set.
    if (from.empty())
        return;
    // The search resumes behind the inserted text, so a replacement that contains the search text
    // is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

ScriptStackTrace CurrentStack(int skipFrames)
{
    ScriptStackTrace frames;
    if (ScriptStackProvider provider = s_StackProvider.Get())
        provider(skipFrames, true, frames);
    return frames;
}

Trellis::ScriptExceptionObject* AsException(ScriptObject* object)
{
    if (object == nullptr || !object->m_Class->IsSubclassOf(Trellis::GetExceptionClass()))
        return nullptr;
    return static_cast<Trellis::ScriptExceptionObject*>(object);
}
} // namespace

void SetScriptStackProvider(ScriptStackProvider provider)
{
    s_StackProvider.Fill(provider);
}

void StackTraceUtility::SetProjectFolder(ScriptString* folder)
{
    std::lock_guard<std::mutex> lock(s_ProjectFolderMutex);
    s_ProjectFolder = Trellis::StringToUTF8(folder);
}

std::string StackTraceUtility::GetProjectFolder()
{
    std::lock_guard<std::mutex> lock(s_ProjectFolderMutex);
    // Returns a copy made under the lock, so callers can go on using it while another thread sets
    // a new folder.
    return s_ProjectFolder;
}

ScriptString* StackTraceUtility::ExtractStackTrace()
{
    return NewText(ExtractFormattedStackTrace(CurrentStack(1)));
}

std::string StackTraceUtility::ExtractFormattedStackTrace(const ScriptStackTrace& stackTrace)
{
    const std::string projectFolder = GetProjectFolder();
    std::string out;
    out.reserve(255);
    for (const ScriptStackFrame& frame : stackTrace)
    {
        const Trellis::ScriptMethod* method = frame.method;
        // Frames without a method or a class are left out entirely; they produce no placeholder
        // line.
        if (method == nullptr)
            continue;
        const Trellis::ScriptClass* klass = method->GetClass();
        if (klass == nullptr)
            continue;
        const std::string nameSpace = klass->GetNamespace();
        out += Trellis::TraceFrameText(method);
        // Frames of VelkoEngine.Debug keep their method text but get no file position.
        if (!frame.fileName.empty() && !(std::strcmp(klass->GetName(), "Debug") == 0 && nameSpace == "VelkoEngine"))
        {
            std::string file = frame.fileName;
            // With the folder "/proj/", the file "/proj/Assets/A.cs" becomes "Assets/A.cs". A
            // folder set without its final slash would leave "/Assets/A.cs".
            if (!projectFolder.empty() && StartsWith(file, projectFolder.c_str()))
                file.erase(0, projectFolder.size());
            out += " (at " + file + ":" + std::to_string(frame.line) + ")";
        }
        out += "\n";
    }
    return out;
}

bool StackTraceUtility::IsSystemStacktraceType(ScriptObject* name)
{
    if (name == nullptr)
        throw Trellis::NullReferenceException();
    // The class must be exactly the string class, which is what allows the static_cast below.
    if (name->m_Class != Trellis::GetStringClass())
        throw Trellis::InvalidCastException("Cannot cast from source type to destination type.");
    return IsSystemStacktraceType(Trellis::StringToUTF8(static_cast<ScriptString*>(name)));
}

bool StackTraceUtility::IsSystemStacktraceType(const std::string& name)
{
    // The trailing dots limit a match to whole namespace names: "System.Object" matches,
    // "SystemTools.Run" does not.
    static const char* const kPrefixes[] = {"VelkoEditor.",      "VelkoEngine.",  "System.",
                                            "VelkoScript.Lang.", "Trellis.Lang.", "VelkoEngine.SetupCoroutine"};
    for (const char* prefix : kPrefixes)
        if (StartsWith(name, prefix))
            return true;
    return false;
}

ScriptString* StackTraceUtility::ExtractStringFromException(ScriptObject* exception)
{
    ScriptString* message = NewText("");
    ScriptString* stackTrace = NewText("");
    ExtractStringFromExceptionInternal(exception, message, stackTrace);
    return NewText(Trellis::StringToUTF8(message) + "\n" + Trellis::StringToUTF8(stackTrace));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(ScriptObject* exceptiono, ScriptString*& message, ScriptString*& stackTrace)
{
    // Both argument checks come before the out parameters are written, so a raised error leaves
    // the caller's message and trace unchanged.
    if (exceptiono == nullptr)
        RaiseArgument("ExtractStringFromExceptionInternal called with null exception");
    Trellis::ScriptExceptionObject* exception = AsException(exceptiono);
    if (exception == nullptr)
        RaiseArgument("ExtractStringFromExceptionInternal called with an exceptoin that was not of type System.Exception");

    std::string messageText;
    std::string trace;
    // Walks from the outer exception inwards and puts each trace in front of those already
    // gathered, so the innermost ends up first. For B wrapping A, the first pass gives "Rethrow as
    // B: b", then B's trace; the second gives A's trace, followed by that text.
    while (exception != nullptr)
    {
        std::string ownTrace = Trellis::StringToUTF8(exception->_stackTraceString);
        trace = trace.empty() ? ownTrace : ownTrace + "\n" + trace;
        std::string text = exception->m_Class->GetName();
        std::string ownMessage = Trellis::StringToUTF8(exception->_message);
        // A message that is empty or only white space leaves just the class name, without a
        // dangling colon.
        if (!Trim(ownMessage).empty())
            text += ": " + ownMessage;
        // Overwritten on each pass, so the message that comes out is that of the innermost
        // exception.
        messageText = text;
        if (exception->_innerException != nullptr)
            trace = "Rethrow as " + text + "\n" + trace;
        // A null inner exception gives null here, which ends the loop.
        exception = AsException(exception->_innerException);
    }
    std::string buffer = trace + "\n" + ExtractFormattedStackTrace(CurrentStack(1));
    message = NewText(messageText);
    stackTrace = NewText(buffer);
}

ScriptString* StackTraceUtility::PostprocessStacktrace(ScriptString* oldString, bool stripEngineInternalInformation)
{
    if (oldString == nullptr)
        return NewText("");
    return NewText(PostprocessStacktrace(Trellis::StringToUTF8(oldString), stripEngineInternalInformation));
}

std::string StackTraceUtility::PostprocessStacktrace(const std::string& oldString, bool strip)
{
    const std::string projectFolder = GetProjectFolder();
    std::vector<std::string> lines;
    // Every piece is trimmed, which also removes the carriage return of Windows line ends. Text
    // that ends in a newline yields one final empty piece: "a\nb\n" becomes "a", "b" and "".
    for (size_t begin = 0;;)
    {
        size_t end = oldString.find('\n', begin);
        lines.push_back(Trim(oldString.substr(begin, end == std::string::npos ? std::string::npos : end - begin)));
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    std::string out;
    out.reserve(oldString.size());
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string line = lines[i];
        if (line.empty() || line[0] == '\n' || StartsWith(line, "in (unmanaged)"))
            continue;
        // Ends the whole loop: this line and everything below it are dropped.
        if (strip && StartsWith(line, "VelkoEditor.EditorGUIUtility:RenderGameViewCameras"))
            break;
        // A run of neighbouring engine or system lines shrinks to its last one, which also loses
        // its file position. The final piece has no successor to compare with and skips this step,
        // so it keeps its position.
        if (strip && i + 1 < lines.size() && IsSystemStacktraceType(line))
        {
            if (IsSystemStacktraceType(lines[i + 1]))
                continue;
            size_t at = line.find(" (at");
            if (at != std::string::npos)
                line.erase(at);
        }
        if (line.find("(wrapper managed-to-native)") != std::string::npos || line.find("(wrapper delegate-invoke)") != std::string::npos ||
            line.find("at <0x00000> <unknown method>") != std::string::npos)
            continue;
        // Lines wholly enclosed in brackets go only when stripping is requested, whereas the
        // wrapper lines above go in either case.
        if (strip && StartsWith(line, "[") && EndsWith(line, "]"))
            continue;
        if (StartsWith(line, "at "))
            line.erase(0, 3);
        // Removing the offset leaves the spaces on both sides of it, and the later search for "
        // in " needs that pair. "Foo.Bar () [0x00000] in /proj/Assets/Bar.cs:12" turns into
        // "Foo.Bar ()  in /proj/Assets/Bar.cs:12".
        size_t bracket = line.find("[0x");
        if (bracket != std::string::npos)
        {
            size_t close = line.find(']', bracket);
            if (close != std::string::npos)
                line.erase(bracket, close - bracket + 1);
        }
        // Has to precede the rewrite of "  in " below, or the unknown file name would come out as
        // a position.
        ReplaceAll(line, "  in <filename unknown>:0", "");
        // Done before the separators change, so the folder has to be spelled with the separators
        // the trace uses.
        ReplaceAll(line, projectFolder, "");
        for (char& c : line)
            if (c == '\\')
                c = '/';
        size_t in = line.rfind("  in ");
        if (in != std::string::npos)
        {
            // Five characters are replaced, the length of "  in ". With "/proj/" as the folder,
            // the example above ends as "Foo.Bar () (at Assets/Bar.cs:12)".
            line.replace(in, 5, " (at ");
            line += ")";
        }
        out += line;
        out += "\n";
    }
    return out;
}

ScriptObject* NewVelkoException()
{
    return Trellis::New<VelkoExceptionObject>();
}

ScriptObject* NewVelkoException(const char* message)
{
    return NewVelkoException(message, nullptr);
}

ScriptObject* NewVelkoException(const char* message, ScriptObject* innerException)
{
    VelkoExceptionObject* exception = Trellis::New<VelkoExceptionObject>();
    exception->_message = Trellis::NewString(message);
    // An inner object that is not an exception is stored as null, without an error.
    exception->_innerException = AsException(innerException);
    return exception;
}

ScriptString* VelkoString::Format(ScriptString* fmt, Trellis::ScriptArrayOf<ScriptObject*>* args)
{
    if (fmt == nullptr)
        RaiseArgumentNull("format");
    return NewText(FormatComposite(Trellis::StringToUTF8(fmt), args));
}

namespace
{
// StackTraceUtility and VelkoString hold only static functions; these empty types stand for them
// where the registration needs a script object type.
struct StackTraceUtilityTag : ScriptObject
{
};
struct VelkoStringTag : ScriptObject
{
};

const Trellis::ClassRegistrationOf<StackTraceUtilityTag> s_StackTraceUtility(kEngineImageName, "VelkoEngine", "StackTraceUtility",
                                                                             [](auto& c)
                                                                             {
                                                                                 c.Sealed();
                                                                                 AddScriptApiMethods<StackTraceUtility>(c);
                                                                             });

const Trellis::ClassRegistrationOf<VelkoStringTag> s_VelkoString(kEngineImageName, "VelkoEngine", "VelkoString",
                                                                 [](auto& c)
                                                                 {
                                                                     c.Sealed();
                                                                     AddScriptApiMethods<VelkoString>(c);
                                                                 });
} // namespace

// Does nothing when run. A reference to it is enough to make the linker take this object file from
// a static library, and with it the static registrations.
void LinkStackTraceClasses() {}

// The casts select the overloads that take script objects; the std::string versions serve C++
// callers and have no row.
static const ScriptApiRows<StackTraceUtility> s_StackTraceUtilityRows{
    ScriptApiRow::MethodOnly<&StackTraceUtility::SetProjectFolder>("SetProjectFolder"),
    ScriptApiRow::MethodOnly<&StackTraceUtility::ExtractStackTrace>("ExtractStackTrace"),
    ScriptApiRow::MethodOnly<static_cast<bool (*)(ScriptObject*)>(&StackTraceUtility::IsSystemStacktraceType)>("IsSystemStacktraceType"),
    ScriptApiRow::MethodOnly<&StackTraceUtility::ExtractStringFromException>("ExtractStringFromException"),
    ScriptApiRow::MethodOnly<&StackTraceUtility::ExtractStringFromExceptionInternal>("ExtractStringFromExceptionInternal"),
    ScriptApiRow::MethodOnly<static_cast<ScriptString* (*)(ScriptString*, bool)>(&StackTraceUtility::PostprocessStacktrace)>(
        "PostprocessStacktrace"),
};

static const ScriptApiRows<VelkoString> s_VelkoStringRows{
    ScriptApiRow::MethodOnly<&VelkoString::Format>("Format"),
};

} // namespace VelkoEngine
