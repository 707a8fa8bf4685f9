#include "Runtime/Objects/BaseClasses/Transform.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <typeinfo>

#include "Runtime/Objects/BaseClasses/LoadedObjectNames.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Core/Allocator/SmallBlockHeap.h"
#include "Core/Logging/LogAssert.h"
#include "Core/Serialize/TransferKinds.h"
#include "Core/Math/Rotation.h"

namespace
{
const float kScaleKindEpsilon = 1e-4f;
const float kQuaternionEpsilon = 1e-5f;
const float kInverseScaleEpsilon = 1e-5f;
const float kSilentSetterEpsilon = 1e-10f;

// Set by a change notification just before it notifies a child: the parent
// (or one of its ancestors) re-evaluated the activation of the subtree in
// this notification. Main thread only, like every hierarchy change.
bool s_ParentReevaluatedActivation = false;

// Length below 1e-5 gives the identity.
Quaternionf NormalizeSafe(const Quaternionf& q)
{
    const float length = Magnitude(q);
    if (length < kQuaternionEpsilon)
        return Quaternionf::identity;
    return q / length;
}

bool ExactlyEqual(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Inlined into the walks: a call passes the point through memory on every
// step of the chain.
[[gnu::always_inline]] inline Vector3f RotateVector(const Quaternionf& q, const Vector3f& v)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(q, m);
    return m.MultiplyVector3(v);
}

// A returned Vector3f travels as (x, y) in one register and z in another.
// Built from a pair, the compiler moves x and y together; built from three
// floats, it assembles the pair on the stack and the caller waits for it.
typedef float Float2 __attribute__((vector_size(8)));

inline Vector3f MakeVector(Float2 xy, float z)
{
    Vector3f out;
    std::memcpy(&out.x, &xy, sizeof(xy));
    out.z = z;
    return out;
}

inline Vector3f CopyVector(const Vector3f& v)
{
    Float2 xy;
    std::memcpy(&xy, &v.x, sizeof(xy));
    return MakeVector(xy, v.z);
}

inline Vector3f PackVector(const Vector3f& v)
{
    return MakeVector(Float2{v.x, v.y}, v.z);
}

inline Vector3f VectorAt(const float* xyz)
{
    Float2 xy;
    std::memcpy(&xy, xyz, sizeof(xy));
    return MakeVector(xy, xyz[2]);
}

typedef float Float4 __attribute__((vector_size(16)));

inline Float4 LoadFloat4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void StoreFloat4(float* p, Float4 v)
{
    std::memcpy(p, &v, sizeof(v));
}

Matrix3x3f Multiply(const Matrix3x3f& a, const Matrix3x3f& b)
{
    Matrix3x3f out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.Get(r, c) = a.Get(r, 0) * b.Get(0, c) + a.Get(r, 1) * b.Get(1, c) + a.Get(r, 2) * b.Get(2, c);
    return out;
}

Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f out;
    MultiplyMatrices4x4(a, b, out);
    return out;
}

float InverseScaleAxis(float s)
{
    return std::fabs(s) > kInverseScaleEpsilon ? 1.0f / s : 0.0f;
}

// --- Path search ---

// Process-wide, like the searches it bounds (main thread only).
int s_PathSearchDepth = 0;
const int kMaxPathSearchDepth = 2000;

struct PathSearchDepthScope
{
    PathSearchDepthScope() { ++s_PathSearchDepth; }
    ~PathSearchDepthScope() { --s_PathSearchDepth; }
    bool TooDeep() const { return s_PathSearchDepth > kMaxPathSearchDepth; }
};

Transform* FindInActiveList(const GameObjectList& list, std::string_view segment, std::string_view rest, bool last, bool absolute)
{
    for (GameObjectList::const_iterator it = list.begin(); it != list.end(); ++it)
    {
        if (segment != it->GetName())
            continue;
        Transform* transform = GetTransformOf(*it);
        if (transform == nullptr || (absolute && transform->GetParent() != nullptr))
            continue;
        if (last)
            return transform;
        if (Transform* found = transform->FindRelativeTransformWithPath(rest, true))
            return found;
    }
    return nullptr;
}
} // namespace

Transform* GetTransformOf(const GameObject& gameObject)
{
    Component* component = gameObject.GetTransform();
    if (component == nullptr)
        return nullptr;
    // The plain class first: every step through a hierarchy asks, and a
    // dynamic cast compares type names along the whole class chain.
    if (typeid(*component) == typeid(Transform))
        return static_cast<Transform*>(component);
    return dynamic_cast<Transform*>(component);
}

uint8_t ComputeScaleKind(const Vector3f& s)
{
    if (std::fabs(s.x - s.y) > kScaleKindEpsilon || std::fabs(s.y - s.z) > kScaleKindEpsilon)
        return uint8_t(kNonUniformScale | (s.x * s.y * s.z < 0.0f ? kOddNegativeScale : 0));
    if (std::fabs(s.x - 1.0f) > kScaleKindEpsilon)
        return s.x < 0.0f ? uint8_t(kNonUniformScale | kOddNegativeScale) : uint8_t(kUniformScale);
    return kNoScale;
}

uint8_t CombineScaleKind(uint8_t parentKind, uint8_t localKind)
{
    uint8_t bits = uint8_t(parentKind | localKind);
    // Mirroring is the parity of the mirrored nodes along the chain.
    bits = uint8_t((bits & ~kOddNegativeScale) | ((parentKind ^ localKind) & kOddNegativeScale));
    if (bits & kNonUniformScale)
        bits = uint8_t(bits & ~kUniformScale);
    return bits;
}

// Main thread only, like every other change; constructors and reads may run
// on the loading thread and leave them alone.
uint64_t Transform::s_ChangeCount = 1;

