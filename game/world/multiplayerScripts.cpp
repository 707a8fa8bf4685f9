// Local multiplayer's own components: the game manager of a multiplayer
// level, the switch that keeps host-only objects off a client, the copies of
// moving objects following their owners, and the fresh save data a
// multiplayer game starts from.
#include <algorithm>
#include <cmath>

#include "Runtime/Core/Utilities/PlayerPrefs.h"
#include "game/GameScripts.h"
#include "game/menu/TitleMenu.h"
#include "game/world/HostCalls.h"
#include "game/world/MultiplayerRules.h"
#include "game/world/NetworkGlide.h"
#include "game/world/SlotKeys.h"
#include "game/world/WorldScriptSupport.h"
#include "scripting-api/Application/Application.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Input/Input.h"
#include "scripting-api/Network/Network.h"
#include "scripting-api/Physics/Physics.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"
#include "scripting-api/Text/Text.h"
#include "scripting-api/gui/GUILayout.h"

namespace
{
using namespace WorldScripts;

// Slot 0 fresh in the preferences and on storage; false when its world could
// not be written.
bool FreshMultiplayerSlot(bool clearEnemyCount)
{
    const std::string folder = ToText(VelkoEngine::Application::persistentDataPath());
    const NewGameResult result =
        WriteFreshMultiplayerData(GetScriptPreferences(), folder, clearEnemyCount, [] { PlayerPrefsSync(); });
    Print(result.worldFileExisted ? "file found" : "file not found");
    if (!result.ok)
        PrintError("The multiplayer world could not be written: " + result.error);
    return result.ok;
}

// Resets slot 0 and its enemy counter when its object starts.
struct emptyMultiplayerData : VelkoEngine::TrellisBehaviour
{
    void Start() { FreshMultiplayerSlot(true); }
};

const GameScript<emptyMultiplayerData> s_EmptyMultiplayerData("emptyMultiplayerData");

bool NetworkGame()
{
    return VelkoEngine::Network::isServer() || VelkoEngine::Network::isClient();
}

VelkoEngine::NetworkView* ViewOf(GameObject* object)
{
    return ComponentOf<VelkoEngine::NetworkView>(object, "NetworkView");
}

// Another peer's object: its view is not this peer's.
bool OwnedElsewhere(VelkoEngine::Component* self)
{
    VelkoEngine::NetworkView* view = ViewOf(self->get_gameObject());
    return Object::op_Implicit(view) && !view->isMine();
}

} // namespace

bool IsNetworkCopy(VelkoEngine::Component* component)
{
    return NetworkGame() && OwnedElsewhere(component);
}

namespace
{
// Owns this peer's deer and, on the host, the level's shared objects; ends
// the game when no deer is left.
struct multiplayerGameManager : VelkoEngine::TrellisBehaviour
{
    GameObject* playerToSpawn = nullptr;
    GameObjectArray* spawnOnStart = nullptr;
    GameObject* targetPlayer = nullptr;
    GameObject* clientPlayer = nullptr;
    int32_t saveNum = 0;

    void OnNetworkLoadedLevel()
    {
        spawnPlayer(Vector3(-20.0f, 10.0f, 0.0f));
        if (VelkoEngine::Network::isServer() && spawnOnStart != nullptr)
            for (size_t i = 0; i < spawnOnStart->Length(); ++i)
                if (GameObject* entry = spawnOnStart->Data()[i]; Object::op_Implicit(entry))
                    VelkoEngine::Network::Instantiate(entry, entry->get_transform()->position(),
                                                      VelkoEngine::Quaternion::Euler(0.0f, 0.0f, 0.0f), 1);
        acquirePlayers();
    }

    void spawnPlayer(Vector3 position) { Spawn(position, false); }

    void mateRespawn(Vector3 position) { Spawn(position, true); }

    void acquirePlayers()
    {
        for (const char* tag : {"Player", "invisible"})
        {
            GameObjectArray* found = GameObject::FindGameObjectsWithTag(Text(tag));
            for (size_t i = 0; found != nullptr && i < found->Length(); ++i)
            {
                GameObject* deer = found->Data()[i];
                VelkoEngine::NetworkView* view = ViewOf(deer);
                if (!Object::op_Implicit(view))
                    continue;
                if (view->isMine())
                    targetPlayer = deer;
                else
                    clientPlayer = deer;
            }
        }
        // The game ends once: the fade goes out a single time, not every frame
        // the watch finds no deer.
        if (!Object::op_Implicit(targetPlayer) && !Object::op_Implicit(clientPlayer) && !fadeSent)
        {
            VelkoEngine::NetworkView* fader = ViewOf(GameObject::Find(Text("GUI/Fader")));
            if (Object::op_Implicit(fader))
            {
                fader->RPC(Text("networkFade"), VelkoEngine::RPCMode::All, nullptr);
                fadeSent = true;
            }
        }
    }

    void Update()
    {
        if (VelkoEngine::Time::time() > 10.0f && VelkoEngine::Network::isServer() && !Object::op_Implicit(targetPlayer) &&
            !Object::op_Implicit(clientPlayer))
            acquirePlayers();
    }

private:
    bool fadeSent = false;

