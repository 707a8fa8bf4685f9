/*
 * Checks how message methods such as Awake or OnTriggerEnter get from a C++ script class into its
 * script class without being listed by hand. Small behaviours are registered at static
 * initialization, and the tests look up which methods each class then owns. Further tests compare
 * the table of message names with the callbacks and messages the engine sends, and check at
 * compile time which parameter types are accepted.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/TrellisScriptCache.h"

namespace
{
const char* const kImage = "GameScripts.dll";

// Mixes message methods with two ordinary ones. Jump is named in the registration below and
// Unlisted is not, so only Unlisted must be missing from the script class.
struct messageLister : VelkoEngine::TrellisBehaviour
{
    void Awake() {}
    void Update() {}
    void OnApplicationPause(bool) {}
    void OnLevelWasLoaded(int32_t) {}
    void Jump() {}
    void Unlisted() {}
};
const ScriptBehaviourRegistration<messageLister> s_MessageLister(kImage, "MessageTests", "messageLister",
                                                                 [](auto& c) { c.template Method<&messageLister::Jump>("Jump"); });

struct messageListerChild : messageLister
{
    void Start() {}
};
// The second template argument names the registered parent class, which is what makes GetParent of
// the child return messageLister's script class.
const ScriptBehaviourRegistration<messageListerChild, messageLister> s_MessageListerChild(kImage, "MessageTests", "messageListerChild");
} // namespace

TEST(ScriptMessageMethods, TheCompilerFindsTheMessageMethodsAClassDeclares)
{
    Trellis::ScriptClass* lister = Trellis::ClassOf<messageLister>();
    Trellis::ScriptClass* child = Trellis::ClassOf<messageListerChild>();
    ASSERT_NE(lister, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(lister->GetParent(), Trellis::ClassOf<VelkoEngine::TrellisBehaviour>());
    EXPECT_EQ(child->GetParent(), lister);

    // The own flag says whether the class itself must hold the method. FindOwnMethod does not
    // search parents, so Awake counts for the parent and not for the child that inherits it.
    struct Case
    {
        Trellis::ScriptClass* klass;
        const char* name;
        int paramCount;
        bool own;
    } cases[] = {
        {lister, "Awake", 0, true},
        {lister, "Update", 0, true},
        {lister, "OnApplicationPause", 1, true},
        {lister, "OnLevelWasLoaded", 1, true},
        // Its own method, listed by the registration.
        {lister, "Jump", 0, true},
        // Neither a message method nor listed.
        {lister, "Unlisted", 0, false},
        {lister, "Start", 0, false},
        {lister, "FixedUpdate", 0, false},
        // The child declares Start; what it inherits stays the parent's.
        {child, "Start", 0, true},
        {child, "Awake", 0, false},
        {child, "Update", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.klass->FindOwnMethod(c.name, c.paramCount) != nullptr, c.own) << c.klass->GetName() << "." << c.name;
    const Trellis::ScriptMethod* pause = lister->FindOwnMethod("OnApplicationPause", 1);
    ASSERT_NE(pause, nullptr);
    // The parameter type is recorded too, not just the count: the bool of the C++ signature must
    // arrive as the script type of bool.
    EXPECT_EQ(pause->GetParamType(0), Trellis::ClassOf<bool>()->GetType());
}

TEST(ScriptMessageMethods, TheListHoldsEveryCallbackAndEveryMessageSentToScripts)
{
    // A set drops repeated names, so its size equals the table's count only if no name occurs
    // twice.
    const std::set<std::string> listed(kScriptMessageMethodNames, kScriptMessageMethodNames + kScriptMessageMethodCount);
    EXPECT_EQ(listed.size(), static_cast<size_t>(kScriptMessageMethodCount)) << "a name is listed twice";
    for (int entry = 0; entry < kMessageMethodsStart; ++entry)
        EXPECT_EQ(listed.count(GetScriptCallbackName(entry)), 1u) << GetScriptCallbackName(entry);
    ASSERT_NE(GetMessageRegistrationList(), nullptr);
    for (const MessageIdentifier* message : *GetMessageRegistrationList())
    {
        // Messages without this option do not go to scripts, so the table need not name them.
        if (message->HasOption(MessageIdentifier::kSendToScripts))
        {
            EXPECT_EQ(listed.count(message->name), 1u) << message->name;
        }
    }
}

namespace
{
// Has no registration, since registering it would fail to compile on the signatures that are wrong
// on purpose. The test below only takes the types of its methods.
struct wrongTrigger : VelkoEngine::TrellisBehaviour
{
    void OnCollisionEnter(VelkoEngine::Collider*) {}
    void OnTriggerEnter(VelkoEngine::Collider*) {}
    void OnTriggerEnter2D() {}
    void OnApplicationPause(int32_t) {}
    void OnLevelWasLoaded(const int32_t) {}
};
} // namespace

// A message method whose parameter is not what the engine sends is refused
// when its class is registered (a static assertion naming the declaration to
// write); one without parameters is taken.
TEST(ScriptMessageMethods, AMessageMethodTakesWhatTheEngineSendsOrNothing)
{
    using ScriptMessageMethodsDetail::TakesMessageParameter;
    // A Collider pointer is refused where a Collision pointer is sent.
    static_assert(!TakesMessageParameter<decltype(&wrongTrigger::OnCollisionEnter), VelkoEngine::Collision*>::value);
    static_assert(TakesMessageParameter<decltype(&wrongTrigger::OnTriggerEnter), VelkoEngine::Collider*>::value);
    // Declares no parameter at all, which is accepted whatever the engine sends.
    static_assert(TakesMessageParameter<decltype(&wrongTrigger::OnTriggerEnter2D), VelkoEngine::Collider2D*>::value);
    // An exact type is required: int32_t is refused for bool although C++ converts between them.
    static_assert(!TakesMessageParameter<decltype(&wrongTrigger::OnApplicationPause), bool>::value);
    // A const on a by-value parameter is not part of the function's type, so this matches plain
    // int32_t.
    static_assert(TakesMessageParameter<decltype(&wrongTrigger::OnLevelWasLoaded), int32_t>::value);
    // Every message the list fixes is one the engine sends to scripts.
    std::set<std::string> sent(kScriptMessageMethodNames, kScriptMessageMethodNames + kScriptMessageMethodCount);
// Expanded once for each entry of the parameter list; only the name is used, and a failure prints
// it.
#define VELKO_EXPECT_LISTED(name, type, declaration) EXPECT_EQ(sent.count(#name), 1u) << #name;
    VELKO_SCRIPT_MESSAGE_PARAMETERS(VELKO_EXPECT_LISTED)
#undef VELKO_EXPECT_LISTED
}
