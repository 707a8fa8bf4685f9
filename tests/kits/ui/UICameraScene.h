#pragma once

// A UI camera over a root, a camera and a panel in a window of 128 x 128
// pixels, with the mouse, keys and touches a test plays frame by frame.
#include <set>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/Camera/RenderManager.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/PhysicsManager.h"
#include "kits/ui/UICamera.h"
#include "kits/ui/WexelTools.h"
#include "tests/kits/ui/UIKitTestSupport.h"

namespace UIKitTestSupport
{
// Writes down every UI event its object receives.
class EventLog : public UIBehaviour, public UIEventReceiver
{
public:
    std::vector<std::string>* out = nullptr;
    void OnUIEvent(const std::string& name, const UIEventArgument& arg) override
    {
        std::string line = gameObject()->GetName() + std::string(" ") + name;
        if (std::holds_alternative<bool>(arg))
            line += std::get<bool>(arg) ? " true" : " false";
        if (std::holds_alternative<int>(arg))
            line += " " + std::to_string(std::get<int>(arg));
        out->push_back(line);
    }
};

// The mouse, keys and touches a test plays, frame by frame.
struct ScriptedInput
{
    Vector2 mouse;
    std::set<int> held, down, up;
    std::vector<UITouchSample> touches;

    UICamera::Input Make()
    {
        UICamera::Input in;
        in.mousePosition = [this] { return mouse; };
        in.key = [this](int k) { return held.count(k) != 0; };
        in.keyDown = [this](int k) { return down.count(k) != 0; };
        in.keyUp = [this](int k) { return up.count(k) != 0; };
        in.axis = [](const std::string&) { return 0.0f; };
        in.touches = [this] { return touches; };
        return in;
    }
};

struct UICameraScene : UIScene
{
    ScriptedInput input;
    UICamera::Input saved;
    std::vector<std::string> events;
    UICamera* uiCamera = nullptr;
    PhysicsManager* physics = nullptr;
    Rectf savedWindow;

    void SetUp() override
    {
        UIScene::SetUp();
        // The widgets' colliders are what the pointer's ray hits.
        physics = static_cast<PhysicsManager*>(Object::Produce(ClassID::PhysicsManager));
        physics->Reset();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, physics);
        physics->AwakeAfterLoad(kAwakeDefault);
        UICamera::ResetState();
        saved = UICamera::SetInput(input.Make());
        // A window of 128 x 128 pixels, one unit a pixel.
        savedWindow = GetRenderManager().GetWindowRect();
        GetRenderManager().SetWindowRect(Rectf(0, 0, 128, 128));
        SetScreenSizeOverride(128, 128);
        MakeRootCameraPanel(5);
        root->minimumHeight = 100;
        uiCamera = UIBehaviour::Add<UICamera>(*camera->GetGameObjectPtr());
        // The player reports the phone platform, whose defaults take touches
        // only: these tests play the mouse and keys.
        EXPECT_FALSE(uiCamera->useMouse);
        uiCamera->useTouch = false;
        uiCamera->useMouse = uiCamera->useKeyboard = uiCamera->useController = true;
        // Past the double-click window of the clock's start.
        UIBehaviour::RunFrame(1.0f);
    }
    void TearDown() override
    {
        UIScene::TearDown();
        SetManagerPtrInContext(ManagerContext::kPhysicsManager, nullptr);
        DestroyObjectWithChecks(physics, true);
        UICamera::SetInput(saved);
        UICamera::ResetState();
        GetRenderManager().SetWindowRect(savedWindow);
    }
    GameObject& Button(const char* name, float x, float y, int depth)
    {
        QuadWidget* q = AddQuad(*root->gameObject(), name, depth, MakeMaterial(name), 100, 50);
        SetLocalPosition(T(*q), Vector3(x, y, 0));
        GameObject& go = *q->gameObject();
        WexelTools::AddWidgetCollider(&go);
        UIBehaviour::Add<EventLog>(go)->out = &events;
        return go;
    }
    // One frame with the mouse at screen pixel (x, y) (origin bottom left).
    void Frame(float x, float y, std::set<int> down = {}, std::set<int> up = {})
    {
        input.mouse = Vector2(x, y);
        input.down = down;
        input.up = up;
        for (int k : down)
            input.held.insert(k);
        UIBehaviour::RunFrame(1.0f / 60.0f);
        for (int k : up)
            input.held.erase(k);
    }
};
} // namespace UIKitTestSupport