    void Spawn(const Vector3& position, bool asFawn)
    {
        if (Object::op_Implicit(targetPlayer))
            return;
        auto* deer = static_cast<GameObject*>(
            VelkoEngine::Network::Instantiate(playerToSpawn, position, VelkoEngine::Quaternion::Euler(0.0f, 0.0f, 0.0f), 1));
        if (!Object::op_Implicit(deer))
            return;
        if (asFawn)
            PlayerPrefs::SetInt(Text(SlotKey("deerType", saveNum)), 0);
        deer->set_name(Text("Player"));
        targetPlayer = deer;
        Broadcast(GameObject::Find(Text("GUI")), "getPlayer", deer);
    }
};

const GameScript<multiplayerGameManager> s_MultiplayerGameManager(
    "multiplayerGameManager",
    [](auto& c)
    {
        c.Field("playerToSpawn", &multiplayerGameManager::playerToSpawn);
        c.Field("spawnOnStart", &multiplayerGameManager::spawnOnStart);
        c.Field("targetPlayer", &multiplayerGameManager::targetPlayer);
        c.Field("clientPlayer", &multiplayerGameManager::clientPlayer);
        c.Field("saveNum", &multiplayerGameManager::saveNum);
        c.template Method<&multiplayerGameManager::OnNetworkLoadedLevel>("OnNetworkLoadedLevel");
        c.template Method<&multiplayerGameManager::spawnPlayer>("spawnPlayer");
        c.template Method<&multiplayerGameManager::mateRespawn>("mateRespawn").template Attribute<VelkoEngine::RPC>();
        c.template Method<&multiplayerGameManager::acquirePlayers>("acquirePlayers");
    });

// An object that exists only on the host and in single play.
struct checkForNetwork : VelkoEngine::TrellisBehaviour
{
    void Start()
    {
        if (VelkoEngine::Network::isClient())
            Object::Destroy(get_gameObject());
    }
};

const GameScript<checkForNetwork> s_CheckForNetwork("checkForNetwork");

// What the two followers share: the glide's fields (with three the old
// movement kept and never used) and its steps.
struct GlidingBehaviour : VelkoEngine::TrellisBehaviour
{
    float lastSynchronizationTime = 0.0f;
    float syncTime = 0.0f;
    float syncDelay = 0.0f;
    Vector3 syncStartPosition;
    Vector3 syncEndPosition;
    Vector3 moveDirection;
    float jumpSpeed = 8.0f;
    float speed = 16.0f;
    float gravity = 9.8f;

    // One frame of the glide.
    void SyncedMovement()
    {
        NetworkGlide glide = Glide();
        get_transform()->set_position(glide.Step(VelkoEngine::Time::deltaTime()));
        Keep(glide);
    }

    // A state received: the glide now ends at the position, or, with a
    // velocity, where it carries the position.
    void GlideReceived(const Vector3& position, const Vector3* velocity)
    {
        NetworkGlide glide = Glide();
        glide.Received(get_transform()->position(), VelkoEngine::Time::time());
        glide.syncEndPosition = velocity != nullptr ? NetworkGlide::Predicted(position, *velocity, glide.syncDelay) : position;
        Keep(glide);
    }

private:
    NetworkGlide Glide() const
    {
        return NetworkGlide{lastSynchronizationTime, syncTime, syncDelay, syncStartPosition, syncEndPosition};
    }
    void Keep(const NetworkGlide& glide)
    {
        lastSynchronizationTime = glide.lastSynchronizationTime;
        syncTime = glide.syncTime;
        syncDelay = glide.syncDelay;
        syncStartPosition = glide.syncStartPosition;
        syncEndPosition = glide.syncEndPosition;
    }
};

// A deer or creature of another peer: follows its owner's position, carried
// ahead by the velocity it sends with the grounded flag.
struct objectNetUpdate : GlidingBehaviour
{
    Vector3 syncedVel;
    bool syncGround = true;
    VelkoEngine::CharacterController* controller = nullptr;

    void Start()
    {
        controller = OwnComponent<VelkoEngine::CharacterController>(this, "CharacterController");
        if (!NetworkGame())
        {
            Object::Destroy(this);
            return;
        }
        syncStartPosition = syncEndPosition = get_transform()->position();
    }

    void Update()
    {
        if (NetworkGame() && OwnedElsewhere(this))
            SyncedMovement();
    }

    void OnSerializeNetworkView(VelkoEngine::BitStream* stream, VelkoEngine::NetworkMessageInfo)
    {
        Vector3 position;
        Vector3 velocity;
        bool grounded = syncGround;
        if (stream->isWriting())
        {
            position = get_transform()->position();
            auto* body = OwnComponent<VelkoEngine::Rigidbody>(this, "Rigidbody");
            if (Object::op_Implicit(controller))
            {
                velocity = controller->velocity();
                grounded = syncGround = controller->isGrounded();
            }
            else if (Object::op_Implicit(body))
                velocity = body->velocity();
            else
                velocity = Vector3(0.001f, 0.001f, 0.001f);
        }
        stream->Serialize(position);
        stream->Serialize(velocity);
        stream->Serialize(grounded);
        if (stream->isWriting())
            return;
        syncGround = grounded;
        syncedVel = velocity;
        GlideReceived(position, &velocity);
    }

    void OnDisconnectedFromServer() { Object::Destroy(get_gameObject()); }

    Vector3 checkVelocity() { return syncedVel; }
    bool checkGround() { return syncGround; }
};

} // namespace

bool CallOnView(GameObject* object, const char* name, VelkoEngine::RPCMode mode, std::initializer_list<Trellis::ScriptObject*> arguments)
{
    VelkoEngine::NetworkView* view = ViewOf(object);
    if (!Object::op_Implicit(view))
        return false;
    Trellis::ScriptArrayOf<Trellis::ScriptObject*>* list = nullptr;
    if (arguments.size() > 0)
    {
        list = static_cast<Trellis::ScriptArrayOf<Trellis::ScriptObject*>*>(
            Trellis::NewArray(Trellis::GetSystemObjectClass(), arguments.size()));
        std::copy(arguments.begin(), arguments.end(), list->Data());
    }
    view->RPC(Text(name), mode, list);
    return true;
}

void KeepPlayersApart(VelkoEngine::Component* deer)
{
    if (!NetworkGame())
        return;
    auto* own = ComponentOf<VelkoEngine::Collider>(deer->get_gameObject(), "Collider");
    if (!Object::op_Implicit(own))
        return;
    for (const char* tag : {"Player", "invisible"})
    {
        GameObjectArray* found = GameObject::FindGameObjectsWithTag(Text(tag));
        for (size_t i = 0; found != nullptr && i < found->Length(); ++i)
        {
            GameObject* other = found->Data()[i];
            auto* theirs = ComponentOf<VelkoEngine::Collider>(other, "Collider");
            if (other != deer->get_gameObject() && Object::op_Implicit(ViewOf(other)) && Object::op_Implicit(theirs))
                VelkoEngine::Physics::IgnoreCollision(own, theirs);
        }
    }
}

SharedObjectRole SharedRoleOf(VelkoEngine::Component* component)
{
    return SharedObjectRoleOf(VelkoEngine::Network::isServer(), VelkoEngine::Network::isClient(),
                              Object::op_Implicit(ViewOf(component->get_gameObject())));
}

