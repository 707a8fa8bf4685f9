// The first scene's script: tells that the world started and counts the
// frames it lived through.
#include "game/GameScripts.h"

#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/StringUtilities.h"
#include "Runtime/Scripting/ScriptBehaviourClasses.h"

namespace
{
struct worldBoot : VelkoEngine::TrellisBehaviour
{
    int32_t frames = 0;

    void Start() { LogString("worldBoot: the world started"); }
    void Update() { ++frames; }
    void OnApplicationQuit() { LogString(FormatString("worldBoot: %d frames ran", int(frames)).c_str()); }
};

const Trellis::ClassRegistrationOf<worldBoot> s_WorldBoot(kGameAssemblyName, "", "worldBoot",
                                                          [](auto& c)
                                                          {
                                                              c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                              c.template Method<&worldBoot::Start>("Start");
                                                              c.template Method<&worldBoot::Update>("Update");
                                                              c.template Method<&worldBoot::OnApplicationQuit>("OnApplicationQuit");
                                                          });
} // namespace

void LinkWorldScripts()
{
    // Referencing this unit links the registration above.
}
