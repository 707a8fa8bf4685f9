#include "kits/ui/WexelDebug.h"

#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Application/Debug.h"

namespace UI
{
bool WexelDebug::mRayDebug = false;
std::vector<std::string> WexelDebug::mLines;
WexelDebug* WexelDebug::mInstance = nullptr;

void WexelDebug::set_debugRaycast(bool value)
{
    if (!UIBehaviour::isPlaying())
        return;
    mRayDebug = value;
    if (value)
        CreateInstance();
}

void WexelDebug::CreateInstance()
{
    if (mInstance != nullptr)
        return;
    GameObject* go = CreateGameObjectWithComponents("_Wexel Debug", "Transform", nullptr);
    mInstance = UIBehaviour::Add<WexelDebug>(*go);
}

void WexelDebug::AddLine(const std::string& text)
{
    if (!UIBehaviour::isPlaying())
    {
        UIKitLog(text);
        return;
    }
    if (int(mLines.size()) > kMaxLines)
        mLines.erase(mLines.begin());
    mLines.push_back(text);
    CreateInstance();
}

void WexelDebug::Log(const std::vector<std::string>& parts)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : ", ") + parts[i];
    AddLine(text);
}

void WexelDebug::DrawBounds(const Bounds& b)
{
    const Vector3 c = b.center();
    const Vector3 min = c - b.extents();
    const Vector3 max = c + b.extents();
    const Color red(1, 0, 0, 1);
    using VelkoEngine::Debug;
    Debug::DrawLine(Vector3(min.x, min.y, c.z), Vector3(max.x, min.y, c.z), red);
    Debug::DrawLine(Vector3(min.x, min.y, c.z), Vector3(min.x, max.y, c.z), red);
    Debug::DrawLine(Vector3(max.x, min.y, c.z), Vector3(max.x, max.y, c.z), red);
    Debug::DrawLine(Vector3(min.x, max.y, c.z), Vector3(max.x, max.y, c.z), red);
}

std::vector<std::string> WexelDebug::OverlayText(const GameObject* hovered)
{
    if (!mLines.empty())
        return mLines;
    if (mRayDebug && hovered != nullptr && UIBehaviour::isPlaying())
    {
        std::string path = WexelTools::GetHierarchy(hovered);
        std::string clean;
        for (char ch : path)
            if (ch != '"')
                clean += ch;
        return {"Last Hit: " + clean};
    }
    return {};
}

void WexelDebug::Reset()
{
    mLines.clear();
    mRayDebug = false;
    if (mInstance != nullptr)
    {
        GameObject* go = mInstance->gameObject();
        UIBehaviour::DestroyHierarchy(*go);
    }
    mInstance = nullptr;
}
} // namespace UI