Transform::Transform(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode), m_Father(nullptr), m_CacheValid(0), m_CachedWorldScaleKind(0), m_HasChanged(1),
      m_PendingChangeMask(kTRSChanged), m_LocalScaleKind(0), m_WantsChangedMessages(0), m_SubtreeQuiet(0), m_CheckedAtChange(0),
      m_PoseVersion(1), m_Children(label), m_NotifiedAtChange(0), m_HasChangedClearedAtChange(0)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // Where the small-block heap puts a transform, the fields a moved tree's
    // read takes of each node fill two cache lines.
    constexpr size_t hot = offsetof(Transform, m_Father);
    static_assert(sizeof(Transform) > SmallBlockHeap::kLinePlacedAbove && (SmallBlockHeap::kLinePlacedOffset + hot) % 64 == 0 &&
                      offsetof(Transform, m_CheckedAtChange) == hot + 64 &&
                      offsetof(Transform, m_CachedWorldPositionFrame) + sizeof(m_CachedWorldPositionFrame) == hot + 128,
                  "a moved tree's read finds its fields in two cache lines");
#pragma GCC diagnostic pop
}

Transform::~Transform() = default;

VELKO_IMPLEMENT_CLASS(Transform)
VELKO_IMPLEMENT_OBJECT_SERIALIZE(Transform)

// --- Object and component operations ---

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity;
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    m_LocalScaleKind = ComputeScaleKind(m_LocalScale);
    // A file read may reset a fresh transform on the loading thread: one
    // outside any hierarchy drops its own caches and touches no shared count.
    if (m_Father != nullptr || !m_Children.empty())
        InvalidateCachedWorldMatrices();
    else
    {
        m_CacheValid = 0;
        m_CheckedAtChange = 0;
    }
    m_HasChanged = 1;
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kTRSChanged);
}

void Transform::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    if (mode != AwakeFromLoadMode(0))
        return;
    InvalidateSubtree();
    m_LocalScaleKind = ComputeScaleKind(m_LocalScale);
    SendTransformChanged(kAwakeRefreshChanged);
}

void Transform::CheckConsistency()
{
    Super::CheckConsistency();
    // Without a game object (none stored, or left by one): out of the
    // hierarchy too, whose walks expect a game object on every transform.
    // Its children become roots.
    m_SubtreeQuiet = 0;
    if (GetGameObjectPtr() == nullptr)
    {
        if (m_Father != nullptr)
        {
            while (m_Father->FindChild(this) < m_Father->GetChildrenCount())
                m_Father->RemoveChild(this);
            m_Father = nullptr;
        }
        InvalidateCachedWorldMatrices();
        for (Transform* child : m_Children)
        {
            if (child != nullptr && child->m_Father == this)
            {
                child->m_Father = nullptr;
                child->InvalidateCachedWorldMatrices();
            }
        }
        m_Children.clear();
        return;
    }

    float* values[] = {&m_LocalRotation.x, &m_LocalRotation.y, &m_LocalRotation.z, &m_LocalRotation.w, &m_LocalPosition.x,
                       &m_LocalPosition.y, &m_LocalPosition.z, &m_LocalScale.x,    &m_LocalScale.y,    &m_LocalScale.z};
    for (float* value : values)
    {
        if (!std::isfinite(*value))
            *value = 0.0f;
    }
    m_LocalRotation = NormalizeSafe(m_LocalRotation);
    m_LocalScaleKind = ComputeScaleKind(m_LocalScale);
    // Only this node (its subtree finds out when read): the children read
    // from a file may still loop here.
    InvalidateCachedWorldMatrices();

    // Parents read from a file may loop (one transform its own ancestor):
    // every walk up or down would never end. Find where the chain above this
    // one closes (Floyd) and cut it there: that transform becomes a root.
    for (;;)
    {
        Transform* slow = this;
        Transform* fast = this;
        bool loops = false;
        while (fast->m_Father != nullptr && fast->m_Father->m_Father != nullptr)
        {
            slow = slow->m_Father;
            fast = fast->m_Father->m_Father;
            if (slow == fast)
            {
                loops = true;
                break;
            }
        }
        if (!loops)
            break;
        Transform* closing = this;
        while (closing != slow)
        {
            closing = closing->m_Father;
            slow = slow->m_Father;
        }
        Transform* father = closing->m_Father;
        closing->m_Father = nullptr;
        closing->InvalidateCachedWorldMatrices();
        while (father->FindChild(closing) < father->GetChildrenCount())
            father->RemoveChild(closing);
        const std::string message = "CheckConsistency: Transform " + DescribeLoadedObject(*closing) +
                                    " is its own ancestor; it was detached from its parent " + DescribeLoadedObject(*father);
        ErrorStringObject(message.c_str(), closing->GetInstanceID());
    }

    if (m_Father != nullptr && m_Father->FindChild(this) == m_Father->GetChildrenCount())
        m_Father->m_Children.push_back(this);
    if (m_Father != nullptr)
        m_Father->ClearQuietUpward();

    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i];
        if (child == nullptr)
        {
            const std::string message = "CheckConsistency: Transform child can't be loaded; removed it from " + DescribeLoadedObject(*this);
            ErrorStringObject(message.c_str(), GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        if (child->m_Father != this)
        {
            m_Children.erase(m_Children.begin() + i);
            ErrorStringObject("CheckConsistency: Transform child has another parent", child->GetInstanceID());
            continue;
        }
        bool erased = false;
        for (size_t j = i + 1; j < m_Children.size();)
        {
            if (m_Children[j] == child)
            {
                m_Children.erase(m_Children.begin() + j);
                erased = true;
            }
            else
                ++j;
        }
        if (erased)
            ErrorStringObject("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
                              child->GetInstanceID());
        ++i;
    }
}

uint32_t Transform::GetSupportedMessages()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        if (GetMessageHandler().HasMessageCallback(gameObject->GetComponentClassIDAtIndex(i), kOnTransformChanged.messageID))
            return kSupportsTransformChanged;
    }
    return 0;
}

void Transform::SupportedMessagesDidChange(uint32_t mask)
{
    m_WantsChangedMessages = uint8_t(mask & kSupportsTransformChanged);
    if (m_WantsChangedMessages)
        ClearQuietUpward();
}

// --- Hierarchy ---

