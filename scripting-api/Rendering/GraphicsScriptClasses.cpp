/*
 * Holds the bodies of the screen-resolution and bone-weight value types, describes these and the
 * draw-texture, compute-buffer and enum types to the Trellis runtime, and passes display changes
 * from the engine to scripts. The descriptions are namespace-scope constants, each with a callback
 * that fills in a class builder; the row tables near the end bind C++ members to the names scripts
 * call. Display changes take another path: LinkGraphicsScriptClasses installs a receiver, and its
 * two functions enter Display only while the scripting runtime runs.
 */
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

#include <cstddef>
#include <string>
#include <utility>

#include "Platform/Trellis/TrellisException.h"
#include "Platform/Trellis/TrellisRegistration.h"
#include "Platform/Trellis/TrellisRuntime.h"
#include "Runtime/Objects/Input/DisplayServices.h"
#include "Runtime/Simulation/Scripting/ScriptingBackend.h"
#include "Runtime/Simulation/Scripting/ScriptingEngineClasses.h"
#include "Runtime/Simulation/Scripting/ScriptingRuntime.h"
#include "scripting-api/Math/MathBoxing.h"
#include "scripting-api/Math/MathCallSlot.h"
#include "scripting-api/Math/MathCommon.h"
#include "scripting-api/Math/MathText.h"
#include "scripting-api/ScriptApi.h"

namespace VelkoEngine
{
using Detail::AsNative;
using Detail::FloatsFromScript;

// Joins the three fields as plain decimal numbers with no range check, so a default-made value
// reads "0 x 0 @ 0Hz".
ScriptingStringPtr Resolution::ToString() const
{
    return Detail::ToScriptString(std::to_string(m_Width) + " x " + std::to_string(m_Height) + " @ " + std::to_string(m_RefreshRate) +
                                  "Hz");
}

// Mixes all eight fields by XOR, each index and weight with its own shift, so the position of a
// value counts: index 1 in slot 0 alone gives 1, in slot 1 alone it gives 4. With indices 1, 2, 3,
// 4 and zero weights the terms are 1, 8, 0 and 2, which make 11.
int32_t BoneWeight::GetHashCode() const
{
    using Detail::FloatBits;
    using Detail::ShiftLeft;
    // The weights enter by their bit patterns, not rounded, so two values that op_Equality calls
    // equal can still hash differently. Key a table by Equals, not by the operator.
    return m_BoneIndex0 ^ ShiftLeft(m_BoneIndex1, 2) ^ (m_BoneIndex2 >> 2) ^ (m_BoneIndex3 >> 1) ^ ShiftLeft(FloatBits(m_Weight0), 5) ^
           ShiftLeft(FloatBits(m_Weight1), 4) ^ (FloatBits(m_Weight2) >> 4) ^ (FloatBits(m_Weight3) >> 3);
}

bool BoneWeight::EqualsValue(const BoneWeight& o) const
{
    using Detail::FloatEquals;
    // The integer indices are compared first and the chain stops at the first difference. The
    // weights get no tolerance here, unlike in op_Equality.
    return m_BoneIndex0 == o.m_BoneIndex0 && m_BoneIndex1 == o.m_BoneIndex1 && m_BoneIndex2 == o.m_BoneIndex2 &&
           m_BoneIndex3 == o.m_BoneIndex3 && FloatEquals(m_Weight0, o.m_Weight0) && FloatEquals(m_Weight1, o.m_Weight1) &&
           FloatEquals(m_Weight2, o.m_Weight2) && FloatEquals(m_Weight3, o.m_Weight3);
}

bool BoneWeight::Equals(Trellis::ScriptObject* other) const
{
    // A null result from UnboxAs must be tested before it is dereferenced; it makes the answer
    // false instead of raising an error.
    const BoneWeight* value = Detail::UnboxAs<BoneWeight>(other);
    return value != nullptr && EqualsValue(*value);
}

bool BoneWeight::op_Equality(const BoneWeight& lhs, const BoneWeight& rhs)
{
    // An index names a bone, so a near match means nothing: one differing index decides before any
    // weight is looked at.
    if (lhs.m_BoneIndex0 != rhs.m_BoneIndex0 || lhs.m_BoneIndex1 != rhs.m_BoneIndex1 || lhs.m_BoneIndex2 != rhs.m_BoneIndex2 ||
        lhs.m_BoneIndex3 != rhs.m_BoneIndex3)
        return false;
    // The four weight differences are treated as one vector, so small errors add up across the
    // weights. Weights (0.5, 0.5, 0, 0) against (0.5, 0.2, 0.3, 0) differ by (0, 0.3, -0.3, 0), a
    // sum of squares of 0.18.
    const float d[4] = {lhs.m_Weight0 - rhs.m_Weight0, lhs.m_Weight1 - rhs.m_Weight1, lhs.m_Weight2 - rhs.m_Weight2,
                        lhs.m_Weight3 - rhs.m_Weight3};
    // The squared length is compared, so the tolerance is a squared one too and no root is needed.
    // A NaN weight makes the sum NaN and the comparison false, so such a value is unequal even to
    // itself, and op_Inequality, the negation, answers true.
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3] < Detail::kVectorEqualityTolerance;
}

