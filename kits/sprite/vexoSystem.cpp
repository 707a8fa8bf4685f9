#include "kits/sprite/vexoSystem.h"

#include <memory>

namespace VexoKit
{
namespace
{
vexoSystem::ResourceLoader s_VexoResourceLoader;
vexoSystem::ResourceLoader s_VexoDefaultResourceLoader;
vexoSystem* s_VexoSystemInst = nullptr;
std::unique_ptr<vexoSystem> s_VexoSystemMade;
std::string s_VexoCurrentPlatform;
std::string s_VexoUtilLabel;
bool s_VexoUtilUndoEnabled = false;
} // namespace

void vexoSystem::SetResourceLoader(ResourceLoader loader)
{
    s_VexoResourceLoader = std::move(loader);
}

void vexoSystem::SetDefaultResourceLoader(ResourceLoader loader)
{
    s_VexoDefaultResourceLoader = std::move(loader);
    s_VexoResourceLoader = s_VexoDefaultResourceLoader;
}

vexoSystem* vexoSystem::inst_NoCreate()
{
    if (s_VexoSystemInst == nullptr && s_VexoResourceLoader)
        s_VexoSystemInst = static_cast<vexoSystem*>(s_VexoResourceLoader(assetName, typeid(vexoSystem)));
    return s_VexoSystemInst;
}

vexoSystem& vexoSystem::inst()
{
    if (inst_NoCreate() == nullptr)
    {
        s_VexoSystemMade = std::make_unique<vexoSystem>();
        s_VexoSystemInst = s_VexoSystemMade.get();
    }
    return *s_VexoSystemInst;
}

void vexoSystem::ResetForTests()
{
    s_VexoSystemInst = nullptr;
    s_VexoSystemMade.reset();
    s_VexoCurrentPlatform.clear();
    s_VexoResourceLoader = s_VexoDefaultResourceLoader;
}

const std::string& vexoSystem::CurrentPlatform()
{
    return s_VexoCurrentPlatform;
}

void vexoSystem::SetCurrentPlatform(const std::string& name)
{
    if (name != s_VexoCurrentPlatform)
        s_VexoCurrentPlatform = name;
}

const vexoAssetPlatform* vexoSystem::GetAssetPlatform(const std::string& name)
{
    vexoSystem* system = inst_NoCreate();
    if (system == nullptr)
        return nullptr;
    for (const vexoAssetPlatform& p : system->assetPlatforms)
        if (p.name == name)
            return &p;
    return nullptr;
}

const std::string& vexoSystem::PlatformGUID(const std::vector<std::string>& platforms, const std::vector<std::string>& guids)
{
    for (size_t i = 0; i < platforms.size(); ++i)
        if (platforms[i] == s_VexoCurrentPlatform)
            return i < guids.size() && !guids[i].empty() ? guids[i] : guids[0];
    return guids[0];
}

void* vexoSystem::LoadResourceByGUID(const std::string& guid, const std::type_info& kind)
{
    return s_VexoResourceLoader ? s_VexoResourceLoader(std::string(guidPrefix) + guid, kind) : nullptr;
}

void* vexoSystem::LoadResourceByName(const std::string& name)
{
    for (const vexoResourceTocEntry& entry : inst().allResourceEntries)
        if (entry.assetName == name)
            return LoadResourceByGUID(entry.assetGUID);
    return nullptr;
}

bool vexoUtil::UndoEnabled()
{
    return s_VexoUtilUndoEnabled;
}

void vexoUtil::SetUndoEnabled(bool enabled)
{
    s_VexoUtilUndoEnabled = enabled;
}

const std::string& vexoUtil::Label()
{
    return s_VexoUtilLabel;
}

void vexoUtil::BeginGroup(const std::string& name)
{
    s_VexoUtilUndoEnabled = true;
    s_VexoUtilLabel = name;
}

void vexoUtil::EndGroup()
{
    s_VexoUtilLabel.clear();
}
} // namespace VexoKit
