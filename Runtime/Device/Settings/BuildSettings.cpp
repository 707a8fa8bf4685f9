/*
 * Derives the level file names and a packed version number from the loaded build settings, and
 * answers lookups by level, scene and graphics API. AwakeAfterLoad has to run once the serialized
 * fields are read: it fills m_LevelFileNames, which is empty until then, and keeps it as long as
 * m_Scenes so that one index serves both lists.
 */
#include "Runtime/Device/Settings/BuildSettings.h"

#include <algorithm>

#include "Core/Serialize/TransferKinds.h"
#include "Core/Strings/PathUtilities.h"
#include "Core/Strings/StringUtilities.h"
#include "Runtime/Device/Hooks/GlobalCallbackLists.h"
#include "Runtime/Device/Settings/SettingsManagerSlot.h"

namespace
{
void EndOfInitializationWithoutGraphics() {}

std::string SceneFileName(const std::string& path)
{
    return DeletePathNameExtension(GetLastPathNameComponent(path));
}
} // namespace

BuildSettings::BuildSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Version(kDefaultVersion), m_NumericVersion(ParseVersionNumber(kDefaultVersion))
{
    // One slot for the class, not one per object: every construction taking
    // a slot would fill the list and lock modules out of it.
    CallbackArray<>& list = GetGlobalCallbackLists().initEngineNoGraphicsDone;
    bool registered = false;
    for (int i = 0; i < kCallbackArraySlotCount && !registered; ++i)
        registered = list.GetSlot(i) == &EndOfInitializationWithoutGraphics;
    if (!registered)
        list.Register(&EndOfInitializationWithoutGraphics);
}

BuildSettings::~BuildSettings() = default;

void BuildSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    m_LevelFileNames = m_Scenes;
    if (m_LevelFileNames.empty())
    {
        // There is always a level 0: the main data file.
        m_LevelFileNames.push_back("mainData");
        // The empty path keeps both lists at one entry. A second call then takes the other branch
        // and ends with the same names.
        m_Scenes.push_back(std::string());
    }
    else
    {
        // Three scenes give mainData, level0 and level1, so the number in a file name is one less
        // than the level index.
        m_LevelFileNames[0] = "mainData";
        for (size_t i = 1; i < m_LevelFileNames.size(); ++i)
            m_LevelFileNames[i] = FormatString("level%d", int(i - 1));
    }
    // Loading may have replaced m_Version, so the number the constructor took from the default is
    // parsed again.
    m_NumericVersion = ParseVersionNumber(m_Version.c_str());
}

std::string BuildSettings::GetLevelPathName(int index) const
{
    if (index < 0 || index >= int(m_LevelFileNames.size()))
        return std::string();
    return m_LevelFileNames[size_t(index)];
}

std::string BuildSettings::GetSceneName(int index) const
{
    if (index < 0 || index >= int(m_Scenes.size()))
        return std::string();
    return SceneFileName(m_Scenes[size_t(index)]);
}

int BuildSettings::GetSceneIndex(const std::string& name) const
{
    // Only the stored paths are stripped; `name` is compared as given, so it has to come without
    // folder and extension.
    for (size_t i = 0; i < m_Scenes.size(); ++i)
    {
        if (StrICmp(SceneFileName(m_Scenes[i]).c_str(), name.c_str()) == 0)
            return int(i);
    }
    return -1;
}

int BuildSettings::SelectRenderingAPIs(int maxCount, int* outAPIs) const
{
    // No room for even the fallback.
    if (maxCount <= 0)
        return 0;
    int written = 0;
    // The limit counts entries looked at, not APIs written: for the codes 99, 11, 8 and a maxCount
    // of 2, only kAPIOpenGLES3 is written and the 8 is not reached. It also keeps the writes
    // within maxCount elements of outAPIs.
    const int considered = std::min(maxCount, int(m_GraphicsAPIs.size()));
    for (int i = 0; i < considered; ++i)
    {
        switch (m_GraphicsAPIs[size_t(i)])
        {
        case kDeviceOpenGLES2:
            outAPIs[written++] = kAPIOpenGLES2;
            break;
        case kDeviceOpenGLES3:
            outAPIs[written++] = kAPIOpenGLES3;
            break;
        case kDeviceMetal:
            outAPIs[written++] = kAPIMetal;
            break;
        default:
            break;
        }
    }
    if (written == 0)
    {
        outAPIs[0] = kAPIOpenGLES2;
        written = 1;
    }
    return written;
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)
VELKO_IMPLEMENT_CLASS(BuildSettings)

BuildSettings* GetBuildSettingsPtr()
{
    return GetSettingsManagerInSlot<BuildSettings>(ManagerContext::kBuildSettings);
}

BuildSettings& GetBuildSettings()
{
    return *GetBuildSettingsPtr();
}