bool ViewIsMine(GameObject* object)
{
    VelkoEngine::NetworkView* view = ViewOf(object);
    return Object::op_Implicit(view) && view->isMine();
}

bool NetworkCopyMotion(VelkoEngine::Component* component, Vector3& velocity, bool& grounded)
{
    static ScriptingClassPtr klass = Trellis::FindClass(Trellis::FindImage(kGameAssemblyName), "", "objectNetUpdate");
    if (klass == nullptr || !IsNetworkCopy(component))
        return false;
    auto* sync = static_cast<objectNetUpdate*>(component->GetComponent(Trellis::GetSystemType(klass)));
    if (!Object::op_Implicit(sync))
        return false;
    velocity = sync->checkVelocity();
    grounded = sync->checkGround();
    return true;
}

namespace
{
template <class T> void AddGlideFields(auto& c)
{
    c.Field("lastSynchronizationTime", &T::lastSynchronizationTime);
    c.Field("syncTime", &T::syncTime);
    c.Field("syncDelay", &T::syncDelay);
    c.Field("syncStartPosition", &T::syncStartPosition);
    c.Field("syncEndPosition", &T::syncEndPosition);
    c.Field("moveDirection", &T::moveDirection);
    c.Field("jumpSpeed", &T::jumpSpeed);
    c.Field("speed", &T::speed);
    c.Field("gravity", &T::gravity);
}

const GameScript<objectNetUpdate> s_ObjectNetUpdate("objectNetUpdate",
                                                    [](auto& c)
                                                    {
                                                        AddGlideFields<objectNetUpdate>(c);
                                                        c.Field("syncedVel", &objectNetUpdate::syncedVel);
                                                        c.Field("syncGround", &objectNetUpdate::syncGround);
                                                        c.Field("controller", &objectNetUpdate::controller);
                                                        c.template Method<&GlidingBehaviour::SyncedMovement>("SyncedMovement");
                                                        c.template Method<&objectNetUpdate::checkVelocity>("checkVelocity");
                                                        c.template Method<&objectNetUpdate::checkGround>("checkGround");
                                                    });

// An object of another peer that only needs its position.
struct objectpositionupdate : GlidingBehaviour
{

    void Start() { syncStartPosition = syncEndPosition = get_transform()->position(); }

    void Update()
    {
        if (OwnedElsewhere(this))
            SyncedMovement();
    }

    void OnSerializeNetworkView(VelkoEngine::BitStream* stream, VelkoEngine::NetworkMessageInfo)
    {
        Vector3 position = get_transform()->position();
        stream->Serialize(position);
        if (!stream->isWriting())
            GlideReceived(position, nullptr);
    }
};

const GameScript<objectpositionupdate> s_ObjectPositionUpdate("objectpositionupdate",
                                                              [](auto& c)
                                                              {
                                                                  AddGlideFields<objectpositionupdate>(c);
                                                                  c.template Method<&GlidingBehaviour::SyncedMovement>(
                                                                      "SyncedMovement");
                                                              });


// A buffered call with one argument to every peer, on the object's own view.
void CallAllBuffered(VelkoEngine::Component* self, const char* name, Trellis::ScriptObject* argument)
{
    CallOnView(self->get_gameObject(), name, VelkoEngine::RPCMode::AllBuffered, {argument});
}

// ---- Menu and lobby items ----------------------------------------------------

using VelkoEngine::Input;
using VelkoEngine::KeyCode;

// The title menu's multiplayer button: a fresh slot 0, then the lobby.
struct multiplayerButton : VelkoEngine::TrellisBehaviour
{
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }

    void Update()
    {
        if (Input::GetMouseButtonUp(0) && over && FreshMultiplayerSlot(false))
            VelkoEngine::Application::LoadLevel(Text("multiplayerMenu"));
    }
};

const GameScript<multiplayerButton> s_MultiplayerButton("multiplayerButton",
                                                        [](auto& c) { c.Field("over", &multiplayerButton::over); });

// A lobby item naming a slot: tells the manager which one was clicked.
struct connectMouse : VelkoEngine::TrellisBehaviour
{
    GameObject* manager = nullptr;
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }

    void Update()
    {
        if (Input::GetMouseButtonUp(0) && over)
            Send(manager, "connectSlot", Text(NameOf(get_gameObject())));
    }
};

const GameScript<connectMouse> s_ConnectMouse("connectMouse",
                                              [](auto& c)
                                              {
                                                  c.Field("manager", &connectMouse::manager);
                                                  c.Field("over", &connectMouse::over);
                                              });

// The lobby's host, join and start items.
struct connectionMouse : VelkoEngine::TrellisBehaviour
{
    bool isHost = false;
    bool isClient = false;
    bool isStart = false;
    GameObject* manager = nullptr;
    bool over = false;

    void OnMouseEnter() { over = true; }
    void OnMouseExit() { over = false; }

    void Update()
    {
        if (!Input::GetMouseButtonUp(0) || !over)
            return;
        if (isHost)
            Send(manager, "gotStart");
        if (isClient)
            Send(manager, "gotCheck");
        if (isStart)
            Send(manager, "gotLoadGame");
    }
};

const GameScript<connectionMouse> s_ConnectionMouse("connectionMouse",
                                                    [](auto& c)
                                                    {
                                                        c.Field("isHost", &connectionMouse::isHost);
                                                        c.Field("isClient", &connectionMouse::isClient);
                                                        c.Field("isStart", &connectionMouse::isStart);
                                                        c.Field("manager", &connectionMouse::manager);
                                                        c.Field("over", &connectionMouse::over);
                                                    });

using FrameTextures = Trellis::ScriptArrayOf<VelkoEngine::Texture*>;

// Where a character controller stands: -1 on the ground, else falling at 50
// units a second squared.
float LobbyFall(VelkoEngine::CharacterController* controller, float speed, float dt)
{
    return Object::op_Implicit(controller) && controller->isGrounded() ? -1.0f : speed + dt * -50.0f;
}

void SetScaleX(Transform* transform, float x)
{
    const Vector3 scale = transform->localScale();
    transform->set_localScale(Vector3(x, scale.y, scale.z));
}

