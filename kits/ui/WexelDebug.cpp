#include "kits/ui/WexelDebug.h"

#include "Runtime/BaseClasses/AddRemoveComponent.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/SceneManager/LevelLoad.h"
#include "Runtime/Text/GUIText.h"
#include "kits/ui/UICamera.h"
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
    // It lives until the application ends.
    MarkDontDestroyOnLoad(go);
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

namespace
{
// The camera drawn last (the largest depth), or null.
Camera* WexelDebugTopCamera()
{
    std::vector<Object*> cameras;
    Object::FindObjectsOfTypeCount(ClassID::Camera, &cameras, true);
    Camera* top = nullptr;
    for (Object* o : cameras)
    {
        auto* camera = static_cast<Camera*>(o);
        if (camera->GetEnabled() && camera->GetGameObject().IsActiveInHierarchy() &&
            (top == nullptr || camera->GetDepth() > top->GetDepth()))
            top = camera;
    }
    return top;
}
} // namespace

void WexelDebug::LateUpdate()
{
    std::string text;
    for (const std::string& line : OverlayText(UICamera::hoveredObject))
        text += (text.empty() ? "" : "\n") + line;
    GameObject& go = *gameObject();
    GUIText* label = go.QueryComponent<GUIText>();
    if (label == nullptr && text.empty())
        return;
    std::string error;
    if (label == nullptr)
    {
        label = static_cast<GUIText*>(AddComponent(go, ClassID::GUIText, nullptr, &error));
        if (label == nullptr)
            return;
        // The upper left corner, a few pixels in.
        static_cast<Transform*>(go.GetTransform())->SetPosition(Vector3f(0, 1, 0));
        label->m_PixelOffset = Vector2f(4, -4);
    }
    label->SetText(text);
    Camera* camera = text.empty() ? nullptr : WexelDebugTopCamera();
    if (camera == nullptr)
        return;
    if (camera->GetGameObject().QueryComponent<GUILayer>() == nullptr)
        AddComponent(camera->GetGameObject(), ClassID::GUILayer, nullptr, &error);
    // On a layer that camera draws.
    const uint32_t mask = camera->GetCullingMask();
    if (mask != 0 && (mask & (1u << go.GetLayer())) == 0)
        for (uint32_t layer = 0; layer < 32; ++layer)
            if (mask & (1u << layer))
            {
                go.SetLayer(layer);
                break;
            }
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
