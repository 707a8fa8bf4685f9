/*
 * Holds an animation clip's data and keeps the objects that use it in step with it. Legacy states
 * hang on an intrusive list headed by the clip, and an installed hook is called with that list
 * when the clip is loaded or torn down. Changes to the name or the muscle clip notify users, for
 * the muscle clip before the old data goes. The editable curves supply the lazily cached time
 * range, while the muscle clip supplies speeds, looping and, for clips that are not legacy, the
 * length. Further helpers convert stored data: rotation curve compression, old root curve names
 * and generic bindings.
 */
#include "Runtime/Simulation/Animation/AnimationClip.h"

#include <cmath>
#include <limits>

#include "Runtime/Simulation/Animation/AnimationEventFiring.h"
#include "Runtime/Simulation/Animation/kinemo/NameHash.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Serialize/TypeTreeConversion.h"

namespace
{
const int32_t kAnimatorClassID = 95;
const int32_t kTransformClassID = 4;
// One hook shared by all clips; while it is null, loading and clean-up skip the state refresh.
ClipStateRefreshHook s_StateRefreshHook = nullptr;
// An inverted range works as the "not computed" mark because GetRange never stores it: a clip with
// nothing to measure gets 0 to 1 instead.
const std::pair<float, float> kRangeNotComputed{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};

void InitializeAnimationClipClass()
{
    RegisterAllowNameConversion("AnimationClip", "m_UseCompression", "m_Compressed");
    RegisterAllowNameConversion("AnimationClip", "m_MuscleClipInfo", "m_AnimationClipSettings");
}
} // namespace

AnimationClip::AnimationClip(MemLabelIdentifier label, ObjectCreationMode mode)
    : Motion(label, mode), m_GenericBindings(kMemDynamicArray), m_PPtrCurveMapping(kMemDynamicArray)
{
}

AnimationClip::~AnimationClip()
{
    // Unlinking leaves each node pointing at itself, so a state that outlives the clip holds no
    // pointer into the freed list head. The loop ends once the head is alone.
    while (m_StateUsers.IsLinked())
        m_StateUsers.next->Unlink();
    DropMuscleClip();
}

void ClipStateListNode::InsertAfter(ClipStateListNode& head)
{
    // A node already in a list moves instead of corrupting its old neighbours. The head's old
    // successor must be read and relinked before head.next is overwritten.
    Unlink();
    previous = &head;
    next = head.next;
    head.next->previous = this;
    head.next = this;
}

void ClipStateListNode::Unlink()
{
    // On an unlinked node both writes only touch the node itself, so a repeated Unlink is
    // harmless.
    previous->next = next;
    next->previous = previous;
    previous = next = this;
}

void AnimationClip::SetStateRefreshHook(ClipStateRefreshHook hook)
{
    s_StateRefreshHook = hook;
}

void AnimationClip::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    NotifyUsers();
    // Loading may have replaced the curves and events, so the next GetRange has to measure them
    // again.
    m_CachedRange = kRangeNotComputed;
    if (s_StateRefreshHook != nullptr)
        s_StateRefreshHook(this, m_StateUsers);
}

void AnimationClip::CleanupBeforeDestroy()
{
    // The states drop the clip while the list still holds them.
    if (s_StateRefreshHook != nullptr)
        s_StateRefreshHook(nullptr, m_StateUsers);
    // Takes out whatever nodes the hook left, or all of them when no hook is installed.
    while (m_StateUsers.IsLinked())
        m_StateUsers.next->Unlink();
    Super::CleanupBeforeDestroy();
}

void AnimationClip::SetName(const char* name)
{
    // Copied, since the comparison below needs the old text after the base class has replaced the
    // name.
    const std::string previous = GetName();
    Super::SetName(name);
    if (previous != GetName())
        NotifyUsers();
}

// Releases the muscle clip without telling the users; ClearMuscleClip notifies first and then
// comes here. The pointer and size are reset along with the allocator, so the getters see no clip
// rather than released storage.
void AnimationClip::DropMuscleClip()
{
    CountModification();
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_MuscleClipAllocator.Reset();
}

void AnimationClip::ClearMuscleClip()
{
    // The bound animators point into the storage freed here.
    NotifyUsers();
    DropMuscleClip();
}

// Keeps the pointer itself, without a copy, so the clip must stay alive as long as it is set here.
// A size of 0 makes GetValidMuscleClip return null even when the pointer is set.
void AnimationClip::SetMuscleClip(kinemo::ClipMuscleConstant* clip, uint32_t size)
{
    NotifyUsers();
    m_MuscleClip = clip;
    m_MuscleClipSize = size;
}

