/*
 * Tests the script's LayerMask: turning layer names into numbers and back, building a mask from
 * names, and converting between the mask and a plain integer. The expected names and numbers rely
 * on the layers of the test project, such as Ground at 8.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "scripting-api/Object/LayerMask.h"
#include "tests/scripting-api/Object/ObjectTestWorld.h"

namespace LayerMaskTestsFile {

namespace
{
using VelkoEngine::LayerMask;

class LayerMaskTest : public ObjectBindingTest
{
protected:
    // Makes a script array of strings from C strings, in list order; an empty list gives an array
    // of length 0.
    Trellis::ScriptArrayOf<Trellis::ScriptString*>* Names(std::initializer_list<const char*> names)
    {
        auto* array = static_cast<Trellis::ScriptArrayOf<Trellis::ScriptString*>*>(
            Trellis::NewArray(Trellis::ClassOf<Trellis::ScriptString>(), intptr_t(names.size())));
        size_t i = 0;
        for (const char* name : names)
            array->Data()[i++] = Text(name);
        return array;
    }
};

TEST_F(LayerMaskTest, NamesAndNumbers)
{
    EXPECT_EQ(ScriptingStringToUTF8(LayerMask::LayerToName(0)), "Default");
    EXPECT_EQ(ScriptingStringToUTF8(LayerMask::LayerToName(8)), "Ground");
    // Layer 9 is in range but has no name, so the result is empty without a message. Number 32
    // gives the same empty result but is reported.
    EXPECT_EQ(ScriptingStringToUTF8(LayerMask::LayerToName(9)), "");
    EXPECT_EQ(CountConsole("Layer index out of bounds"), 0);
    EXPECT_EQ(ScriptingStringToUTF8(LayerMask::LayerToName(32)), "");
    EXPECT_EQ(CountConsole("Layer index out of bounds"), 1);
    EXPECT_EQ(LayerMask::NameToLayer(Text("Ground")), 8);
    EXPECT_EQ(LayerMask::NameToLayer(Text("Lava")), -1);
}

TEST_F(LayerMaskTest, GetMaskSetsTheBitsOfTheNames)
{
    struct Case
    {
        std::initializer_list<const char*> names;
        // Names combine by or: Ground and Ignore Raycast give 256 + 4 = 260. INT_MIN is the signed
        // value with bit 31 alone set.
        int32_t mask;
    };
    const Case cases[] = {
        {{"Ground"}, 1 << 8},
        {{"Ground", "Ignore Raycast"}, (1 << 8) | (1 << 2)},
        // Layer 0 adds nothing; a name that is no layer (-1) sets bit 31.
        {{"Default"}, 0},
        {{"Lava"}, INT_MIN},
        {{}, 0},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(LayerMask::GetMask(Names(entry.names)), entry.mask) << *entry.names.begin();
    // An empty array gives the mask 0, while a null array raises.
    EXPECT_EQ(Raised([] { LayerMask::GetMask(nullptr); }).first, "System.NullReferenceException");
}

TEST(LayerMaskValue, ConvertsToAndFromIntegersUnchanged)
{
    // The extremes and -1 are included because bit 31 is the sign bit and must survive both
    // directions.
    for (int32_t value : {0, 1, -1, INT_MIN, INT_MAX, 0x1234})
    {
        const LayerMask mask = LayerMask::op_Implicit(value);
        EXPECT_EQ(LayerMask::op_Implicit(mask), value);
        EXPECT_EQ(mask.value(), value);
        // The second way in: the value is set on an existing mask and read through the cast.
        LayerMask other;
        other.set_value(value);
        EXPECT_EQ(int32_t(other), value);
    }
}
} // namespace

} // namespace LayerMaskTestsFile
