/*
 * Turns the program's arguments into a ShellOptions record, and builds the help text and the
 * switch warnings that go with it. One table of switches drives both the parser and the help: a
 * row's value name decides whether the parser takes the next argument as that switch's value.
 * Parsing stops at the first bad value with an error text, while unknown and repeated switches are
 * only collected in the options. They reach the log when ReportShellSwitchWarnings is called with
 * those options, so that call belongs after the parse.
 */
#include "Application/Shell/ShellCommandLine.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

#include "Application/Shell/InputScript.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Strings/StringUtilities.h"

namespace
{
// Switches other parts of the engine read for themselves.
const char* const kEngineSwitches[] = {"automated", "runUnitTests", "no-extensions"};

// The switch name without its one or two dashes; empty when the argument is
// not a switch.
std::string SwitchName(const char* argument)
{
    std::string text = argument;
    // A lone "-" is too short to be a switch and gives an empty name, and so does "--", whose
    // remainder is empty. Both therefore count as plain arguments.
    if (text.size() < 2 || text[0] != '-')
        return "";
    const size_t start = text[1] == '-' ? 2 : 1;
    return text.substr(start);
}

// A negative number after a switch is its value, not the next switch.
bool IsSwitch(const char* argument)
{
    // Decides whether the next argument can serve as a value. "-5" and "-.5" leave names that
    // start like a number, so they are values; "-frames" is a switch, and so is "-.", which has
    // nothing after the point. The cast is needed because std::isdigit is undefined for a negative
    // char.
    const std::string name = SwitchName(argument);
    return !name.empty() && !(std::isdigit(static_cast<unsigned char>(name[0])) || (name[0] == '.' && name.size() > 1));
}

// Accepts a whole decimal number above zero and nothing after it: "300" passes, while "0", "-5",
// "12a" and an empty text fail. `out` is written only on success, so callers can pass an option
// field directly and keep its default on failure.
bool ParseCount(const std::string& text, long& out)
{
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an older error
    // left there would make a good number look out of range.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test: strtol then stops at the terminating zero, just as it
    // does after a fully read number.
    if (text.empty() || *end != '\0' || errno != 0 || value <= 0)
        return false;
    out = value;
    return true;
}

// Takes a fraction as well as a whole number, above 0 and up to 10000. strtof also reads "inf" and
// "nan", and gives infinity on overflow; the isfinite test turns all of these away. As in
// ParseCount, `out` stays untouched on failure.
bool ParseRate(const std::string& text, float& out)
{
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0.0f || value > 10000.0f)
        return false;
    out = value;
    return true;
}
} // namespace

