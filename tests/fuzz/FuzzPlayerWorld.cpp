#include "tests/fuzz/FuzzPlayerWorld.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "Runtime/Objects/AssetLoading/PathNamePersistentManager.h"
#include "Runtime/Media/Audio/AudioManager.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Core/Files/PlatformFolders.h"
#include "Runtime/Device/GfxDevice/GfxDevice.h"
#include "Runtime/Device/GfxDevice/GfxDeviceRecording.h"
#include "Application/Modules/EngineModuleList.h"
#include "Runtime/Device/Shaders/ShaderSystem.h"
#include "tools/content/ContentAudio.h"
#include "tools/content/ContentBuilder.h"

namespace
{
std::filesystem::path s_PlayerWorldRoot;

void RemovePlayerWorldFolder()
{
    std::error_code error;
    std::filesystem::remove_all(s_PlayerWorldRoot, error);
}
} // namespace

const std::string& StartFuzzPlayerWorld()
{
    static std::string s_DataFolder;
    if (!s_DataFolder.empty())
        return s_DataFolder;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / ("velko-fuzz-player-" + std::to_string(getpid()));
    std::filesystem::remove_all(root);
    s_PlayerWorldRoot = root;
    std::atexit(&RemovePlayerWorldFolder);
    s_DataFolder = (root / "Data").string();
    // Saves, preferences and caches that scripts write stay in the run's folder.
    SetDocumentsPathOverride((root / "Documents").c_str());
    SetCachesPathOverride((root / "Caches").c_str());
    AudioOutputSelection audio;
    audio.type = AudioKit::OutputType::kNull;
    SetAudioOutputSelection(audio);
    StartEngine(GetEngineModuleList());
    InitializeShaderSystem();
    SetGfxDevice(VELKO_NEW(GfxDeviceNull, kMemGfxDevice)());

    ContentDescription description;
    ContentBuildSummary summary;
    std::string error;
    int sounds = 0;
    InitPersistentManager();
    const bool built = ReadAndExpandContent(VELKO_CONTENT_FOLDER, description, error) && BuildContent(description, s_DataFolder, summary, error) &&
                       BuildAudioContent(VELKO_CONTENT_FOLDER, s_DataFolder, sounds, error);
    CleanupPersistentManager();
    if (!built)
    {
        std::fprintf(stderr, "the game's content could not be built: %s\n", error.c_str());
        std::exit(1);
    }
    SetDataPathOverride(s_DataFolder.c_str());
    return s_DataFolder;
}
