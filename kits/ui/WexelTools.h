#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/Transform.h"
#include "kits/ui/UIBehaviour.h"

class AudioClip;
class AudioSource;
class BoxCollider;
class Camera;
class Object;
namespace Trellis
{
struct ScriptObject;
}
namespace VelkoEngine
{
struct WWW;
struct WWWForm;
} // namespace VelkoEngine

namespace UI
{
class UIAtlas;
class UIPanel;
class UISprite;
class UIWidget;
const Transform* UIBehaviourTransformOf(const GameObject* go);
void UIBehaviourRename(GameObject& go, const std::string& name);
// The loaded objects of an engine class that a find in the scene lists, in
// the order of their making: no assets, nothing on inactive objects.
std::vector<Object*> FindSceneObjects(int32_t classID);

// The kit's static utilities that need no particular widget: hierarchy and
// camera queries, layers, rounding, colours, creation and activation.
class WexelTools
{
public:
    // The component on the object itself, else on its nearest ancestor.
    template <class T> static T* FindInParents(const Transform* trans)
    {
        for (const Transform* t = trans; t != nullptr; t = t->GetParent())
            if (T* found = UIBehaviour::Get<T>(t))
                return found;
        return nullptr;
    }
    template <class T> static T* FindInParents(const GameObject* go);

    // The first camera that draws the layer: the first UI camera's in the UI
    // cameras' list, then the main camera, then every enabled camera on an
    // active object.
    static Camera* FindCameraForLayer(int layer);
    // The camera view's side midpoints (left, top, right, bottom) at mid
    // depth, in relativeTo's space when given; the array is reused.
    static const Vector3* GetSides(Camera* cam, Transform* relativeTo = nullptr);
    static const Vector3* GetSides(Camera* cam, float depth, Transform* relativeTo);
    static const Vector3* GetWorldCorners(Camera* cam, Transform* relativeTo = nullptr);
    static const Vector3* GetWorldCorners(Camera* cam, float depth, Transform* relativeTo);

    static bool GetActive(const UIBehaviour* mb) { return mb != nullptr && mb->isActiveAndEnabled(); }
    static bool GetActive(const GameObject* go);
    static bool IsChild(const Transform* parent, const Transform* child);
    static void SetLayer(GameObject* go, int layer);
    static void SetChildLayer(Transform* t, int layer);
    static std::string GetHierarchy(const GameObject* obj);

    static Vector3 Round(const Vector3& v);
    static Color ApplyPMA(const Color& c);
    static std::string EncodeColor(const Color& c);

    // A new empty child (layer and local placement of its parent).
    static GameObject* AddChild(GameObject* parent, const char* name = "GameObject");
    // There is no undo at run time.
    static GameObject* AddChild(GameObject* parent, bool undo)
    {
        (void)undo;
        return AddChild(parent);
    }
    // A new child named after T (without a leading "UI") carrying a T.
    template <class T> static T* AddChild(GameObject* parent);
    // Under the parent at its origin, unrotated, scale one, on its layer.
    static void PlaceUnder(GameObject& go, GameObject& parent);
    // One more than the highest widget depth under the object (0 for none).
    static int CalculateNextDepth(GameObject* go);
    static int CalculateNextDepth(GameObject* go, bool ignoreChildrenWithColliders);
    static int CalculateRaycastDepth(GameObject* go);
    // A new child with a T widget of 100 x 100, one depth above the rest.
    template <class T> static T* AddWidget(GameObject* go);
    // A new sprite child: sliced when the atlas's sprite has a border.
    static UISprite* AddSprite(GameObject* go, UIAtlas* atlas, const std::string& spriteName);
    // Shifts every panel's depth under go (1 answered) or, without a panel
    // there, every widget's (2); 0 for none.
    static int AdjustDepth(GameObject* go, int adjustment);
    static void BringForward(GameObject* go);
    static void PushBack(GameObject* go);
    // Depths renumbered 0, 1, 2 ... in drawing order, equal ones kept equal.
    static void NormalizeDepths();
    static void NormalizeWidgetDepths();
    static void NormalizePanelDepths();
    // Whole units for the hierarchy: widgets snap themselves, others round
    // their position and scale (not anchors and roots).
    static void MakePixelPerfect(Transform* t);
    static void MarkParentAsChanged(GameObject* go);
    static void CallCreatePanel(Transform* t);
    static void SetActive(GameObject* go, bool state);
    static void Destroy(GameObject* go);
    // The root, camera and panel a transform's UI needs, made when missing.
    static UIPanel* CreateUI(Transform* trans, bool advanced3D, int layer);

