/*
 * Keeps a time-limited history of an object's world positions and draws it as a camera-facing
 * strip. A transform message only raises m_Moved; the next UpdateHistory drops expired points,
 * records the position and grows the bounds. UpdateRenderer and UpdateTransformInfo both call it,
 * and m_LastUpkeepTime stops the second from repeating the work at the same time value. Render
 * draws a copy of the history and replaces the grown bounds with ones measured from the strip.
 * m_Positions and m_Times run in parallel, newest at the front, so both must be pushed and popped
 * together.
 */
#include "Runtime/Rendering/Sprites/TrailRenderer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Objects/BaseClasses/DestroyObject.h"
#include "Runtime/Objects/BaseClasses/MessageHandler.h"
#include "Runtime/Objects/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Objects/BaseClasses/TimeManager.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Serialize/TransferKinds.h"
#include "Runtime/Rendering/Sprites/LineRenderer.h"

namespace
{
// Stores the five colours as separately named fields, not as an array, so the names are part of
// the stored format.
struct StoredTrailColors
{
    StoredColor32 keys[5];
    static const char* GetTypeString() { return "Gradient"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[5] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]", "m_Color[4]"};
        for (int i = 0; i < 5; ++i)
            transfer.Transfer(keys[i], kNames[i]);
    }
};

void HandleTrailTransformChanged(Component* receiver, int, MessageData&)
{
    if (TrailRenderer* trail = dynamic_cast<TrailRenderer*>(receiver))
        trail->OnTransformChanged();
}

float TrailNow()
{
    // Without a time manager the clock reads 0, so the history can still be updated.
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? float(time->GetCurTime()) : 0.0f;
}
} // namespace

TrailRenderer::TrailRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Super(kRendererTrail, label, mode) {}

TrailRenderer::~TrailRenderer() = default;

VELKO_IMPLEMENT_CLASS_WITH_CALLBACKS(TrailRenderer, &TrailRenderer::InitializeClass, nullptr, nullptr)

template <class TransferFunction> void TrailRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Time, "m_Time", TransferMetaFlags(2048));
    transfer.Transfer(m_Parameters.startWidth, "m_StartWidth", TransferMetaFlags(2048));
    transfer.Transfer(m_Parameters.endWidth, "m_EndWidth", TransferMetaFlags(2048));
    // The keys pass through a temporary in packed 32-bit form, filled before the transfer and
    // copied back to m_Colors only when reading.
    StoredTrailColors colors;
    for (int i = 0; i < 5; ++i)
        colors.keys[i].rgba = m_Colors[i].GetUInt32();
    transfer.Transfer(colors, "m_Colors", TransferMetaFlags(2048));
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        for (int i = 0; i < 5; ++i)
            m_Colors[i] = ColorRGBA32(colors.keys[i].rgba);
        // UpdateHistory sets the flag again as soon as two points exist.
        if (!m_Autodestruct)
            m_HadPoints = false;
    }
}

VELKO_IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)

void TrailRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID::TrailRenderer, kOnTransformChanged, &HandleTrailTransformChanged, kMessageParameterInt);
}

void TrailRenderer::Reset()
{
    Super::Reset();
    for (int i = 0; i < 4; ++i)
        m_Colors[i] = ColorRGBA32(255, 255, 255, 255);
    m_Colors[4] = ColorRGBA32(255, 255, 255, 0);
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    // Makes the next UpdateHistory record the position even if no transform message has arrived.
    m_Moved = true;
    m_Positions.clear();
    m_Times.clear();
}

void TrailRenderer::SetWidths(float start, float end)
{
    m_Parameters.startWidth = start;
    m_Parameters.endWidth = end;
}

void TrailRenderer::OnTransformChanged()
{
    TransformChanged();
    m_Moved = true;
}