// One of the lobby's two decorative deer: walks in from its side when told,
// idles and runs through its frames.
struct lobbyDeer : VelkoEngine::TrellisBehaviour
{
    bool leftDeer = false;
    bool rightDeer = false;
    FrameTextures* runTextures = nullptr;
    FrameTextures* idleTextures = nullptr;
    VelkoEngine::CharacterController* controller = nullptr;
    float origX = 0.0f;
    Vector3 vel;
    Vector3 oldVel;
    float transSpeed = 3.0f;
    float goTime = 0.0f;
    bool goingLeft = false;
    bool goingRight = false;
    float counter = 0.0f;
    int32_t i = 0;

    void Start()
    {
        origX = get_transform()->localScale().x;
        controller = OwnComponent<VelkoEngine::CharacterController>(this, "CharacterController");
    }

    // The right deer walks in to the left, the left one to the right.
    void doRight()
    {
        if (rightDeer)
            goingLeft = true;
    }
    void doLeft()
    {
        if (leftDeer)
            goingRight = true;
    }

    void Update()
    {
        const float dt = VelkoEngine::Time::deltaTime();
        Transform* transform = get_transform();
        vel.y = LobbyFall(controller, vel.y, dt);
        const float speed = Object::op_Implicit(controller) ? controller->velocity().x : 0.0f;
        if (speed < 0.0f)
            SetScaleX(transform, -origX);
        else if (speed > 0.0f)
            SetScaleX(transform, origX);
        Walk(goingLeft, -8.0f, transform->position().x < 7.75f, speed);
        Walk(goingRight, 8.0f, transform->position().x > -11.75f, speed);
        Animate(std::fabs(speed), dt);
        goTime += dt * transSpeed;
        if (Object::op_Implicit(controller))
        {
            const float t = std::clamp(goTime, 0.0f, 1.0f);
            const float x = oldVel.x * dt + (vel.x * dt - oldVel.x * dt) * t;
            controller->Move(Vector3(x, vel.y, 0.0f));
        }
    }

private:
    void Walk(bool& going, float speed, bool arrived, float currentSpeed)
    {
        if (!going)
            return;
        oldVel.x = vel.x = speed;
        goTime = 1.0f;
        if (!arrived)
            return;
        going = false;
        vel.x = 0.0f;
        oldVel.x = currentSpeed;
        goTime = 0.0f;
    }

    void Animate(float speed, float dt)
    {
        FrameTextures* frames = speed > 0.0f ? runTextures : idleTextures;
        counter += speed > 0.0f ? speed * dt * 1.5f : dt * 8.0f;
        const float count = frames != nullptr ? float(frames->Length()) : 0.0f;
        if (counter < count && counter > float(i))
        {
            auto* renderer = OwnComponent<VelkoEngine::Renderer>(this, "Renderer");
            VelkoEngine::Material* material = Object::op_Implicit(renderer) ? renderer->material() : nullptr;
            if (Object::op_Implicit(material) && material->mainTexture() != frames->Data()[i])
            {
                material->set_mainTexture(frames->Data()[i]);
                ++i;
            }
        }
        else if (counter > count)
        {
            counter = 0.0f;
            i = 0;
        }
    }
};

const GameScript<lobbyDeer> s_LobbyDeer("lobbyDeer",
                                        [](auto& c)
                                        {
                                            c.Field("leftDeer", &lobbyDeer::leftDeer);
                                            c.Field("rightDeer", &lobbyDeer::rightDeer);
                                            c.Field("runTextures", &lobbyDeer::runTextures);
                                            c.Field("idleTextures", &lobbyDeer::idleTextures);
                                            c.Field("controller", &lobbyDeer::controller);
                                            c.Field("origX", &lobbyDeer::origX);
                                            c.Field("vel", &lobbyDeer::vel);
                                            c.Field("oldVel", &lobbyDeer::oldVel);
                                            c.Field("transSpeed", &lobbyDeer::transSpeed);
                                            c.Field("goTime", &lobbyDeer::goTime);
                                            c.Field("goingLeft", &lobbyDeer::goingLeft);
                                            c.Field("goingRight", &lobbyDeer::goingRight);
                                            c.Field("counter", &lobbyDeer::counter);
                                            c.Field("i", &lobbyDeer::i);
                                            c.template Method<&lobbyDeer::doRight>("doRight");
                                            c.template Method<&lobbyDeer::doLeft>("doLeft");
                                        });

// The elder who teaches both players: faces the one in front of him and
// tells the skill teacher who came and went.
struct multiplayerElder : VelkoEngine::TrellisBehaviour
{
    GameObject* learnObj = nullptr;
    GameObject* target = nullptr;
    VelkoEngine::CharacterController* controller = nullptr;
    float origX = 0.0f;
    float yVel = 0.0f;

    void Start()
    {
        controller = OwnComponent<VelkoEngine::CharacterController>(this, "CharacterController");
        origX = get_transform()->localScale().x;
        SetScaleX(get_transform(), -origX);
    }

    void Update()
    {
        Transform* transform = get_transform();
        if (Object::op_Implicit(target))
            SetScaleX(transform, target->get_transform()->position().x >= transform->position().x ? origX : -origX);
        const float dt = VelkoEngine::Time::deltaTime();
        yVel = LobbyFall(controller, yVel, dt);
        if (Object::op_Implicit(controller))
            controller->Move(Vector3(0.0f, yVel * dt, 0.0f));
    }

    // Hits on the elder do nothing.
    void networkHit() {}

    void OnTriggerEnter(VelkoEngine::Collider* other)
    {
        if (!EnteredByDeer(other))
            return;
        if (auto* own = OwnComponent<VelkoEngine::Collider>(this, "Collider"); Object::op_Implicit(own))
            VelkoEngine::Physics::IgnoreCollision(other, own);
        if (Object::op_Implicit(target))
            return;
        target = other->get_gameObject();
        Send(learnObj, "increase");
    }

    void OnTriggerExit(VelkoEngine::Collider* other)
    {
        if (!Object::op_Implicit(other) || !Object::op_Implicit(target) || other->get_gameObject() != target)
            return;
        Send(learnObj, "decrease");
        target = nullptr;
    }
};

const GameScript<multiplayerElder> s_MultiplayerElder("multiplayerElder",
                                                      [](auto& c)
                                                      {
                                                          c.Field("learnObj", &multiplayerElder::learnObj);
                                                          c.Field("target", &multiplayerElder::target);
                                                          c.Field("controller", &multiplayerElder::controller);
                                                          c.Field("origX", &multiplayerElder::origX);
                                                          c.Field("yVel", &multiplayerElder::yVel);
                                                          c.template Method<&multiplayerElder::networkHit>("networkHit");
                                                      });

