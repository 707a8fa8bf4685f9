/*
 * Gathers the files of each folder under "archive:" into memory, with the folder's namesake in
 * front, and writes the container made from them into "Bundles". The container comes through
 * ReuseOrMakeStep, which is given both the full input bytes and the function that makes the
 * result. The loose folders are removed only after the last bundle is written, so a call that
 * fails leaves them in place.
 */
#include "tools/content/ContentBundles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "Runtime/Objects/AssetLoading/Writer/WebStreamWriter.h"
#include "tools/content/ContentSteps.h"

namespace fs = std::filesystem;

bool BuildContentBundles(const std::string& outputFolder, int& outBundles, std::string& error)
{
    outBundles = 0;
    const fs::path archive = fs::path(outputFolder) / "archive:";
    std::error_code failure;
    // Content that describes no bundle has no such folder: that is a success with zero bundles.
    if (!fs::is_directory(archive, failure))
        return true;
    std::vector<fs::path> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(archive))
    {
        if (entry.is_directory())
            folders.push_back(entry.path());
    }
    std::sort(folders.begin(), folders.end());
    fs::create_directories(fs::path(outputFolder) / "Bundles");
    for (const fs::path& folder : folders)
    {
        const std::string name = folder.filename().string();
        std::vector<WebStreamWriterFile> files;
        std::vector<fs::path> paths;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        {
            if (entry.is_regular_file())
                paths.push_back(entry.path());
        }
        // A directory iterator promises no order. The files' order goes into both the step's
        // inputs and the container, so it is sorted to stay the same from run to run.
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths)
        {
            std::ifstream in(path, std::ios::binary);
            WebStreamWriterFile file{path.filename().string(), std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})};
            // The folder is named after its first file.
            if (file.name == name)
                files.insert(files.begin(), std::move(file));
            else
                files.push_back(std::move(file));
        }
        // The empty test comes first because front() needs an element.
        if (files.empty() || files.front().name != name)
        {
            error = "the bundle folder archive:/" + name + " has no file named like it";
            return false;
        }
        // The container is made from its files' names and bytes alone.
        std::string inputs, container;
        for (const WebStreamWriterFile& file : files)
        {
            // The names are part of the inputs, so renaming a file changes them even when its
            // bytes stay the same.
            AppendStepPiece(inputs, file.name);
            AppendStepPiece(inputs, std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
        }
        auto compress = [&files](std::string& made)
        {
            const std::vector<uint8_t> bytes = BuildWebStreamContainer(files, WebStreamWriterOptions());
            made.assign(bytes.begin(), bytes.end());
            // An empty container is how a failed compression shows.
            return !bytes.empty();
        };
        if (!ReuseOrMakeStep("bundle", inputs, container, compress))
        {
            error = "the bundle archive:/" + name + " could not be compressed";
            return false;
        }
        // The folder "CAB-demo" becomes "demo.bundle"; a folder without the prefix keeps its whole
        // name.
        const std::string bundleName = name.rfind("CAB-", 0) == 0 ? name.substr(4) : name;
        std::ofstream out(fs::path(outputFolder) / "Bundles" / (bundleName + ".bundle"), std::ios::binary | std::ios::trunc);
        out.write(container.data(), std::streamsize(container.size()));
        if (!out)
        {
            error = "the bundle " + bundleName + ".bundle could not be written";
            return false;
        }
        ++outBundles;
    }
    fs::remove_all(archive, failure);
    return true;
}