// The list is built on the first call and lives until the program ends, so the parser may keep
// pointers into it. An empty value name marks a switch that takes no value. A new row is enough
// for a switch to be accepted and listed in the help; setting an option also needs a branch in
// ParseShellCommandLine.
const std::vector<ShellSwitch>& GetShellSwitches()
{
    static const std::vector<ShellSwitch> s_Switches = {
        {"frames", "N", "run N frames, then quit (headless default: 300)"},
        {"dataPath", "DIR", "read the game's data from DIR instead of the Data folder beside the player"},
        {"persistentDataPath", "DIR", "keep saved games and preferences in DIR"},
        {"cachePath", "DIR", "keep caches in DIR"},
        {"batchmode", "", "run without rendering and without a window"},
        {"headless", "", "run without a window: frames from a timer, input from -input-script"},
        {"fixed-fps", "F", "run frames as fast as possible; game time advances 1/F seconds per frame"},
        {"input-script", "FILE", "replay the timed touches, keys, axes and lifecycle events in FILE"},
        {"audio-out", "FILE", "write the sound the player makes into the WAV file FILE"},
        {"camera-source", "FILE", "one camera that plays the movie FILE, in place of the machine's cameras"},
        {"services-player", "NAME", "sign in to the local game service as NAME (letters, digits, _ - .; default Player)"},
        {"services-matchmaker", "HOST:PORT", "find real-time matches through the local matchmaker at HOST:PORT"},
        {"services-push-server", "URL", "send push registrations to the server at URL (none: push is off)"},
        {"services-push-app", "ID", "the application's identifier at the push server"},
        {"services-picker-folder", "DIR", "the folder the image, media and video pickers take their files from"},
        {"screenshot", "FILE",
         "save a frame the player shows as the PNG file FILE (the last frame unless -screenshot-frame); given again, one more picture each"},
        {"screenshot-frame", "N", "the frame -screenshot saves, counted from 1; the Nth given goes with the Nth -screenshot"},
        {"rasterize-screenshot-only", "",
         "headless: fill pixels only in the frames -screenshot saves (none without it); every frame still runs and submits its draws"},
        {"scene", "NAME", "open the build's scene NAME in place of the first one (to look at one scene alone)"},
        {"bundle", "URL_OR_FILE", "download (http, https) or read the asset bundle container, so -scene can open one of its scenes"},
        {"gi-debug-view", "KIND",
         "show the first realtime GI renderer's system texture over each screen camera: 1 albedo, 2 emission, 3 irradiance, 4 "
         "directionality, 7 input lighting, with the renderer's bounds and charts"},
        {"gi-debug-cycle", "SECONDS", "with -gi-debug-view, step to the next GI renderer every SECONDS"},
        {"audiokitdebuglevel", "N",
         "the audio kit writes to the console what the bits of N ask: 1 the output it opened and the sounds it made, 2 what failed and why"},
        {"audiokitprofiler", "", "profile the audio kit's mixing and print what it measured when the sound stops"},
        {"threaded-device", "", "draw through the render thread: the main thread records the device's work as commands for it"},
        {"renderer", "NAME",
         "the graphics device: gles (the default) or metal-standin (headless: the Metal device over the recording stand-in, which checks "
         "every call; the exit line gives the validation errors it counted)"},
        {"random-seed", "N", "seed the scripts' random numbers with N instead of the clock, so a run repeats"},
        {"screen-size", "WxH", "the window's size in points, or the headless view's in pixels (defaults 960x540, 1136x640)"},
        {"state-hash", "",
         "print one hash of the scene's transforms, the saved keys and the scripts' random numbers at exit, to compare runs"},
        {"state-hash-every", "N",
         "print that hash after every Nth frame too (frames counted from 1, as -screenshot-frame), to find where two runs part"},
        {"timed-from", "N",
         "headless: also time the frames from frame N on by themselves (wall and processor time), printed at exit; with -state-hash the "
         "hash before frame N is printed too"},
        {"registrations", "", "list the classes and internal calls the player's engine registers, one a line, and exit"},
        {"help", "", "list these switches and exit"},
    };
    return s_Switches;
}

// Copies the arguments with two leading dashes cut to one, so "--frames" becomes "-frames". The
// program's own path at index 0 is kept as it is, and so is a bare "--". Values are not told apart
// from switches here: a value that starts with two dashes loses one too.
std::vector<std::string> NormalizeShellArguments(int argc, const char* const* argv)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i)
    {
        std::string text = argv[i];
        if (i > 0 && text.size() > 2 && text[0] == '-' && text[1] == '-')
            text.erase(0, 1);
        arguments.push_back(std::move(text));
    }
    return arguments;
}

