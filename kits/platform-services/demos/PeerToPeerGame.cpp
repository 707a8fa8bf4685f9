// The peer-to-peer test game over a real-time match: once every player is
// connected, a press puts a green sphere at the pressed point and sends it;
// the other players put a red sphere there. A disconnection starts over.
#include "kits/platform-services/demos/PeerToPeerGame.h"

#include <cstring>
#include <memory>

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "kits/platform-services/GameCenterManager.h"
#include "kits/platform-services/GameCenter_RTM.h"
#include "kits/platform-services/PavrelPopUpManager.h"
#include "kits/platform-services/demos/BaseIOSFeaturePreview.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Transform/Transform.h"
#include "scripting-api/gui/GUI.h"

void BasePackage::Writer::Write(uint32_t bits)
{
    for (int i = 0; i < 4; ++i)
        target->push_back(uint8_t(bits >> (8 * i)));
}

void BasePackage::initWriter()
{
    writer.target = &buffer;
    writeInt(getId());
}

void BasePackage::writeInt(int32_t value)
{
    writer.Write(uint32_t(value));
}

void BasePackage::writeFloat(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    writer.Write(bits);
}

void BasePackage::writeString(const std::string&) {}

std::vector<uint8_t> BasePackage::getBytes() const
{
    return std::vector<uint8_t>(buffer.begin(), buffer.end());
}

void BasePackage::send() const
{
    PeerToPeerGame::NetworkManager::send(*this);
}

ObjectCreatePackage::ObjectCreatePackage(float x, float y)
{
    initWriter();
    writeFloat(x);
    writeFloat(y);
}

HelloPackage::HelloPackage()
{
    initWriter();
    writeFloat(1.1f);
}

uint32_t ByteBuffer::ReadBits()
{
    if (pointer < 0 || size_t(pointer) + 4 > buffer.size())
        RaiseIndexOutOfRangeException("Index was outside the bounds of the array.");
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= uint32_t(buffer[size_t(pointer) + size_t(i)]) << (8 * i);
    pointer += 4;
    return bits;
}

int32_t ByteBuffer::readInt()
{
    return int32_t(ReadBits());
}

