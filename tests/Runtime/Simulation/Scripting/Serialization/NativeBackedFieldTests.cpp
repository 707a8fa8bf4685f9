/*
 * Checks how script fields backed by native values are written, read, described in type trees and
 * remapped. Small script classes hold wrappers, helpers reach the native value inside a wrapper,
 * and the tests compare streams with bytes built by hand or written from the bare native value.
 * Reading must fill existing wrappers in place and create missing ones. A cached font planted in a
 * style shows whether the after-read hook ran, since the hook clears it. FillStyle and StyleBytes
 * describe the same style and have to change together.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Core/Containers/dynamic_array.h"
#include "Core/Serialize/GenerateTypeTreeTransfer.h"
#include "Core/Serialize/MemoryCacheReader.h"
#include "Core/Serialize/MemoryCacheWriter.h"
#include "Core/Serialize/RemapPPtrTransfer.h"
#include "Core/Serialize/SafeBinaryRead.h"
#include "Core/Serialize/StreamedBinaryRead.h"
#include "Core/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/Serialization/NativeBackedScriptClasses.h"
#include "Runtime/Simulation/Scripting/Serialization/ScriptSerialization.h"
#include "tests/Runtime/Simulation/Scripting/ScriptSerializationTestSupport.h"

// Fields of the script classes whose data lives in native values: curves,
// gradients, rectangle offsets and GUI styles.
namespace
{
using Trellis::ScriptArrayOf;
using Trellis::ScriptListOf;
using Trellis::ScriptObject;

using namespace ScriptSerializationTestSupport;

// The C++ members are plain object pointers; the registration below gives each its script type.
// The stream holds the fields in this order.
struct Styled : ScriptObject
{
    ScriptObject* m_Curve;
    ScriptObject* m_Gradient;
    ScriptObject* m_Offset;
    ScriptObject* m_Style;
};

// The stored layout a later version of Styled reads: no curve, an extra int.
struct StyledOld : ScriptObject
{
    ScriptObject* m_Offset;
    int32_t m_Extra;
    ScriptObject* m_Style;
};

// Three arrays and one list, so both kinds of container are covered.
struct StyledArrays : ScriptObject
{
    ScriptArrayOf<ScriptObject*>* m_Curves;
    ScriptArrayOf<ScriptObject*>* m_Gradients;
    ScriptArrayOf<ScriptObject*>* m_Offsets;
    ScriptListOf<ScriptObject*>* m_Styles;
};

// The wrapper classes are looked up by kind, since there is no C++ type here from which a field
// type could be deduced.
const Trellis::ScriptType* TypeOfKind(NativeBackedKind kind)
{
    return GetNativeBackedScriptClass(kind)->GetType();
}

const Trellis::ScriptType* ArrayOfKind(NativeBackedKind kind)
{
    return Trellis::GetArrayClass(GetNativeBackedScriptClass(kind))->GetType();
}

// T is deduced from the member pointer, so a caller names the class once.
template <class T, class M> int32_t OffsetOf(M T::*member)
{
    return Trellis::Detail::MemberOffset<T>(member);
}

const Trellis::ClassRegistrationOf<Styled>
    s_Styled("NativeBackedTests", "Tests", "Styled",
             [](auto& c)
             {
                 // AddField takes the type by hand, because the member type ScriptObject* would be
                 // the same for a curve, a gradient, an offset and a style.
                 c.AddField("m_Curve", TypeOfKind(kNativeAnimationCurve), OffsetOf(&Styled::m_Curve), Trellis::kFieldAttrPublic);
                 c.AddField("m_Gradient", TypeOfKind(kNativeGradient), OffsetOf(&Styled::m_Gradient), Trellis::kFieldAttrPublic);
                 c.AddField("m_Offset", TypeOfKind(kNativeRectOffset), OffsetOf(&Styled::m_Offset), Trellis::kFieldAttrPublic);
                 c.AddField("m_Style", TypeOfKind(kNativeGUIStyle), OffsetOf(&Styled::m_Style), Trellis::kFieldAttrPublic);
             });
const Trellis::ClassRegistrationOf<StyledOld>
    s_StyledOld("NativeBackedTests", "Tests", "StyledOld",
                [](auto& c)
                {
                    c.AddField("m_Offset", TypeOfKind(kNativeRectOffset), OffsetOf(&StyledOld::m_Offset), Trellis::kFieldAttrPublic);
                    // A plain integer needs no such help, so Field deduces its type from the
                    // member.
                    c.Field("m_Extra", &StyledOld::m_Extra);
                    c.AddField("m_Style", TypeOfKind(kNativeGUIStyle), OffsetOf(&StyledOld::m_Style), Trellis::kFieldAttrPublic);
                });
const Trellis::ClassRegistrationOf<StyledArrays> s_StyledArrays(
    "NativeBackedTests", "Tests", "StyledArrays",
    [](auto& c)
    {
        c.AddField("m_Curves", ArrayOfKind(kNativeAnimationCurve), OffsetOf(&StyledArrays::m_Curves), Trellis::kFieldAttrPublic);
        c.AddField("m_Gradients", ArrayOfKind(kNativeGradient), OffsetOf(&StyledArrays::m_Gradients), Trellis::kFieldAttrPublic);
        c.AddField("m_Offsets", ArrayOfKind(kNativeRectOffset), OffsetOf(&StyledArrays::m_Offsets), Trellis::kFieldAttrPublic);
        // A list type is built from the element class, as ArrayOfKind does for arrays.
        c.AddField("m_Styles", Trellis::GetListClass(GetNativeBackedScriptClass(kNativeGUIStyle))->GetType(),
                   OffsetOf(&StyledArrays::m_Styles), Trellis::kFieldAttrPublic);
    });

// Allocation is followed by the default constructor, as the accessors below need a wrapper that
// has its native value.
ScriptObject* NewWrapper(NativeBackedKind kind)
{
    ScriptObject* object = ScriptingObjectNew(GetNativeBackedScriptClass(kind));
    RunDefaultConstructorLogException(object);
    return object;
}

// This and the next three helpers return a reference into the wrapper, so assigning through it
// changes the script object. The wrapper must be of the matching kind; nothing here checks it.
AnimationCurve& Curve(ScriptObject* wrapper)
{
    return GetScriptWrapperNative<AnimationCurve>(wrapper);
}
Gradient& GradientOf(ScriptObject* wrapper)
{
    return GetScriptWrapperNative<Gradient>(wrapper);
}
RectOffset& Offset(ScriptObject* wrapper)
{
    return GetScriptWrapperNative<RectOffset>(wrapper);
}
GUIStyle& Style(ScriptObject* wrapper)
{
    return GetScriptWrapperNative<GUIStyle>(wrapper);
}

// The cached font wrapper that the style's after-read hook drops.
ScriptObject*& FontCache(ScriptObject* style)
{
    // Finds the slot by its offset from the start of the object and returns it by reference, so a
    // test can plant a value as well as read it. The object has to be a style wrapper.
    ScriptingFieldPtr field = ScriptingClassGetFieldFromName(style->m_Class, "m_FontInternal");
    return *reinterpret_cast<ScriptObject**>(reinterpret_cast<char*>(style) + ScriptingFieldGetOffset(field));
}

void FillCurve(AnimationCurve& curve)
{
    // Starting from zero gives the slopes left unset a known value, which matters because
    // SameCurve compares the raw bytes of the keys.
    AnimationCurve::Keyframe keys[2] = {};
    keys[0].time = 0.0f;
    keys[0].value = 1.0f;
    keys[1].time = 2.0f;
    keys[1].value = -3.0f;
    keys[1].inSlope = 0.5f;
    curve.Assign(keys, keys + 2);
    curve.SetPostInfinity(WrapRepeat);
}

void FillGradient(Gradient& gradient)
{
    gradient.GetKey(1) = ColorRGBA32(10, 20, 30, 40);
    gradient.GetColorTime(1) = 30000;
    // A new gradient has two colour keys, so a count of three shows that a read really replaced
    // the default.
    gradient.SetNumColorKeys(3);
}

// Fills the first and the last state and gives the numbers values that are easy to tell apart, so
// a field read from the wrong place shows up. StyleBytes repeats these values.
void FillStyle(GUIStyle& style)
{
    style.m_Name = "ab";
    style.m_States[0].m_Background.m_InstanceID = 10;
    style.m_States[7].m_TextColor.m_Value = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
    style.m_Padding.m_Top = 6;
    style.m_Font.m_InstanceID = 12;
    style.m_FontSize = 14;
    style.m_FontStyle = 2;
    style.m_Alignment = 4;
    style.m_WordWrap = true;
    style.m_RichText = false;
    style.m_TextClipping = 1;
    style.m_ImagePosition = 3;
    style.m_ContentOffset = Vector2f(1.5f, -2.0f);
    style.m_FixedWidth = 64.0f;
    style.m_FixedHeight = 32.0f;
    style.m_StretchWidth = false;
    style.m_StretchHeight = true;
}

bool SameCurve(const AnimationCurve& a, const AnimationCurve& b)
{
    if (a.GetKeyCount() != b.GetKeyCount() || a.GetPreInfinity() != b.GetPreInfinity() || a.GetPostInfinity() != b.GetPostInfinity())
        return false;
    for (int i = 0; i < a.GetKeyCount(); ++i)
    {
        // Compares bits rather than numbers, so 0.0 and -0.0 would count as different.
        if (std::memcmp(&a.GetKey(i), &b.GetKey(i), sizeof(AnimationCurve::Keyframe)) != 0)
            return false;
    }
    return true;
}

// Writes the native value with no script object around it, which gives the bytes that a script
// field of that kind is expected to hold. The buffer is complete only after CompleteWriting.
template <class T> Bytes WriteNative(T& value)
{
    Bytes buffer(kMemTempAlloc);
    MemoryCacheWriter cacher(buffer);
    StreamedBinaryWrite transfer(0);
    transfer.GetCachedWriter().InitWrite(cacher);
    value.Transfer(transfer);
    EXPECT_TRUE(transfer.GetCachedWriter().CompleteWriting());
    return buffer;
}

// Looks at direct children only. When no name matches it returns a null iterator, which callers
// can test with IsNull.
TypeTreeIterator Child(TypeTreeIterator node, const char* name)
{
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
    {
        if (child.Name() == std::string(name))
            return child;
    }
    return TypeTreeIterator();
}

std::vector<std::string> ChildNames(TypeTreeIterator node)
{
    std::vector<std::string> names;
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        names.push_back(child.Name());
    return names;
}

// Little-endian stream bytes written by hand.
struct ByteBuilder
{
    ByteList bytes;
    void I32(int32_t value)
    {
        // Lowest byte first; the cast to unsigned keeps the shift well defined for negative
        // values. -2 is 0xFFFFFFFE and becomes FE FF FF FF.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
    }
    void I64(int64_t value)
    {
        for (int i = 0; i < 8; ++i)
            bytes.push_back(uint8_t(uint64_t(value) >> (8 * i)));
    }
    void F32(float value)
    {
        uint32_t bits;
        // Copies the bit pattern instead of converting the number: 1.5 becomes 0x3FC00000, written
        // as 00 00 C0 3F.
        std::memcpy(&bits, &value, 4);
        I32(int32_t(bits));
    }
    void U8(uint8_t value) { bytes.push_back(value); }
    void Align()
    {
        // Counts from the start of this builder, so the padding is right only where these bytes
        // begin on a 4-byte boundary of the whole stream.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    void Append(const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
    // Twelve bytes: a 4-byte instance ID and an 8-byte path ID that is zero here.
    void Reference(int32_t instanceID)
    {
        I32(instanceID);
        I64(0);
    }
};

// The style of FillStyle as the stream holds it.
ByteList StyleBytes()
{
    // The name takes its length, two characters and two bytes of padding, eight in all. The
    // complete style comes to 352 bytes, a multiple of four, so whatever follows stays aligned.
    ByteBuilder b;
    b.I32(2);
    b.U8('a');
    b.U8('b');
    b.Align();
    for (int state = 0; state < 8; ++state)
    {
        b.Reference(state == 0 ? 10 : 0);
        // A state that was not filled keeps opaque black, not all zeros. With its reference each
        // state takes 12 + 16 = 28 bytes.
        const ColorRGBAf color = state == 7 ? ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f) : ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);
        b.F32(color.r);
        b.F32(color.g);
        b.F32(color.b);
        b.F32(color.a);
    }
    // The four offsets are border, margin, padding and overflow, each as left, right, top and
    // bottom. The 6 is therefore the top of the padding.
    for (int offset = 0; offset < 4; ++offset)
    {
        b.I32(0);
        b.I32(0);
        b.I32(offset == 2 ? 6 : 0);
        b.I32(0);
    }
    b.Reference(12);
    b.I32(14);
    b.I32(2);
    b.I32(4);
    // Word wrap and rich text take one byte each and share one padded group of four.
    b.U8(1);
    b.U8(0);
    b.Align();
    b.I32(1);
    b.I32(3);
    b.F32(1.5f);
    b.F32(-2.0f);
    b.F32(64.0f);
    b.F32(32.0f);
    b.U8(0);
    b.U8(1);
    b.Align();
    return b.bytes;
}

// Fills all four fields with values that differ from the defaults, so that a field skipped by a
// write or a read can be noticed.
Styled* NewFilledStyled()
{
    auto* object = Trellis::New<Styled>();
    object->m_Curve = NewWrapper(kNativeAnimationCurve);
    object->m_Gradient = NewWrapper(kNativeGradient);
    object->m_Offset = NewWrapper(kNativeRectOffset);
    object->m_Style = NewWrapper(kNativeGUIStyle);
    FillCurve(Curve(object->m_Curve));
    FillGradient(GradientOf(object->m_Gradient));
    // The order is left, right, top, bottom. Four different values, one of them negative, reveal
    // swapped members and a lost sign.
    Offset(object->m_Offset) = RectOffset{1, -2, 3, 4};
    FillStyle(Style(object->m_Style));
    return object;
}

} // namespace

TEST(NativeBackedFields, ScriptClassesOwnANativeValue)
{
    for (int kind = 0; kind < kNativeBackedKindCount; ++kind)
    {
        ScriptingClassPtr klass = GetNativeBackedScriptClass(NativeBackedKind(kind));
        ASSERT_NE(nullptr, klass);
        EXPECT_STREQ("VelkoEngine", ScriptingClassGetNamespace(klass));
        // The lookup from class to kind must undo the lookup from kind to class.
        EXPECT_EQ(kind, FindNativeBackedKind(klass));
        ScriptingFieldPtr field = ScriptingClassGetFieldFromName(klass, "m_Ptr");
        ASSERT_NE(nullptr, field);
        ScriptObject* wrapper = NewWrapper(NativeBackedKind(kind));
        // Reads the pointer stored in m_Ptr itself, so the check does not lean on the accessors
        // used elsewhere.
        EXPECT_NE(nullptr, *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + ScriptingFieldGetOffset(field)));
    }
    // A default curve and gradient, as the engine makes them.
    EXPECT_EQ(0, Curve(NewWrapper(kNativeAnimationCurve)).GetKeyCount());
    EXPECT_EQ(2, GradientOf(NewWrapper(kNativeGradient)).GetNumColorKeys());
}

TEST(NativeBackedFields, StreamHoldsTheNativeForms)
{
    Styled* object = NewFilledStyled();
    ByteBuilder expected;
    // A field holds the bytes of its native value alone, with no header and no null marker in
    // between.
    expected.Append(WriteNative(Curve(object->m_Curve)));
    expected.Append(WriteNative(GradientOf(object->m_Gradient)));
    expected.I32(1);
    expected.I32(-2);
    expected.I32(3);
    expected.I32(4);
    // The style is compared with bytes written by hand, so a mistake in its own transfer cannot
    // hide on both sides of the comparison.
    const ByteList style = StyleBytes();
    expected.bytes.insert(expected.bytes.end(), style.begin(), style.end());
    EXPECT_EQ(expected.bytes, ToList(Write(object)));

    // An empty name takes its 4-byte length alone.
    Style(object->m_Style).m_Name.clear();
    const Bytes shorter = Write(object);
    // "ab" took 4 + 2 + 2 = 8 bytes with its padding and the empty name takes 4, hence four fewer.
    EXPECT_EQ(expected.bytes.size() - 4, shorter.size());
}

TEST(NativeBackedFields, NullFieldsWriteAsDefaultsWithoutBeingCreated)
{
    auto* object = Trellis::New<Styled>();
    const Bytes bytes = Write(object);
    // Writing must leave the object as it was: the defaults go to the stream and not into the
    // fields.
    EXPECT_EQ(nullptr, object->m_Curve);
    EXPECT_EQ(nullptr, object->m_Style);
    AnimationCurve curve;
    Gradient gradient;
    GUIStyle style;
    ByteBuilder expected;
    expected.Append(WriteNative(curve));
    expected.Append(WriteNative(gradient));
    // A default offset is four zero integers, so it needs no native value to compare with.
    for (int i = 0; i < 4; ++i)
        expected.I32(0);
    expected.Append(WriteNative(style));
    EXPECT_EQ(expected.bytes, ToList(bytes));
}

TEST(NativeBackedFields, RoundTripCreatesOrRefillsWrappersAndRunsTheStyleHook)
{
    Styled* object = NewFilledStyled();
    for (bool swap : {false, true})
    {
        SCOPED_TRACE(swap ? "byte-swapped" : "native order");
        // The flag chosen here and the template argument of Read below must agree, or the reader
        // would take the bytes in the wrong order.
        const Bytes bytes = Write(object, swap ? uint32_t(kSwapEndianess) : 0u);

        // Null fields get new wrappers.
        auto* fresh = Trellis::New<Styled>();
        ASSERT_TRUE(swap ? Read<true>(fresh, bytes, kSwapEndianess) : Read(fresh, bytes));
        ASSERT_NE(nullptr, fresh->m_Curve);
        ASSERT_NE(nullptr, fresh->m_Style);
        EXPECT_TRUE(SameCurve(Curve(object->m_Curve), Curve(fresh->m_Curve)));
        EXPECT_EQ(30000, GradientOf(fresh->m_Gradient).GetColorTime(1));
        EXPECT_EQ(3, GradientOf(fresh->m_Gradient).GetNumColorKeys());
        EXPECT_EQ(ColorRGBA32(10, 20, 30, 40), GradientOf(fresh->m_Gradient).GetKey(1));
        EXPECT_EQ(-2, Offset(fresh->m_Offset).m_Right);
        const GUIStyle& style = Style(fresh->m_Style);
        EXPECT_EQ("ab", style.m_Name);
        EXPECT_EQ(10, style.m_States[0].m_Background.m_InstanceID);
        EXPECT_EQ(0.5f, style.m_States[7].m_TextColor.m_Value.g);
        EXPECT_EQ(6, style.m_Padding.m_Top);
        EXPECT_EQ(12, style.m_Font.m_InstanceID);
        EXPECT_EQ(14, style.m_FontSize);
        EXPECT_EQ(-2.0f, style.m_ContentOffset.y);
        EXPECT_TRUE(style.m_StretchHeight);
        EXPECT_FALSE(style.m_StretchWidth);
        // Writing both objects again compares all their fields at once, including those not
        // checked one by one above.
        EXPECT_EQ(ToList(Write(object)), ToList(Write(fresh)));

        // Existing wrappers keep their identity; the style drops its cache.
        ScriptObject* keptStyle = fresh->m_Style;
        ScriptObject* keptCurve = fresh->m_Curve;
        // The curve serves as a marker: the slot only has to hold something other than null for
        // the hook's clearing to be seen.
        FontCache(keptStyle) = keptCurve;
        // A value that is not in the stream, so finding 14 afterwards proves that the kept wrapper
        // was filled again.
        Style(keptStyle).m_FontSize = 99;
        ASSERT_TRUE(swap ? Read<true>(fresh, bytes, kSwapEndianess) : Read(fresh, bytes));
        EXPECT_EQ(keptStyle, fresh->m_Style);
        EXPECT_EQ(keptCurve, fresh->m_Curve);
        EXPECT_EQ(14, Style(keptStyle).m_FontSize);
        EXPECT_EQ(nullptr, FontCache(keptStyle));
    }

    // Writing and type trees never run the hook.
    FontCache(object->m_Style) = object->m_Curve;
    Write(object);
    TypeTree tree;
    GenerateTree(object->m_Class, tree);
    EXPECT_EQ(object->m_Curve, FontCache(object->m_Style));
}

TEST(NativeBackedFields, TypeTreeNodesCarryTheNativeForms)
{
    TypeTree tree;
    GenerateTree(Trellis::ClassOf<Styled>(), tree);
    TypeTreeIterator root = tree.Root();
    EXPECT_EQ((std::vector<std::string>{"m_Curve", "m_Gradient", "m_Offset", "m_Style"}), ChildNames(root));

    // The curve has a child that is also called m_Curve. The helper does not descend, so this is
    // the field itself.
    TypeTreeIterator curve = Child(root, "m_Curve");
    EXPECT_STREQ("AnimationCurve", curve.Type());
    EXPECT_EQ(2, curve.GetNode().m_Version);
    EXPECT_EQ(0x800u, curve.GetNode().m_MetaFlag & 0x800u);
    EXPECT_EQ((std::vector<std::string>{"m_Curve", "m_PreInfinity", "m_PostInfinity"}), ChildNames(curve));

    TypeTreeIterator gradient = Child(root, "m_Gradient");
    EXPECT_STREQ("GradientNEW", gradient.Type());
    EXPECT_EQ("key0", ChildNames(gradient).front());

    TypeTreeIterator offset = Child(root, "m_Offset");
    EXPECT_STREQ("RectOffset", offset.Type());
    // Four integers of four bytes.
    EXPECT_EQ(16, offset.GetNode().m_ByteSize);
    EXPECT_EQ((std::vector<std::string>{"m_Left", "m_Right", "m_Top", "m_Bottom"}), ChildNames(offset));

    TypeTreeIterator style = Child(root, "m_Style");
    EXPECT_STREQ("GUIStyle", style.Type());
    // The style contains a name of varying length, so it has no fixed size.
    EXPECT_EQ(-1, style.GetNode().m_ByteSize);
    const std::vector<std::string> expected = {
        "m_Name",          "m_Normal",     "m_Hover",       "m_Active",       "m_Focused",      "m_OnNormal",     "m_OnHover",
        "m_OnActive",      "m_OnFocused",  "m_Border",      "m_Margin",       "m_Padding",      "m_Overflow",     "m_Font",
        "m_FontSize",      "m_FontStyle",  "m_Alignment",   "m_WordWrap",     "m_RichText",     "m_TextClipping", "m_ImagePosition",
        "m_ContentOffset", "m_FixedWidth", "m_FixedHeight", "m_StretchWidth", "m_StretchHeight"};
    EXPECT_EQ(expected, ChildNames(style));
    for (TypeTreeIterator child = style.Children(); !child.IsNull(); child = child.Next())
    {
        const std::string name = child.Name();
        // These are the places where StyleBytes pads: after the name and after the last flag of
        // each pair. A flag in front of another flag is not aligned.
        const bool aligned = name == "m_Name" || name == "m_RichText" || name == "m_StretchHeight";
        EXPECT_EQ(aligned, (child.GetNode().m_MetaFlag & kAlignBytesMetaFlag) != 0) << name;
    }
    TypeTreeIterator normal = Child(style, "m_Normal");
    EXPECT_STREQ("GUIStyleState", normal.Type());
    // A 12-byte texture reference and four 4-byte colour channels.
    EXPECT_EQ(28, normal.GetNode().m_ByteSize);
    EXPECT_STREQ("PPtr<Texture2D>", Child(normal, "m_Background").Type());
    EXPECT_STREQ("ColorRGBA", Child(normal, "m_TextColor").Type());
    TypeTreeIterator font = Child(style, "m_Font");
    EXPECT_STREQ("PPtr<Font>", font.Type());
    EXPECT_EQ(12, font.GetNode().m_ByteSize);
    EXPECT_STREQ("SInt64", Child(font, "m_PathID").Type());
    EXPECT_STREQ("Vector2f", Child(style, "m_ContentOffset").Type());
}

TEST(NativeBackedFields, ArrayTypeTreesHoldOneElementOfTheNativeForm)
{
    TypeTree tree;
    GenerateTree(Trellis::ClassOf<StyledArrays>(), tree);
    struct Row
    {
        const char* field;
        const char* elementType;
    };
    const Row rows[] = {
        {"m_Curves", "AnimationCurve"}, {"m_Gradients", "GradientNEW"}, {"m_Offsets", "RectOffset"}, {"m_Styles", "GUIStyle"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.field);
        TypeTreeIterator field = Child(tree.Root(), row.field);
        ASSERT_FALSE(field.IsNull());
        EXPECT_STREQ("vector", field.Type());
        TypeTreeIterator array = Child(field, "Array");
        ASSERT_FALSE(array.IsNull());
        EXPECT_STREQ("Array", array.Type());
        // The tree describes the element once, whatever the number of elements.
        EXPECT_EQ((std::vector<std::string>{"size", "data"}), ChildNames(array));
        TypeTreeIterator data = Child(array, "data");
        EXPECT_STREQ(row.elementType, data.Type());
    }
}

TEST(NativeBackedFields, SafeReadSkipsRemovedFieldsAndKeepsAddedOnes)
{
    auto* old = Trellis::New<StyledOld>();
    old->m_Offset = NewWrapper(kNativeRectOffset);
    Offset(old->m_Offset) = RectOffset{5, 6, 7, 8};
    old->m_Extra = 42;
    old->m_Style = NewWrapper(kNativeGUIStyle);
    FillStyle(Style(old->m_Style));
    TypeTree tree;
    // Describes the layout of the bytes below; the safe read matches stored fields to the current
    // class by this tree.
    GenerateTree(old->m_Class, tree);
    const Bytes data = Write(old);

    // The curve is not stored: it stays as it is, the stored fields are read.
    auto* current = Trellis::New<Styled>();
    current->m_Gradient = NewWrapper(kNativeGradient);
    current->m_Style = NewWrapper(kNativeGUIStyle);
    // Plants a marker in the style, so the null check below shows that the safe read runs the hook
    // too.
    FontCache(current->m_Style) = current->m_Gradient;
    SafeRead(current, tree, data);
    EXPECT_EQ(nullptr, current->m_Curve);
    // The old layout has no gradient either, so the existing one keeps its two default keys.
    EXPECT_EQ(2, GradientOf(current->m_Gradient).GetNumColorKeys());
    ASSERT_NE(nullptr, current->m_Offset);
    EXPECT_EQ(7, Offset(current->m_Offset).m_Top);
    EXPECT_EQ("ab", Style(current->m_Style).m_Name);
    EXPECT_EQ(12, Style(current->m_Style).m_Font.m_InstanceID);
    EXPECT_EQ(nullptr, FontCache(current->m_Style));

    // Read back the other way: the stored curve and gradient find no field.
    Styled* filled = NewFilledStyled();
    TypeTree newTree;
    GenerateTree(filled->m_Class, newTree);
    auto* older = Trellis::New<StyledOld>();
    older->m_Extra = 9;
    SafeRead(older, newTree, Write(filled));
    // The newer stream has no such integer, so the value set before the read must survive.
    EXPECT_EQ(9, older->m_Extra);
    ASSERT_NE(nullptr, older->m_Offset);
    EXPECT_EQ(4, Offset(older->m_Offset).m_Bottom);
    ASSERT_NE(nullptr, older->m_Style);
    EXPECT_EQ(64.0f, Style(older->m_Style).m_FixedWidth);

    // An unchanged class reads the same as the streamed read.
    auto* same = Trellis::New<Styled>();
    SafeRead(same, newTree, Write(filled));
    EXPECT_EQ(ToList(Write(filled)), ToList(Write(same)));
}

TEST(NativeBackedFields, ArraysGoElementByElement)
{
    auto* object = Trellis::New<StyledArrays>();
    ScriptingClassPtr curveClass = GetNativeBackedScriptClass(kNativeAnimationCurve);
    ScriptingClassPtr offsetClass = GetNativeBackedScriptClass(kNativeRectOffset);
    ScriptingClassPtr styleClass = GetNativeBackedScriptClass(kNativeGUIStyle);
    object->m_Curves = reinterpret_cast<ScriptArrayOf<ScriptObject*>*>(ScriptingArrayNew(curveClass, 8, 2));
    object->m_Curves->Data()[0] = NewWrapper(kNativeAnimationCurve);
    FillCurve(Curve(object->m_Curves->Data()[0]));
    // A null element is written as a default value.
    object->m_Curves->Data()[1] = nullptr;
    object->m_Offsets = reinterpret_cast<ScriptArrayOf<ScriptObject*>*>(ScriptingArrayNew(offsetClass, 8, 1));
    object->m_Offsets->Data()[0] = NewWrapper(kNativeRectOffset);
    Offset(object->m_Offsets->Data()[0]) = RectOffset{1, 2, 3, 4};
    object->m_Styles = reinterpret_cast<ScriptListOf<ScriptObject*>*>(ScriptingObjectNew(Trellis::GetListClass(styleClass)));
    // Room for four but only two in use: the stream must count by _size and not by the length of
    // the backing array.
    object->m_Styles->_items = ScriptingArrayNew(styleClass, 8, 4);
    object->m_Styles->_size = 2;
    auto* styles = reinterpret_cast<ScriptArrayOf<ScriptObject*>*>(object->m_Styles->_items);
    styles->Data()[0] = NewWrapper(kNativeGUIStyle);
    styles->Data()[1] = NewWrapper(kNativeGUIStyle);
    FillStyle(Style(styles->Data()[1]));

    const Bytes bytes = Write(object);
    // As with single fields, writing a default for a null element must not fill the slot.
    EXPECT_EQ(nullptr, object->m_Curves->Data()[1]);
    ByteBuilder expected;
    // An array is its element count followed by the elements in their native form, without
    // anything between them.
    expected.I32(2);
    AnimationCurve defaultCurve;
    expected.Append(WriteNative(Curve(object->m_Curves->Data()[0])));
    expected.Append(WriteNative(defaultCurve));
    expected.I32(0); // the missing gradient array
    expected.I32(1);
    for (int32_t value : {1, 2, 3, 4})
        expected.I32(value);
    expected.I32(2);
    GUIStyle defaultStyle;
    expected.Append(WriteNative(defaultStyle));
    const ByteList filledStyle = StyleBytes();
    expected.bytes.insert(expected.bytes.end(), filledStyle.begin(), filledStyle.end());
    EXPECT_EQ(expected.bytes, ToList(bytes));

    // Reading into a list with one existing style and one null slot refills
    // the first, creates the second and runs the hook on both.
    auto* copy = Trellis::New<StyledArrays>();
    copy->m_Styles = reinterpret_cast<ScriptListOf<ScriptObject*>*>(ScriptingObjectNew(Trellis::GetListClass(styleClass)));
    copy->m_Styles->_items = ScriptingArrayNew(styleClass, 8, 2);
    copy->m_Styles->_size = 2;
    auto* copyStyles = reinterpret_cast<ScriptArrayOf<ScriptObject*>*>(copy->m_Styles->_items);
    ScriptObject* existing = NewWrapper(kNativeGUIStyle);
    FontCache(existing) = existing;
    copyStyles->Data()[0] = existing;
    ASSERT_TRUE(Read(copy, bytes));
    ASSERT_EQ(2, copy->m_Styles->_size);
    // Fetched again from the list, so the check holds whether or not the read kept the old backing
    // array.
    auto* readStyles = reinterpret_cast<ScriptArrayOf<ScriptObject*>*>(copy->m_Styles->_items);
    EXPECT_EQ(existing, readStyles->Data()[0]);
    EXPECT_EQ(nullptr, FontCache(existing));
    ASSERT_NE(nullptr, readStyles->Data()[1]);
    EXPECT_EQ("ab", Style(readStyles->Data()[1]).m_Name);
    ASSERT_EQ(2u, copy->m_Curves->Length());
    // The element was null when written but comes back as a wrapper, since its default value was
    // stored.
    ASSERT_NE(nullptr, copy->m_Curves->Data()[1]);
    EXPECT_TRUE(SameCurve(Curve(object->m_Curves->Data()[0]), Curve(copy->m_Curves->Data()[0])));
    // A null array is stored as count 0 and comes back as an empty array, so the difference
    // between the two is lost.
    ASSERT_NE(nullptr, copy->m_Gradients);
    EXPECT_EQ(0u, copy->m_Gradients->Length());
    EXPECT_EQ(3, Offset(copy->m_Offsets->Data()[0]).m_Top);
    EXPECT_EQ(ToList(bytes), ToList(Write(copy)));

    // The safe read of the same data gives the same arrays.
    TypeTree tree;
    GenerateTree(object->m_Class, tree);
    auto* safe = Trellis::New<StyledArrays>();
    SafeRead(safe, tree, bytes);
    EXPECT_EQ(ToList(bytes), ToList(Write(safe)));
}

TEST(NativeBackedFields, CorruptArrayCountsAreRefused)
{
    ByteBuilder data;
    data.I32(0x7fffffff); // curves: far more than the bytes left
    data.I32(0);
    auto* object = Trellis::New<StyledArrays>();
    // Only four bytes follow a count of over two billion. The read must fail without leaving an
    // array in the field.
    EXPECT_FALSE(Read(object, FromList(data.bytes)));
    EXPECT_EQ(nullptr, object->m_Curves);
}

namespace
{
// Moves each ID by 100 so a rewritten reference is easy to recognise: 10 becomes 110. An ID of 0
// stays 0, as it refers to nothing, but the visit is still counted.
class ShiftIDs : public GenerateIDFunctor
{
public:
    int32_t GenerateID(int32_t instanceID, TransferMetaFlags) override
    {
        ++m_Calls;
        return instanceID == 0 ? 0 : instanceID + 100;
    }
    int m_Calls = 0;
};
} // namespace

TEST(NativeBackedFields, RemapVisitsStyleReferencesOnly)
{
    for (bool readBack : {false, true})
    {
        SCOPED_TRACE(readBack ? "read back" : "visit only");
        Styled* object = NewFilledStyled();
        FontCache(object->m_Style) = object->m_Curve;
        ShiftIDs functor;
        // With readBack false the functor sees the IDs and its answers are dropped; with true they
        // are stored in the style.
        RemapPPtrTransfer transfer(0, readBack);
        transfer.SetGenerateIDFunctor(&functor);
        TransferScriptInstance(transfer, object, object->m_Class, nullptr);
        // Eight state backgrounds and the font.
        EXPECT_EQ(9, functor.m_Calls);
        EXPECT_EQ(readBack ? 110 : 10, Style(object->m_Style).m_States[0].m_Background.m_InstanceID);
        EXPECT_EQ(readBack ? 112 : 12, Style(object->m_Style).m_Font.m_InstanceID);
        // The cache is cleared in both modes, so even a visit that changes no ID runs the hook.
        EXPECT_EQ(nullptr, FontCache(object->m_Style));
        // An offset holds no references, so the remap leaves its values alone.
        EXPECT_EQ(1, Offset(object->m_Offset).m_Left);

        // A null style field gets a new style.
        auto* empty = Trellis::New<Styled>();
        TransferScriptInstance(transfer, empty, empty->m_Class, nullptr);
        // The style is created even when the pass only visits, while the curve, which has no
        // references to visit, stays null.
        EXPECT_NE(nullptr, empty->m_Style);
        EXPECT_EQ(nullptr, empty->m_Curve);

        // Style lists: every element, each refreshed; other arrays untouched.
        ScriptingClassPtr styleClass = GetNativeBackedScriptClass(kNativeGUIStyle);
        auto* arrays = Trellis::New<StyledArrays>();
        arrays->m_Styles = reinterpret_cast<ScriptListOf<ScriptObject*>*>(ScriptingObjectNew(Trellis::GetListClass(styleClass)));
        arrays->m_Styles->_items = ScriptingArrayNew(styleClass, 8, 2);
        arrays->m_Styles->_size = 2;
        auto* styles = reinterpret_cast<ScriptArrayOf<ScriptObject*>*>(arrays->m_Styles->_items);
        styles->Data()[0] = NewWrapper(kNativeGUIStyle);
        FillStyle(Style(styles->Data()[0]));
        FontCache(styles->Data()[0]) = styles->Data()[0];
        ShiftIDs listFunctor;
        RemapPPtrTransfer listTransfer(0, readBack);
        listTransfer.SetGenerateIDFunctor(&listFunctor);
        TransferScriptInstance(listTransfer, arrays, arrays->m_Class, nullptr);
        // Nine references for each of the two elements. The second slot was null, so its style has
        // to be created before it can be visited.
        EXPECT_EQ(18, listFunctor.m_Calls);
        auto* remapped = reinterpret_cast<ScriptArrayOf<ScriptObject*>*>(arrays->m_Styles->_items);
        EXPECT_EQ(readBack ? 112 : 12, Style(remapped->Data()[0]).m_Font.m_InstanceID);
        EXPECT_EQ(nullptr, FontCache(remapped->Data()[0]));
        EXPECT_NE(nullptr, remapped->Data()[1]);
        EXPECT_EQ(nullptr, arrays->m_Curves);
    }
}

TEST(NativeBackedFields, CachedListsServeEveryKind)
{
    // One cache serves a write, a read and a second write, so what the first pass stores in it
    // must suit the later ones.
    ScriptSerializationCache cache;
    Styled* object = NewFilledStyled();
    const Bytes bytes = Write(object, 0, &cache);
    auto* copy = Trellis::New<Styled>();
    MemoryCacheReader cacher(bytes);
    // Reads without swapping bytes, which matches the flags of 0 given to the write.
    StreamedBinaryRead<false> transfer(0);
    transfer.GetCachedReader().InitRead(cacher, 0, bytes.size());
    TransferScriptInstance(transfer, copy, copy->m_Class, &cache);
    // The reader must stop exactly at the end; leftover bytes would mean that a field was skipped.
    EXPECT_EQ(bytes.size(), transfer.GetCachedReader().End());
    EXPECT_EQ(ToList(bytes), ToList(Write(copy, 0, &cache)));
}