bool Transform::SetParent(Transform* newParent, int options)
{
    if (newParent == m_Father)
        return true;

    GameObject* gameObject = GetGameObjectPtr();
    GameObject* newParentGameObject = newParent ? newParent->GetGameObjectPtr() : nullptr;
    GameObject* oldParentGameObject = m_Father ? m_Father->GetGameObjectPtr() : nullptr;
    if ((gameObject && gameObject->IsDestroying()) || (newParentGameObject && newParentGameObject->IsDestroying()))
        return false;
    if ((oldParentGameObject && oldParentGameObject->IsActivating()) || (newParentGameObject && newParentGameObject->IsActivating()))
    {
        ErrorStringObject("Cannot change GameObject hierarchy while activating or deactivating the parent.", GetInstanceID());
        return false;
    }
    if (newParent != nullptr && IsChildOrSameTransform(*newParent, *this))
        return false;

    const bool messages = (options & kDisableTransformMessage) == 0;
    const bool keepWorldPose = messages && (options & kWorldPositionStays) != 0;
    if (messages)
        SendBeforeParentChangedToSubtree();

    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    if (keepWorldPose)
    {
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = GetWorldRotationAndScale();
    }
    ReparentRecord record{};
    if (messages)
        BeforeReparent(record);

    Transform* oldParent = m_Father;
    if (oldParent != nullptr)
        oldParent->RemoveChild(this);
    if (newParent != nullptr)
    {
        newParent->m_Children.push_back(this);
        if (!m_SubtreeQuiet)
            newParent->ClearQuietUpward();
    }
    m_Father = newParent;
    InvalidateCachedWorldMatrices();

    if (messages)
    {
        int mask = kReparentedChanged;
        if (keepWorldPose)
        {
            SetPositionAndRotationWithoutNotification(worldPosition, worldRotation);
            SetWorldRotationAndScale(worldRotationAndScale);
            AfterReparent(record);
            mask = kParentChanged;
        }
        SendTransformChanged(mask);
        if (oldParent != nullptr)
        {
            MessageData data;
            oldParent->SendMessageAny(kOnTransformChildrenChanged, data);
        }
        if (newParent != nullptr)
        {
            MessageData data;
            newParent->SendMessageAny(kOnTransformChildrenChanged, data);
        }
    }
    InvalidateSubtree();
    return true;
}

void Transform::RemoveFromParent(bool notify)
{
    if (m_Father == nullptr)
        return;
    const bool tell = notify && GetGameObjectPtr() != nullptr;
    if (tell)
        SendBeforeParentChangedToSubtree();
    m_Father->RemoveChild(this);
    if (tell)
    {
        SendTransformChanged(kParentChanged);
        MessageData data;
        m_Father->SendMessageAny(kOnTransformChildrenChanged, data);
    }
}

int Transform::FindChild(const Transform* child) const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (m_Children[i] == child)
            return int(i);
    }
    return int(m_Children.size());
}

void Transform::RemoveChild(const Transform* child)
{
    const int index = FindChild(child);
    if (index < GetChildrenCount())
        m_Children.erase(m_Children.begin() + index);
}

Transform& Transform::GetRoot()
{
    Transform* node = this;
    while (node->m_Father != nullptr)
        node = node->m_Father;
    return *node;
}

bool Transform::IsChildOrSameTransform(const Transform& transform, const Transform& ancestor)
{
    for (const Transform* node = &transform; node != nullptr; node = node->m_Father)
    {
        if (node == &ancestor)
            return true;
    }
    return false;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* node = m_Father; node != nullptr; node = node->m_Father)
        ++depth;
    return depth;
}

void Transform::MergeTransforms(Transform& source, Transform& destination, bool copyLocalValues)
{
    if (copyLocalValues)
        destination.CopyLocalTransform(source);
    Transform* parent = source.GetParent();
    source.SetParent(nullptr, kDisableTransformMessage);
    if (parent != nullptr && destination.GetParent() != parent)
        destination.SetParent(parent, kDisableTransformMessage);
    while (source.GetChildrenCount() > 0)
    {
        Transform& child = source.GetChild(0);
        if (!child.SetParent(&destination, kDisableTransformMessage))
            source.RemoveChild(&child);
    }
}

void Transform::CopyLocalTransform(const Transform& source)
{
    m_LocalRotation = source.m_LocalRotation;
    m_LocalPosition = source.m_LocalPosition;
    m_LocalScale = source.m_LocalScale;
    m_LocalScaleKind = source.m_LocalScaleKind;
    InvalidateCachedWorldMatrices();
}

// --- Path search ---

std::string Transform::GetTransformPath(const Transform* stopAt) const
{
    std::string path;
    for (const Transform* node = this; node != nullptr && node != stopAt; node = node->m_Father)
    {
        const char* name = node->GetName();
        if (node != this)
            path.insert(0, 1, '/');
        path.insert(0, name);
    }
    return path;
}

Transform* Transform::FindRelativeTransformWithPath(std::string_view path, bool onlyActive)
{
    PathSearchDepthScope depth;
    if (depth.TooDeep())
        return nullptr;
    if (path.empty())
        return this;

    if (path.size() >= 2 && path[0] == '.' && path[1] == '.')
    {
        if (path.size() == 2)
            return m_Father;
        if (path[2] == '/')
            return m_Father ? m_Father->FindRelativeTransformWithPath(path.substr(3), false) : nullptr;
    }
    if (path[0] == '/')
        return FindTransformWithPath(path);

    const size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    const bool last = slash == std::string_view::npos;
    // A receiver cannot run during the search, so the list is stable.
    for (Transform* child : m_Children)
    {
        if (onlyActive)
        {
            const GameObject* gameObject = child->GetGameObjectPtr();
            if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
                continue;
        }
        if (segment != child->GetName())
            continue;
        if (last)
            return child;
        if (Transform* found = child->FindRelativeTransformWithPath(path.substr(slash + 1), false))
            return found;
    }
    return nullptr;
}

