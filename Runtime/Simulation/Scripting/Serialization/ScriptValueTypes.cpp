/*
 * Maps ten script value classes to the node layout they take in the stream.
 * FindScriptValueTypeForm turns a class into a row number of one constant table, and
 * GetScriptValueTypeForm turns that number back into the row, so a command needs to keep only the
 * number.
 */
#include "Runtime/Simulation/Scripting/Serialization/ScriptValueTypes.h"

#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"

namespace
{
const char* const kXYZW[] = {"x", "y", "z", "w"};
const char* const kRect[] = {"x", "y", "width", "height"};
const char* const kRGBA[] = {"r", "g", "b", "a"};
const char* const kColor32[] = {"rgba"};
const char* const kBits[] = {"m_Bits"};
// Names give row, then column. Child 1 is e01, and kMatrixOrder[1] is 4, so its value lies at byte
// 16 of the script matrix, the top of the second column.
const char* const kMatrix[] = {"e00", "e01", "e02", "e03", "e10", "e11", "e12", "e13",
                               "e20", "e21", "e22", "e23", "e30", "e31", "e32", "e33"};
// The script matrix keeps its elements column by column; the stream row by row.
const uint8_t kMatrixOrder[] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
constexpr uint32_t kCompound = 0x200000;

// The row position is the kind number. Bounds counts six floats while kXYZW has four names, so
// test isBounds before indexing childNames up to childCount.
const ScriptValueTypeForm kForms[] = {
    {"Vector3", "Vector3f", kCompound, 0, 12, 3, kXYZW, "float", 0, nullptr, false, false},
    {"Vector2", "Vector2f", kCompound, 0, 8, 2, kXYZW, "float", 0, nullptr, false, false},
    {"Vector4", "Vector4f", kCompound, 0, 16, 4, kXYZW, "float", 0, nullptr, false, false},
    {"Rect", "Rectf", 0, 2, 16, 4, kRect, "float", 0, nullptr, false, false},
    {"Quaternion", "Quaternionf", kCompound, 0, 16, 4, kXYZW, "float", 0, nullptr, false, false},
    {"Matrix4x4", "Matrix4x4f", 0, 0, 64, 16, kMatrix, "float", 0, kMatrixOrder, false, false},
    {"Bounds", "AABB", 0, 0, 24, 6, kXYZW, "float", 0, nullptr, true, false},
    {"Color", "ColorRGBA", kCompound, 0, 16, 4, kRGBA, "float", 0x1, nullptr, false, false},
    {"Color32", "ColorRGBA", 0, 2, 4, 1, kColor32, "unsigned int", 0x1, nullptr, false, true},
    {"LayerMask", "BitField", 0, 2, 4, 1, kBits, "unsigned int", 0x400001, nullptr, false, false},
};
constexpr int kFormCount = int(sizeof(kForms) / sizeof(kForms[0]));
} // namespace

int FindScriptValueTypeForm(ScriptingClassPtr klass)
{
    // Looked up on the first call and kept from then on; slot i belongs to row i of kForms.
    static const auto classes = []
    {
        struct Classes
        {
            ScriptingClassPtr klass[kFormCount];
        } result{};
        for (int i = 0; i < kFormCount; ++i)
            result.klass[i] = FindScriptingClass(kEngineImageName, "VelkoEngine", kForms[i].className);
        return result;
    }();
    // Without this test a null class would match the slot of any lookup that came back null.
    if (klass == nullptr)
        return -1;
    for (int i = 0; i < kFormCount; ++i)
    {
        if (classes.klass[i] == klass)
            return i;
    }
    return -1;
}

// The kind must be 0 to 9; callers test for -1 first, because the index is not checked here.
const ScriptValueTypeForm& GetScriptValueTypeForm(int kind)
{
    return kForms[kind];
}