// ---- The session ----------------------------------------------------------------

// The lobby's manager: hosts a game or joins one on the engine's network
// layer when the lobby's items say so, loads the multiplayer level on both
// peers when the host starts it, tells the level's game manager, and takes
// both players to the lost-connection screen when the other leaves. Lives
// from the lobby to the end of the game.
struct multiplayerConnection : VelkoEngine::TrellisBehaviour
{
    int32_t port = 9999;
    Trellis::ScriptString* hostAddress = nullptr;
    Trellis::ScriptString* levelName = nullptr;
    Trellis::ScriptString* disconnectedLevel = nullptr;
    Trellis::ScriptString* gameOverLevel = nullptr;
    Trellis::ScriptString* slot = nullptr;
    GameObject* leftDeer = nullptr;
    GameObject* rightDeer = nullptr;
    bool loading = false;
    bool started = false;
    bool playing = false;

    void Awake()
    {
        Object::DontDestroyOnLoad(get_gameObject());
        // Values the scene leaves empty take their defaults.
        Default(hostAddress, "127.0.0.1");
        Default(levelName, "multiplayerLevel");
        Default(disconnectedLevel, "mp-disconnected");
        Default(gameOverLevel, "mp-gameover");
    }

    void connectSlot(Trellis::ScriptString* name) { slot = name; }

    void gotStart()
    {
        if (NetworkGame())
            return;
        if (MultiplayerSession::Host(uint16_t(port)) == 0)
        {
            Print("Hosting a game on port " + std::to_string(port));
            Send(leftDeer, "doLeft");
        }
    }

    void gotCheck()
    {
        if (NetworkGame())
            return;
        const std::string host = ToText(hostAddress);
        if (MultiplayerSession::Join(host, uint16_t(port)) == 0)
            Print("Joining the game at " + host + ":" + std::to_string(port));
    }

    // Only the host starts; a buffered call, so a late joiner loads too.
    void gotLoadGame()
    {
        VelkoEngine::NetworkView* view = ViewOf(get_gameObject());
        if (VelkoEngine::Network::isServer() && Object::op_Implicit(view) && !playing)
            view->RPC(Text("loadMultiplayerLevel"), VelkoEngine::RPCMode::AllBuffered, nullptr);
    }

    // Messages stay queued while the level loads: the other peer's deer
    // must not arrive into the lobby and leave with it.
    void loadMultiplayerLevel(VelkoEngine::NetworkMessageInfo info)
    {
        if (!CalledByHost(info, "loadMultiplayerLevel") || playing)
            return;
        MultiplayerSession::SetMessageQueueRunning(false);
        loading = started = true;
        VelkoEngine::Application::LoadLevel(levelName);
    }

    void OnLevelWasLoaded(int32_t)
    {
        if (loading)
        {
            loading = false;
            playing = true;
            MultiplayerSession::SetMessageQueueRunning(true);
            Send(GameObject::Find(Text("multiplayerGameManager")), "OnNetworkLoadedLevel");
            return;
        }
        // Once the game has started, its own screens keep the session (the
        // game-over screen hears the host's score over it, held back while
        // it loaded); any other level ends it.
        const std::string level = ToText(VelkoEngine::Application::loadedLevelName());
        // The game is over there: the other player leaving it is no loss.
        if (started && level == ToText(gameOverLevel))
        {
            playing = false;
            MultiplayerSession::SetMessageQueueRunning(true);
        }
        if (!started || level == ToText(levelName) || level == ToText(disconnectedLevel) || level == ToText(gameOverLevel))
            return;
        playing = false;
        MultiplayerSession::Leave();
        Object::Destroy(get_gameObject());
    }

    void OnPlayerConnected() { Send(rightDeer, "doRight"); }
    void OnConnectedToServer()
    {
        Send(leftDeer, "doLeft");
        Send(rightDeer, "doRight");
    }
    // The other player left the game: both go to the lost-connection screen.
    void OnPlayerDisconnected() { Lost(); }
    void OnDisconnectedFromServer() { Lost(); }

private:
    static void Default(Trellis::ScriptString*& text, const char* value)
    {
        if (text == nullptr || ToText(text).empty())
            text = Text(value);
    }

    void Lost()
    {
        if (!playing)
            return;
        playing = false;
        VelkoEngine::Application::LoadLevel(disconnectedLevel);
    }
};

const GameScript<multiplayerConnection> s_MultiplayerConnection(
    "multiplayerConnection",
    [](auto& c)
    {
        c.Field("port", &multiplayerConnection::port);
        c.Field("hostAddress", &multiplayerConnection::hostAddress);
        c.Field("levelName", &multiplayerConnection::levelName);
        c.Field("disconnectedLevel", &multiplayerConnection::disconnectedLevel);
        c.Field("gameOverLevel", &multiplayerConnection::gameOverLevel);
        c.Field("slot", &multiplayerConnection::slot);
        c.Field("leftDeer", &multiplayerConnection::leftDeer);
        c.Field("rightDeer", &multiplayerConnection::rightDeer);
        c.Field("loading", &multiplayerConnection::loading);
        c.Field("started", &multiplayerConnection::started);
        c.Field("playing", &multiplayerConnection::playing);
        c.template Method<&multiplayerConnection::connectSlot>("connectSlot");
        c.template Method<&multiplayerConnection::gotStart>("gotStart");
        c.template Method<&multiplayerConnection::gotCheck>("gotCheck");
        c.template Method<&multiplayerConnection::gotLoadGame>("gotLoadGame");
        c.template Method<&multiplayerConnection::loadMultiplayerLevel>("loadMultiplayerLevel")
            .template Attribute<VelkoEngine::RPC>();
    });

// ---- Partner markers -----------------------------------------------------------

// On this peer's deer: arrows at the screen edge toward the partner, and the
// partner's name when close.
struct locatePlayer : VelkoEngine::TrellisBehaviour
{
    GameObject* target = nullptr;
    GameObject* arrowGUI = nullptr;
    bool usingLeft = false;
    bool usingRight = false;
    bool usingName = false;

