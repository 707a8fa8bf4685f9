/*
 * Checks how the input manager is stored and read back: the type tree and its versions, the stored
 * field values, both ways of reading, and the upgrade of version 1 data. Objects are written to
 * bytes together with a type tree that describes them, then read into fresh managers and decoded
 * again for comparison. Live state such as held keys and axis values is covered at the end,
 * through the consistency check and the reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Objects/Input/InputManager.h"
#include "tests/Runtime/Device/Settings/SettingsTestSupport.h"

using namespace SettingsTests;

namespace
{
// TEST_F builds identifiers from the fixture's name, so the template instance needs a plain class
// name of its own.
class InputManagerTransferTest : public SettingsManagerTest<InputManager>
{
};

TEST_F(InputManagerTransferTest, AxesAreStoredWithKeyNamesVersionsAndFlags)
{
    const TypeTree tree = GenerateObjectTypeTree(*m_Settings);
    EXPECT_STREQ(tree.Root().Type(), "InputManager");
    EXPECT_EQ(tree.Root().GetNode().m_Version, 2);
    // Without this the loop would also pass on a tree that holds no axis node at all.
    bool sawAxis = false;
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
    {
        const TypeTreeIterator node(&tree, i);
        const std::string name = node.Name();
        if (std::string(node.Type()) == "InputAxis")
        {
            sawAxis = true;
            EXPECT_EQ(node.GetNode().m_Version, 3);
        }
        if (name == "m_Axes" || name == "positiveButton" || name == "sensitivity" || name == "type")
        {
            // Only the low twelve bits are compared; higher bits may be set without failing the
            // test.
            EXPECT_EQ(node.GetNode().m_MetaFlag & 0xFFFu, 0x800u) << name;
        }
    }
    EXPECT_TRUE(sawAxis);

    const std::vector<StoredField> fields = DecodeObject(*m_Settings);
    EXPECT_EQ(StoredValue(fields, "m_Axes.size"), "18");
    EXPECT_EQ(StoredValue(fields, "m_Axes[0].m_Name"), "Horizontal");
    // Keys are stored by name and not by number, so the text "right" stands for code 275 and the
    // data does not depend on the numbering.
    EXPECT_EQ(StoredValue(fields, "m_Axes[0].positiveButton"), "right");
    EXPECT_EQ(StoredValue(fields, "m_Axes[0].altNegativeButton"), "a");
    EXPECT_EQ(StoredValue(fields, "m_Axes[2].negativeButton"), "");
    EXPECT_EQ(StoredValue(fields, "m_Axes[11].positiveButton"), "joystick button 0");
    EXPECT_EQ(StoredValue(fields, "m_Axes[10].invert"), "1");
}

TEST_F(InputManagerTransferTest, WrittenAxesReadBackUnchangedAndUnknownKeysBecomeNone)
{
    std::vector<InputAxis>& axes = m_Settings->GetAxes();
    axes.resize(2);
    axes[1].SetName("Dash");
    axes[1].positiveButton = StringToKeyCode("left shift");
    axes[1].gravity = 7.5f;
    axes[1].joyNum = 3;
    const TypeTree tree = GenerateObjectTypeTree(*m_Settings);
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*m_Settings);
    const std::vector<StoredField> written = DecodeStoredFields(tree, bytes);

    InputManager* streamed = Produce<InputManager>();
    // This read gets the bytes alone, so they must follow the current layout exactly. The one
    // below also gets the type tree and finds the fields by its description. Both have to give the
    // same values.
    ASSERT_TRUE(ReadObjectFromBuffer(static_cast<Object&>(*streamed), bytes, 0));
    EXPECT_EQ(DecodeObject(*streamed), written);
    InputManager* checked = Produce<InputManager>();
    ASSERT_TRUE(SafeReadObject(*checked, tree, bytes));
    EXPECT_EQ(DecodeObject(*checked), written);
    ASSERT_EQ(checked->GetAxes().size(), 2u);
    // The name hash follows the name read.
    checked->SetKeyState(StringToKeyCode("left shift"), true);
    EXPECT_TRUE(checked->GetButton("Dash"));

    // A key name the table does not know reads as no key.
    FieldValueRead unknown;
    InputAxis axis;
    unknown.Set("positiveButton", std::string("hyper key"));
    // Starts from a code other than 0, so that the 0 checked below can only come from the read.
    axis.positiveButton = 5;
    axis.Transfer(unknown);
    EXPECT_EQ(axis.positiveButton, 0);
}

// Data of version 1 stored the axes without the submit and cancel rows.
struct StoredVersion1
{
    // Writes the same field name and type name as the real manager, which lets the reader match
    // the data to it. The version is a member and not a constant, so the same content can also be
    // written as version 2.
    std::vector<InputAxis> axes;
    int version = 1;

    static const char* GetTypeString() { return "InputManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(axes, "m_Axes", kMetaFlag0x800);
    }
};

TEST_F(InputManagerTransferTest, VersionOneGainsSubmitAndCancelAtTheEnd)
{
    // Version 2 is the counter-check: with equal content nothing may be added, so the version
    // number alone decides, not the absence of the rows.
    for (int version : {1, 2})
    {
        SCOPED_TRACE(version);
        StoredVersion1 stored;
        stored.version = version;
        stored.axes.resize(1);
        stored.axes[0].SetName("Only");
        TypeTree tree;
        dynamic_array<uint8_t> bytes;
        MakeStoredData(stored, "InputManager", tree, bytes);
        InputManager* input = Produce<InputManager>();
        ASSERT_TRUE(SafeReadObject(*input, tree, bytes));
        std::vector<std::string> names;
        for (const InputAxis& axis : input->GetAxes())
            names.push_back(axis.GetName());
        // The upgrade appends to what was read and does not go back to the defaults, so the stored
        // axis stays in first place.
        if (version == 1)
            EXPECT_EQ(names, (std::vector<std::string>{"Only", "Submit", "Submit", "Cancel"}));
        else
            EXPECT_EQ(names, std::vector<std::string>{"Only"});
    }
}

// The two calls differ in reach: the consistency check clears keys, joystick positions and axis
// values, while the reset also brings back the axis list. The list is cut to one row first, so
// that the 18 at the end shows the defaults were really rebuilt.
TEST_F(InputManagerTransferTest, ConsistencyCheckResetsStateAndResetRestoresTheDefaults)
{
    m_Settings->GetAxes().resize(1);
    m_Settings->SetCompositionString("abc");
    m_Settings->SetKeyState(32, true);
    m_Settings->SetJoystickAxis(4, 2, 0.5f);
    m_Settings->GetAxes()[0].SetValue(0.7f);
    m_Settings->CheckConsistency();
    EXPECT_FALSE(m_Settings->GetKey(32));
    EXPECT_EQ(m_Settings->GetJoystickAxis(4, 2), 0.0f);
    EXPECT_EQ(m_Settings->GetAxes()[0].GetValue(), 0.0f);
    m_Settings->Reset();
    EXPECT_EQ(m_Settings->GetAxes().size(), 18u);
    EXPECT_EQ(m_Settings->GetCompositionString(), "");
}
} // namespace