void AnimationClip::CheckReadMuscleClip(bool readError)
{
    std::string error = "the data ends inside it";
    // After a read error the data is not validated, as it may be incomplete, and the preset text
    // is reported. Otherwise the validator supplies the reason. A clip without muscle data passes
    // silently.
    if (m_MuscleClip == nullptr || (!readError && kinemo::ValidateClipMuscleConstant(*m_MuscleClip, error)))
        return;
    const std::string message = std::string("The animation clip '") + GetName() + "' holds a corrupt muscle clip: " + error +
                                ". The clip is read without it.";
    ErrorStringObject(message.c_str(), GetInstanceID());
    ClearMuscleClip();
}

kinemo::ClipMuscleConstant* AnimationClip::GetValidMuscleClip() const
{
    return m_MuscleClipSize == 0 ? nullptr : m_MuscleClip;
}

float AnimationClip::GetClipDuration() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime : 0.0f;
}

float AnimationClip::GetAverageAngularSpeed() const
{
    return m_MuscleClip != nullptr ? m_MuscleClip->m_AverageAngularSpeed : 0.0f;
}

Vector3f AnimationClip::GetAverageSpeed() const
{
    if (m_MuscleClip == nullptr)
        return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(m_MuscleClip->m_AverageSpeed.x, m_MuscleClip->m_AverageSpeed.y, m_MuscleClip->m_AverageSpeed.z);
}

float AnimationClip::GetApparentSpeed() const
{
    if (m_MuscleClip == nullptr)
        return 0.0f;
    const Vector3f v = GetAverageSpeed();
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Turning raises the apparent speed: an average speed of (3, 0, 4) has length 5, and with an
    // angular speed of 1 the result is 5 * (1 + 0.5 * 0.5) = 6.25.
    const double half = double(GetAverageAngularSpeed()) / 2.0;
    return float(double(length) * (1.0 + half * half));
}

bool AnimationClip::IsLooping() const
{
    return m_MuscleClip != nullptr && m_MuscleClip->m_LoopTime;
}

bool AnimationClip::IsHumanMotion() const
{
    for (const FloatCurve& curve : m_FloatCurves)
    {
        if (curve.classID != kAnimatorClassID)
            continue;
        // Animator curves up to the last root slot move the root only, so they don't make the clip
        // a human motion; one curve beyond it is enough.
        if (kinemo::FindMuscleCurveIndex(kinemo::ComputeCRC32(curve.attribute)) > kinemo::kLastRootCurveSlot)
            return true;
    }
    return false;
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (m_CachedRange != kRangeNotComputed)
        return m_CachedRange;
    float start = std::numeric_limits<float>::infinity();
    float stop = -std::numeric_limits<float>::infinity();
    auto fold = [&](std::pair<float, float> range) {
        start = std::min(start, range.first);
        stop = std::max(stop, range.second);
    };
    for (const QuaternionCurve& curve : m_RotationCurves)
        fold(curve.curve.GetTimeRange());
    for (const Vector3Curve& curve : m_PositionCurves)
        fold(curve.curve.GetTimeRange());
    for (const Vector3Curve& curve : m_ScaleCurves)
        fold(curve.curve.GetTimeRange());
    for (const FloatCurve& curve : m_FloatCurves)
        fold(curve.curve.GetTimeRange());
    // The last reference key is given one sample of duration: with keys at 0 and 0.5 and a sample
    // rate of 10 the range ends at 0.6. Empty curves are skipped because front and back need a
    // key.
    for (const PPtrCurve& curve : m_PPtrCurves)
        if (!curve.curve.empty())
            fold({curve.curve.front().time, curve.curve.back().time + 1.0f / m_SampleRate});
    // Only the first and last events are looked at, which relies on the events being in time
    // order.
    if (!m_Events.empty())
        fold({m_Events.front().time, m_Events.back().time});
    if (start == std::numeric_limits<float>::infinity() && stop == -std::numeric_limits<float>::infinity())
    {
        start = 0.0f;
        stop = 1.0f;
    }
    m_CachedRange = {start, stop};
    return m_CachedRange;
}

// The two branches measure differently. A muscle clip running from 1 to 3 gives 2, its duration;
// curves spanning 1 to 3 give 3, the stop time counted from zero.
float AnimationClip::GetLength()
{
    if (!IsLegacy() && m_MuscleClip != nullptr)
        return m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
    return GetRange().second;
}

void AnimationClip::CompressRotationCurves(std::vector<CompressedAnimationCurve>& output)
{
    output.resize(m_RotationCurves.size());
    bool reported = false;
    for (size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const AnimationCurveQuat& curve = m_RotationCurves[i].curve;
        // The small tolerance lets rounding noise around zero pass. The message appears once per
        // call however many curves are affected, and those curves are still compressed.
        if (!reported && curve.GetKeyCount() > 0 && curve.GetKey(0).time < -0.00001f)
        {
            reported = true;
            const std::string message = std::string("Animation Clip ") + GetName() +
                                        " contains negative time keys. This may cause your animation to look wrong, as negative time keys "
                                        "are not supported in compressed animation clips!";
            ReportMessage(message.c_str(), 0, __FILE__, __LINE__, kLogMode, GetInstanceID());
        }
        output[i].CompressAnimationCurve(m_RotationCurves[i]);
    }
}