    void Start()
    {
        arrowGUI = GameObject::Find(Text("multiplayerGUI"));
        if (!Object::op_Implicit(arrowGUI) || (NetworkGame() && OwnedElsewhere(this)))
            Object::Destroy(this);
    }

    void findTarget()
    {
        GameObjectArray* found = GameObject::FindGameObjectsWithTag(Text("Player"));
        for (size_t i = 0; found != nullptr && i < found->Length(); ++i)
            if (found->Data()[i] != get_gameObject())
                target = found->Data()[i];
    }

    void Update()
    {
        PartnerMarkers markers{usingLeft, usingRight, usingName};
        if (!Object::op_Implicit(target))
        {
            findTarget();
            Show(markers.Lost());
        }
        if (target == get_gameObject())
            target = nullptr;
        if (Object::op_Implicit(target))
            Show(markers.Update(target->get_transform()->position().x, get_transform()->position().x));
        usingLeft = markers.usingLeft;
        usingRight = markers.usingRight;
        usingName = markers.usingName;
    }

    void turnOnLeft() { Broadcast(arrowGUI, "turnLeftOn"); }
    void turnOffLeft() { Broadcast(arrowGUI, "turnLeftOff"); }
    void turnOnRight() { Broadcast(arrowGUI, "turnRightOn"); }
    void turnOffRight() { Broadcast(arrowGUI, "turnRightOff"); }
    void turnOnName() { Broadcast(get_gameObject(), "turnNameOn"); }
    void turnOffName() { Broadcast(get_gameObject(), "turnNameOff"); }

private:
    void Show(uint32_t changes)
    {
        if (changes & PartnerMarkers::kLeftOn)
            turnOnLeft();
        if (changes & PartnerMarkers::kRightOn)
            turnOnRight();
        if (changes & PartnerMarkers::kLeftOff)
            turnOffLeft();
        if (changes & PartnerMarkers::kRightOff)
            turnOffRight();
        if (changes & PartnerMarkers::kNameOn)
            turnOnName();
        if (changes & PartnerMarkers::kNameOff)
            turnOffName();
    }
};

const GameScript<locatePlayer> s_LocatePlayer("locatePlayer",
                                              [](auto& c)
                                              {
                                                  c.Field("target", &locatePlayer::target);
                                                  c.Field("arrowGUI", &locatePlayer::arrowGUI);
                                                  c.Field("usingLeft", &locatePlayer::usingLeft);
                                                  c.Field("usingRight", &locatePlayer::usingRight);
                                                  c.Field("usingName", &locatePlayer::usingName);
                                                  c.template Method<&locatePlayer::findTarget>("findTarget");
                                                  c.template Method<&locatePlayer::turnOnLeft>("turnOnLeft");
                                                  c.template Method<&locatePlayer::turnOffLeft>("turnOffLeft");
                                                  c.template Method<&locatePlayer::turnOnRight>("turnOnRight");
                                                  c.template Method<&locatePlayer::turnOffRight>("turnOffRight");
                                                  c.template Method<&locatePlayer::turnOnName>("turnOnName");
                                                  c.template Method<&locatePlayer::turnOffName>("turnOffName");
                                              });

// An edge arrow: sways a little and shows on its side's message.
struct multiplayerArrow : VelkoEngine::TrellisBehaviour
{
    bool leftArrow = false;
    bool rightArrow = false;
    float origPos = 0.0f;
    float speed = 8.0f;
    float distance = 120.0f;

    void Start() { origPos = get_transform()->position().x; }

    void Update()
    {
        Transform* own = get_transform();
        const Vector3 at = own->localPosition();
        own->set_localPosition(Vector3(origPos + std::sin(speed * VelkoEngine::Time::time()) / distance, at.y, at.z));
    }

    void turnLeftOn() { Show(leftArrow, true); }
    void turnLeftOff() { Show(leftArrow, false); }
    void turnRightOn() { Show(rightArrow, true); }
    void turnRightOff() { Show(rightArrow, false); }

private:
    void Show(bool mine, bool shown)
    {
        auto* texture = OwnComponent<VelkoEngine::GUITexture>(this, "GUITexture");
        if (mine && Object::op_Implicit(texture))
            texture->set_enabled(shown);
    }
};

const GameScript<multiplayerArrow> s_MultiplayerArrow("multiplayerArrow",
                                                      [](auto& c)
                                                      {
                                                          c.Field("leftArrow", &multiplayerArrow::leftArrow);
                                                          c.Field("rightArrow", &multiplayerArrow::rightArrow);
                                                          c.Field("origPos", &multiplayerArrow::origPos);
                                                          c.Field("speed", &multiplayerArrow::speed);
                                                          c.Field("distance", &multiplayerArrow::distance);
                                                          c.template Method<&multiplayerArrow::turnLeftOn>("turnLeftOn");
                                                          c.template Method<&multiplayerArrow::turnLeftOff>("turnLeftOff");
                                                          c.template Method<&multiplayerArrow::turnRightOn>("turnRightOn");
                                                          c.template Method<&multiplayerArrow::turnRightOff>("turnRightOff");
                                                      });

// The partner's name over its deer, never mirrored.
struct nameManager : VelkoEngine::TrellisBehaviour
{
    float origX = 0.0f;

    void Start()
    {
        origX = get_transform()->localScale().x;
        Show(false);
        if (!NetworkGame())
            Object::Destroy(get_gameObject());
    }

    void Update()
    {
        Transform* own = get_transform();
        Transform* parent = own->parent();
        Transform* deer = parent != nullptr ? parent->parent() : nullptr;
        const Vector3 scale = own->localScale();
        const bool facingRight = deer == nullptr || deer->localScale().x >= 0.0f;
        own->set_localScale(Vector3(facingRight ? origX : -origX, scale.y, scale.z));
    }

    void turnNameOn() { Show(true); }
    void turnNameOff() { Show(false); }

private:
    void Show(bool shown)
    {
        auto* renderer = OwnComponent<VelkoEngine::Renderer>(this, "Renderer");
        if (Object::op_Implicit(renderer))
            renderer->set_enabled(shown);
    }
};

const GameScript<nameManager> s_NameManager("nameManager",
                                            [](auto& c)
                                            {
                                                c.Field("origX", &nameManager::origX);
                                                c.template Method<&nameManager::turnNameOn>("turnNameOn");
                                                c.template Method<&nameManager::turnNameOff>("turnNameOff");
                                            });