namespace
{
template <class T> using Reg = Trellis::ClassRegistrationOf<T>;

// The values are not consecutive (nothing has 1), so they can't serve as an index into a table of
// five. An enumerator added to the header needs its own line here to be described to the runtime.
const Reg<MeshTopology> s_MeshTopology(kEngineImageName, "VelkoEngine", "MeshTopology",
                                       [](auto& c)
                                       {
                                           c.EnumValue("Triangles", MeshTopology::Triangles);
                                           c.EnumValue("Quads", MeshTopology::Quads);
                                           c.EnumValue("Lines", MeshTopology::Lines);
                                           c.EnumValue("LineStrip", MeshTopology::LineStrip);
                                           c.EnumValue("Points", MeshTopology::Points);
                                       });

const Reg<ComputeBufferType> s_ComputeBufferType(kEngineImageName, "VelkoEngine", "ComputeBufferType",
                                                 [](auto& c)
                                                 {
                                                     c.EnumValue("Default", ComputeBufferType::Default);
                                                     c.EnumValue("Raw", ComputeBufferType::Raw);
                                                     c.EnumValue("Append", ComputeBufferType::Append);
                                                     c.EnumValue("Counter", ComputeBufferType::Counter);
                                                     c.EnumValue("DrawIndirect", ComputeBufferType::DrawIndirect);
                                                 });

// The member pointers tie each script field to its place in the C++ struct.
// GraphicsBindings::InternalDrawTextureArguments lists the same members in the same order for the
// engine's side, so a field added, moved or resized must change in both structs and here.
const Reg<InternalDrawTextureArguments> s_DrawTextureArguments(kEngineImageName, "VelkoEngine", "InternalDrawTextureArguments",
                                                               [](auto& c)
                                                               {
                                                                   c.Field("screenRect", &InternalDrawTextureArguments::screenRect);
                                                                   c.Field("texture", &InternalDrawTextureArguments::texture);
                                                                   c.Field("sourceRect", &InternalDrawTextureArguments::sourceRect);
                                                                   c.Field("leftBorder", &InternalDrawTextureArguments::leftBorder);
                                                                   c.Field("rightBorder", &InternalDrawTextureArguments::rightBorder);
                                                                   c.Field("topBorder", &InternalDrawTextureArguments::topBorder);
                                                                   c.Field("bottomBorder", &InternalDrawTextureArguments::bottomBorder);
                                                                   c.Field("color", &InternalDrawTextureArguments::color);
                                                                   c.Field("mat", &InternalDrawTextureArguments::mat);
                                                               });

const Reg<ComputeBuffer> s_ComputeBufferClass(kEngineImageName, "VelkoEngine", "ComputeBuffer",
                                              [](auto& c)
                                              {
                                                  c.Field("m_Ptr", &ComputeBuffer::m_Ptr);
                                                  AddScriptApiMethods<ComputeBuffer>(c);
                                              });

// The fields are marked private, so script code goes through the accessors bound in
// s_ResolutionRows.
const Reg<Resolution> s_ResolutionClass(kEngineImageName, "VelkoEngine", "Resolution",
                                        [](auto& c)
                                        {
                                            c.Field("m_Width", &Resolution::m_Width, Trellis::kFieldAttrPrivate);
                                            c.Field("m_Height", &Resolution::m_Height, Trellis::kFieldAttrPrivate);
                                            c.Field("m_RefreshRate", &Resolution::m_RefreshRate, Trellis::kFieldAttrPrivate);
                                            AddScriptApiMethods<Resolution>(c);
                                        });

// Four floats and then four integers, in the order the struct declares them. The names are plain
// strings that the compiler doesn't check against the members, so a renamed member needs its
// string looked at by hand.
const Reg<BoneWeight> s_BoneWeightClass(kEngineImageName, "VelkoEngine", "BoneWeight",
                                        [](auto& c)
                                        {
                                            c.Field("m_Weight0", &BoneWeight::m_Weight0, Trellis::kFieldAttrPrivate);
                                            c.Field("m_Weight1", &BoneWeight::m_Weight1, Trellis::kFieldAttrPrivate);
                                            c.Field("m_Weight2", &BoneWeight::m_Weight2, Trellis::kFieldAttrPrivate);
                                            c.Field("m_Weight3", &BoneWeight::m_Weight3, Trellis::kFieldAttrPrivate);
                                            c.Field("m_BoneIndex0", &BoneWeight::m_BoneIndex0, Trellis::kFieldAttrPrivate);
                                            c.Field("m_BoneIndex1", &BoneWeight::m_BoneIndex1, Trellis::kFieldAttrPrivate);
                                            c.Field("m_BoneIndex2", &BoneWeight::m_BoneIndex2, Trellis::kFieldAttrPrivate);
                                            c.Field("m_BoneIndex3", &BoneWeight::m_BoneIndex3, Trellis::kFieldAttrPrivate);
                                            AddScriptApiMethods<BoneWeight>(c);
                                        });

} // namespace