Transform* Transform::FindTransformWithPath(std::string_view path)
{
    const bool absolute = !path.empty() && path[0] == '/';
    if (absolute)
        path.remove_prefix(1);
    if (path.empty())
        return nullptr;

    const size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    const bool last = slash == std::string_view::npos;
    const std::string_view rest = last ? std::string_view() : path.substr(slash + 1);
    if (Transform* found = FindInActiveList(GameObject::GetActiveTaggedGameObjects(), segment, rest, last, absolute))
        return found;
    return FindInActiveList(GameObject::GetActiveUntaggedGameObjects(), segment, rest, last, absolute);
}

// --- Change notification ---

void Transform::SendTransformChanged(int mask)
{
    // Taken at once: only the call on a child just below sees it set.
    const bool ancestorReevaluated = s_ParentReevaluatedActivation;
    s_ParentReevaluatedActivation = false;
    const int merged = m_PendingChangeMask | mask;
    m_PendingChangeMask = 0;
    InvalidateCachedWorldMatrices();
    m_HasChanged = 1;
    m_NotifiedAtChange = s_ChangeCount;
    // Nobody below listens and nothing is pending there: the subtree's caches
    // and changed flags follow lazily from this node's.
    if (m_SubtreeQuiet && (merged & (kParentChanged | kExternalParentChanged)) == 0)
        return;

    GameObject* gameObject = GetGameObjectPtr();
    if (m_WantsChangedMessages && gameObject != nullptr)
    {
        MessageData data;
        data.SetInt(merged);
        gameObject->SendMessageAny(kOnTransformChanged, data);
    }
    bool reevaluated = ancestorReevaluated;
    if ((merged & (kParentChanged | kExternalParentChanged)) != 0 && gameObject != nullptr)
    {
        // An ancestor's re-evaluation in this notification went through this
        // subtree already; whatever changed it since (activation, a reparent)
        // re-evaluated it on its own. Running it again per node made a moved
        // block's activation walk its depth times over.
        if (!ancestorReevaluated && gameObject->GetActiveInHierarchyCache() != 255)
        {
            gameObject->ActivateAwakeRecursively(kNormalDeactivate);
            reevaluated = true;
        }
        gameObject->SendMessage(kOnTransformParentChanged);
    }
    // A receiver may reparent: walk by index over the live list.
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        s_ParentReevaluatedActivation = reevaluated;
        m_Children[i]->SendTransformChanged(merged | kPositionChanged);
    }
    UpdateSubtreeQuiet();
}

void Transform::UpdateSubtreeQuiet()
{
    // After a whole walk: read again, as receivers may have changed the subtree.
    if (m_WantsChangedMessages || m_PendingChangeMask != 0)
        return;
    for (const Transform* child : m_Children)
        if (!child->m_SubtreeQuiet)
            return;
    m_SubtreeQuiet = 1;
}

void Transform::ClearQuietUpward()
{
    // A node that is not quiet has no quiet ancestor.
    for (Transform* node = this; node != nullptr && node->m_SubtreeQuiet; node = node->m_Father)
        node->m_SubtreeQuiet = 0;
}

bool Transform::GetHasChanged() const
{
    if (m_HasChanged)
        return true;
    // No change was notified anywhere since the flag was cleared.
    if (m_HasChangedClearedAtChange >= s_ChangeCount)
        return false;
    for (const Transform* node = this; node != nullptr; node = node->m_Father)
        if (node->m_NotifiedAtChange > m_HasChangedClearedAtChange)
            return true;
    return false;
}

void Transform::SetHasChanged(bool value)
{
    m_HasChanged = value ? 1 : 0;
    if (!value)
        m_HasChangedClearedAtChange = s_ChangeCount;
}