void AnimationClip::DecompressRotationCurves(const std::vector<CompressedAnimationCurve>& input)
{
    m_RotationCurves.resize(input.size());
    for (size_t i = 0; i < input.size(); ++i)
    {
        // A corrupt curve is reported and the loop goes on, so the other curves load and the
        // indices still match the input.
        if (!input[i].DecompressAnimationCurve(m_RotationCurves[i]))
        {
            const std::string message = std::string("The animation clip '") + GetName() + "' holds a corrupt compressed rotation curve ('" +
                                        input[i].m_Path + "'); it is read without keys.";
            ErrorStringObject(message.c_str(), GetInstanceID());
        }
    }
}

void AnimationClip::FireEventsInWindow(Component& receiver, const AnimatorStateRecord* stateInfo, const AnimatorClipRecord* clipInfo, bool includeFrom, bool reverse, float from,
                                       float to)
{
    ForEachEventInWindow(m_Events, includeFrom, reverse, from, to,
                         [&](AnimationEvent& event) { FireAnimationEvent(event, receiver, nullptr, stateInfo, clipInfo); });
}

void AnimationClip::ReserveGenericBindings(size_t n)
{
    m_GenericBindings.reserve(n);
}

dynamic_array<int32_t> AnimationClip::CollectClips() const
{
    dynamic_array<int32_t> clips(kMemDynamicArray);
    clips.push_back(GetInstanceID());
    return clips;
}

// Capacity doubles from 1 (1, 2, 4, 8) unless ReserveGenericBindings made room. The returned
// reference is good only until the next append, which may move the array.
GenericBinding& AnimationClip::AppendGenericBinding()
{
    CountModification();
    if (m_GenericBindings.size() == m_GenericBindings.capacity())
        m_GenericBindings.reserve(m_GenericBindings.capacity() == 0 ? 1 : 2 * m_GenericBindings.capacity());
    m_GenericBindings.push_back(GenericBinding());
    return m_GenericBindings.back();
}

void AnimationClip::RenameOldRootMotionCurves()
{
    static const char* const kOld[7] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y", "MotionQ.z", "MotionQ.w"};
    static const char* const kNew[7] = {"RootT.x", "RootT.y", "RootT.z", "RootQ.x", "RootQ.y", "RootQ.z", "RootQ.w"};
    for (FloatCurve& curve : m_FloatCurves)
    {
        if (curve.classID != kAnimatorClassID)
            continue;
        for (int i = 0; i < 7; ++i)
            if (curve.attribute == kOld[i])
            {
                curve.attribute = kNew[i];
                break;
            }
    }
}

// Fills the bindings from the muscle clip's value array, and only when there are none yet. A
// position, a rotation and one other value take 3 + 4 + 1 = 8 entries, starting at 0, 3 and 7, and
// yield three bindings.
void AnimationClip::RebuildGenericBindingsFromMuscleClip()
{
    if (!m_GenericBindings.empty() || m_MuscleClip == nullptr || m_MuscleClip->m_Clip.IsNull())
        return;
    const kinemo::ValueArrayConstant* binding = m_MuscleClip->m_Clip->m_Binding.Get();
    if (binding == nullptr || binding->m_Count == 0)
        return;
    const uint32_t positionID = kinemo::GetBuiltinValueID(kinemo::kBuiltinPositionX);
    const uint32_t rotationID = kinemo::GetBuiltinValueID(kinemo::kBuiltinQuaternionX);
    const uint32_t scaleID = kinemo::GetBuiltinValueID(kinemo::kBuiltinScaleX);
    for (uint32_t i = 0; i < binding->m_Count;)
    {
        const kinemo::ValueConstant& entry = binding->m_ValueArray[i];
        GenericBinding& out = AppendGenericBinding();
        if (entry.m_TypeID == positionID || entry.m_TypeID == rotationID || entry.m_TypeID == scaleID)
        {
            out.path = entry.m_ID;
            out.attribute = entry.m_TypeID == positionID ? 1 : entry.m_TypeID == rotationID ? 2 : 3;
            out.classID = kTransformClassID;
            // Steps over the remaining components, so the entries of one vector or quaternion must
            // be adjacent with x first; the binding is taken from that first entry.
            i += entry.m_TypeID == rotationID ? 4 : 3;
        }
        else
        {
            out.attribute = entry.m_ID;
            out.classID = kAnimatorClassID;
            i += 1;
        }
    }
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)
VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(AnimationClip, &InitializeAnimationClipClass, nullptr, nullptr)
