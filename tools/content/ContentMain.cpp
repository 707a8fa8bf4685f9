// velko_content [--reuse <folder>] [--keep <folder>] <content folder>
// <output folder>: builds the player's data files from the descriptions in
// the content folder.
#include <cstdio>
#include <string>

#include "Core/Misc/RuntimeInitialize.h"
#include "Core/Utilities/CommandLine.h"
#include "Runtime/Simulation/Scripting/EngineRegistrations.h"
#include "tools/content/ContentAudio.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/ContentBundles.h"
#include "tools/content/ContentSteps.h"

int main(int argc, char** argv)
{
    // --registrations: the classes and internal calls the builder's engine
    // registers, one a line, as the player lists its own.
    if (argc == 2 && std::string(argv[1]) == "--registrations")
    {
        SaveCommandLine(argc, argv);
        RuntimeInitialize();
        StartContentEngine();
        PrintEngineRegistrations();
        StopContentEngine();
        RuntimeCleanup();
        return 0;
    }
    // --reuse FOLDER takes what costly steps made from a folder an earlier
    // build kept them in (--keep FOLDER), where they were made from the
    // same inputs.
    std::string reuseFolder, keepFolder;
    int first = 1;
    for (; first + 1 < argc; first += 2)
    {
        const std::string option = argv[first];
        if (option == "--reuse")
            reuseFolder = argv[first + 1];
        else if (option == "--keep")
            keepFolder = argv[first + 1];
        else
            break;
    }
    if (argc - first != 2)
    {
        std::fprintf(stderr, "usage: velko_content [--reuse <folder>] [--keep <folder>] <content folder> <output folder> | --registrations\n");
        return 2;
    }
    const std::string contentFolder = argv[first];
    const std::string outputFolder = argv[first + 1];
    SetContentStepFolders(reuseFolder, keepFolder);

    ContentDescription description;
    std::string error;
    if (!ReadAndExpandContent(contentFolder, description, error))
    {
        std::fprintf(stderr, "velko_content: %s\n", error.c_str());
        return 1;
    }

    SaveCommandLine(argc, argv);
    RuntimeInitialize();
    StartContentEngine();
    ContentBuildSummary summary;
    const bool built = BuildContent(description, outputFolder, summary, error);
    StopContentEngine();
    RuntimeCleanup();

    if (!built)
    {
        std::fprintf(stderr, "velko_content: %s\n", error.c_str());
        return 1;
    }
    int sounds = 0, bundles = 0;
    if (!BuildAudioContent(contentFolder, outputFolder, sounds, error) || !BuildTestMovie(outputFolder, error) ||
        !BuildLaunchImage(outputFolder, error) || !BuildContentBundles(outputFolder, bundles, error))
    {
        std::fprintf(stderr, "velko_content: %s\n", error.c_str());
        return 1;
    }
    std::printf("velko_content: %d files, %d objects, %d sounds, %d bundles written to %s\n", summary.files, summary.objects, sounds, bundles,
                outputFolder.c_str());
    if (!reuseFolder.empty() || !keepFolder.empty())
    {
        const ContentStepCounts steps = GetContentStepCounts();
        std::printf("velko_content: %d steps reused, %d made\n", steps.reused, steps.made);
    }
    return 0;
}
