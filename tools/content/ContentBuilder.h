#pragma once

#include <span>
#include <string>

#include "Core/Misc/EngineModule.h"

#include "tools/content/ContentDescription.h"

// Brings up what the builder needs of the engine, after RuntimeInitialize:
// the engine started from the player's modules (every class and internal
// call the player registers, the script runtime with the game's scripts to
// check the script classes the content names) and the persistent manager
// that turns references into file locations.
void StartContentEngine();
void StopContentEngine();
// The modules the builder starts the engine from.
std::span<const EngineModule* const> GetContentEngineModules();

// Parses every "*.content" file under the folder, in path order; sources
// are named by their path relative to the folder's parent.
bool ReadContentDescriptions(const std::string& folder, ContentDescription& description, std::string& error);
// The descriptions read, then their recipes, sprite outlines and atlases and
// font files expanded into fields: what BuildContent takes.
bool ReadAndExpandContent(const std::string& folder, ContentDescription& description, std::string& error);

// A clip whose resource is a sound a recipe under <folder>/audio makes
// ("audio/<name>.<format>") takes the fields it leaves out from the recipe:
// one channel, the synthesizer's rate, 16 bits, the recipe's length and, for
// Ogg, its compression format.
bool ExpandClipRecipes(ContentDescription& description, const std::string& folder, std::string& error);

// Makes the described objects, sets their fields and writes each file into
// the output folder (created when missing) with the engine's transfers and
// type trees. The objects are destroyed afterwards. Needs the engine started.
// False with a message naming the description line at fault.
struct ContentBuildSummary
{
    int files = 0;
    int objects = 0;
};
bool BuildContent(ContentDescription& description, const std::string& outputFolder, ContentBuildSummary& summary, std::string& error);
// The movie the video demonstration plays, "Movies/testclip.mkv": two
// seconds of numbered solid colours and a tone, made with libavcodec's own
// encoder.
bool BuildTestMovie(const std::string& outputFolder, std::string& error);
// The launch picture the splash shows in a window while the player starts
// ("LaunchImage-700.png", the name a window of no phone size asks for): a
// deer on a hill at dusk.
bool BuildLaunchImage(const std::string& outputFolder, std::string& error);