void Transform::FlushPendingChanges()
{
    if (m_SubtreeQuiet)
        return;
    if (m_PendingChangeMask != 0)
    {
        SendTransformChanged(m_PendingChangeMask);
        return;
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->FlushPendingChanges();
}

void Transform::InvalidateSubtree()
{
    InvalidateCachedWorldMatrices();
    m_HasChanged = 1;
    for (Transform* child : m_Children)
        child->InvalidateSubtree();
}

void Transform::InvalidateCachedWorldMatrices() const
{
    m_CacheValid = 0;
    m_PoseVersion = ++s_ChangeCount;
}

bool Transform::IsCacheValid() const
{
    CheckPose();
    return (m_CacheValid & kMatrixCached) != 0;
}

void Transform::CheckPoseSlow() const
{
    // This node and up to 31 unchecked ancestors, checked top-down.
    const int kMaxEntries = 32;
    const Transform* chain[kMaxEntries];
    int count = 0;
    const Transform* top = this;
    while (top != nullptr && top->m_CheckedAtChange != s_ChangeCount && count < kMaxEntries)
    {
        chain[count++] = top;
        top = top->m_Father;
    }
    if (top != nullptr && top->m_CheckedAtChange != s_ChangeCount)
        top->CheckPoseSlow();
    // Top-down, so no descendant of a node was checked at this count
    // before it: a node whose pose changes takes the count as its version.
    const uint64_t now = s_ChangeCount;
    for (int i = count - 1; i >= 0; --i)
    {
        const Transform& node = *chain[i];
        if (node.m_Father != nullptr && node.m_Father->m_PoseVersion > node.m_CheckedAtChange)
        {
            node.m_PoseVersion = now;
            node.m_CacheValid &= kLocalFrameBits;
        }
        node.m_CheckedAtChange = now;
    }
}

void Transform::SendBeforeParentChangedToSubtree()
{
    MessageData data;
    BroadcastMessageToHierarchy(kOnBeforeTransformParentChanged, data);
}

void Transform::BroadcastMessageToHierarchy(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageAny(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->BroadcastMessageToHierarchy(message, data);
}

void Transform::AddPendingChanges(uint8_t mask)
{
    if (mask == 0)
        return;
    m_PendingChangeMask |= mask;
    ClearQuietUpward();
}

// The silent setters send no message, yet they do mark the matrix cache
// stale at once rather than leaving it stale until the pending changes are
// flushed: a matrix read in between (a renderer or a script after physics
// wrote its poses back) would otherwise give the old pose while position
// reads, which walk the chain, already give the new one.
void Transform::SetLocalPositionWithoutNotification(const Vector3f& position)
{
    if (SqrMagnitude(position - m_LocalPosition) > kSilentSetterEpsilon)
    {
        m_PendingChangeMask |= kPositionChanged;
        ClearQuietUpward();
    }
    m_LocalPosition = position;
    InvalidateCachedWorldMatrices();
}

void Transform::SetLocalRotationWithoutNotification(const Quaternionf& rotation)
{
    if (SqrMagnitude(m_LocalRotation - rotation) > kSilentSetterEpsilon && SqrMagnitude(m_LocalRotation + rotation) > kSilentSetterEpsilon)
    {
        m_PendingChangeMask |= kRotationChanged;
        ClearQuietUpward();
    }
    m_LocalRotation = rotation;
    InvalidateCachedWorldMatrices();
}

void Transform::SetLocalScaleWithoutNotification(const Vector3f& scale)
{
    if (SqrMagnitude(scale - m_LocalScale) > kSilentSetterEpsilon)
    {
        m_PendingChangeMask |= kScaleChanged;
        ClearQuietUpward();
        m_LocalScale = scale;
        m_LocalScaleKind = ComputeScaleKind(m_LocalScale);
    }
    else
        m_LocalScale = scale;
    InvalidateCachedWorldMatrices();
}

void Transform::StoreLocalPositionDeferred(const Vector3f& position)
{
    if (SqrMagnitude(position - m_LocalPosition) > kSilentSetterEpsilon)
        m_PendingChangeMask |= kPositionChanged;
    m_LocalPosition = position;
}

void Transform::StoreLocalRotationDeferred(const Quaternionf& rotation)
{
    if (SqrMagnitude(m_LocalRotation - rotation) > kSilentSetterEpsilon && SqrMagnitude(m_LocalRotation + rotation) > kSilentSetterEpsilon)
        m_PendingChangeMask |= kRotationChanged;
    m_LocalRotation = rotation;
}

void Transform::StoreLocalScaleDeferred(const Vector3f& scale)
{
    if (SqrMagnitude(scale - m_LocalScale) > kSilentSetterEpsilon)
    {
        m_PendingChangeMask |= kScaleChanged;
        m_LocalScaleKind = ComputeScaleKind(scale);
    }
    m_LocalScale = scale;
}

void Transform::FinishDeferredStore()
{
    // A node with pending bits is never quiet itself: clearing upward from
    // it is the silent setter's clearing, done or already done.
    if (m_PendingChangeMask != 0)
        ClearQuietUpward();
    InvalidateCachedWorldMatrices();
}

// --- Local values ---

void Transform::SetLocalPosition(const Vector3f& position)
{
    if (position == m_LocalPosition)
        return;
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    SetLocalRotationRaw(NormalizeSafe(rotation));
}

void Transform::SetLocalRotationRaw(const Quaternionf& rotation)
{
    if (ExactlyEqual(rotation, m_LocalRotation))
        return;
    m_LocalRotation = rotation;
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (scale == m_LocalScale)
        return;
    m_LocalScale = scale;
    m_LocalScaleKind = ComputeScaleKind(m_LocalScale);
    SendTransformChanged(kTRSChanged);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees)
{
    float degreesToRadians;
    const uint32_t bits = 0x3C8EFA36u;
    std::memcpy(&degreesToRadians, &bits, sizeof(float));
    SetLocalRotation(EulerToQuaternion(degrees * degreesToRadians));
}

Vector3f Transform::GetLocalEulerAngles() const
{
    float radiansToDegrees;
    const uint32_t bits = 0x42652EE0u;
    std::memcpy(&radiansToDegrees, &bits, sizeof(float));
    return QuaternionToEuler(NormalizeSafe(m_LocalRotation)) * radiansToDegrees;
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    const Quaternionf normalized = NormalizeSafe(rotation);
    const bool sameScale = scale == m_LocalScale;
    if (ExactlyEqual(normalized, m_LocalRotation) && position == m_LocalPosition && sameScale)
        return;
    m_LocalRotation = normalized;
    m_LocalPosition = position;
    if (!sameScale)
        m_LocalScale = scale;
    m_LocalScaleKind = ComputeScaleKind(m_LocalScale);
    SendTransformChanged(sameScale ? kPositionAndRotationChanged : kTRSChanged);
}

// --- World values ---

namespace
{
// The rows of the local rotation times the local scale, each followed by
// the local position's coordinate. The rotation is written out in scalars,
// as QuaternionToRotationColumns computes it, so it stays in registers.
[[gnu::always_inline]] inline void BuildLocalFrame(const Quaternionf& q, const Vector3f& t, const Vector3f& s, float* out)
{
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float r00 = 1.0f - (q.y * y2 + q.z * z2), r10 = q.x * y2 + q.w * z2, r20 = q.x * z2 - q.w * y2;
    const float r01 = q.x * y2 - q.w * z2, r11 = 1.0f - (q.x * x2 + q.z * z2), r21 = q.y * z2 + q.w * x2;
    const float r02 = q.x * z2 + q.w * y2, r12 = q.y * z2 - q.w * x2, r22 = 1.0f - (q.x * x2 + q.y * y2);
    const Float4 scale{s.x, s.y, s.z, 1.0f};
    StoreFloat4(out, Float4{r00, r01, r02, t.x} * scale);
    StoreFloat4(out + 4, Float4{r10, r11, r12, t.y} * scale);
    StoreFloat4(out + 8, Float4{r20, r21, r22, t.z} * scale);
}

typedef int32_t Int4 __attribute__((vector_size(16)));

// A row's position lane with -0 beside it (x + -0 is x for every x), in
// bit operations that keep it off the path through memory.
[[gnu::always_inline]] inline Float4 PositionLane(Float4 row)
{
    const Int4 keep{0, 0, 0, -1};
    const Int4 negativeZero{INT32_MIN, INT32_MIN, INT32_MIN, 0};
    return Float4((Int4(row) & keep) | negativeZero);
}

inline Vector3f RowsPosition(Float4 r0, Float4 r1, Float4 r2)
{
    return MakeVector(__builtin_shufflevector(r0, r1, 3, 7), r2[3]);
}

struct FrameRows
{
    Float4 r0, r1, r2;
};

// The world frame of a node from its parent's (null for a root) and its
// local frame, each three rows of 3x4, stored and returned in registers
// rather than read back from the stores just made. Each row's sum is taken
// in two halves: a child's frame waits on its parent's, and down a chain
// that wait is the time a node takes.
[[gnu::always_inline]] inline FrameRows BuildWorldFrame(const float* parent, const float* local, float* out)
{
    const Float4 l0 = LoadFloat4(local), l1 = LoadFloat4(local + 4), l2 = LoadFloat4(local + 8);
    FrameRows rows{l0, l1, l2};
    if (parent != nullptr)
    {
        const Float4 p0 = LoadFloat4(parent), p1 = LoadFloat4(parent + 4), p2 = LoadFloat4(parent + 8);
        rows.r0 = (PositionLane(p0) + l0 * p0[0]) + (l1 * p0[1] + l2 * p0[2]);
        rows.r1 = (PositionLane(p1) + l0 * p1[0]) + (l1 * p1[1] + l2 * p1[2]);
        rows.r2 = (PositionLane(p2) + l0 * p2[0]) + (l1 * p2[1] + l2 * p2[2]);
    }
    StoreFloat4(out, rows.r0);
    StoreFloat4(out + 4, rows.r1);
    StoreFloat4(out + 8, rows.r2);
    return rows;
}

// The same, returning the world position.
[[gnu::always_inline]] inline Vector3f BuildPositionFrame(const float* parent, const float* local, float* out)
{
    const FrameRows rows = BuildWorldFrame(parent, local, out);
    return RowsPosition(rows.r0, rows.r1, rows.r2);
}
} // namespace

[[gnu::always_inline]] inline const float* Transform::LocalFrame() const
{
    if ((m_CacheValid & kLocalFrameCached) == 0)
    {
        BuildLocalFrame(m_LocalRotation, m_LocalPosition, m_LocalScale, m_LocalFrame);
        // The matrix leaves out a scale of kind none, which is not always
        // exactly one.
        const bool matrix = m_LocalScaleKind != kNoScale || m_LocalScale == Vector3f::one;
        m_CacheValid |= uint8_t(kLocalFrameCached | (matrix ? kLocalFrameIsMatrix : 0));
    }
    return m_LocalFrame;
}

[[gnu::always_inline]] inline uint8_t Transform::WorldFrameBits(uint8_t bits, uint8_t parentBits)
{
    static_assert(kWorldFrameIsMatrix == 2 * kLocalFrameIsMatrix);
    return uint8_t(kPositionCached | ((bits << 1) & parentBits & kWorldFrameIsMatrix));
}

[[gnu::always_inline]] inline uint8_t Transform::CheckPoseBelowParent() const
{
    // A moved tree read parent first checks each node once, against its
    // parent: the parent is checked (a root needs no check).
    const Transform* father = m_Father;
    const uint64_t now = s_ChangeCount;
    const uint64_t checked = m_CheckedAtChange;
    if (checked == now)
        return m_CacheValid;
    if (father->m_CheckedAtChange != now && father->m_Father != nullptr)
    {
        CheckPoseSlow();
        return m_CacheValid;
    }
    m_CheckedAtChange = now;
    if (father->m_PoseVersion > checked)
    {
        m_PoseVersion = now;
        return uint8_t(m_CacheValid & kLocalFrameBits);
    }
    return m_CacheValid;
}

// Walks the chain like TransformPoint of the origin, never the matrix cache:
// a position is exact at all times, also while the cache is stale.
Vector3f Transform::GetPosition() const
{
    Vector3f p = CopyVector(m_LocalPosition);
    for (const Transform* node = m_Father; node != nullptr; node = node->m_Father)
        p = node->m_LocalPosition + RotateVector(node->m_LocalRotation, Scale(node->m_LocalScale, p));
    return PackVector(p);
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* node = m_Father; node != nullptr; node = node->m_Father)
        rotation = node->m_LocalRotation * rotation;
    return rotation;
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    GetPositionRotationAndScaleKind(position, rotation);
}

uint8_t Transform::GetPositionRotationAndScaleKind(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    // Combined top-down in effect: parity and the clearing of 1 do not depend on order.
    uint8_t kind = m_LocalScaleKind;
    for (const Transform* node = m_Father; node != nullptr; node = node->m_Father)
    {
        position = node->m_LocalPosition + RotateVector(node->m_LocalRotation, Scale(node->m_LocalScale, position));
        rotation = node->m_LocalRotation * rotation;
        kind = CombineScaleKind(node->m_LocalScaleKind, kind);
    }
    return kind;
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f local;
    QuaternionToMatrix3x3(m_LocalRotation, local);
    Matrix3x3f scale;
    scale.SetScale(m_LocalScale);
    local = Multiply(local, scale);
    if (m_Father == nullptr)
        return local;
    return Multiply(m_Father->GetWorldRotationAndScale(), local);
}

Matrix3x3f Transform::GetWorldScale() const
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix3x3(Conjugate(GetRotation()), inverseRotation);
    return Multiply(inverseRotation, GetWorldRotationAndScale());
}

