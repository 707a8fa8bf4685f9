#pragma once

#include <string>
#include <vector>

// The player's command-line switches. Each is accepted with one dash or two;
// an unknown switch, or one given twice, is reported once as a warning naming
// it and the run goes on. A value may be a negative number ("-fixed-fps -5"
// is a bad rate, not a missing one).
struct ShellOptions
{
    // 0: the default (300 headless frames; a window runs until closed).
    long frames = 0;
    std::string dataPath;
    bool batchMode = false;
    bool headless = false;
    // Frames as fast as possible, game time advancing 1 / fixedFps per frame;
    // 0 paces frames by the display link.
    float fixedFps = 0.0f;
    // Replaces the clock's seed of the scripts' random numbers.
    bool hasRandomSeed = false;
    uint32_t randomSeed = 0;
    std::string inputScript;
    // The WAV file the audio goes to; empty for the device.
    std::string audioOut;
    // The movie the one camera plays; empty for the machine's cameras.
    std::string cameraSource;
    // The local services kit's settings; empty for its defaults.
    std::string servicesPlayer;
    std::string servicesMatchmaker;
    std::string servicesPushServer;
    std::string servicesPushApp;
    std::string servicesPickerFolder;
    // The PNG the shown frame is saved to; empty for none.
    std::string screenshot;
    // 0: the last frame.
    long screenshotFrame = 0;
    // The second and later -screenshot FILE, in order, so one run takes
    // several pictures: the Nth file saves the frame of the Nth
    // -screenshot-frame (0 without one: the last frame).
    struct FurtherScreenshot
    {
        std::string path;
        long frame = 0;
    };
    std::vector<FurtherScreenshot> furtherScreenshots;
    // Headless: only the frames the screenshots save fill pixels (none
    // without one); the others run and submit every draw as usual.
    bool rasterizeScreenshotOnly = false;
    bool threadedDevice = false;
    // "gles" (the default) or "metal-standin".
    std::string renderer = "gles";
    bool rendererGiven = false;
    // The headless view in pixels; 0 for the default.
    long screenWidth = 0;
    long screenHeight = 0;
    // Print the hash of the scene's transforms, the preferences and the
    // scripts' random state at exit.
    bool stateHash = false;
    // Print it after every this many frame bodies as well; 0 for never.
    long stateHashEvery = 0;
    // Headless: the first frame (counted from 1, as -screenshot-frame) of the
    // frames timed on their own; 0 for none.
    long timedFrom = 0;
    bool help = false;
    // Switches no entry of the table names, in order of appearance.
    std::vector<std::string> unknownSwitches;
    // Known switches given again after their first (which counts), as written.
    std::vector<std::string> repeatedSwitches;
};

struct ShellSwitch
{
    const char* name;
    // Empty for a switch without a value.
    const char* valueName;
    const char* help;
};

// The table -help prints, in order.
const std::vector<ShellSwitch>& GetShellSwitches();

// Fills the options; false with the error text when a value is missing or
// malformed. Unknown switches are collected, not errors.
bool ParseShellCommandLine(int argc, const char* const* argv, ShellOptions& options, std::string& error);
// The arguments with every leading "--" turned into "-", for the engine's own
// command-line reader.
std::vector<std::string> NormalizeShellArguments(int argc, const char* const* argv);
// The help text, one line per switch.
std::string FormatShellHelp(const char* programName);
// One warning per unknown switch and per switch given more than once (each
// reported once).
void ReportShellSwitchWarnings(const ShellOptions& options);