// Returns false with `error` set at the first bad or missing value; `options` then holds whatever
// was read up to that point. On success `error` is left alone. A help switch does not end the
// parse, so a bad value after it still fails.
bool ParseShellCommandLine(int argc, const char* const* argv, ShellOptions& options, std::string& error)
{
    // Starting from defaults means nothing from an earlier parse into the same record survives.
    options = ShellOptions();
    std::set<std::string> seen;
    // The files and frames of the second and later screenshots, paired at the end.
    std::vector<std::string> furtherShots;
    std::vector<long> furtherShotFrames;
    for (int i = 1; i < argc; ++i)
    {
        // Arguments that are not switches are passed over silently, which also covers a plain word
        // following an unknown switch, since no value is taken for that one.
        const std::string name = SwitchName(argv[i]);
        if (name.empty())
            continue;
        const ShellSwitch* known = nullptr;
        for (const ShellSwitch& s : GetShellSwitches())
        {
            if (StrICmp(name.c_str(), s.name) == 0)
                known = &s;
        }
        if (known == nullptr)
        {
            // The engine's own switches set no option here, but they must not be reported as
            // unknown.
            bool engine = false;
            for (const char* e : kEngineSwitches)
                engine = engine || StrICmp(name.c_str(), e) == 0;
            if (!engine)
                options.unknownSwitches.push_back(argv[i]);
            continue;
        }
        // The engine's own readers take a switch's first value, so the shell does too.
        // A screenshot's file and frame may be given again, for one more picture.
        const bool again = !seen.insert(known->name).second;
        // `seen` holds the table's spelling, so "-frames" and "--frames" count as the same switch.
        // Only the two screenshot switches may come again with effect; a second use of any other
        // is recorded as repeated.
        const bool furtherShot = again && (StrICmp(known->name, "screenshot") == 0 || StrICmp(known->name, "screenshot-frame") == 0);
        const bool repeated = again && !furtherShot;
        if (repeated)
            options.repeatedSwitches.push_back(argv[i]);
        std::string value;
        if (known->valueName[0] != '\0')
        {
            // Using IsSwitch here lets "-frames -5" reach the number check and get its more exact
            // message, while "-frames -headless" is reported as lacking a value. A file name that
            // starts with a dash and a letter is refused for the same reason.
            if (i + 1 >= argc || IsSwitch(argv[i + 1]))
            {
                error = FormatString("-%s wants a value (%s)", known->name, known->valueName);
                return false;
            }
            value = argv[++i];
        }
        // The skip comes only after the value was taken, so a repeated switch still needs one. In
        // "-frames 5 -frames -9" the 5 stays, and "-9" is used up rather than read as an unknown
        // switch.
        if (repeated)
            continue;
        // Taken from the table rather than from the argument, so the exact comparisons below hold
        // however the switch was typed. A listed switch with no branch below is accepted, its
        // value consumed, and sets no option here.
        const std::string key = known->name;
        if (furtherShot && key == "screenshot")
        {
            furtherShots.push_back(value);
            continue;
        }
        if (key == "frames")
        {
            if (!ParseCount(value, options.frames))
            {
                error = FormatString("-frames wants a positive number of frames, not '%s'", value.c_str());
                return false;
            }
        }
        else if (key == "dataPath")
            options.dataPath = value;
        else if (key == "persistentDataPath" || key == "cachePath")
            continue; // The engine's folders read these themselves.
        else if (key == "batchmode")
            options.batchMode = true;
        else if (key == "headless")
            options.headless = true;
        else if (key == "fixed-fps")
        {
            if (!ParseRate(value, options.fixedFps))
            {
                error = FormatString("-fixed-fps wants a frame rate above 0, not '%s'", value.c_str());
                return false;
            }
        }
        else if (key == "input-script")
            options.inputScript = value;
        else if (key == "audio-out")
            options.audioOut = value;
        else if (key == "camera-source")
            options.cameraSource = value;
        else if (key == "services-player")
            options.servicesPlayer = value;
        else if (key == "services-matchmaker")
            options.servicesMatchmaker = value;
        else if (key == "services-push-server")
            options.servicesPushServer = value;
        else if (key == "services-push-app")
            options.servicesPushApp = value;
        else if (key == "services-picker-folder")
            options.servicesPickerFolder = value;
        else if (key == "screenshot")
            options.screenshot = value;
        else if (key == "screenshot-frame")
        {
            long frame = 0;
            if (!ParseCount(value, frame))
            {
                error = FormatString("-screenshot-frame wants a positive frame number, not '%s'", value.c_str());
                return false;
            }
            // The first frame number belongs to the first picture, wherever the two stand on the
            // command line; later ones wait in their own list for the pairing at the end.
            if (furtherShot)
                furtherShotFrames.push_back(frame);
            else
                options.screenshotFrame = frame;
        }
        else if (key == "rasterize-screenshot-only")
            options.rasterizeScreenshotOnly = true;
        else if (key == "threaded-device")
            options.threadedDevice = true;
        else if (key == "renderer")
        {
            // The value is compared exactly, case included. `rendererGiven` lets readers of the
            // options tell an explicit "gles" from the default.
            if (value != "gles" && value != "metal-standin")
            {
                error = FormatString("-renderer wants gles or metal-standin, not '%s'", value.c_str());
                return false;
            }
            options.renderer = value;
            options.rendererGiven = true;
        }
        else if (key == "random-seed")
        {
            char* end = nullptr;
            errno = 0;
            const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
            // strtoull accepts a minus sign and wraps the result round, so a leading one is
            // refused by hand. The wider type makes numbers beyond 32 bits visible before the
            // cast: 4294967296 is refused instead of becoming 0. Zero is a valid seed, which is
            // why a separate flag records that one was given.
            if (value.empty() || value[0] == '-' || *end != '\0' || errno != 0 || seed > 0xFFFFFFFFull)
            {
                error = FormatString("-random-seed wants a number from 0 to 4294967295, not '%s'", value.c_str());
                return false;
            }
            options.hasRandomSeed = true;
            options.randomSeed = static_cast<uint32_t>(seed);
        }
        else if (key == "screen-size")
        {
            // Splits at the first lower-case x: "960x540" gives "960" and "540", while "960x540x2"
            // fails because "540x2" is not a whole number. The upper limits are tested last, once
            // both numbers have been parsed.
            const size_t x = value.find('x');
            if (x == std::string::npos || !ParseCount(value.substr(0, x), options.screenWidth) ||
                !ParseCount(value.substr(x + 1), options.screenHeight) || options.screenWidth > 8192 || options.screenHeight > 8192)
            {
                error = FormatString("-screen-size wants a width and height of 1 to 8192 as WxH, not '%s'", value.c_str());
                return false;
            }
        }
        else if (key == "state-hash")
            options.stateHash = true;
        else if (key == "state-hash-every")
        {
            if (!ParseCount(value, options.stateHashEvery))
            {
                error = FormatString("-state-hash-every wants a positive number of frames, not '%s'", value.c_str());
                return false;
            }
        }
        else if (key == "timed-from")
        {
            if (!ParseCount(value, options.timedFrom))
            {
                error = FormatString("-timed-from wants a positive frame number, not '%s'", value.c_str());
                return false;
            }
        }
        else if (key == "help")
            options.help = true;
    }
    // Pairs by order within each kind, not by position on the line. With files a, b, c and frames
    // 10, 20, the first pair went to the main options, b gets 20 and c gets 0. ParseCount refuses
    // 0, so here it can only mean that no frame was given. Frames left over without a file are
    // dropped.
    for (size_t k = 0; k < furtherShots.size(); ++k)
        options.furtherScreenshots.push_back({furtherShots[k], k < furtherShotFrames.size() ? furtherShotFrames[k] : 0});
    return true;
}