Vector3f Transform::GetWorldScaleLossy() const
{
    const Matrix3x3f scale = GetWorldScale();
    return Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
}

Matrix4x4f Transform::GetLocalMatrix() const
{
    Matrix4x4f local;
    if (m_LocalScaleKind != kNoScale)
        local.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    else
        local.SetTR(m_LocalPosition, m_LocalRotation);
    return local;
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f matrix;
    CalculateTransformMatrix(matrix);
    return matrix;
}

namespace
{
// Three rows of 3x4 as a column-major matrix with the last row (0, 0, 0, 1).
[[gnu::always_inline]] inline void RowsToMatrix(const FrameRows& rows, Matrix4x4f& matrix)
{
    const Float4 r3{0.0f, 0.0f, 0.0f, 1.0f};
    const Float4 t0 = __builtin_shufflevector(rows.r0, rows.r1, 0, 4, 1, 5), t1 = __builtin_shufflevector(rows.r2, r3, 0, 4, 1, 5);
    const Float4 t2 = __builtin_shufflevector(rows.r0, rows.r1, 2, 6, 3, 7), t3 = __builtin_shufflevector(rows.r2, r3, 2, 6, 3, 7);
    StoreFloat4(matrix.m_Data, __builtin_shufflevector(t0, t1, 0, 1, 4, 5));
    StoreFloat4(matrix.m_Data + 4, __builtin_shufflevector(t0, t1, 2, 3, 6, 7));
    StoreFloat4(matrix.m_Data + 8, __builtin_shufflevector(t2, t3, 0, 1, 4, 5));
    StoreFloat4(matrix.m_Data + 12, __builtin_shufflevector(t2, t3, 2, 3, 6, 7));
}

inline void FrameToMatrix(const float* frame, Matrix4x4f& matrix)
{
    RowsToMatrix(FrameRows{LoadFloat4(frame), LoadFloat4(frame + 4), LoadFloat4(frame + 8)}, matrix);
}
} // namespace