void TrailRenderer::UpdateHistory(float now)
{
    // Times fall from front to back, so checking the back is enough. With m_Time 5, a point
    // recorded at 2.0 goes once now exceeds 7.0.
    while (!m_Times.empty() && now > m_Times.back() + m_Time)
    {
        m_Times.pop_back();
        m_Positions.pop_back();
    }
    if (m_Moved)
    {
        Transform* transform = QueryComponent<Transform>();
        const Vector3f p = transform != nullptr ? transform->GetPosition() : Vector3f::zero;
        // Squared lengths avoid a square root: with a distance of 0.1, the squared step must
        // exceed 0.01. The first point is taken without a distance check.
        if (m_Positions.empty() || SqrMagnitude(p - m_Positions.front()) > m_MinVertexDistance * m_MinVertexDistance)
        {
            m_Positions.push_front(p);
            m_Times.push_front(now);
        }
        const Vector3f n = m_Positions.front();
        const float g = std::max(m_Parameters.startWidth, m_Parameters.endWidth) * 0.5f;
        // Half the larger width on every side covers the ribbon's thickness. This can only enlarge
        // the box; Render is what shrinks it again.
        m_Bounds.Encapsulate(n - Vector3f(g, g, g));
        m_Bounds.Encapsulate(n + Vector3f(g, g, g));
        BoundsChanged();
    }
    // Autodestruct waits until the trail has had two points and then fallen below two, so an
    // object that has not moved yet is not destroyed.
    if (m_Positions.size() > 1)
        m_HadPoints = true;
    else if (m_Autodestruct && m_HadPoints && IsWorldPlaying())
        if (GameObject* gameObject = GetGameObjectPtr())
            ScheduleDelayedDestroy(gameObject, -100.0f);
    m_Moved = false;
}

void TrailRenderer::UpdateRenderer()
{
    Super::UpdateRenderer();
    m_LastUpkeepTime = TrailNow();
    UpdateHistory(float(m_LastUpkeepTime));
    // Stays on the list: its history is kept before every camera renders.
    SetPendingUpdate(true);
}

void TrailRenderer::UpdateTransformInfo()
{
    // The history is kept once a frame whether or not the renderer was
    // queued for an update this frame.
    const float now = TrailNow();
    // The float widens to double exactly, so equality means this time value was already handled.
    if (double(now) != m_LastUpkeepTime)
    {
        m_LastUpkeepTime = now;
        UpdateHistory(now);
    }
    if (Transform* transform = QueryComponent<Transform>())
        m_TransformInfo.transformType = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
    // Centre and half size: min (0, 0, 0) and max (4, 2, 0) give centre (2, 1, 0) and extent (2,
    // 1, 0).
    m_TransformInfo.worldAABB = AABB((m_Bounds.min + m_Bounds.max) * 0.5f, (m_Bounds.max - m_Bounds.min) * 0.5f);
    m_TransformInfo.localAABB = m_TransformInfo.worldAABB;
    if (Transform* transform = QueryComponent<Transform>())
        TransformAABB(m_TransformInfo.worldAABB, transform->GetWorldToLocalMatrixNoScale(), m_TransformInfo.localAABB);
}

void TrailRenderer::Render(int, const ChannelAssigns& channels)
{
    const int count = int(m_Positions.size());
    if (count < 2)
        return;
    std::vector<Vector3f> points(m_Positions.begin(), m_Positions.end());
    // Ties the ribbon's head to the object's current position, even when it has moved less than
    // the minimum distance. Only the copy changes, not the history.
    if (Transform* transform = QueryComponent<Transform>())
        points[0] = transform->GetPosition();
    // An inverted box, so the first point put into it sets both corners.
    const float inf = std::numeric_limits<float>::infinity();
    LineBounds fresh{Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf)};
    m_Parameters.colorKeys = m_Colors;
    m_Parameters.bounds = &fresh;
    const bool drawn = DrawCameraFacingStrip(m_Parameters, points.data(), count, channels, GetCustomPropertiesIfAny());
    // fresh is a local, so the pointer to it must not outlive this call.
    m_Parameters.bounds = nullptr;
    m_Parameters.output = nullptr;
    if (!drawn)
        return;
    const float g = std::max(m_Parameters.startWidth, m_Parameters.endWidth) * 0.5f;
    fresh.min = fresh.min - Vector3f(g, g, g);
    fresh.max = fresh.max + Vector3f(g, g, g);
    // BoundsChanged is called only when the box really differs from the stored one.
    if (std::memcmp(&fresh, &m_Bounds, sizeof(fresh)) != 0)
    {
        m_Bounds = fresh;
        BoundsChanged();
    }
}
