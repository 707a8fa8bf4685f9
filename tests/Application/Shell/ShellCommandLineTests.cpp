/*
 * Feeds literal argument lists and script text to the shell's command-line parser and input-script
 * parser, then compares the parsed fields or the exact error text. Parsing reports failure through
 * a false return and an error string, while misspelt and repeated switches are collected in the
 * options and become warnings in a separate call. The help text and the normalising of dashes are
 * checked against the same table of switches. The expected messages are compared whole, so a
 * change of wording in the parsers must be made here too.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Application/Shell/InputScript.h"
#include "Application/Shell/ShellCommandLine.h"
#include "Core/Logging/LogAssert.h"

namespace
{
// The vector is taken by value, so putting the program name in front leaves the caller's list as
// it was; the tables of cases below are const and rely on that.
bool Parse(std::vector<const char*> arguments, ShellOptions& options, std::string& error)
{
    // The parser gets an argument list as main() would, with the program's name in entry 0.
    // Without it the first switch of a case would sit in the name's place.
    arguments.insert(arguments.begin(), "velko_player");
    // Size and pointer are read after the insertion, which may have moved the vector's storage.
    return ParseShellCommandLine(int(arguments.size()), arguments.data(), options, error);
}

TEST(ShellCommandLine, EverySwitchWithOneDashOrTwo)
{
    // The same words run through both spellings, and the expectations don't change, so "-frames"
    // and "--frames" must fill the same field.
    for (const char* dashes : {"-", "--"})
    {
        // Adds the dash form to a failure's output; the expectations inside the loop read the same
        // for both passes.
        SCOPED_TRACE(dashes);
        const std::string d = dashes;
        // Owns the text that the pointers below refer to. It is const and outlives the parse, so
        // those pointers stay valid.
        const std::vector<std::string> words = {d + "frames",
                                                "12",
                                                d + "dataPath",
                                                "/data",
                                                d + "cachePath",
                                                "/cache",
                                                d + "batchmode",
                                                d + "headless",
                                                d + "fixed-fps",
                                                "30",
                                                d + "input-script",
                                                "run.input",
                                                d + "help",
                                                d + "audio-out",
                                                "heard.wav",
                                                d + "screenshot",
                                                "shot.png",
                                                d + "screenshot-frame",
                                                "40",
                                                d + "screen-size",
                                                "1920x1080",
                                                d + "random-seed",
                                                "4294967295",
                                                d + "rasterize-screenshot-only",
                                                d + "timed-from",
                                                "421",
                                                d + "threaded-device",
                                                d + "renderer",
                                                "metal-standin",
                                                d + "state-hash",
                                                d + "state-hash-every",
                                                "1000",
                                                d + "camera-source",
                                                "feed.mkv",
                                                d + "services-player",
                                                "Doe",
                                                d + "services-matchmaker",
                                                "127.0.0.1:7000",
                                                d + "services-push-server",
                                                "http://127.0.0.1:8000",
                                                d + "services-push-app",
                                                "app",
                                                d + "services-picker-folder",
                                                "picks"};
        // The parser takes C strings, so this holds borrowed pointers into words.
        std::vector<const char*> arguments;
        for (const std::string& w : words)
            arguments.push_back(w.c_str());
        ShellOptions options;
        std::string error;
        ASSERT_TRUE(Parse(arguments, options, error)) << error;
        EXPECT_EQ(options.frames, 12);
        EXPECT_EQ(options.dataPath, "/data");
        EXPECT_TRUE(options.batchMode && options.headless && options.help);
        // Exact comparison is fine here, as 30 has an exact float value.
        EXPECT_EQ(options.fixedFps, 30.0f);
        EXPECT_EQ(options.inputScript, "run.input");
        EXPECT_EQ(options.audioOut, "heard.wav");
        EXPECT_EQ(options.cameraSource, "feed.mkv");
        EXPECT_EQ(options.servicesPlayer, "Doe");
        EXPECT_EQ(options.servicesMatchmaker, "127.0.0.1:7000");
        EXPECT_EQ(options.servicesPushServer, "http://127.0.0.1:8000");
        EXPECT_EQ(options.servicesPushApp, "app");
        EXPECT_EQ(options.servicesPickerFolder, "picks");
        EXPECT_EQ(options.screenshot, "shot.png");
        EXPECT_EQ(options.screenshotFrame, 40);
        EXPECT_TRUE(options.rasterizeScreenshotOnly);
        EXPECT_TRUE(options.threadedDevice);
        EXPECT_EQ(options.renderer, "metal-standin");
        EXPECT_TRUE(options.rendererGiven);
        EXPECT_EQ(options.timedFrom, 421);
        EXPECT_TRUE(options.stateHash);
        EXPECT_EQ(options.stateHashEvery, 1000);
        // One value fills two fields: "1920x1080" is split at the x into width 1920 and height
        // 1080.
        EXPECT_EQ(options.screenWidth, 1920);
        EXPECT_EQ(options.screenHeight, 1080);
        // Any value from 0 to 4294967295 is a valid seed, so no number is left over to mean "not
        // given"; a flag of its own has to say it.
        EXPECT_TRUE(options.hasRandomSeed);
        // The largest seed accepted, 2^32 - 1. It doesn't fit a signed 32-bit integer, hence the
        // unsigned literal.
        EXPECT_EQ(options.randomSeed, 4294967295u);
        // A name the parser doesn't know would be listed here instead of failing the parse, so the
        // list must be checked on its own.
        EXPECT_TRUE(options.unknownSwitches.empty());
    }
}

TEST(ShellCommandLine, BadValuesAreErrorsAndUnknownSwitchesWarnOnce)
{
    // Errors name the switch with one dash even when it was typed with two, as for "--fixed-fps".
    // A dash before a digit or a point still makes a value: "-3" and "-.5" are read and then
    // refused for their range, while "-headless" after -fixed-fps means that the value is missing.
    // The edges are tried as well: 4294967296 is one past the largest seed, "7x" has text left
    // after the number, and "0x10" is a width of 0 by a height of 10.
    const struct
    {
        std::vector<const char*> arguments;
        const char* error;
    } cases[] = {
        {{"-frames", "0"}, "-frames wants a positive number of frames, not '0'"},
        {{"-renderer", "vulkan"}, "-renderer wants gles or metal-standin, not 'vulkan'"},
        {{"-frames", "ten"}, "-frames wants a positive number of frames, not 'ten'"},
        {{"-frames"}, "-frames wants a value (N)"},
        {{"--fixed-fps", "-3"}, "-fixed-fps wants a frame rate above 0, not '-3'"},
        {{"-fixed-fps", "-.5"}, "-fixed-fps wants a frame rate above 0, not '-.5'"},
        {{"-fixed-fps", "-headless"}, "-fixed-fps wants a value (F)"},
        {{"-random-seed", "-1"}, "-random-seed wants a number from 0 to 4294967295, not '-1'"},
        {{"-frames", "-5"}, "-frames wants a positive number of frames, not '-5'"},
        {{"-fixed-fps", "0"}, "-fixed-fps wants a frame rate above 0, not '0'"},
        {{"-input-script"}, "-input-script wants a value (FILE)"},
        {{"-screenshot"}, "-screenshot wants a value (FILE)"},
        {{"-screenshot-frame", "-1"}, "-screenshot-frame wants a positive frame number, not '-1'"},
        {{"-screenshot-frame", "0"}, "-screenshot-frame wants a positive frame number, not '0'"},
        {{"-screen-size", "1920"}, "-screen-size wants a width and height of 1 to 8192 as WxH, not '1920'"},
        {{"-screen-size", "0x10"}, "-screen-size wants a width and height of 1 to 8192 as WxH, not '0x10'"},
        {{"-screen-size", "9000x10"}, "-screen-size wants a width and height of 1 to 8192 as WxH, not '9000x10'"},
        {{"-random-seed", "4294967296"}, "-random-seed wants a number from 0 to 4294967295, not '4294967296'"},
        {{"-random-seed", "7x"}, "-random-seed wants a number from 0 to 4294967295, not '7x'"},
        {{"-random-seed", "+-1"}, "-random-seed wants a number from 0 to 4294967295, not '+-1'"},
        {{"-timed-from", "0"}, "-timed-from wants a positive frame number, not '0'"},
        {{"-timed-from"}, "-timed-from wants a value (N)"},
        {{"-state-hash-every", "0"}, "-state-hash-every wants a positive number of frames, not '0'"},
        {{"-state-hash-every"}, "-state-hash-every wants a value (N)"},
    };
    for (const auto& c : cases)
    {
        // Fresh for each case, so no value or error of an earlier case can make a later one pass.
        ShellOptions options;
        std::string error;
        EXPECT_FALSE(Parse(c.arguments, options, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }

    ShellOptions options;
    std::string error;
    // A mix of unknown, accepted and repeated switches still parses. -framse is unknown, and the
    // "3" after it is passed over without a report. -automated and -runUnitTests end up in neither
    // list.
    ASSERT_TRUE(Parse({"-framse", "3", "--headles", "-framse", "-automated", "-runUnitTests", "-frames", "10", "--frames", "20",
                       "-headless", "-headless", "-frames", "30"},
                      options, error));
    // Unknown switches are kept as typed, dashes included, in order and with duplicates; the
    // second -framse is still here and is dropped later, when the warnings are reported.
    EXPECT_EQ(options.unknownSwitches, (std::vector<std::string>{"-framse", "--headles", "-framse"}));
    // The first use of a switch isn't listed, the later ones are, in the spelling typed. -frames
    // comes three times, as -frames, --frames and -frames, which leaves two entries; -headless
    // comes twice and leaves one.
    EXPECT_EQ(options.repeatedSwitches, (std::vector<std::string>{"--frames", "-headless", "-frames"}));
    EXPECT_EQ(options.frames, 10) << "the first value counts, as for the engine's own readers";
    std::vector<std::string> warnings;
    // Set on every run: a repeated run's vector lives in a new frame.
    static std::vector<std::string>* s_Warnings;
    s_Warnings = &warnings;
    // The hook captures nothing and reaches the vector through the static pointer. It marks
    // messages of warning mode, so the comparison below checks the severity along with the text.
    SetReportPreprocessHook([](const char* message, std::string&, std::string&, int, std::string&, int&, int mode, int32_t)
                            { s_Warnings->push_back(std::string(message) + (mode == kWarningMode ? " (warning)" : "")); });
    ReportShellSwitchWarnings(options);
    // Removed before the test ends, since the hook writes to a local vector that is gone
    // afterwards.
    SetReportPreprocessHook(nullptr);
    // Unknown switches come first, then the repeated ones. The two -framse entries give one
    // warning, but --frames and -frames give one each, as their spellings differ.
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"Unknown command-line switch '-framse' ignored (-help lists the switches) (warning)",
                                        "Unknown command-line switch '--headles' ignored (-help lists the switches) (warning)",
                                        "Command-line switch '--frames' is given more than once; the first one counts (warning)",
                                        "Command-line switch '-headless' is given more than once; the first one counts (warning)",
                                        "Command-line switch '-frames' is given more than once; the first one counts (warning)"}));
}

// A screenshot's file and frame given again take one more picture each, the
// Nth frame going with the Nth file whichever comes first; neither warns.
TEST(ShellCommandLine, RepeatedScreenshotsPairTheirFilesAndFramesInOrder)
{
    using Shots = std::vector<std::pair<std::string, long>>;
    // Frame 0 stands for a file that got no frame. In the third case frames 5 and 9 meet files a,
    // b and c: a.png takes 5, b.png takes 9 and c.png is left with 0. In the last case there is no
    // file at all, so the first frame is kept as 5 and the 9 makes no further picture.
    const struct
    {
        std::vector<const char*> arguments;
        std::string first;
        long firstFrame;
        Shots further;
    } cases[] = {
        {{"-screenshot", "a.png", "-screenshot-frame", "5"}, "a.png", 5, {}},
        {{"-screenshot", "a.png", "-screenshot-frame", "5", "-screenshot", "b.png", "--screenshot-frame", "9"}, "a.png", 5, {{"b.png", 9}}},
        {{"-screenshot-frame", "5", "-screenshot-frame", "9", "-screenshot", "a.png", "-screenshot", "b.png", "-screenshot", "c.png"},
         "a.png",
         5,
         {{"b.png", 9}, {"c.png", 0}}},
        {{"-screenshot", "a.png", "-screenshot", "b.png"}, "a.png", 0, {{"b.png", 0}}},
        {{"-screenshot-frame", "5", "-screenshot-frame", "9"}, "", 5, {}},
    };
    for (const auto& c : cases)
    {
        ShellOptions options;
        std::string error;
        ASSERT_TRUE(Parse(c.arguments, options, error)) << error;
        EXPECT_EQ(options.screenshot, c.first);
        EXPECT_EQ(options.screenshotFrame, c.firstFrame);
        // Copied into pairs, which compare path and frame together and in order.
        Shots further;
        for (const ShellOptions::FurtherScreenshot& shot : options.furtherScreenshots)
            further.emplace_back(shot.path, shot.frame);
        EXPECT_EQ(further, c.further) << c.first;
        EXPECT_TRUE(options.repeatedSwitches.empty());
    }
    ShellOptions options;
    std::string error;
    // Later frames are checked like the first: the 4 is accepted, and the 0 after it still fails
    // the whole parse.
    EXPECT_FALSE(Parse({"-screenshot", "a.png", "-screenshot", "b.png", "-screenshot-frame", "4", "-screenshot-frame", "0"}, options, error));
    EXPECT_EQ(error, "-screenshot-frame wants a positive frame number, not '0'");
}

TEST(ShellCommandLine, HelpListsEverySwitchAndArgumentsLoseTheirSecondDash)
{
    // The search includes the two spaces before the dash and the space after the name. Without
    // that last space, the line of -screenshot-frame would also satisfy the search for
    // -screenshot.
    const std::string help = FormatShellHelp("velko_player");
    for (const ShellSwitch& s : GetShellSwitches())
        EXPECT_NE(help.find(std::string("  -") + s.name + " "), std::string::npos) << s.name;
    // A switch added to the table or taken from it must change this count too.
    EXPECT_EQ(GetShellSwitches().size(), 33u);
    // The input script's lines are listed after the switches.
    for (const char* line : {"<frame> key down|up", "<frame> touch began|moved <id> <x> <y>", "<frame> controller attach|detach <n 1-4>",
                             "<frame> controller <n> axis", "<frame> controller <n> button"})
        EXPECT_NE(help.find(line), std::string::npos) << line;
    // Entry 0 is the program's name and keeps both dashes, though it looks like a switch.
    // "--dataPath" loses one, while a bare "--" or "-" has no name after it and stays as it is.
    const char* arguments[] = {"--player", "--dataPath", "/x", "-batchmode", "--", "-"};
    EXPECT_EQ(NormalizeShellArguments(6, arguments), (std::vector<std::string>{"--player", "-dataPath", "/x", "-batchmode", "--", "-"}));
}

TEST(InputScriptFormat, LinesBecomeEventsInFrameOrder)
{
    std::vector<InputScriptEvent> events;
    std::string error;
    // The first event line is for frame 5, so the result has to be sorted. Lines of the same frame
    // keep their order in the text: touch before key in frame 2, text before focus in frame 4. The
    // comment and the blank line give no event, and the line ending in \r\n reads like the others.
    ASSERT_TRUE(ParseInputScript("# a run\n"
                                 "5 touch ended 0\r\n"
                                 "2 touch began 0 10.5 20\n"
                                 "\n"
                                 "2 key down left shift\n"
                                 "3 axis 1 0 -1\n"
                                 "4 text hello there\n"
                                 "4 focus lost\n"
                                 "6 quit\n"
                                 "7 controller attach 2\n"
                                 "7 controller 2 axis lefty -0.25\n"
                                 "7 controller 2 button leftshoulder down\n"
                                 "8 scene Peer-To-PeerGameExample\n",
                                 "run.input", events, error))
        << error;
    // Thirteen lines less the comment and the blank one. The indexes below count in frame order,
    // not in the order of the text.
    ASSERT_EQ(events.size(), 11u);
    EXPECT_EQ(events[10].kind, InputScriptEvent::kScene);
    EXPECT_EQ(events[10].text, "Peer-To-PeerGameExample");
    EXPECT_EQ(events[7].kind, InputScriptEvent::kController);
    EXPECT_EQ(events[7].id, 2);
    EXPECT_EQ(events[8].x, -0.25f);
    // A button event keeps its button number in axis. For leftshoulder that is 8, its place
    // counted from 0 in the list of buttons that the error messages below give.
    EXPECT_EQ(events[9].axis, 8);
    EXPECT_TRUE(events[9].down);
    EXPECT_EQ(events[0].kind, InputScriptEvent::kTouch);
    EXPECT_EQ(events[0].frame, 2);
    EXPECT_EQ(events[0].x, 10.5f);
    // The key's name is two words, so the rest of the line is read as one name and not just
    // "left".
    EXPECT_EQ(events[1].id, 304);
    // The text keeps its inner space; it runs to the end of the line.
    EXPECT_EQ(events[3].text, "hello there");
    EXPECT_EQ(events[4].kind, InputScriptEvent::kFocusLost);
    EXPECT_EQ(events[5].kind, InputScriptEvent::kTouch);
    // The touch of frame 5, first in the text, now stands after both events of frame 4.
    EXPECT_EQ(events[5].phase, 3);
    EXPECT_EQ(events[6].kind, InputScriptEvent::kQuit);

    const struct
    {
        const char* text;
        const char* error;
    } bad[] = {
        {"x key down a", "run.input:1: a line starts with its frame number (0 or more)"},
        {"\n-1 quit", "run.input:2: a line starts with its frame number (0 or more)"},
        {"1 key down nokey", "run.input:1: unknown key name 'nokey'"},
        {"1 key press a", "run.input:1: key wants down or up"},
        {"1 touch began 0 5", "run.input:1: touch began and moved want x and y"},
        {"1 touch lifted 0", "run.input:1: touch wants began, moved, ended or cancelled and a finger id"},
        {"1 axis 12 0 1", "run.input:1: axis wants a joystick 1-11, an axis 0-19 and a value"},
        {"1 jump", "run.input:1: unknown event 'jump'"},
        {"1 controller attach 5", "run.input:1: controller attach and detach want a controller 1-4"},
        {"1 controller one axis leftx 1", "run.input:1: controller wants attach, detach or a controller 1-4"},
        {"1 controller 1 axis leftx 1.5",
         "run.input:1: controller axis wants leftx, lefty, rightx or righty and a value -1..1, or lefttrigger or righttrigger and 0..1"},
        {"1 controller 1 axis lefttrigger -0.5",
         "run.input:1: controller axis wants leftx, lefty, rightx or righty and a value -1..1, or lefttrigger or righttrigger and 0..1"},
        {"1 controller 1 button start down",
         "run.input:1: controller button wants a, b, x, y, up, down, left, right, leftshoulder, rightshoulder or pause, then down or up"},
        {"1 controller 1 button a held",
         "run.input:1: controller button wants a, b, x, y, up, down, left, right, leftshoulder, rightshoulder or pause, then down or up"},
        {"1 controller 1 press a", "run.input:1: controller <n> wants axis or button"},
        {"1", "run.input:1: the frame number wants an event after it"},
        {"1 scene", "run.input:1: scene wants the name of a scene of the build"},
    };
    for (const auto& b : bad)
    {
        EXPECT_FALSE(ParseInputScript(b.text, "run.input", events, error)) << b.text;
        EXPECT_EQ(error, b.error);
        // The vector is shared by all cases and still holds the eleven events of the good script
        // when the first one starts, so this shows that a failed parse empties it.
        EXPECT_TRUE(events.empty());
    }
    // A file that can't be read has no line to blame, so the message names the path alone.
    EXPECT_FALSE(LoadInputScript("/nonexistent/run.input", events, error));
    EXPECT_EQ(error, "cannot read the input script '/nonexistent/run.input'");
    // A folder opens as a stream and reads as nothing.
    const std::string folder = testing::TempDir();
    // Reading alone can't tell a folder from an empty file, so the folder must be recognised as
    // such and gets a message of its own.
    EXPECT_FALSE(LoadInputScript(folder, events, error));
    EXPECT_EQ(error, "the input script '" + folder + "' is a folder, not a file");
    EXPECT_TRUE(events.empty());
}
} // namespace