void Transform::CopyCachedWorldMatrix(Matrix4x4f& matrix) const
{
    if (m_CacheValid & kWorldFrameIsMatrix)
        FrameToMatrix(m_CachedWorldPositionFrame, matrix);
    else
        matrix = m_CachedWorldMatrix;
}

void Transform::ComputeCacheIteratively() const
{
    if (m_CacheValid & kMatrixCached)
        return;
    // A position read may have left the matrix in the frame: only the kind
    // is missing then.
    const bool inFrame = (m_CacheValid & kWorldFrameIsMatrix) != 0;
    Matrix4x4f matrix;
    if (!inFrame)
        matrix = GetLocalMatrix();
    uint8_t kind = m_LocalScaleKind;
    for (const Transform* node = m_Father; node != nullptr; node = node->m_Father)
    {
        if (node->m_CacheValid & kMatrixCached)
        {
            if (!inFrame)
            {
                Matrix4x4f world;
                node->CopyCachedWorldMatrix(world);
                matrix = Multiply(world, matrix);
            }
            kind = CombineScaleKind(node->m_CachedWorldScaleKind, kind);
            break;
        }
        if (!inFrame)
            matrix = Multiply(node->GetLocalMatrix(), matrix);
        kind = CombineScaleKind(node->m_LocalScaleKind, kind);
    }
    if (!inFrame)
        m_CachedWorldMatrix = matrix;
    m_CachedWorldScaleKind = kind;
    m_CacheValid |= kMatrixCached;
}

[[gnu::always_inline]] inline void Transform::ComputeMatrixCache(const Transform* top) const
{
    const float* local = LocalFrame();
    const uint8_t topBits = top != nullptr ? top->m_CacheValid : uint8_t(kWorldFrameIsMatrix);
    if ((m_CacheValid & kLocalFrameIsMatrix) != 0 && (topBits & kWorldFrameIsMatrix) != 0)
    {
        // Both frames are matrices: the product of the two is the world
        // frame, which a position read may have built already.
        if ((m_CacheValid & kPositionCached) == 0)
        {
            BuildPositionFrame(top != nullptr ? top->m_CachedWorldPositionFrame : nullptr, local, m_CachedWorldPositionFrame);
            m_CacheValid |= WorldFrameBits(m_CacheValid, topBits);
        }
    }
    else if (top != nullptr)
    {
        Matrix4x4f world;
        top->CopyCachedWorldMatrix(world);
        m_CachedWorldMatrix = Multiply(world, GetLocalMatrix());
    }
    else
        m_CachedWorldMatrix = GetLocalMatrix();
    m_CachedWorldScaleKind = CombineScaleKind(top != nullptr ? top->m_CachedWorldScaleKind : uint8_t(0), m_LocalScaleKind);
    m_CacheValid |= kMatrixCached;
}

void Transform::ComputeMatrixCacheWithAncestors() const
{
    if (m_Father == nullptr || (m_Father->m_CacheValid & kMatrixCached) != 0)
    {
        ComputeMatrixCache(m_Father);
        return;
    }
    // This node and up to 30 invalid ancestors, computed top-down.
    const int kMaxEntries = 32;
    const Transform* chain[kMaxEntries];
    int count = 0;
    chain[count++] = this;
    const Transform* top = m_Father;
    while (top != nullptr && (top->m_CacheValid & kMatrixCached) == 0 && count < 31)
    {
        chain[count++] = top;
        top = top->m_Father;
    }
    if (top != nullptr && (top->m_CacheValid & kMatrixCached) == 0)
        top->ComputeCacheIteratively();
    for (int i = count - 1; i >= 0; --i)
    {
        chain[i]->ComputeMatrixCache(top);
        top = chain[i];
    }
}

