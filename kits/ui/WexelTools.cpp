#include "kits/ui/WexelTools.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/HierarchyQueries.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "kits/ui/UIAnchor.h"
#include "kits/ui/UIAtlas.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/UIPanel.h"
#include "kits/ui/UIRoot.h"
#include "kits/ui/UISprite.h"
#include "kits/ui/UIWidget.h"
#include "kits/ui/WexelDebug.h"
#include "kits/ui/WexelMath.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/PlayerPrefs.h"

namespace UI
{
namespace
{
Vector3 s_WexelSides[4];

Vector3 FromEngineVector(const Vector3f& v)
{
    return Vector3(v.x, v.y, v.z);
}

bool CameraDraws(const Camera* cam, int layer)
{
    return cam != nullptr && cam->GetEnabled() && cam->GetGameObjectPtr() != nullptr && cam->GetGameObject().IsActiveInHierarchy() &&
           (cam->GetCullingMask() & (1u << layer)) != 0;
}

const Vector3* CameraViewPoints(Camera* cam, float depth, Transform* relativeTo, const Vector2 (&viewport)[4])
{
    if (cam == nullptr)
        return nullptr;
    for (int i = 0; i < 4; ++i)
    {
        s_WexelSides[i] = FromEngineVector(cam->ViewportToWorldPoint(Vector3f(viewport[i].x, viewport[i].y, depth)));
        if (relativeTo != nullptr)
            s_WexelSides[i] = InverseTransformPoint(*relativeTo, s_WexelSides[i]);
    }
    return s_WexelSides;
}

const Vector2 kSideViewport[4] = {{0, 0.5f}, {0.5f, 1}, {1, 0.5f}, {0.5f, 0}};
const Vector2 kCornerViewport[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

float WexelSoundVolumeValue = 1.0f;
bool WexelSoundVolumeLoaded = false;
} // namespace

void UIBehaviourRename(GameObject& go, const std::string& name)
{
    go.SetName(name.c_str());
}

const Transform* UIBehaviourTransformOf(const GameObject* go)
{
    return go != nullptr ? static_cast<const Transform*>(go->GetTransform()) : nullptr;
}

Camera* WexelTools::FindCameraForLayer(int layer)
{
    if (layer < 0 || layer > 31)
        return nullptr;
    // The UI camera that draws the layer comes first: it takes the layer's
    // input, even where the main camera draws the layer too.
    if (UICamera* ui = UICamera::FindCameraForLayer(layer))
        return ui->cachedCamera();
    Camera* main = static_cast<Camera*>(FindMainCamera());
    if (CameraDraws(main, layer))
        return main;
    for (Object* o : FindSceneObjects(ClassID::Camera))
        if (Camera* cam = static_cast<Camera*>(o); CameraDraws(cam, layer))
            return cam;
    return nullptr;
}

const Vector3* WexelTools::GetSides(Camera* cam, Transform* relativeTo)
{
    if (cam == nullptr)
        return nullptr;
    return GetSides(cam, Mathf::Lerp(cam->GetNear(), cam->GetFar(), 0.5f), relativeTo);
}

const Vector3* WexelTools::GetSides(Camera* cam, float depth, Transform* relativeTo)
{
    return CameraViewPoints(cam, depth, relativeTo, kSideViewport);
}

const Vector3* WexelTools::GetWorldCorners(Camera* cam, Transform* relativeTo)
{
    if (cam == nullptr)
        return nullptr;
    return GetWorldCorners(cam, Mathf::Lerp(cam->GetNear(), cam->GetFar(), 0.5f), relativeTo);
}

const Vector3* WexelTools::GetWorldCorners(Camera* cam, float depth, Transform* relativeTo)
{
    return CameraViewPoints(cam, depth, relativeTo, kCornerViewport);
}

bool WexelTools::GetActive(const GameObject* go)
{
    return go != nullptr && go->IsActiveInHierarchy();
}

bool WexelTools::IsChild(const Transform* parent, const Transform* child)
{
    if (parent == nullptr || child == nullptr)
        return false;
    for (const Transform* t = child; t != nullptr; t = t->GetParent())
        if (t == parent)
            return true;
    return false;
}

void WexelTools::SetLayer(GameObject* go, int layer)
{
    if (go == nullptr)
        return;
    go->SetLayer(static_cast<uint32_t>(layer));
    SetChildLayer(static_cast<Transform*>(go->GetTransform()), layer);
}

void WexelTools::SetChildLayer(Transform* t, int layer)
{
    if (t == nullptr)
        return;
    for (Transform* child : t->GetChildren())
    {
        child->GetGameObject().SetLayer(static_cast<uint32_t>(layer));
        SetChildLayer(child, layer);
    }
}

std::string WexelTools::GetHierarchy(const GameObject* obj)
{
    if (obj == nullptr)
        return "";
    std::string path = obj->GetName();
    for (const Transform* t = static_cast<const Transform*>(obj->GetTransform())->GetParent(); t != nullptr; t = t->GetParent())
        path = std::string(t->GetGameObject().GetName()) + "\\" + path;
    return path;
}

Vector3 WexelTools::Round(const Vector3& v)
{
    return Vector3(Mathf::Round(v.x), Mathf::Round(v.y), Mathf::Round(v.z));
}

Color WexelTools::ApplyPMA(const Color& c)
{
    if (c.a == 1.0f)
        return c;
    return Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
}

std::string WexelTools::EncodeColor(const Color& c)
{
    const uint32_t i = static_cast<uint32_t>(WexelMath::ColorToInt(c)) >> 8;
    char text[16];
    std::snprintf(text, sizeof(text), "%06X", i);
    return text;
}

GameObject* WexelTools::AddChild(GameObject* parent, const char* name)
{
    GameObject* go = CreateGameObjectWithComponents(name, "Transform", nullptr);
    if (parent != nullptr)
        PlaceUnder(*go, *parent);
    return go;
}

void WexelTools::PlaceUnder(GameObject& go, GameObject& parent)
{
    Transform& t = *static_cast<Transform*>(go.GetTransform());
    t.SetParent(static_cast<Transform*>(parent.GetTransform()), kWorldPositionStays);
    t.SetLocalPosition(Vector3f(0, 0, 0));
    t.SetLocalRotation(Quaternionf(0, 0, 0, 1));
    t.SetLocalScale(Vector3f(1, 1, 1));
    go.SetLayer(parent.GetLayer());
}

int WexelTools::CalculateNextDepth(GameObject* go)
{
    return CalculateNextDepth(go, false);
}

int WexelTools::CalculateNextDepth(GameObject* go, bool ignoreChildrenWithColliders)
{
    if (go == nullptr)
        return 0;
    int depth = -1;
    std::vector<UIWidget*> widgets;
    UIBehaviour::GetInChildren<UIWidget>(static_cast<Transform*>(go->GetTransform()), false, widgets);
    for (UIWidget* w : widgets)
    {
        // Widgets that take touches of their own (a collider on another
        // object than go) can be left out.
        if (ignoreChildrenWithColliders && w->gameObject() != go && w->gameObject()->QueryComponent<Collider>() != nullptr)
            continue;
        depth = std::max(depth, w->depth());
    }
    return depth + 1;
}

int WexelTools::CalculateRaycastDepth(GameObject* go)
{
    if (UIWidget* w = UIBehaviour::Get<UIWidget>(go))
        return w->raycastDepth();
    std::vector<UIWidget*> widgets;
    UIBehaviour::GetInChildren<UIWidget>(static_cast<Transform*>(go->GetTransform()), false, widgets);
    if (widgets.empty())
        return 0;
    int depth = INT_MAX;
    for (UIWidget* w : widgets)
        if (w->enabled())
            depth = std::min(depth, w->raycastDepth());
    return depth;
}

UISprite* WexelTools::AddSprite(GameObject* go, UIAtlas* atlas, const std::string& spriteName)
{
    UISpriteData* sp = atlas != nullptr ? atlas->GetSprite(spriteName) : nullptr;
    UISprite* sprite = AddWidget<UISprite>(go);
    sprite->set_type(sp == nullptr || !sp->hasBorder() ? UISprite::Type::Simple : UISprite::Type::Sliced);
    sprite->set_atlas(atlas);
    sprite->set_spriteName(spriteName);
    return sprite;
}

int WexelTools::AdjustDepth(GameObject* go, int adjustment)
{
    if (go == nullptr)
        return 0;
    Transform* t = static_cast<Transform*>(go->GetTransform());
    if (UIBehaviour::Get<UIPanel>(go) != nullptr)
    {
        std::vector<UIPanel*> panels;
        UIBehaviour::GetInChildren<UIPanel>(t, true, panels);
        for (UIPanel* p : panels)
            p->set_depth(p->depth() + adjustment);
        return 1;
    }
    std::vector<UIWidget*> widgets;
    UIBehaviour::GetInChildren<UIWidget>(t, true, widgets);
    for (UIWidget* w : widgets)
        w->set_depth(w->depth() + adjustment);
    return 2;
}

void WexelTools::BringForward(GameObject* go)
{
    const int val = AdjustDepth(go, 1000);
    if (val == 1)
        NormalizePanelDepths();
    else if (val == 2)
        NormalizeWidgetDepths();
}

void WexelTools::PushBack(GameObject* go)
{
    const int val = AdjustDepth(go, -1000);
    if (val == 1)
        NormalizePanelDepths();
    else if (val == 2)
        NormalizeWidgetDepths();
}

void WexelTools::NormalizeDepths()
{
    NormalizeWidgetDepths();
    NormalizePanelDepths();
}

namespace
{
// Renumbers in the given order, equal neighbours keeping equal numbers.
template <class T, class GetDepth, class SetDepth> void WexelRenumber(std::vector<T*>& list, GetDepth get, SetDepth set)
{
    if (list.empty())
        return;
    int start = 0;
    int current = get(list[0]);
    set(list[0], 0);
    for (size_t i = 1; i < list.size(); ++i)
    {
        const int d = get(list[i]);
        if (d != current)
        {
            current = d;
            ++start;
        }
        set(list[i], start);
    }
}
} // namespace

void WexelTools::NormalizeWidgetDepths()
{
    std::vector<UIWidget*> list = UIBehaviour::FindActive<UIWidget>();
    std::stable_sort(list.begin(), list.end(), [](UIWidget* a, UIWidget* b) { return UIWidget::FullCompareFunc(a, b) < 0; });
    WexelRenumber(
        list, [](UIWidget* w) { return w->depth(); }, [](UIWidget* w, int d) { w->set_depth(d); });
}

void WexelTools::NormalizePanelDepths()
{
    std::vector<UIPanel*> list = UIBehaviour::FindActive<UIPanel>();
    std::stable_sort(list.begin(), list.end(), [](UIPanel* a, UIPanel* b) { return UIPanel::CompareFunc(a, b) < 0; });
    WexelRenumber(
        list, [](UIPanel* p) { return p->depth(); }, [](UIPanel* p, int d) { p->set_depth(d); });
}

void WexelTools::MakePixelPerfect(Transform* t)
{
    if (t == nullptr)
        return;
    if (UIWidget* w = UIBehaviour::Get<UIWidget>(t))
        w->MakePixelPerfect();
    if (UIBehaviour::Get<UIAnchor>(t) == nullptr && UIBehaviour::Get<UIRoot>(t) == nullptr)
    {
        SetLocalPosition(*t, Round(LocalPosition(*t)));
        SetLocalScale(*t, Round(LocalScale(*t)));
    }
    for (Transform* child : t->GetChildren())
        MakePixelPerfect(child);
}

void WexelTools::MarkParentAsChanged(GameObject* go)
{
    if (go == nullptr)
        return;
    std::vector<UIRect*> rects;
    UIBehaviour::GetInChildren<UIRect>(static_cast<Transform*>(go->GetTransform()), false, rects);
    for (UIRect* r : rects)
        r->ParentHasChanged();
}

void WexelTools::CallCreatePanel(Transform* t)
{
    if (t == nullptr)
        return;
    if (UIWidget* w = UIBehaviour::Get<UIWidget>(t))
        w->CreatePanel();
    for (Transform* child : t->GetChildren())
        CallCreatePanel(child);
}

void WexelTools::SetActive(GameObject* go, bool state)
{
    if (go == nullptr)
        return;
    UIBehaviour::SetActive(*go, state);
    if (state)
        CallCreatePanel(static_cast<Transform*>(go->GetTransform()));
}

void WexelTools::Destroy(GameObject* go)
{
    if (go == nullptr)
        return;
    if (!UIBehaviour::isPlaying())
    {
        UIBehaviour::DestroyHierarchy(*go);
        return;
    }
    // Detached at once, so that nothing finds it under its parent; it goes
    // once the frame is over, as its caller may still be inside it.
    Transform& t = *static_cast<Transform*>(go->GetTransform());
    t.SetParent(nullptr, kWorldPositionStays);
    UIBehaviour::DestroyAfterFrame(*go);
}

UIPanel* WexelTools::CreateUI(Transform* trans, bool advanced3D, int layer)
{
    UIRoot* root = trans != nullptr ? FindInParents<UIRoot>(trans) : nullptr;
    if (root == nullptr && UIRoot::list().size > 0)
        root = UIRoot::list().buffer[0];
    if (root == nullptr)
    {
        GameObject* go = AddChild(nullptr, advanced3D ? "UI Root (3D)" : "UI Root");
        if (layer == -1)
        {
            TagManager* tags = GetTagManagerPtr();
            layer = tags != nullptr ? tags->StringToLayer("UI") : -1;
            if (layer == -1 && tags != nullptr)
                layer = tags->StringToLayer("2D UI");
            if (layer == -1)
                layer = 0;
        }
        go->SetLayer(static_cast<uint32_t>(layer));
        root = UIBehaviour::Add<UIRoot>(*go);
        root->scalingStyle = advanced3D ? UIRoot::Scaling::FixedSize : UIRoot::Scaling::PixelPerfect;
    }
    UIPanel* panel = nullptr;
    {
        std::vector<UIPanel*> panels;
        UIBehaviour::GetInChildren<UIPanel>(root->transform(), false, panels);
        if (!panels.empty())
            panel = panels.front();
    }
    if (panel == nullptr)
    {
        const uint32_t mask = 1u << root->layer();
        bool clearedAlready = false;
        float depth = -1.0f;
        std::vector<Object*> cameras;
        Object::FindObjectsOfTypeCount(ClassID::Camera, &cameras, true);
        for (Object* o : cameras)
        {
            Camera* cam = static_cast<Camera*>(o);
            if (cam->GetClearFlags() == 1 || cam->GetClearFlags() == 2)
                clearedAlready = true;
            depth = std::max(depth, cam->GetDepth());
            cam->SetCullingMask(cam->GetCullingMask() & ~mask);
        }
        GameObject* camObject = AddChild(root->gameObject(), "Camera");
        AddComponentByName(*camObject, "Camera", nullptr);
        Camera& cam = *camObject->QueryComponent<Camera>();
        UIBehaviour::Add<UICamera>(*camObject);
        cam.SetClearFlags(clearedAlready ? 3 : 2);
        cam.SetBackgroundColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
        cam.SetCullingMask(mask);
        cam.SetDepth(depth + 1.0f);
        if (advanced3D)
        {
            cam.SetNearClipPlane(0.1f);
            cam.SetFarClipPlane(4.0f);
            static_cast<Transform*>(camObject->GetTransform())->SetLocalPosition(Vector3f(0, 0, -700));
        }
        else
        {
            cam.SetOrthographic(true);
            cam.SetOrthographicSize(1.0f);
            cam.SetNearClipPlane(-10.0f);
            cam.SetFarClipPlane(10.0f);
        }
        // The UI hears for the scene when nothing else does.
        if (Object::FindObjectsOfTypeCount(ClassID::AudioListener, nullptr, false) == 0)
        {
            std::string error;
            AddComponentByName(*camObject, "AudioListener", &error);
        }
        panel = UIBehaviour::Add<UIPanel>(*root->gameObject());
    }
    if (trans != nullptr)
    {
        Transform* top = trans;
        while (top->GetParent() != nullptr)
            top = top->GetParent();
        if (IsChild(panel->transform(), top))
            panel = UIBehaviour::Add<UIPanel>(top->GetGameObject());
        else
        {
            top->SetParent(panel->transform(), kWorldPositionStays);
            top->SetLocalScale(Vector3f(1, 1, 1));
            top->SetLocalPosition(Vector3f(0, 0, 0));
            SetChildLayer(panel->transform(), panel->layer());
        }
    }
    return panel;
}

bool WexelTools::fileAccess()
{
    const VelkoEngine::RuntimePlatform platform = VelkoEngine::Application::platform();
    return platform != VelkoEngine::RuntimePlatform::WindowsWebPlayer && platform != VelkoEngine::RuntimePlatform::OSXWebPlayer;
}

bool WexelTools::IsPlainFileName(const std::string& fileName)
{
    if (fileName.empty() || fileName == "." || fileName == "..")
        return false;
    if (fileName.find('/') != std::string::npos || fileName.find('\\') != std::string::npos)
        return false;
    if (fileName.find("..") != std::string::npos)
        return false;
    return fileName.find('\0') == std::string::npos;
}

namespace
{
std::string WexelPersistentPath(const std::string& fileName)
{
    return Trellis::StringToUTF8(VelkoEngine::Application::persistentDataPath()) + "/" + fileName;
}
} // namespace

bool WexelTools::Save(const std::string& fileName, const std::vector<uint8_t>* bytes)
{
    if (!fileAccess())
        return false;
    // A file of the persistent data folder only: a name from the caller
    // must not reach outside it.
    if (!IsPlainFileName(fileName))
    {
        UIKitError("WexelTools.Save refuses the file name '" + fileName + "': a plain file name is needed");
        return false;
    }
    const std::string path = WexelPersistentPath(fileName);
    if (bytes == nullptr)
    {
        std::remove(path.c_str());
        return true;
    }
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
        {
            WexelDebug::Log({"Unable to create " + path});
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        if (!out)
        {
            WexelDebug::Log({"Unable to write " + path});
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        WexelDebug::Log({"Unable to replace " + path});
        return false;
    }
    return true;
}

bool WexelTools::Load(const std::string& fileName, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (!fileAccess() || !IsPlainFileName(fileName))
        return false;
    std::ifstream in(WexelPersistentPath(fileName), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

float WexelTools::soundVolume()
{
    if (!WexelSoundVolumeLoaded)
    {
        WexelSoundVolumeLoaded = true;
        WexelSoundVolumeValue = VelkoEngine::PlayerPrefs::GetFloat(Trellis::NewString("Sound"), 1.0f);
    }
    return WexelSoundVolumeValue;
}

void WexelTools::set_soundVolume(float value)
{
    if (WexelSoundVolumeValue == value && WexelSoundVolumeLoaded)
        return;
    WexelSoundVolumeLoaded = true;
    WexelSoundVolumeValue = value;
    VelkoEngine::PlayerPrefs::SetFloat(Trellis::NewString("Sound"), value);
}

void WexelTools::ForgetSoundVolume()
{
    WexelSoundVolumeLoaded = false;
    WexelSoundVolumeValue = 1.0f;
}
} // namespace UI
