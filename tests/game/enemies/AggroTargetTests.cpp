// The sight trigger on an animal's object, through the engine's trigger
// messages and the script's own start: what enters while it is blind is
// never seen, however long it stays inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/AddRemoveComponent.h"
#include "Runtime/Objects/BaseClasses/TagManager.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "tests/game/PhysicsForTest.h"
#include "tests/game/ScriptWorld.h"

namespace AggroTargetTestsFile
{
// The list is one function-local static shared by the listener and the test. It outlives a single
// test, so the test empties it at its start and end. Messages are appended as they arrive, so
// comparing the whole list checks their order as well as their names.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> s_Heard;
    return s_Heard;
}

// The animal's behaviour as the sight reaches it: it notes each message.
struct sightListener : VelkoEngine::TrellisBehaviour
{
    void newTarget(VelkoEngine::GameObject*) { Heard().push_back("newTarget"); }
    void instantAttack() { Heard().push_back("instantAttack"); }
};

// Constructing this namespace-scope constant registers the listener before the test body looks it
// up. The image and class strings must stay equal to those given to FindImage and FindClass below.
const Trellis::ClassRegistrationOf<sightListener> s_SightListener("AggroTargetTests", "", "sightListener",
                                                                  [](auto& c)
                                                                  {
                                                                      c.template Parent<VelkoEngine::TrellisBehaviour>();
                                                                      c.template Method<&sightListener::newTarget>("newTarget");
                                                                      c.template Method<&sightListener::instantAttack>("instantAttack");
                                                                  });

TEST(AggroTargetScript, WhatEntersWhileBlindIsSeenOnlyWhenItEntersAgain)
{
    Heard().clear();
    PhysicsForTest physics;
    ScriptWorld world;
    GameObject& wolf = world.Make("Wolf(Clone)");
    std::string error;
    // The listener sits on the parent and the sight script on its child, so a message is recorded
    // only if it gets from the child up to the wolf.
    AddComponent(wolf, ClassID::TrellisBehaviour, Trellis::FindClass(Trellis::FindImage("AggroTargetTests"), "", "sightListener"), &error);
    ASSERT_EQ(error, "");
    GameObject& sight = world.Make("aggroCollider");
    sight.QueryComponent<Transform>()->SetParent(wolf.QueryComponent<Transform>());
    TrellisBehaviour* aggro = world.AddScript(sight, "aggroTarget");
    ASSERT_NE(aggro, nullptr);
    // Both flags are set before any frame runs.
    ScriptField<bool>(aggro, "player") = true;
    ScriptField<bool>(aggro, "attackInstantly") = true;
    GameObject& deer = world.Make("Player");
    deer.SetTag(static_cast<uint16_t>(GetTagManager().StringToTag("Player")));
    AddComponentsByName(deer, "BoxCollider", nullptr);
    Collider& body = *deer.QueryComponent<Collider>();

    world.RunFor(1.0);
    // This entry comes one second into the run, while the sight is still blind.
    EnterTrigger(sight, body);
    // The deer stays inside past the blind time, a physics step a frame.
    for (int frame = 0; frame < 80; ++frame)
    {
        // 80 frames of 0.05 add 4 seconds, so the script has run for about 5 when the list is
        // checked.
        TriggerMessage(sight, body, kOnTriggerStay);
        world.RunFrame(0.05);
    }
    EXPECT_EQ(Heard(), std::vector<std::string>{}) << "the entry came while the sight was blind";

    // The exit comes first so that the next call is a fresh entry.
    TriggerMessage(sight, body, kOnTriggerExit);
    EnterTrigger(sight, body);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"newTarget", "instantAttack"}));
    // The list still holds the two messages from the entry, so one repeat would make its size 3.
    TriggerMessage(sight, body, kOnTriggerStay);
    world.RunFrame(0.05);
    EXPECT_EQ(Heard().size(), 2u) << "staying inside is not entering again";
    Heard().clear();
}
} // namespace AggroTargetTestsFile