uint8_t Transform::CalculateTransformMatrix(Matrix4x4f& matrix) const
{
    const Transform* father = m_Father;
    const uint8_t bits = father != nullptr ? CheckPoseBelowParent() : m_CacheValid;
    if ((bits & kMatrixCached) == 0)
    {
        const uint8_t fatherBits = father != nullptr ? father->m_CacheValid : uint8_t(0);
        const uint8_t kFrameMatrix = kMatrixCached | kWorldFrameIsMatrix;
        if ((fatherBits & kFrameMatrix) == kFrameMatrix && (bits & kLocalFrameBits) == kLocalFrameBits && (bits & kPositionCached) == 0)
        {
            // Read parent first, the parent's matrix is its frame and this
            // one's will be too.
            const uint8_t built = uint8_t(bits | kFrameMatrix | kPositionCached);
            if (built != m_CacheValid)
                m_CacheValid = built;
            // Most chains have no scale: nothing to combine.
            const uint8_t fatherKind = father->m_CachedWorldScaleKind;
            const uint8_t kind = (fatherKind | m_LocalScaleKind) == 0 ? uint8_t(0) : CombineScaleKind(fatherKind, m_LocalScaleKind);
            if (kind != m_CachedWorldScaleKind)
                m_CachedWorldScaleKind = kind;
            RowsToMatrix(BuildWorldFrame(father->m_CachedWorldPositionFrame, m_LocalFrame, m_CachedWorldPositionFrame), matrix);
            return kind;
        }
        m_CacheValid = bits;
        ComputeMatrixCacheWithAncestors();
    }
    CopyCachedWorldMatrix(matrix);
    return m_CachedWorldScaleKind;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f local;
    if (m_LocalScaleKind != kNoScale)
    {
        local.SetScale(Vector3f(InverseScaleAxis(m_LocalScale.x), InverseScaleAxis(m_LocalScale.y), InverseScaleAxis(m_LocalScale.z)));
        Matrix4x4f rotation;
        rotation.SetTRInverse(m_LocalPosition, m_LocalRotation);
        local = Multiply(local, rotation);
    }
    else
        local.SetTRInverse(m_LocalPosition, m_LocalRotation);
    if (m_Father == nullptr)
        return local;
    return Multiply(local, m_Father->GetWorldToLocalMatrix());
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTRInverse(position, rotation);
    return matrix;
}

uint8_t Transform::GetWorldScaleMatrix(Matrix4x4f& matrix) const
{
    Matrix4x4f world;
    const uint8_t kind = CalculateTransformMatrix(world);
    if ((kind & (kUniformScale | kNonUniformScale)) == 0)
    {
        matrix.SetIdentity();
        return kind;
    }
    // The pose's rotation undone on the world matrix without its translation,
    // so only scale and shear remain (the translation stays zero).
    world(0, 3) = world(1, 3) = world(2, 3) = 0.0f;
    Matrix4x4f inverseRotation;
    inverseRotation.SetTRInverse(Vector3f::zero, GetRotation());
    matrix = Multiply(inverseRotation, world);
    return kind;
}

void Transform::SetPosition(const Vector3f& position)
{
    SetLocalPosition(m_Father ? m_Father->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetLocalRotationRaw(m_Father ? Conjugate(m_Father->GetRotation()) * rotation : rotation);
}

void Transform::SetRotationNormalized(const Quaternionf& rotation)
{
    SetLocalRotationRaw(NormalizeSafe(m_Father ? Conjugate(m_Father->GetRotation()) * rotation : rotation));
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    if (m_Father != nullptr)
    {
        m_LocalPosition = m_Father->InverseTransformPoint(position);
        m_LocalRotation = NormalizeSafe(Conjugate(m_Father->GetRotation()) * rotation);
    }
    else
    {
        m_LocalPosition = position;
        m_LocalRotation = NormalizeSafe(rotation);
    }
    InvalidateCachedWorldMatrices();
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationWithoutNotification(position, rotation);
    SendTransformChanged(kPositionAndRotationChanged);
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    m_LocalPosition = m_Father ? m_Father->InverseTransformPoint(position) : position;
    InvalidateCachedWorldMatrices();
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    m_LocalRotation = m_Father ? Conjugate(m_Father->GetRotation()) * rotation : rotation;
    InvalidateCachedWorldMatrices();
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale)
{
    m_LocalScale = Vector3f::one;
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    const Matrix3x3f local = Multiply(inverse, worldRotationAndScale);
    m_LocalScale = Vector3f(local.Get(0, 0), local.Get(1, 1), local.Get(2, 2));
    m_LocalScaleKind = ComputeScaleKind(m_LocalScale);
    InvalidateCachedWorldMatrices();
}

Vector3f Transform::GetPositionForMovedPoint(const Vector3f& target, const Vector3f& localPoint) const
{
    return target - TransformPoint(localPoint) + GetPosition();
}

void Transform::MovePointTo(const Vector3f& target, const Vector3f& localPoint)
{
    SetPosition(GetPositionForMovedPoint(target, localPoint));
}

// --- Points and directions ---

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    for (const Transform* node = this; node != nullptr; node = node->m_Father)
        p = node->m_LocalPosition + RotateVector(node->m_LocalRotation, Scale(node->m_LocalScale, p));
    return PackVector(p);
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    Vector3f p = m_Father ? m_Father->InverseTransformPoint(point) : point;
    p = RotateVector(Conjugate(m_LocalRotation), p - m_LocalPosition);
    if (m_LocalScaleKind != kNoScale)
        p = Scale(p, Vector3f(InverseScaleAxis(m_LocalScale.x), InverseScaleAxis(m_LocalScale.y), InverseScaleAxis(m_LocalScale.z)));
    return p;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVector(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVector(Conjugate(GetRotation()), direction);
}

void Transform::RotateAroundLocal(const Vector3f& axis, float angle)
{
    if (SqrMagnitude(axis) <= 1e-5f)
        return;
    const Vector3f unit = Normalize(axis);
    const float s = std::sin(angle * 0.5f);
    const Quaternionf turn(unit.x * s, unit.y * s, unit.z * s, std::cos(angle * 0.5f));
    const Quaternionf product = turn * m_LocalRotation;
    m_LocalRotation = product / Magnitude(product);
    SendTransformChanged(kRotationChanged);
}

void Transform::LookAt(const Vector3f& target, const Vector3f& up)
{
    const Vector3f direction = target - GetPosition();
    Quaternionf rotation;
    if (!LookRotationToQuaternion(direction, up, rotation))
    {
        const float length = Magnitude(direction);
        if (length <= 1e-5f)
            return;
        rotation = Matrix3x3ToQuaternion(FromToRotation(Vector3f::zAxis, direction / length));
    }
    SetRotationNormalized(rotation);
}
