// The player's command line and the input script it may name. The input is
// the arguments separated by NUL bytes (the program name first); after an
// empty argument the rest is the input script's text. The arguments go
// through the shell's parse, its help and warnings, and the engine's own
// reader of switches and values.
#include <cstdlib>
#include <string>
#include <vector>

#include "Application/Shell/InputScript.h"
#include "Application/Shell/ShellCommandLine.h"
#include "Core/Utilities/CommandLine.h"
#include "tests/fuzz/FuzzSupport.h"

namespace
{
// Builds the byte form that LLVMFuzzerTestOneInput splits again. Input({"a", "-b"}, "x") gives a,
// NUL, -b, NUL, NUL, x. An argument after the first must not be empty, since the split would take
// what follows it for the script.
std::vector<uint8_t> Input(const std::vector<std::string>& arguments, const std::string& script)
{
    std::string bytes;
    for (const std::string& argument : arguments)
        bytes += argument + '\0';
    // The last argument already ends in a NUL, so this second one reads as an empty argument and
    // marks where the script starts.
    if (!script.empty())
        bytes += '\0' + script;
    return FuzzBytesOf(bytes);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    StartFuzzRuntime();
    WriteSeedsIfAsked(*argc, *argv);
    return 0;
}

FuzzSeeds VelkoFuzzSeeds()
{
    return {
        Input({"velko_player"}, ""),
        Input({"velko_player", "-headless", "-frames", "600", "-fixed-fps", "60", "-random-seed", "7", "-screenshot", "/tmp/x.png",
               "-screenshot-frame", "300", "-screen-size", "1136x640"},
              ""),
        Input({"velko_player", "--batchmode", "--dataPath", "Data", "--persistentDataPath", "/tmp/saves", "--cachePath", "/tmp/caches",
               "-audio-out", "run.wav", "-automated", "-unknown", "-help"},
              ""),
        Input({"velko_player", "-headless", "-input-script", "run.input"}, "# a run\n"
                                                                           "2 touch began 0 10.5 20\n"
                                                                           "2 key down left shift\n"
                                                                           "3 axis 1 0 -1\n"
                                                                           "4 text hello there\n"
                                                                           "4 focus lost\n"
                                                                           "5 touch ended 0\r\n"
                                                                           "6 background\n"
                                                                           "7 foreground\n"
                                                                           "8 key up space\n"
                                                                           "8 controller attach 1\n"
                                                                           "8 controller 1 axis leftx 0.5\n"
                                                                           "8 controller 1 button a down\n"
                                                                           "9 quit\n"),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built with an explicit size, so the NUL separators stay in the string.
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> arguments;
    std::string script;
    size_t at = 0;
    while (at < input.size())
    {
        // With no NUL left, find gives npos and the minimum cuts it to the input's end, so a last
        // argument needs no terminator.
        const size_t end = std::min(input.find('\0', at), input.size());
        // An empty first argument is kept as an empty program name; only a later one starts the
        // script. For a, NUL, -b, NUL, NUL, x the third round has at = end = 5, and the script is
        // the text from 6 on. A NUL that ends the input gives an empty script, as at + 1 is then
        // the size, which substr accepts.
        if (end == at && !arguments.empty())
        {
            script = input.substr(at + 1);
            break;
        }
        arguments.push_back(input.substr(at, end - at));
        at = end + 1;
    }
    // Only an empty input gets here; argv[0] is read below and must exist.
    if (arguments.empty())
        arguments.push_back("velko_player");
    // These pointers borrow from the strings in arguments, which must not change from here on.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());

    ShellOptions options;
    std::string error;
    if (ParseShellCommandLine(int(argv.size()), argv.data(), options, error))
        ReportShellSwitchWarnings(options);
    FormatShellHelp(argv[0]);
    // Runs even when the shell's parse refused the arguments, so the engine's reader sees those
    // too.
    const std::vector<std::string> normalized = NormalizeShellArguments(int(argv.size()), argv.data());
    std::vector<const char*> engineArguments;
    for (const std::string& argument : normalized)
        engineArguments.push_back(argument.c_str());
    SaveCommandLine(int(engineArguments.size()), engineArguments.data());
    for (const char* name : {"dataPath", "persistentDataPath", "cachePath", "automated", "frames"})
    {
        HasCommandLineSwitch(name);
        GetCommandLineValues(name);
        GetFirstCommandLineValue(name);
    }
    // Leaves an empty command line behind, so this input's switches don't carry over to the next.
    SaveCommandLine(0, nullptr);

    // The script is parsed whether or not an argument names one.
    std::vector<InputScriptEvent> events;
    if (ParseInputScript(script, "fuzz.input", events, error))
    {
        // Events must come out in frame order; equal frames are fine, as with the two events at
        // frame 2 in the seed.
        for (size_t i = 1; i < events.size(); ++i)
        {
            if (events[i].frame < events[i - 1].frame)
                std::abort();
        }
    }
    return 0;
}