    // A trigger box fitted to the object's widget (or the widgets below it):
    // the object's box collider is kept, any other collider replaced.
    static BoxCollider* AddWidgetCollider(GameObject* go) { return AddWidgetCollider(go, false); }
    static BoxCollider* AddWidgetCollider(GameObject* go, bool considerInactive);
    static void UpdateWidgetCollider(GameObject* go) { UpdateWidgetCollider(go, false); }
    static void UpdateWidgetCollider(GameObject* go, bool considerInactive);
    static void UpdateWidgetCollider(BoxCollider* box) { UpdateWidgetCollider(box, false); }
    static void UpdateWidgetCollider(BoxCollider* box, bool considerInactive);

    // min when equal, else a whole number from min to max inclusive.
    static int RandomRange(int min, int max);
    // The type name without a leading "UI" (else "VelkoEngine."); "Null".
    static std::string GetTypeName(const char* typeName);
    static std::string GetTypeName(const UIWidget* obj);
    static std::string GetTypeName(const Object* obj);
    static GameObject* GetRoot(GameObject* go);
    // Activates t's object, then its children the same way unless one of
    // them was already active in itself.
    static void Activate(Transform* t);
    static void Deactivate(Transform* t);
    static void SetActiveSelf(GameObject* go, bool state);
    static void SetActiveChildren(GameObject* go, bool state);

    // Files under the persistent data folder: a plain file name only.
    static bool fileAccess();
    static bool Save(const std::string& fileName, const std::vector<uint8_t>* bytes);
    static bool Load(const std::string& fileName, std::vector<uint8_t>& bytes);
    static bool IsPlainFileName(const std::string& fileName);
    // The kit's sound volume, kept in the preference "Sound".
    static float soundVolume();
    static void set_soundVolume(float value);
    static void ForgetSoundVolume();
    // The clip once at volume times soundVolume (nothing at 0.01 or less),
    // from the scene's listener (one is added to the main camera, or the
    // first camera, when the scene has none): the source playing it, or null.
    static AudioSource* PlaySound(AudioClip* clip, float volume = 1.0f, float pitch = 1.0f);
    // A web request for the url, posting the form when one is given; null,
    // with the failure logged as an error, when it cannot start.
    static VelkoEngine::WWW* OpenURL(const std::string& url, VelkoEngine::WWWForm* form = nullptr);
    // The message by name, with the parameter when given, to every game
    // object of the loaded scenes, no receiver required.
    static void Broadcast(const std::string& functionName, Trellis::ScriptObject* parameter = nullptr);
    // After the frame's update: there is no editor in which it would be at once.
    static void DestroyImmediate(Object* object);
    // An instance of the prefab placed under the parent as AddChild places a
    // new object; null when the prefab gives none.
    static GameObject* AddChild(GameObject* parent, GameObject* prefab);
    // The text the kit copies and pastes.
    // There is no editor undo or asset saving at run time.
    static void RegisterUndo(Object* obj, const std::string& name)
    {
        (void)obj;
        (void)name;
    }
    static void SetDirty(Object* obj) { (void)obj; }
    static std::string clipboard();
    static void set_clipboard(const std::string& text);
    // Every active and enabled kit component of type T.
    template <class T> static std::vector<T*> FindActive() { return UIBehaviour::FindActive<T>(); }
};
} // namespace UI

namespace UI
{
// The child takes go's layer from AddChild.
template <class T> T* WexelTools::AddWidget(GameObject* go)
{
    const int depth = CalculateNextDepth(go);
    T* widget = AddChild<T>(go);
    widget->set_width(100);
    widget->set_height(100);
    widget->set_depth(depth);
    return widget;
}

template <class T> T* WexelTools::AddChild(GameObject* parent)
{
    GameObject* child = AddChild(parent);
    T* added = UIBehaviour::Add<T>(*child);
    if constexpr (requires { added->typeName(); })
        UIBehaviourRename(*child, GetTypeName(added->typeName()));
    return added;
}

template <class T> T* WexelTools::FindInParents(const GameObject* go)
{
    return go != nullptr ? FindInParents<T>(static_cast<const Transform*>(UIBehaviourTransformOf(go))) : nullptr;
}
} // namespace UI