// ---- End screens ---------------------------------------------------------------

// Any of the keys, buttons or the pointer that leave an end screen.
bool LeavePressed()
{
    return Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space) || Input::GetButtonDown("p1jump") ||
           Input::GetButtonDown("p1skill") || Input::GetButtonDown("p1power") || Input::GetMouseButtonDown(0);
}

// The screen after a lost connection.
struct disconnectedManager : VelkoEngine::TrellisBehaviour
{
    float counter = 0.0f;

    void Start()
    {
        auto* text = OwnComponent<VelkoEngine::GUIText>(this, "GUIText");
        if (Object::op_Implicit(text))
            text->set_text(Text(VelkoEngine::Network::isServer() ? "Disconnected.\nLost connection to client."
                                                                 : "Disconnected.\nLost connection to server."));
    }

    void Update()
    {
        counter += VelkoEngine::Time::deltaTime();
        if (counter > 1.0f && LeavePressed())
            VelkoEngine::Application::LoadLevel(Text("mainMenu"));
    }
};

const GameScript<disconnectedManager> s_DisconnectedManager("disconnectedManager",
                                                            [](auto& c) { c.Field("counter", &disconnectedManager::counter); });

// The game-over screen: the host reckons the shared score and sends every
// line to all peers, buffered for those that arrive later.
struct mpGameover : VelkoEngine::TrellisBehaviour
{
    using Info = VelkoEngine::NetworkMessageInfo;

    VelkoEngine::GUIText* traveled = nullptr;
    VelkoEngine::GUIText* powers = nullptr;
    VelkoEngine::GUIText* skills = nullptr;
    VelkoEngine::GUIText* enemies = nullptr;
    VelkoEngine::GUIText* score = nullptr;
    float traveledFloat = 0.0f;
    int32_t powersInt = 0;
    int32_t skillsInt = 0;
    int32_t enemiesInt = 0;
    float totalScore = 0.0f;
    float counter = 0.0f;

    void Start()
    {
        if (!VelkoEngine::Network::isServer())
            return;
        auto key = [](const char* name) { return PlayerPrefs::GetInt(Text(SlotKey(name, kMultiplayerSlot))); };
        traveledFloat = PlayerPrefs::GetFloat(Text("playerDistance"));
        CallAllBuffered(this, "updateTraveled", Boxed(traveledFloat));
        powersInt = key("darkPowerRank") + key("lightPowerRank");
        CallAllBuffered(this, "updatePowers", Boxed(powersInt));
        skillsInt = key("dashPower") + key("jumpPower") + key("razorPower") + key("antlerPower");
        CallAllBuffered(this, "updateSkills", Boxed(skillsInt));
        enemiesInt = key("enemyCount");
        CallAllBuffered(this, "updateEnemies", Boxed(enemiesInt));
        const GameOverScore parts = ScoreGameOver(traveledFloat, powersInt, skillsInt, enemiesInt);
        Print("travel score: " + std::to_string(parts.travel));
        Print("power score: " + std::to_string(parts.powers));
        Print("skill score: " + std::to_string(parts.skills));
        Print("enemy score: " + std::to_string(parts.enemies));
        totalScore = parts.total;
        CallAllBuffered(this, "updateScore", Boxed(totalScore));
    }

    void Update()
    {
        counter += VelkoEngine::Time::deltaTime();
        if (counter > 3.0f && LeavePressed())
            VelkoEngine::Application::LoadLevel(Text("mainMenu"));
    }

    // The shared score is the host's word.
    void updateTraveled(float v, Info info) { Show(traveled, TraveledLine(v), info, "updateTraveled"); }
    void updatePowers(int32_t n, Info info) { Show(powers, PowersLine(n), info, "updatePowers"); }
    void updateSkills(int32_t n, Info info) { Show(skills, SkillsLine(n), info, "updateSkills"); }
    void updateEnemies(int32_t n, Info info) { Show(enemies, EnemiesLine(n), info, "updateEnemies"); }
    void updateScore(float x, Info info) { Show(score, ScoreLine(x), info, "updateScore"); }

private:
    static void Show(VelkoEngine::GUIText* line, const std::string& text, const Info& info, const char* call)
    {
        if (CalledByHost(info, call) && Object::op_Implicit(line))
            line->set_text(Text(text));
    }
};

const GameScript<mpGameover> s_MpGameover("mpGameover",
                                          [](auto& c)
                                          {
                                              c.Field("traveled", &mpGameover::traveled);
                                              c.Field("powers", &mpGameover::powers);
                                              c.Field("skills", &mpGameover::skills);
                                              c.Field("enemies", &mpGameover::enemies);
                                              c.Field("score", &mpGameover::score);
                                              c.Field("traveledFloat", &mpGameover::traveledFloat);
                                              c.Field("powersInt", &mpGameover::powersInt);
                                              c.Field("skillsInt", &mpGameover::skillsInt);
                                              c.Field("enemiesInt", &mpGameover::enemiesInt);
                                              c.Field("totalScore", &mpGameover::totalScore);
                                              c.Field("counter", &mpGameover::counter);
                                              c.template Method<&mpGameover::updateTraveled>("updateTraveled").template Attribute<VelkoEngine::RPC>();
                                              c.template Method<&mpGameover::updatePowers>("updatePowers").template Attribute<VelkoEngine::RPC>();
                                              c.template Method<&mpGameover::updateSkills>("updateSkills").template Attribute<VelkoEngine::RPC>();
                                              c.template Method<&mpGameover::updateEnemies>("updateEnemies").template Attribute<VelkoEngine::RPC>();
                                              c.template Method<&mpGameover::updateScore>("updateScore").template Attribute<VelkoEngine::RPC>();
                                          });

// ---- Network test components ---------------------------------------------------

// Finds whether this device can host a game and whether NAT punch-through
// is needed. The engine has no immediate-mode GUI yet, so the three lines are
// kept in the fields and not drawn.
struct testconnection : VelkoEngine::TrellisBehaviour
{
    Trellis::ScriptString* testStatus = nullptr;
    Trellis::ScriptString* testMessage = nullptr;
    Trellis::ScriptString* shouldEnableNatMessage = nullptr;
    bool doneTesting = false;
    bool probingPublicIP = false;
    int32_t serverPort = 9999;
    int32_t connectionTestResult = -1;
    bool useNat = false;
    float timer = 0.0f;

