/*
 * Scales each UI root so that activeHeight units span 2 units of its parent's space, and passes
 * named messages to receivers below the listed roots. Update recomputes the height from the screen
 * and the scaling settings and rewrites the transform only when the scale differs. Start runs it
 * straight away, unless a UIOrthoCamera is found below, in which case it disables the first one
 * instead. Broadcasts walk the shared list(), which holds plain pointers.
 */
#include "kits/ui/UIRoot.h"

#include <cfloat>

#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera/Camera.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/ui/UIAnchor.h"
#include "kits/ui/UIClassAttributes.h"
#include "kits/ui/UIKitLog.h"
#include "kits/ui/WexelMath.h"
#include "kits/ui/WexelTools.h"
#include "scripting-api/Object/GameObject.h"

namespace UI
{
// Built on the first call, so it can be used before this file's own statics are set up.
BetterList<UIRoot*>& UIRoot::list()
{
    static BetterList<UIRoot*> roots;
    return roots;
}

int UIRoot::activeHeight() const
{
    const Vector2 screen = ScreenSize();
    int height = std::max(2, static_cast<int>(screen.y));
    if (scalingStyle == Scaling::FixedSize || scalingStyle == Scaling::FixedSizeOnMobiles)
        return manualHeight;
    if (height < minimumHeight)
        height = minimumHeight;
    if (height > maximumHeight)
        height = maximumHeight;
    // Applied after the limits, so the result can exceed maximumHeight: an 800 by 1200 screen
    // limited to 1000 gives 1000 * 1.5 = 1500.
    if (shrinkPortraitUI && screen.y > screen.x)
        height = Mathf::RoundToInt(float(height) * (screen.y / screen.x));
    return adjustByDPI ? WexelMath::AdjustByDPI(float(height)) : height;
}

// Gives UI units per screen pixel: with minimumHeight 720 a height of 360 gives 2, with
// maximumHeight 1080 a height of 2160 gives 0.5. The floor of 2 keeps the divisor from being 0.
float UIRoot::GetPixelSizeAdjustment(int height) const
{
    height = std::max(2, height);
    if (scalingStyle == Scaling::FixedSize || scalingStyle == Scaling::FixedSizeOnMobiles)
        return float(manualHeight) / float(height);
    if (height < minimumHeight)
        return float(minimumHeight) / float(height);
    if (height > maximumHeight)
        return float(maximumHeight) / float(height);
    return 1.0f;
}

float UIRoot::GetPixelSizeAdjustment(GameObject* go)
{
    UIRoot* root = WexelTools::FindInParents<UIRoot>(go);
    return root != nullptr ? root->pixelSizeAdjustment() : 1.0f;
}

void UIRoot::Broadcast(const std::string& functionName)
{
    BroadcastToRoots(functionName, nullptr);
}

void UIRoot::Broadcast(const std::string& functionName, Trellis::ScriptObject* parameter)
{
    if (parameter == nullptr)
    {
        UIKitError("SendMessage is bugged when you try to pass 'null' in the parameter field. It behaves as if no parameter was specified.");
        return;
    }
    BroadcastToRoots(functionName, parameter);
}

void UIRoot::BroadcastToRoots(const std::string& functionName, Trellis::ScriptObject* parameter)
{
    BetterList<UIRoot*>& roots = list();
    // A receiver may change the list while it runs. The second test stops at a shrunken end, and
    // imax leaves out roots added meanwhile.
    for (int i = 0, imax = roots.size; i < imax && i < roots.size; ++i)
    {
        UIRoot* root = roots.buffer[size_t(i)];
        if (root == nullptr)
            continue;
        std::vector<UIBehaviour*> below;
        UIBehaviour::GetInChildren<UIBehaviour>(root->transform(), false, below);
        for (UIBehaviour* b : below)
            if (auto* receiver = dynamic_cast<UIMessageReceiver*>(b))
                receiver->ReceiveMessage(functionName);
        // Scripted components are reached separately through the object's wrapper, if it has one;
        // only this path carries the parameter.
        if (auto* wrapper = static_cast<VelkoEngine::GameObject*>(ScriptingWrapperFor(root->gameObject())))
            wrapper->BroadcastMessage(Trellis::NewString(functionName.c_str()), parameter, VelkoEngine::SendMessageOptions::DontRequireReceiver);
    }
}

void UIRoot::Start()
{
    std::vector<UIOrthoCamera*> ortho;
    UIBehaviour::GetInChildren<UIOrthoCamera>(transform(), false, ortho);
    if (ortho.empty())
    {
        Update();
        return;
    }
    UIKitWarning("UIRoot should not be active at the same time as UIOrthoCamera. Disabling UIOrthoCamera.");
    ortho.front()->set_enabled(false);
    if (Camera* cam = ortho.front()->gameObject()->QueryComponent<Camera>())
        cam->SetOrthographicSize(1.0f);
}

void UIRoot::Update()
{
    Transform* trans = transform();
    if (trans == nullptr)
        return;
    const float calcActiveHeight = float(activeHeight());
    if (calcActiveHeight > 0.0f)
    {
        const float size = 2.0f / calcActiveHeight;
        const Vector3 ls = LocalScale(*trans);
        // FLT_MIN is so small that in practice any difference counts. The negated form also treats
        // a NaN scale as different, so it is overwritten.
        if (!(Mathf::Abs(ls.x - size) <= FLT_MIN) || !(Mathf::Abs(ls.y - size) <= FLT_MIN) || !(Mathf::Abs(ls.z - size) <= FLT_MIN))
            SetLocalScale(*trans, Vector3(size, size, size));
    }
}

namespace
{
const ClassAttributes<UIRoot> s_UIRootClassAttributes{VelkoEngine::ComponentMenu("Wexel/UI/UIRoot"), VelkoEngine::RunsInEditMode()};
} // namespace
} // namespace UI