std::string FormatShellHelp(const char* programName)
{
    std::string text = FormatString("Usage: %s [switches]\nEach switch may start with one dash or two.\n", programName);
    for (const ShellSwitch& s : GetShellSwitches())
    {
        std::string head = std::string("  -") + s.name;
        if (s.valueName[0] != '\0')
            head += std::string(" ") + s.valueName;
        // One space is added before the padding, so a head already past the column stays apart
        // from its text. "  -frames N" is filled up to 28 characters, while "
        // -services-matchmaker HOST:PORT" has 32 and gets just the one space.
        head += ' ';
        while (head.size() < 28)
            head += ' ';
        text += head + s.help + "\n";
    }
    text += std::string("\n") + kInputScriptHelp;
    return text;
}

void ReportShellSwitchWarnings(const ShellOptions& options)
{
    // Holds the arguments exactly as typed, so "-foo -foo" warns once but "-foo --foo" warns
    // twice. Sharing one set between the two loops hides nothing, since the same text is either a
    // known switch or an unknown one, not both.
    std::set<std::string> reported;
    for (const std::string& argument : options.unknownSwitches)
    {
        if (reported.insert(argument).second)
            WarningString(FormatString("Unknown command-line switch '%s' ignored (-help lists the switches)", argument.c_str()).c_str());
    }
    for (const std::string& argument : options.repeatedSwitches)
    {
        if (reported.insert(argument).second)
            WarningString(FormatString("Command-line switch '%s' is given more than once; the first one counts", argument.c_str()).c_str());
    }
}