float ByteBuffer::readFloat()
{
    const uint32_t bits = ReadBits();
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

namespace PeerToPeerGame
{
using VelkoEngine::GUI;
using VelkoEngine::Rect;

void NetworkManager::send(const BasePackage& package)
{
    GameCenter_RTM::instance()->SendDataToAll(package.getBytes(), GK_MatchSendDataMode::RELIABLE);
}

struct ConnectionButton : VelkoEngine::TrellisBehaviour
{
    float w = 0.0f, h = 0.0f;
    VelkoEngine::Rect r;

    void Start()
    {
        const float width = float(VelkoEngine::Screen::width()), height = float(VelkoEngine::Screen::height());
        w = width * 0.2f;
        h = height * 0.1f;
        r = Rect((width - w) * 0.5f, (height - h) * 0.5f, w, h);
    }
    void OnGUI()
    {
        if (GUI::Button(r, PreviewScriptText("Find Match")))
            GameCenter_RTM::instance()->FindMatch(2, 2, "", {});
    }
};

struct DisconnectButton : VelkoEngine::TrellisBehaviour
{
    float w = 0.0f, h = 0.0f;
    VelkoEngine::Rect r;

    void Start()
    {
        w = float(VelkoEngine::Screen::width()) * 0.2f;
        h = float(VelkoEngine::Screen::height()) * 0.1f;
        r = Rect(w * 0.1f, h * 0.1f, w, h);
    }
    void OnGUI()
    {
        if (GUI::Button(r, PreviewScriptText("Disconnect")))
            GameCenter_RTM::instance()->Disconnect();
    }
};

struct ClickManager;

struct PTPGameController : VelkoEngine::TrellisBehaviour
{
    VelkoEngine::GameObject* pref = nullptr;
    ConnectionButton* b = nullptr;
    DisconnectButton* d = nullptr;
    ClickManager* m = nullptr;
    // Every sphere made, in order; the collector sees the script array.
    Trellis::ScriptArrayOf<VelkoEngine::GameObject*>* spheres = nullptr;
    int32_t sphereCount = 0;

    // The controller that woke last, by identifier.
    static inline int32_t instance = 0;
    static PTPGameController* Instance() { return PreviewScreenOf<PTPGameController>(instance); }

    void Awake();
    void cleanUpScene();
    void CheckMatchState(const std::shared_ptr<GK_RTM_Match>& match);
    void createGreenSphere(const VelkoEngine::Vector3& position) { CreateSphere(position, VelkoEngine::Color(0.0f, 1.0f, 0.0f, 1.0f)); }
    void createRedSphere(const VelkoEngine::Vector3& position) { CreateSphere(position, VelkoEngine::Color(1.0f, 0.0f, 0.0f, 1.0f)); }

private:
    void CreateSphere(const VelkoEngine::Vector3& position, const VelkoEngine::Color& color);
};

struct ClickManager : VelkoEngine::TrellisBehaviour
{
    // Packages are taken from the start, while the presses are still off.
    void Awake() { GameCenter_RTM::ActionDataReceived.Add(&HandleActionDataReceived); }
    static void HandleActionDataReceived(const std::shared_ptr<GK_Player>&, const std::vector<uint8_t>& data)
    {
        HandleReceivedPackage(data);
    }

    void Update()
    {
        if (!VelkoEngine::Input::GetMouseButtonDown(0))
            return;
        VelkoEngine::Camera* camera = VelkoEngine::Camera::main();
        if (camera == nullptr)
            RaiseNullReferenceException("ClickManager: the scene has no main camera");
        const VelkoEngine::Vector3 p = camera->ScreenToWorldPoint(VelkoEngine::Input::mousePosition());
        if (PTPGameController* controller = PTPGameController::Instance())
            controller->createGreenSphere(VelkoEngine::Vector3(p.x, p.y, 1.0f));
        NetworkManager::send(ObjectCreatePackage(p.x, p.y));
    }
};

void HandleReceivedPackage(const std::vector<uint8_t>& data)
{
    ByteBuffer b(data);
    const int32_t id = b.readInt();
    if (id == 1)
    {
        Pavrel::AlwaysLog("Sphere pack");
        const float x = b.readFloat();
        const float y = b.readFloat();
        if (PTPGameController* controller = PTPGameController::Instance())
            controller->createRedSphere(VelkoEngine::Vector3(x, y, 1.0f));
    }
    else
        Pavrel::AlwaysLog("Got pack wit id: " + std::to_string(id));
}

void PTPGameController::Awake()
{
    instance = PreviewInstanceId(this);
    GameCenterManager::OnAuthFinished.Add(
        [self = instance](const PAV_Result& result)
        {
            PTPGameController* controller = PreviewScreenOf<PTPGameController>(self);
            if (controller == nullptr || !result.IsSucceeded())
                return;
            const std::shared_ptr<GK_Player>& player = GameCenterManager::Player();
            PavrelPopUpManager::showMessage("Player Authed ", "ID: " + (player != nullptr ? player->Id() : std::string()) +
                                                                  "\nName: " + (player != nullptr ? player->DisplayName() : std::string()));
            controller->cleanUpScene();
        });
    GameCenterManager::Init();
    VelkoEngine::GameObject* self = gameObject();
    b = static_cast<ConnectionButton*>(self->AddComponent(Trellis::GetSystemType(Trellis::ClassOf<ConnectionButton>())));
    b->set_enabled(false);
    d = static_cast<DisconnectButton*>(self->AddComponent(Trellis::GetSystemType(Trellis::ClassOf<DisconnectButton>())));
    d->set_enabled(false);
    m = VelkoEngine::GetComponent<ClickManager>(self);
    if (m != nullptr)
        m->set_enabled(false);
    GameCenter_RTM::ActionPlayerStateChanged.Add(
        [self = instance](const std::shared_ptr<GK_Player>&, GK_PlayerConnectionState state, const std::shared_ptr<GK_RTM_Match>& match)
        {
            PTPGameController* controller = PreviewScreenOf<PTPGameController>(self);
            if (controller == nullptr)
                return;
            if (state == GK_PlayerConnectionState::Disconnected)
            {
                PavrelPopUpManager::showMessage("Disconnect", "Game finished");
                GameCenter_RTM::instance()->Disconnect();
                controller->cleanUpScene();
            }
            else
                controller->CheckMatchState(match);
        });
    GameCenter_RTM::ActionMatchStarted.Add(
        [self = instance](const GK_RTM_MatchStartedResult& result)
        {
            PTPGameController* controller = PreviewScreenOf<PTPGameController>(self);
            if (controller == nullptr)
                return;
            if (result.IsSucceeded())
                controller->CheckMatchState(result.Match());
            else
                PavrelPopUpManager::showMessage("Match Start Error", result.Error() != nullptr ? result.Error()->Description() : "");
        });
}

void PTPGameController::cleanUpScene()
{
    b->set_enabled(true);
    if (m != nullptr)
        m->set_enabled(false);
    d->set_enabled(false);
    for (int32_t i = 0; i < sphereCount; ++i)
        VelkoEngine::Object::Destroy(spheres->Data()[i]);
    sphereCount = 0;
}

void PTPGameController::CheckMatchState(const std::shared_ptr<GK_RTM_Match>& match)
{
    PavrelPopUpManager::dismissCurrentAlert();
    if (match == nullptr)
        return;
    if (match->ExpectedPlayerCount() == 0)
    {
        PavrelPopUpManager::showMessage("Match Started",
                                        "let's play now\n   Macth.ExpectedPlayerCount): " + std::to_string(match->ExpectedPlayerCount()));
        if (m != nullptr)
            m->set_enabled(true);
        b->set_enabled(false);
        d->set_enabled(true);
        Pavrel::AlwaysLog("Sending HelloPackage ");
        NetworkManager::send(HelloPackage());
    }
    else
        PavrelPopUpManager::showMessage("Match Created", "Macth.ExpectedPlayerCount): " + std::to_string(match->ExpectedPlayerCount()));
}

void PTPGameController::CreateSphere(const VelkoEngine::Vector3& position, const VelkoEngine::Color& color)
{
    if (pref == nullptr)
        return;
    auto* sphere =
        static_cast<VelkoEngine::GameObject*>(VelkoEngine::Object::Instantiate(pref, position, VelkoEngine::Quaternion::identity()));
    sphere->transform()->set_position(position);
    if (VelkoEngine::Renderer* renderer = VelkoEngine::GetComponent<VelkoEngine::Renderer>(sphere))
    {
        renderer->set_enabled(true);
        VelkoEngine::Material* material = VelkoEngine::Material::New(renderer->material());
        renderer->set_material(material);
        material->set_color(color);
    }
    if (spheres == nullptr || sphereCount == int32_t(spheres->Length()))
    {
        auto* grown = static_cast<Trellis::ScriptArrayOf<VelkoEngine::GameObject*>*>(
            Trellis::NewArray(Trellis::ClassOf<VelkoEngine::GameObject>(), intptr_t(sphereCount * 2 + 8)));
        for (int32_t i = 0; i < sphereCount; ++i)
            grown->Data()[i] = spheres->Data()[i];
        spheres = grown;
    }
    spheres->Data()[sphereCount++] = sphere;
}

const ScriptBehaviourRegistration<PTPGameController> s_PTPGameControllerScript("KitScripts.dll", "", "PTPGameController",
                                                                               [](auto& c) { c.Field("pref", &PTPGameController::pref); });
const ScriptBehaviourRegistration<ConnectionButton> s_ConnectionButtonScript("KitScripts.dll", "", "ConnectionButton", [](auto&) {});
const ScriptBehaviourRegistration<DisconnectButton> s_DisconnectButtonScript("KitScripts.dll", "", "DisconnectButton", [](auto&) {});
const ScriptBehaviourRegistration<ClickManager> s_ClickManagerScript("KitScripts.dll", "", "ClickManager", [](auto&) {});
} // namespace PeerToPeerGame
