// Which engine class answers which built-in message, read from the handler
// table the whole engine's start-up resolves.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Application/Modules/EngineModuleList.h"
#include "Runtime/Objects/BaseClasses/BaseObject.h"
#include "Runtime/Objects/BaseClasses/ClassIDs.h"
#include "Runtime/Objects/BaseClasses/EngineStartup.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"

namespace MessageHandlerTableTestsFile
{

struct HandlerRow
{
    int32_t classID;
    std::vector<std::string> messages;
};

// The classes that register a native handler of their own and the messages
// they register it for; a class also answers its base classes' messages.
const HandlerRow kHandlerRows[] = {
    {20, {"OnTransformChanged"}},
    {23, {"OnDidModifyMesh", "OnDidModifyMeshBounds", "OnDidModifyMeshDelete"}},
    {25, {"OnLayersChanged", "OnTransformChanged"}},
    {33, {"OnDidAddComponent"}},
    {50, {"OnAnimatorMoveBuiltin", "OnTransformChanged"}},
    {53, {"OnDidAddComponent", "OnDidRemoveComponent", "OnLayersChanged", "OnTransformChanged"}},
    {54, {"OnAnimatorMoveBuiltin", "OnTransformChanged"}},
    {56, {"ForceRecreateCollider", "OnLayersChanged", "OnTransformChanged"}},
    {64, {"OnDidModifyMeshDelete"}},
    {81, {"OnDidAddComponent"}},
    {82, {"OnDidAddComponent"}},
    {91, {"OnDidModifyMotion"}},
    {95, {"OnDidAddComponent", "OnDidModifyAnimatorController", "OnDidModifyAvatar", "OnDidModifyMotion", "OnTransformChanged"}},
    {96, {"OnTransformChanged"}},
    {102, {"OnDidAddComponent"}},
    {108, {"OnTransformChanged"}},
    {122, {"OnTransformChanged"}},
    {123, {"OnTransformChanged"}},
    {137, {"OnBecameInvisible", "OnBecameVisible", "OnDidModifyMesh", "OnDidModifyMeshDelete"}},
    {143, {"OnAnimatorMoveBuiltin"}},
    {146, {"ForceRecreateCollider", "OnLayersChanged", "OnTransformChanged"}},
    {154, {"OnTerrainChanged"}},
    {193, {"OnWillRenderObject"}},
    {195, {"OnTransformChanged"}},
    {198, {"OnDidModifyMesh", "OnDidModifyMeshDelete"}},
    {199, {"OnDidModifyMeshDelete"}},
    {205, {"OnTransformChanged"}},
    {208, {"OnDidVelocityChange", "OnTransformChanged"}},
    {221, {"OnDidModifyAnimatorController", "OnDidModifyMotion"}},
    {222, {"OnCanvasGroupChanged", "OnTransformChanged"}},
    {223, {"OnCanvasHierarchyChanged", "OnTransformChanged"}},
    {224, {"OnTransformChanged"}},
    {225, {"OnTransformParentChanged"}},
};

// Known differences, each with its reason in the code that makes it: the
// animator controllers are assets and hear through their user lists' relay
// (handlers take a component receiver), and the particle renderer keeps its
// triangle caches in step with an edited mesh.
const std::set<std::pair<int32_t, std::string>> kMissingOnPurpose = {
    {91, "OnDidModifyMotion"},
    {221, "OnDidModifyAnimatorController"},
    {221, "OnDidModifyMotion"},
};
const std::set<std::pair<int32_t, std::string>> kExtraOnPurpose = {
    {199, "OnDidModifyMesh"},
};

// Every (class, message) pair the started engine answers differently from
// the rows, as "+class message" (answered, not listed) or "-class message".
std::vector<std::string> CompareWithRows()
{
    std::map<int32_t, std::set<std::string>> own;
    for (const HandlerRow& row : kHandlerRows)
        own[row.classID].insert(row.messages.begin(), row.messages.end());

    const MessageHandler& handler = GetMessageHandler();
    std::vector<std::string> differences;
    size_t count = 0;
    const ClassIDTableEntry* table = GetClassIDTable(count);
    for (size_t i = 0; i < count; ++i)
    {
        const int32_t classID = table[i].classID;
        // The script behaviour answers through its general handler.
        if (Object::ClassIDToRTTI(classID) == nullptr || Object::IsDerivedFrom(classID, ClassID::TrellisBehaviour))
            continue;
        for (int messageID = 0; messageID < handler.GetMessageCount(); ++messageID)
        {
            const std::string name = handler.GetMessageName(messageID);
            bool listed = false;
            for (const auto& [rowClass, messages] : own)
                listed = listed || (Object::IsDerivedFrom(classID, rowClass) && messages.count(name) != 0);
            const auto pair = std::make_pair(classID, name);
            if (listed && kMissingOnPurpose.count(pair) != 0)
                listed = false;
            if (!listed && kExtraOnPurpose.count(pair) != 0)
                listed = true;
            const bool answered = handler.HasMessageCallback(classID, messageID);
            if (answered != listed)
                differences.push_back((answered ? "+" : "-") + std::to_string(classID) + " " + name);
        }
    }
    return differences;
}

// In a child process, with the whole engine started as the player starts it
// (the content builder's engine when the binary has one, else its own,
// without graphics), reading the resolved bit table.
TEST(MessageHandlerTable, EveryEngineClassAnswersTheMessagesOfItsRows)
{
    const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!IsEngineStarted() && !StartEngine(GetEngineModuleList()))
                std::_Exit(2);
            const std::vector<std::string> differences = CompareWithRows();
            for (const std::string& difference : differences)
                std::fprintf(stderr, "%s\n", difference.c_str());
            std::fprintf(stderr, "%zu differences\n", differences.size());
            std::fflush(stderr);
            std::_Exit(differences.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, savedStyle);
}
} // namespace MessageHandlerTableTestsFile
