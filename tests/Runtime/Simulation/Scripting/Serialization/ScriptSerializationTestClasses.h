#pragma once

#include <cstdint>

#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingTypes.h"

// Script classes whose fields the serialization tests transfer.
namespace FieldTests
{
using Trellis::ScriptArrayOf;
using Trellis::ScriptListOf;
using Trellis::ScriptObject;
using Trellis::ScriptString;

struct BoolArray : ScriptObject
{
    ScriptArrayOf<bool>* m_Flags;
};

struct ByteThenLong : ScriptObject
{
    uint8_t m_Byte;
    int64_t m_Long;
};

struct Text : ScriptObject
{
    ScriptString* m_Text;
};

// One field of each kind the stream layout distinguishes.
struct Mix : ScriptObject
{
    bool m_Flag;
    char16_t m_Letter;
    int16_t m_Small;
    int32_t m_Count;
    float m_Speed;
    double m_Precise;
    ScriptString* m_Name;
    ScriptArrayOf<int16_t>* m_Shorts;
    ScriptListOf<ScriptString*>* m_Tags;
    ScriptingObjectWrapper* m_Target;
};

struct Point
{
    float x;
    int32_t y;
};

struct Item : ScriptObject
{
    int32_t m_Count;
    ScriptString* m_Name;
    // A handle: stored and read back as the plain pointer of Mix is.
    VelkoEngine::Ref<ScriptingObjectWrapper> m_Target;
    ScriptListOf<float>* m_Weights;
};

struct Inventory : ScriptObject
{
    Item* m_Main;
    ScriptListOf<Item*>* m_Items;
    ScriptArrayOf<Point>* m_Points;
    Point m_Origin;
    ScriptArrayOf<ScriptingObjectWrapper*>* m_Refs;
    ScriptListOf<ScriptString*>* m_Names;
};

// The same script as stored before its fields changed, and after.
struct Before : ScriptObject
{
    int32_t m_Score;
    float m_Speed;
    ScriptString* m_OldTitle;
    int32_t m_Removed;
    ScriptArrayOf<int32_t>* m_Values;
    Point m_Spot;
};

struct After : ScriptObject
{
    After();
    int64_t m_Score;
    ScriptString* m_Speed;
    ScriptString* m_Title;
    int32_t m_Added;
    ScriptArrayOf<int32_t>* m_Values;
    Point m_Spot;
};

enum class Wide : int64_t
{
    A,
};

// Selection rules: only the fields named "kept..." take part.
struct Selection : ScriptObject
{
    int32_t keptPublic;
    int32_t keptPrivate;
    int32_t droppedPrivate;
    int32_t droppedNotSerialized;
    int32_t droppedReadOnly;
    int32_t droppedDotted;
    Selection* droppedSelf;
    Wide droppedWideEnum;
    int32_t keptAfterEnum;
};

struct Loop;
// Two serializable classes that hold each other.
struct Ring : ScriptObject
{
    int32_t m_Value;
    Loop* m_Next;
};
struct Loop : ScriptObject
{
    Ring* m_Next;
};

// Records the callbacks it receives in a shared log.
struct Listener : ScriptObject
{
    int32_t m_Value;
    void OnBeforeSerialize();
    void OnAfterDeserialize();
};
struct Speaker : ScriptObject
{
    Listener* m_Inner;
    void OnBeforeSerialize();
    void OnAfterDeserialize();
};
extern char g_CallbackLog[64];

ScriptingClassPtr ClassNamed(const char* name);
} // namespace FieldTests

// Stand-ins for the engine value types of the scripting API, with their
// names and layouts.
namespace FieldTests
{
struct Vector3
{
    float x, y, z;
};
struct Matrix4x4
{
    // Column by column, as the script matrix keeps them.
    float m[16];
};
struct Color32
{
    uint8_t r, g, b, a;
};
struct Rect
{
    float m_XMin, m_YMin, m_Width, m_Height;
};
struct Bounds
{
    Vector3 m_Center;
    Vector3 m_Extents;
};

struct Values : ScriptObject
{
    Vector3 m_Position;
    Matrix4x4 m_Matrix;
    Color32 m_Tint;
    Rect m_Area;
    Bounds m_Box;
    ScriptArrayOf<Vector3>* m_Path;
};

// Arrays of values: two stored as they lie in memory, one (the matrix) not.
struct Palette : ScriptObject
{
    ScriptArrayOf<Color32>* m_Colors;
    ScriptArrayOf<Rect>* m_Areas;
    ScriptArrayOf<Matrix4x4>* m_Frames;
};

struct SpecialItem : Item
{
    int32_t m_Bonus;
};
} // namespace FieldTests
