// Sends a message, named in the scene, to its target object when scene
// content calls it by name.
#include "game/GameScripts.h"
#include "game/story/StoryScriptSupport.h"
#include "scripting-api/Animation/Animation.h"

namespace messageSenderFile {
using namespace StoryScripts;

struct messageSender : VelkoEngine::TrellisBehaviour
{
    GameObject* targetObject = nullptr;
    Trellis::ScriptString* message = nullptr;

    void sendTheMessage() { Broadcast(targetObject, ToText(message).c_str()); }
};

const GameScript<messageSender> s_MessageSender("messageSender", [](auto& c) {
    c.Field("targetObject", &messageSender::targetObject);
    c.Field("message", &messageSender::message);
    c.template Method<&messageSender::sendTheMessage>("sendTheMessage");
});
} // namespace messageSenderFile