    // The default lines where the scene set none (a stored field the scene
    // left out reads as empty).
    void Awake()
    {
        const ConnectionTestLines fresh;
        if (ToText(testStatus).empty())
            testStatus = Text(fresh.testStatus);
        if (ToText(testMessage).empty())
            testMessage = Text(fresh.testMessage);
    }

    // Its lines in the GUI's automatic layout, and the test run again until
    // it has its final result.
    void OnGUI()
    {
        Lines().GuiPass([](const std::string& line) { VelkoEngine::GUILayout::Label(Text(line)); }, [this] { TestConnection(); });
    }

    void TestConnection()
    {
        ConnectionTestLines lines = Lines();
        connectionTestResult = int32_t(VelkoEngine::Network::TestConnection());
        connectionTestResult = lines.Pass(connectionTestResult, VelkoEngine::Time::time(),
                                          [] { return int32_t(VelkoEngine::Network::TestConnectionNAT()); });
        Keep(lines);
    }

private:
    ConnectionTestLines Lines() const
    {
        return ConnectionTestLines{ToText(testStatus), ToText(testMessage), ToText(shouldEnableNatMessage), doneTesting,
                                   probingPublicIP, serverPort, useNat, timer};
    }

    void Keep(const ConnectionTestLines& lines)
    {
        testStatus = Text(lines.testStatus);
        testMessage = Text(lines.testMessage);
        shouldEnableNatMessage = Text(lines.shouldEnableNatMessage);
        doneTesting = lines.doneTesting;
        probingPublicIP = lines.probingPublicIP;
        serverPort = lines.serverPort;
        useNat = lines.useNat;
        timer = lines.timer;
    }
};

const GameScript<testconnection> s_TestConnection("testconnection",
                                                  [](auto& c)
                                                  {
                                                      c.Field("testStatus", &testconnection::testStatus);
                                                      c.Field("testMessage", &testconnection::testMessage);
                                                      c.Field("shouldEnableNatMessage", &testconnection::shouldEnableNatMessage);
                                                      c.Field("doneTesting", &testconnection::doneTesting);
                                                      c.Field("probingPublicIP", &testconnection::probingPublicIP);
                                                      c.Field("serverPort", &testconnection::serverPort);
                                                      c.Field("connectionTestResult", &testconnection::connectionTestResult);
                                                      c.Field("useNat", &testconnection::useNat);
                                                      c.template Method<&testconnection::TestConnection>("TestConnection");
                                                  });

// Turns red on every peer while something is inside it.
struct spherescript : VelkoEngine::TrellisBehaviour
{
    void OnTriggerEnter(VelkoEngine::Collider*)
    {
        Print("Hello!");
        CallAllBuffered(this, "SetColor", Boxed(Vector3(1.0f, 0.0f, 0.0f)));
    }

    void OnTriggerExit(VelkoEngine::Collider*) { CallAllBuffered(this, "RevertColor", Boxed(Vector3(0.25f, 0.25f, 0.25f))); }

    void SetColor(Vector3 colour) { Paint(colour); }
    void RevertColor(Vector3 colour) { Paint(colour); }

private:
    void Paint(const Vector3& colour)
    {
        Print("all buffered received color change");
        auto* renderer = OwnComponent<VelkoEngine::Renderer>(this, "Renderer");
        if (Object::op_Implicit(renderer) && Object::op_Implicit(renderer->material()))
            renderer->material()->set_color(VelkoEngine::Color(colour.x, colour.y, colour.z, 0.25f));
    }
};

const GameScript<spherescript> s_SphereScript("spherescript",
                                              [](auto& c)
                                              {
                                                  c.template Method<&spherescript::SetColor>("SetColor").template Attribute<VelkoEngine::RPC>();
                                                  c.template Method<&spherescript::RevertColor>("RevertColor").template Attribute<VelkoEngine::RPC>();
                                              });

// On a child of a networked object: previews where its owner looks and, once
// switched on with the key "1", places an object there over the network.
struct objectspawner : VelkoEngine::TrellisBehaviour
{
    GameObject* object = nullptr;
    GameObject* ghostObject = nullptr;
    VelkoEngine::RaycastHit ray;
    GameObject* ghostRef = nullptr;
    bool isActive = false;
    int32_t spawnType = 0;

    void Start()
    {
        ghostRef = InstantiateAt(ghostObject, Vector3(0.0f, 0.0f, 0.0f));
        ShowGhost(false);
    }

    void Update()
    {
        Transform* parent = get_transform()->parent();
        VelkoEngine::NetworkView* view = parent != nullptr ? ViewOf(parent->get_gameObject()) : nullptr;
        if (!Object::op_Implicit(view) || !view->isMine())
            return;
        Transform* own = get_transform();
        VelkoEngine::RaycastHit hit;
        if (VelkoEngine::Physics::Raycast(own->position(), own->forward(), hit))
        {
            ray = hit;
            if (Object::op_Implicit(ghostRef))
                ghostRef->get_transform()->set_position(ray.point());
        }
        if (Input::GetMouseButtonDown(0) && spawnType == 1)
            VelkoEngine::Network::Instantiate(object, ray.point(), VelkoEngine::Quaternion::identity(), 0);
        if (Input::GetKeyDown(KeyCode::Alpha1) && spawnType != 1)
        {
            ShowGhost(true);
            spawnType = 1;
        }
    }

private:
    void ShowGhost(bool shown)
    {
        auto* renderer = ComponentOf<VelkoEngine::Renderer>(ghostRef, "Renderer");
        if (Object::op_Implicit(renderer))
            renderer->set_enabled(shown);
    }
};

const GameScript<objectspawner> s_ObjectSpawner("objectspawner",
                                                [](auto& c)
                                                {
                                                    c.Field("object", &objectspawner::object);
                                                    c.Field("ghostObject", &objectspawner::ghostObject);
                                                    c.Field("ray", &objectspawner::ray);
                                                    c.Field("ghostRef", &objectspawner::ghostRef);
                                                    c.Field("isActive", &objectspawner::isActive);
                                                    c.Field("spawnType", &objectspawner::spawnType);
                                                });
} // namespace
