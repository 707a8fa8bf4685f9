/*
 * Turns a mouse press into a sphere in the local game and a package sent over the network, and
 * hands data received from the match on to the package handling. Update does the sending side;
 * HandleActionDataReceived, subscribed in Awake, does the receiving side.
 */
#include "kits/platform-services/demos/ClickManager.h"

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/platform-services/demos/PTPGameController.h"
#include "kits/platform-services/demos/PeerToPeerGame.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Rendering/Camera.h"

namespace PeerToPeerGame
{
void ClickManager::HandleActionDataReceived(const std::shared_ptr<GK_Player>&, const std::vector<uint8_t>& data)
{
    HandleReceivedPackage(data);
}

void ClickManager::Update()
{
    // True only in the frame where the press begins, so holding the button down makes one sphere
    // and one package.
    if (!VelkoEngine::Input::GetMouseButtonDown(0))
        return;
    VelkoEngine::Camera* camera = VelkoEngine::Camera::main();
    if (camera == nullptr)
        RaiseNullReferenceException("ClickManager: the scene has no main camera");
    const VelkoEngine::Vector3 p = camera->ScreenToWorldPoint(VelkoEngine::Input::mousePosition());
    // The depth is fixed at 1 in place of the camera's own z. The package below carries x and y
    // only, and goes out even when there is no controller to make the local sphere.
    if (PTPGameController* controller = PTPGameController::Instance())
        controller->createGreenSphere(VelkoEngine::Vector3(p.x, p.y, 1.0f));
    NetworkManager::send(ObjectCreatePackage(p.x, p.y));
}

const ScriptBehaviourRegistration<ClickManager> s_ClickManagerScript("KitScripts.dll", "", "ClickManager", [](auto&) {});
} // namespace PeerToPeerGame
