/*
 * Checks how messages are numbered, how handler tables are resolved along the class hierarchy, and
 * how sends reach components. Numbering comes first, because handler tables are indexed by the
 * message IDs it writes into the message records. The LocalResolution tests fill private class
 * tables and resolve them with a private handler, while the dispatch tests send through the
 * handler of the process and compare the lines that recording components leave in SceneLog. Those
 * tests clear the log after their setup, so that only lines from the sends are compared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/BaseClasses/ClassRegistry.h"
#include "tests/Runtime/Objects/BaseClasses/ObjectTestSupport.h"
#include "tests/Runtime/Objects/BaseClasses/SceneTestSupport.h"

namespace
{
typedef std::vector<std::string> Lines;

// Besides collecting the texts, this checks that each report is an error tied to no object, so
// callers only have to compare the wording and the order.
std::vector<std::string> ReportTexts(ReportCapture& capture)
{
    std::vector<std::string> texts;
    for (const ReportCapture::Report& report : capture.Take())
    {
        EXPECT_EQ(report.mode, kErrorMode);
        EXPECT_EQ(report.instanceID, 0);
        texts.push_back(report.message);
    }
    return texts;
}

// ---------------------------------------------------------------------------
// The built-in messages and their numbering

TEST(MessageRegistration, BuiltInMessagesAreListedInRegistrationOrder)
{
    const MessageRegistrationList* list = GetMessageRegistrationList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), size_t(kBuiltinMessageCount));
    EXPECT_EQ(list->front(), &kOnTriggerEnter);
    // Index 23 counts from 0 and matches the row of this message in the table of the next test.
    // The message is listed here although it never gets an ID.
    EXPECT_EQ(*std::next(list->begin(), 23), &kOnDestroyedComponent);
    EXPECT_EQ(list->back(), &kOnCanvasHierarchyChanged);
}

// Pins the complete numbering. IDs follow the sorted names and not the order of registration:
// kOnTriggerEnter is registered first but has ID 58. A new numbered message therefore raises the
// ID of each message whose name sorts after it by one, and those rows have to change with it.
TEST(MessageNumbering, EveryBuiltInMessageGetsItsIDInByteOrderOfNames)
{
    struct Case
    {
        const MessageIdentifier* message;
        int id;
        int32_t type;
        // A bit mask, so a 5 in the table stands for the bits 1 and 4 together.
        uint32_t options;
        const char* scriptType;
    };
    // clang-format off
    const Case cases[] = {
        {&kOnTriggerEnter, 58, 56, 1, nullptr}, {&kOnTriggerExit, 60, 56, 1, nullptr}, {&kOnTriggerStay, 62, 56, 1, nullptr},
        {&kOnCollisionEnter, 17, 100004, 1, nullptr}, {&kOnCollisionExit, 19, 100004, 1, nullptr},
        {&kOnCollisionStay, 21, 100004, 1, nullptr}, {&kOnCollisionEnter2D, 18, 100007, 1, nullptr},
        {&kOnCollisionExit2D, 20, 100007, 1, nullptr}, {&kOnCollisionStay2D, 22, 100007, 1, nullptr},
        {&kOnTriggerEnter2D, 59, 53, 1, nullptr}, {&kOnTriggerExit2D, 61, 53, 1, nullptr}, {&kOnTriggerStay2D, 63, 53, 1, nullptr},
        {&kOnJointBreak, 40, 100002, 1, nullptr}, {&kOnTransformChanged, 55, 100000, 0, nullptr},
        {&kOnBeforeTransformParentChanged, 9, 0, 1, nullptr}, {&kOnTransformParentChanged, 57, 0, 1, nullptr},
        {&kOnTransformChildrenChanged, 56, 0, 1, nullptr}, {&kOnParticleCollision, 45, 1, 1, nullptr},
        {&kOnDidModifyMeshValidity, 32, 0, 0, nullptr}, {&kOnDidModifyMeshDelete, 31, 43, 0, nullptr},
        {&kOnDidModifyMeshBounds, 30, 0, 0, nullptr}, {&kOnDidModifyMesh, 29, 0, 0, nullptr},
        {&kOnLayersChanged, 41, 0, 0, nullptr}, {&kOnDestroyedComponent, -1, 0, 2, nullptr},
        {&kOnDidAddComponent, 25, 2, 0, nullptr}, {&kOnDidRemoveComponent, 34, 2, 0, nullptr},
        {&kOnBecameVisible, 8, 0, 1, nullptr}, {&kOnBecameInvisible, 7, 0, 1, nullptr},
        {&kOnWillRenderObject, 64, 0, 5, nullptr}, {&kOnPreCull, 49, 0, 5, nullptr}, {&kOnPostRender, 48, 0, 5, nullptr},
        {&kOnPreRender, 50, 0, 5, nullptr}, {&kOnControllerColliderHit, 24, 100003, 1, nullptr},
        {&kOnAnimatorMove, 2, 0, 5, nullptr}, {&kOnAnimatorMoveBuiltin, 3, 100006, 0, nullptr},
        {&kOnAnimatorIK, 1, 100000, 5, nullptr}, {&kForceRecreateCollider, 0, 0, 0, nullptr},
        {&kOnServerInitialized, 53, 100000, 1, "NetworkPlayer"}, {&kOnPlayerConnected, 46, 100000, 1, "NetworkPlayer"},
        {&kOnConnectedToServer, 23, 0, 1, nullptr}, {&kOnPlayerDisconnected, 47, 100000, 1, "NetworkPlayer"},
        {&kOnDisconnectedFromServer, 37, 100000, 1, "NetworkDisconnection"},
        {&kOnFailedToConnect, 38, 100000, 1, "NetworkConnectionError"},
        {&kOnFailedToConnectToMasterServer, 39, 100000, 1, "NetworkConnectionError"},
        {&kOnDisconnectedFromMasterServer, 36, 100000, 1, "NetworkDisconnection"},
        {&kOnMasterServerEvent, 43, 100000, 1, "MasterServerEvent"}, {&kOnLevelWasLoaded, 42, 100000, 1, nullptr},
        {&kOnApplicationPause, 5, 100001, 1, nullptr}, {&kOnApplicationFocus, 4, 100001, 1, nullptr},
        {&kOnApplicationQuit, 6, 0, 1, nullptr}, {&kOnTerrainChanged, 54, 100000, 1, "TerrainChangedFlags"},
        {&kOnDidModifyAnimatorController, 26, 0, 0, nullptr}, {&kOnDidModifyMotion, 33, 0, 0, nullptr},
        {&kOnDidVelocityChange, 35, 100005, 4, nullptr}, {&kOnDidModifyAvatar, 28, 0, 0, nullptr},
        {&kOnRectTransformRemoved, 52, 0, 1, nullptr}, {&kOnDidModifyAudioMixer, 27, 0, 0, nullptr},
        {&kOnChangeAudioMixerFloat, 14, 100008, 0, nullptr}, {&kOnChangeAudioMixerMute, 15, 100009, 0, nullptr},
        {&kOnChangeAudioMixerSolo, 16, 100009, 0, nullptr}, {&kOnChangeAudioMixerBypassGroupEffects, 12, 100009, 0, nullptr},
        {&kOnChangeAudioMixerBypassSingleEffect, 13, 100009, 0, nullptr},
        {&kOnRectTransformDimensionsChange, 51, 0, 1, nullptr}, {&kOnMovieEvent, 44, 100000, 1, nullptr},
        {&kOnCanvasGroupChanged, 10, 0, 1, nullptr}, {&kOnCanvasHierarchyChanged, 11, 0, 1, nullptr},
    };
    // clang-format on
    ASSERT_EQ(sizeof(cases) / sizeof(cases[0]), size_t(kBuiltinMessageCount));

    const MessageHandler& handler = GetMessageHandler();
    // One less than the number of rows, because kOnDestroyedComponent is registered but not
    // numbered. The IDs run from 0 to 64.
    EXPECT_EQ(handler.GetMessageCount(), 65);
    for (const Case& c : cases)
    {
        const MessageIdentifier& message = *c.message;
        EXPECT_EQ(message.messageID, c.id) << message.name;
        EXPECT_EQ(message.parameterType, c.type) << message.name;
        EXPECT_EQ(message.options, c.options) << message.name;
        if (c.scriptType)
            EXPECT_STREQ(message.scriptParameterType, c.scriptType) << message.name;
        else
            EXPECT_EQ(message.scriptParameterType, nullptr) << message.name;
        // Without an ID there is nothing to look up by number, so the name lookup has to fail and
        // the checks by ID are skipped.
        if (c.id < 0)
        {
            EXPECT_EQ(handler.MessageNameToID(message.name), -1);
            continue;
        }
        EXPECT_STREQ(handler.GetMessageName(c.id), message.name);
        EXPECT_EQ(handler.GetParameterType(c.id), c.type);
        EXPECT_EQ(handler.GetMessage(c.id).messageID, c.id);
        EXPECT_EQ(handler.GetMessage(c.id).options, c.options);
        EXPECT_EQ(handler.MessageNameToID(message.name), c.id);
    }
}

// The expected order follows from the first bytes: O is 0x4F, Z is 0x5A, a is 0x61 and the
// accented name starts with 0xC3. Compared as signed chars, 0xC3 would be negative and that name
// would come first instead of last.
TEST(MessageNumbering, NamesCompareAsUnsignedBytesWithPrefixesFirst)
{
    MessageIdentifier lower("apple", 0, 0);
    MessageIdentifier upper("Zebra", 0, 0);
    MessageIdentifier prefix("On", 0, 0);
    MessageIdentifier longer("OnX", 0, 0);
    MessageIdentifier high("\xC3\xA9t\xC3\xA9", 0, 0);
    // This name would sort before all the others. If it took a number, the prefix below would get
    // ID 1 instead of 0.
    MessageIdentifier skipped("Anything", 0, MessageIdentifier::kNotNumbered);
    // The longer name stands before its prefix, so the expected result cannot come from keeping
    // the input order.
    MessageIdentifier* records[] = {&lower, &upper, &longer, &prefix, &high, &skipped};

    MessageHandler handler(kMemBaseObject);
    handler.NumberMessages(records, 6);
    EXPECT_EQ(handler.GetMessageCount(), 5);
    EXPECT_EQ(prefix.messageID, 0);
    EXPECT_EQ(longer.messageID, 1);
    EXPECT_EQ(upper.messageID, 2);
    EXPECT_EQ(lower.messageID, 3);
    EXPECT_EQ(high.messageID, 4);
    EXPECT_EQ(skipped.messageID, -1);
    EXPECT_EQ(handler.MessageNameToID("Anything"), -1);
}

// Four records share one name. The second repeats the first exactly and causes no report, the
// third differs only in its parameter type, and the fourth differs in parameter type, script type
// and options.
TEST(MessageNumbering, ConflictingDefinitionsAreReportedAndTheFirstIsKept)
{
    MessageIdentifier first("OnThing", 100000, MessageIdentifier::kSendToScripts, "NetworkPlayer");
    MessageIdentifier sameAgain("OnThing", 100000, MessageIdentifier::kSendToScripts, "NetworkPlayer");
    MessageIdentifier otherType("OnThing", 100002, MessageIdentifier::kSendToScripts, "NetworkPlayer");
    MessageIdentifier otherEverything("OnThing", 0, 0, nullptr);
    MessageIdentifier* records[] = {&first, &sameAgain, &otherType, &otherEverything};

    ReportCapture capture;
    MessageHandler handler(kMemBaseObject);
    handler.NumberMessages(records, 4);
    const std::string parameter = "There are conflicting definitions of the message: OnThing. The parameter of one message has to be "
                                  "the same across all definitions of that message.";
    // The parameter text appears three times: once for the differing type of otherType, and twice
    // for otherEverything, whose type and script type both differ. The differing options add the
    // last line.
    EXPECT_EQ(ReportTexts(capture), (Lines{parameter, parameter, parameter, "There are conflicting options of the message: OnThing"}));

    EXPECT_EQ(handler.GetMessageCount(), 1);
    EXPECT_EQ(handler.GetParameterType(0), 100000);
    EXPECT_STREQ(handler.GetMessage(0).scriptParameterType, "NetworkPlayer");
    // Conflicting records still share the ID of the name, so a send through any of the four means
    // the same message.
    for (MessageIdentifier* record : records)
        EXPECT_EQ(record->messageID, 0);
}

TEST(MessageData, CarriesEachPayloadKind)
{
    MessageData data;
    EXPECT_EQ(data.type, kMessageParameterNone);
    data.SetInt(-7);
    EXPECT_EQ(data.type, kMessageParameterInt);
    EXPECT_EQ(data.GetInt(), -7);
    data.SetBool(true);
    EXPECT_EQ(data.type, kMessageParameterBool);
    EXPECT_TRUE(data.GetBool());
    // The raw payload field holds a bool as the integer 1.
    EXPECT_EQ(data.data, 1);
    data.SetFloat(-0.25f);
    EXPECT_EQ(data.type, kMessageParameterFloat);
    // -0.25 has an exact binary form, so comparing floats for equality works here.
    EXPECT_EQ(data.GetFloat(), -0.25f);
    int record = 5;
    // The pointer carries no type of its own. The caller names the type, and GetPointer casts to
    // whatever the reader asks for.
    data.SetPointer(&record, kMessageParameterVelocity);
    EXPECT_EQ(data.type, kMessageParameterVelocity);
    EXPECT_EQ(data.GetPointer<int>(), &record);
}

// ---------------------------------------------------------------------------
// Resolution

void Far(Component*, int, MessageData&) {}
// Like Far above, this and the next two have empty bodies because the tests never call them. They
// only serve as distinct addresses that show which handler ended up in a table.
void Near(Component*, int, MessageData&) {}
void OwnHandler(Component*, int, MessageData&) {}
void General(Component*, int, MessageData&) {}
// Goes with General as the callback that answers whether an instance handles a message.
bool CanHandle(Component*, int, MessageData&)
{
    return true;
}

// A private handler over the built-in messages with its own class tables.
class LocalResolution : public testing::Test
{
protected:
    // NumberMessages takes an array, so the registration list is copied into a vector of pointers
    // first. The pointers lead to the shared global records, so their messageID fields are written
    // again. The IDs depend only on the names, so the same set of records gets the same numbers as
    // before and the process's handler stays valid.
    LocalResolution() : m_Handler(kMemBaseObject)
    {
        std::vector<MessageIdentifier*> records(GetMessageRegistrationList()->begin(), GetMessageRegistrationList()->end());
        m_Handler.NumberMessages(records.data(), records.size());
        // One table for each class ID below the bound, so that Table can index by class ID
        // directly.
        m_Tables.resize(kClassIDBound);
    }

    ClassMessageHandlers& Table(int32_t classID) { return m_Tables[size_t(classID)]; }

    MessageHandler m_Handler;
    ClassMessageHandlersArray m_Tables;
};

// Three messages cover three distances. For the derived class, kOnLayersChanged is handled only by
// Component, kOnJointBreak by Component and the nearer recording class, and kOnApplicationQuit by
// the recording class and the derived class itself.
TEST_F(LocalResolution, OwnHandlerBeatsTheBasesAndANearerBaseBeatsAFartherOne)
{
    Table(ClassID::Component).SetHandler(kOnLayersChanged.messageID, &Far, 0);
    // A handler registered with parameter type 0 is accepted for any message: kOnJointBreak has
    // the type 100002, and the handler still resolves.
    Table(ClassID::Component).SetHandler(kOnJointBreak.messageID, &Far, 0);
    Table(kRecordingComponentClassID).SetHandler(kOnJointBreak.messageID, &Near, 0);
    Table(kRecordingComponentClassID).SetHandler(kOnApplicationQuit.messageID, &Near, 0);
    Table(kDerivedRecordingComponentClassID).SetHandler(kOnApplicationQuit.messageID, &OwnHandler, 0);
    // Resolving fills inherited handlers into the same tables it reads, so all SetHandler calls
    // have to come before it.
    m_Handler.ResolveHandlers(m_Tables, GetClassRegistry());

    const ClassMessageHandlersArray& resolved = m_Tables;
    const ClassMessageHandlers& derived = resolved[kDerivedRecordingComponentClassID];
    EXPECT_EQ(derived.handlers[size_t(kOnLayersChanged.messageID)], &Far);
    EXPECT_EQ(derived.handlers[size_t(kOnJointBreak.messageID)], &Near);
    EXPECT_EQ(derived.handlers[size_t(kOnApplicationQuit.messageID)], &OwnHandler);
    EXPECT_TRUE(m_Handler.HasMessageCallback(kDerivedRecordingComponentClassID, kOnLayersChanged.messageID));
    // Stand-ins derive from Component too.
    EXPECT_TRUE(m_Handler.HasMessageCallback(ClassID::Rigidbody, kOnLayersChanged.messageID));
    EXPECT_TRUE(m_Handler.HasMessageCallback(ClassID::Rigidbody, kOnJointBreak.messageID));
    // Only the recording classes handle this message, and a handler passes down to derived
    // classes, not across to a sibling.
    EXPECT_FALSE(m_Handler.HasMessageCallback(ClassID::Rigidbody, kOnApplicationQuit.messageID));
    // Not a component.
    EXPECT_FALSE(m_Handler.HasMessageCallback(kRecordingAssetClassID, kOnLayersChanged.messageID));
}

// The three registrations cover a wrong type, the type 0 and the matching type. kOnJointBreak
// expects 100002 but its handler declares the int type 100000, which is the pair of numbers in the
// expected text.
TEST_F(LocalResolution, HandlerWithTheWrongParameterTypeIsReportedAndReceivesNothing)
{
    Table(kRecordingComponentClassID).SetHandler(kOnJointBreak.messageID, &OwnHandler, kMessageParameterInt);
    Table(kRecordingComponentClassID).SetHandler(kOnLayersChanged.messageID, &OwnHandler, 0);
    Table(kRecordingComponentClassID).SetHandler(kOnApplicationPause.messageID, &OwnHandler, kMessageParameterBool);

    ReportCapture capture;
    m_Handler.ResolveHandlers(m_Tables, GetClassRegistry());
    // The derived classes inherit the faulty handler and are reported too.
    Lines expected;
    // The lists are compared in order, so the classes have to stand here in the order in which
    // resolving reports them.
    for (int32_t classID : {kRecordingComponentClassID, kDerivedRecordingComponentClassID, kAbstractRecordingComponentClassID})
    {
        expected.push_back("The message: OnJointBreak in the class with classID: " + std::to_string(classID) +
                           " uses a parameter type that is different from the message's parameter type: 100000 != 100002.");
    }
    EXPECT_EQ(ReportTexts(capture), expected);
    // The faulty handler is dropped for this message alone. The other two handlers of the same
    // class stay in use.
    EXPECT_FALSE(m_Handler.HasMessageCallback(kRecordingComponentClassID, kOnJointBreak.messageID));
    EXPECT_TRUE(m_Handler.HasMessageCallback(kRecordingComponentClassID, kOnLayersChanged.messageID));
    EXPECT_TRUE(m_Handler.HasMessageCallback(kRecordingComponentClassID, kOnApplicationPause.messageID));
}

// A general handler stands in for separate handlers, so which messages it takes depends only on
// the kSendToScripts option. The loop tries each numbered message in both directions: those with
// the option must have a callback, and those without it must have none.
TEST_F(LocalResolution, GeneralHandlerTakesExactlyTheMessagesForScripts)
{
    Table(ClassID::TrellisBehaviour).SetGeneralHandler(&General, &CanHandle);
    m_Handler.ResolveHandlers(m_Tables, GetClassRegistry());
    for (int id = 0; id < m_Handler.GetMessageCount(); ++id)
    {
        const bool toScripts = m_Handler.GetMessage(id).HasOption(MessageIdentifier::kSendToScripts);
        EXPECT_EQ(m_Handler.HasMessageCallback(ClassID::TrellisBehaviour, id), toScripts) << m_Handler.GetMessageName(id);
        EXPECT_FALSE(m_Handler.HasMessageCallback(ClassID::Behaviour, id)) << m_Handler.GetMessageName(id);
    }
    // Lookups outside the tables answer false instead of reading out of bounds. Valid message IDs
    // run from 0 to the count minus one, so -1 and the count itself are the nearest wrong values,
    // and kClassIDBound is the first class ID past the end.
    EXPECT_FALSE(m_Handler.HasMessageCallback(ClassID::TrellisBehaviour, -1));
    EXPECT_FALSE(m_Handler.HasMessageCallback(ClassID::TrellisBehaviour, m_Handler.GetMessageCount()));
    EXPECT_FALSE(m_Handler.HasMessageCallback(kClassIDBound, 0));
}

TEST_F(LocalResolution, NothingRegisteredResolvesToAnEmptyTable)
{
    ClassMessageHandlersArray none;
    m_Handler.ResolveHandlers(none, GetClassRegistry());
    // The class count has to cover the recording class even though no tables were passed in. The
    // false answers below then come from empty entries and not from the range check.
    EXPECT_GT(m_Handler.GetClassCount(), kRecordingComponentClassID);
    for (int id = 0; id < m_Handler.GetMessageCount(); ++id)
        EXPECT_FALSE(m_Handler.HasMessageCallback(kRecordingComponentClassID, id));
}

// ---------------------------------------------------------------------------
// Dispatch through the process's tables

class MessageDispatchTest : public SceneTest
{
};

// Components are attached in the order a, body, b, mesh, trail, and each send visits them in that
// order. The body never shows up in the log because its class handles none of these messages, and
// mesh and trail appear only for the two messages they handle.
TEST_F(MessageDispatchTest, MessagesReachHandlingComponentsInOrderWithTheirPayload)
{
    GameObject& gameObject = MakeGameObject("Receiver");
    Attach(gameObject, kRecordingComponentClassID, "a");
    Attach(gameObject, ClassID::Rigidbody, "body");
    Attach(gameObject, kDerivedRecordingComponentClassID, "b");
    Attach(gameObject, ClassID::MeshRenderer, "mesh");
    Attach(gameObject, ClassID::TrailRenderer, "trail");
    SceneLog().clear();

    // One payload object serves all the sends. Each Set call replaces both the value and the type,
    // so nothing of the previous message is left over.
    MessageData data;
    data.SetFloat(2.5f);
    gameObject.SendMessageAny(kOnJointBreak, data);
    data.SetBool(true);
    gameObject.SendMessageAny(kOnApplicationPause, data);
    data.SetInt(11);
    gameObject.SendMessageAny(kOnTransformChanged, data);
    gameObject.SendMessage(kOnLayersChanged);
    // The word "derived" marks a handler that replaces the one of the base class. So b logs it for
    // OnTransformChanged but not for OnLayersChanged, where it uses the inherited handler. A send
    // without a payload is logged as a dash.
    EXPECT_EQ(SceneLog(), (Lines{
                              "a OnJointBreak float 2.500000",
                              "b OnJointBreak float 2.500000",
                              "a OnApplicationPause bool true",
                              "b OnApplicationPause bool true",
                              "a OnTransformChanged int 11",
                              "b derived OnTransformChanged int 11",
                              "mesh OnTransformChanged int 11",
                              "trail derived OnTransformChanged int 11",
                              "a OnLayersChanged -",
                              "b OnLayersChanged -",
                              "mesh OnLayersChanged -",
                              "trail OnLayersChanged -",
                          }));
}

TEST_F(MessageDispatchTest, ScriptComponentsReceiveOnlyMessagesForScripts)
{
    GameObject& gameObject = MakeGameObject("Scripted");
    Attach(gameObject, ClassID::TrellisBehaviour, "script");
    SceneLog().clear();

    RecordingAsset* other = static_cast<RecordingAsset*>(Object::Produce(kRecordingAssetClassID));
    Own(other);
    MessageData data;
    // The type tag comes from the caller and not from the object, so the log shows a
    // RecordingAsset together with 56, the type that kOnTriggerEnter declares.
    data.SetPointer(other, ClassID::Collider);
    gameObject.SendMessageAny(kOnTriggerEnter, data);
    gameObject.SendMessage(kOnBecameVisible);
    data.SetInt(1);
    gameObject.SendMessageAny(kOnTransformChanged, data);
    gameObject.SendMessage(kOnLayersChanged);
    // Four messages are sent but only two arrive. kOnTransformChanged and kOnLayersChanged have
    // the options value 0, so they are not meant for scripts and the general handler does not take
    // them.
    EXPECT_EQ(SceneLog(), (Lines{"script script OnTriggerEnter RecordingAsset 56", "script script OnBecameVisible -"}));
}

// A script class has a callback for each script message, so the class table alone cannot tell
// whether a certain script cares. The instance is asked as well, which is why two components of
// the same class give different answers here.
TEST_F(MessageDispatchTest, WillHandleMessageAsksTheScriptsForTheirMethods)
{
    GameObject& empty = MakeGameObject("Empty");
    EXPECT_FALSE(empty.WillHandleMessage(kOnTriggerEnter));
    SceneLog().clear();
    // Sending to an object where nothing handles the message does nothing and is not an error.
    empty.SendMessage(kOnBecameVisible);
    EXPECT_TRUE(SceneLog().empty());

    GameObject& silent = MakeGameObject("Silent");
    RecordingComponent& silentScript = Attach(silent, ClassID::TrellisBehaviour, "silent");
    EXPECT_FALSE(silent.WillHandleMessage(kOnTriggerEnter));
    EXPECT_FALSE(GetMessageHandler().WillHandle(ClassID::TrellisBehaviour, &silentScript, kOnTriggerEnter.messageID));

    GameObject& listening = MakeGameObject("Listening");
    Attach(listening, kRecordingComponentClassID, "plain");
    EXPECT_TRUE(listening.WillHandleMessage(kOnLayersChanged));
    // The plain component handles kOnLayersChanged but not kOnTriggerEnter. Attaching the script
    // below is what turns the second answer to true, so one willing component is enough.
    EXPECT_FALSE(listening.WillHandleMessage(kOnTriggerEnter));
    RecordingComponent& script = Attach(listening, ClassID::TrellisBehaviour, "script");
    EXPECT_TRUE(listening.WillHandleMessage(kOnTriggerEnter));
    EXPECT_TRUE(GetMessageHandler().WillHandle(ClassID::TrellisBehaviour, &script, kOnTriggerEnter.messageID));
    // This message is not for scripts, so even a script that listens to others gives a no.
    EXPECT_FALSE(GetMessageHandler().WillHandle(ClassID::TrellisBehaviour, &script, kOnTransformChanged.messageID));
}

// The component list grows while the send walks over it. The walk has to notice the new entry and
// must not rely on a count or an element pointer taken before the handler ran.
TEST_F(MessageDispatchTest, ComponentAddedDuringASendReceivesTheSameMessage)
{
    GameObject& gameObject = MakeGameObject("Growing");
    RecordingComponent& first = Attach(gameObject, kRecordingComponentClassID, "first");
    first.m_OnMessage = [](RecordingComponent& self)
    {
        RecordingComponent* late = static_cast<RecordingComponent*>(Object::Produce(kRecordingComponentClassID));
        // The label is set before the component is added, so whatever it logs from then on carries
        // the name. It gets no action of its own, which ends the growth after one addition.
        late->SetLabel("late");
        self.GetGameObject().AddComponentInternal(late);
    };
    SceneLog().clear();

    gameObject.SendMessage(kOnLayersChanged);
    EXPECT_EQ(LogWith(" OnLayersChanged -"), (Lines{"first", "late"}));
}

// Component a sits on the same object and could handle the message, but stays out of the log
// because only the given component is addressed. The body has no handler for it, so the second
// send leaves no line.
TEST_F(MessageDispatchTest, SendingToOneComponentUsesItsOwnClass)
{
    GameObject& gameObject = MakeGameObject("Single");
    Attach(gameObject, kRecordingComponentClassID, "a");
    RecordingComponent& b = Attach(gameObject, kDerivedRecordingComponentClassID, "b");
    RecordingComponent& body = Attach(gameObject, ClassID::Rigidbody, "body");
    SceneLog().clear();

    MessageData data;
    data.SetInt(4);
    SendMessageToComponent(b, kOnTransformChanged, data);
    SendMessageToComponent(body, kOnTransformChanged, data);
    // A list of one needs no parentheses. Lists with several entries are wrapped in them
    // elsewhere, because the preprocessor would split the macro argument at the commas between the
    // braces.
    EXPECT_EQ(SceneLog(), Lines{"b derived OnTransformChanged int 4"});
}

// The message has the ID -1, which must not be used as a table index. The object holds a script
// and a plain component, so both the general handler and the ordinary handlers are covered,
// through the object as well as through a direct send.
TEST_F(MessageDispatchTest, UnnumberedMessageIsNeverDelivered)
{
    GameObject& gameObject = MakeGameObject("Unnumbered");
    RecordingComponent& script = Attach(gameObject, ClassID::TrellisBehaviour, "script");
    Attach(gameObject, kRecordingComponentClassID, "plain");
    SceneLog().clear();

    gameObject.SendMessage(kOnDestroyedComponent);
    MessageData data;
    SendMessageToComponent(script, kOnDestroyedComponent, data);
    EXPECT_TRUE(SceneLog().empty());
    EXPECT_FALSE(gameObject.WillHandleMessage(kOnDestroyedComponent));
}
} // namespace