namespace
{
// Engine calls raising a script exception are logged; the frame goes on.
void RecreateDisplayListForScripts(const intptr_t* handles, int count)
{
    // Without a running runtime the handles are dropped, not kept for later.
    if (!IsScriptingRuntimeRunning())
        return;
    try
    {
        Display::RecreateDisplayList(handles, count);
    }
    catch (const Trellis::ScriptException& e)
    {
        // An empty handle list ends here: Display replaces its list, then raises the index error,
        // which is logged while the main display stays the old one. Only script exceptions are
        // caught; any other C++ exception passes through to the caller.
        ScriptingLogException(e.GetException(), 0);
    }
}

void FireDisplaysUpdatedForScripts()
{
    // Handlers of the event are script code, so the same test and the same catch are needed here
    // as for the list itself.
    if (!IsScriptingRuntimeRunning())
        return;
    try
    {
        Display::FireDisplaysUpdated();
    }
    catch (const Trellis::ScriptException& e)
    {
        ScriptingLogException(e.GetException(), 0);
    }
}

// The order follows the receiver's members: rebuild the list, then tell the handlers. The object
// is a namespace-scope constant because its address is handed out and must stay valid after
// linking.
const DisplayListReceiver kScriptDisplayListReceiver = {&RecreateDisplayListForScripts, &FireDisplaysUpdatedForScripts};
} // namespace

// Must run before display changes can reach scripts through this receiver. If this code sits in a
// static library, the call also makes the linker take in this object file, and with it the
// registrations above.
void LinkGraphicsScriptClasses()
{
    SetDisplayListReceiver(&kScriptDisplayListReceiver);
}

static const ScriptApiRows<Resolution> s_ResolutionRows{
    ScriptApiRow::Method<&Resolution::width>("get_width"),
    ScriptApiRow::Method<&Resolution::height>("get_height"),
    ScriptApiRow::Method<&Resolution::refreshRate>("get_refreshRate"),
    ScriptApiRow::Method<&Resolution::ToString>("ToString"),
};

// .NET languages compile == and != to op_Equality and op_Inequality, so script operators compare
// weights with the tolerance while Equals compares exactly. The get_ and set_ names are those of
// property accessors.
static const ScriptApiRows<BoneWeight> s_BoneWeightRows{
    ScriptApiRow::Method<&BoneWeight::weight0>("get_weight0"),
    ScriptApiRow::Method<&BoneWeight::set_weight0>("set_weight0"),
    ScriptApiRow::Method<&BoneWeight::weight1>("get_weight1"),
    ScriptApiRow::Method<&BoneWeight::set_weight1>("set_weight1"),
    ScriptApiRow::Method<&BoneWeight::weight2>("get_weight2"),
    ScriptApiRow::Method<&BoneWeight::set_weight2>("set_weight2"),
    ScriptApiRow::Method<&BoneWeight::weight3>("get_weight3"),
    ScriptApiRow::Method<&BoneWeight::set_weight3>("set_weight3"),
    ScriptApiRow::Method<&BoneWeight::boneIndex0>("get_boneIndex0"),
    ScriptApiRow::Method<&BoneWeight::set_boneIndex0>("set_boneIndex0"),
    ScriptApiRow::Method<&BoneWeight::boneIndex1>("get_boneIndex1"),
    ScriptApiRow::Method<&BoneWeight::set_boneIndex1>("set_boneIndex1"),
    ScriptApiRow::Method<&BoneWeight::boneIndex2>("get_boneIndex2"),
    ScriptApiRow::Method<&BoneWeight::set_boneIndex2>("set_boneIndex2"),
    ScriptApiRow::Method<&BoneWeight::boneIndex3>("get_boneIndex3"),
    ScriptApiRow::Method<&BoneWeight::set_boneIndex3>("set_boneIndex3"),
    ScriptApiRow::Method<&BoneWeight::GetHashCode>("GetHashCode"),
    ScriptApiRow::Method<&BoneWeight::Equals>("Equals"),
    ScriptApiRow::MethodOnly<&BoneWeight::op_Equality>("op_Equality"),
    ScriptApiRow::MethodOnly<&BoneWeight::op_Inequality>("op_Inequality"),
};

} // namespace VelkoEngine
