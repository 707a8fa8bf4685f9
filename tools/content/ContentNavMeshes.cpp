/*
 * Turns the box colliders of a scene file into navigation tiles for navigation data that has none
 * yet. The exported function walks a file's objects for settings that name such data, checks the
 * bake parameters, gathers the boxes that StaticBoxOf accepts from the same file, and stores the
 * baked blobs as tiles. Data that already has tiles is passed over, so a repeated run leaves it
 * alone. The first failure ends the whole run with a message in `error`, while data baked before
 * it keeps its tiles.
 */
#include "tools/content/ContentNavMeshes.h"

#include <cmath>
#include <vector>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Objects/BaseClasses/Transform.h"
#include "Core/Math/Matrix4x4.h"
#include "Runtime/Simulation/Navigation/NavMeshBaker.h"
#include "Runtime/Simulation/Navigation/NavMeshData.h"
#include "Runtime/Simulation/Navigation/NavMeshObstacle.h"
#include "Runtime/Simulation/Navigation/NavMeshSettings.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Physics/Rigidbody.h"

namespace
{
// The object's own flag is not enough: one inactive ancestor switches off what hangs below it, so
// the walk goes up to the root. An object without a Transform passes, as there is nothing to walk.
bool ActiveUpTheHierarchy(const GameObject& gameObject)
{
    for (const Transform* t = gameObject.QueryComponent<Transform>(); t != nullptr; t = t->GetParent())
    {
        const GameObject* owner = t->GetGameObjectPtr();
        if (owner == nullptr || !owner->IsSelfActive())
            return false;
    }
    return true;
}

// A box collider in the world: its centre, half sizes along its scaled axes and those axes.
bool StaticBoxOf(const BoxCollider& collider, NavBakeBox& out)
{
    const GameObject* gameObject = collider.GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    // The rigid body and the obstacle are looked for on the collider's own object only, not on its
    // parents.
    if (transform == nullptr || !collider.GetEnabled() || collider.GetIsTrigger() || !ActiveUpTheHierarchy(*gameObject) ||
        gameObject->QueryComponent<Rigidbody>() != nullptr || gameObject->QueryComponent<NavMeshObstacle>() != nullptr)
        return false;
    const Matrix4x4f m = transform->GetLocalToWorldMatrix();
    const Vector3f axes[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
    const Vector3f& size = collider.GetSize();
    out.center = m.MultiplyPoint3(collider.GetCenter());
    float half[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        const float length = Magnitude(axes[i]);
        // An axis scaled to nothing has no direction to normalise, so the box is dropped. The
        // negated test turns away NaN as well.
        if (!(length > 1e-6f))
            return false;
        out.axes[i] = axes[i] / length;
        // The axis length is the world scale along it: a size of 2 at scale 3 gives a half size of
        // 3. A negative size counts by its amount.
        half[i] = std::fabs(size[i]) * 0.5f * length;
    }
    out.halfExtents = Vector3f(half[0], half[1], half[2]);
    return true;
}
} // namespace

bool BakeSceneNavMeshes(const std::map<std::string, std::map<int64_t, Object*>>& objectsByFile, std::string& error)
{
    for (const auto& [path, objects] : objectsByFile)
        for (const auto& [pathID, object] : objects)
        {
            NavMeshSettings* settings = dynamic_cast<NavMeshSettings*>(object);
            NavMeshData* data = settings != nullptr ? static_cast<NavMeshData*>(settings->m_NavMeshData) : nullptr;
            if (data == nullptr || !data->m_NavMeshTiles.empty())
                continue;
            NavBakeInput input;
            input.params = data->m_NavMeshParams;
            // Each test is a negated comparison, so a NaN parameter is refused along with those
            // out of range.
            if (!(input.params.tileSize > 0.0f) || !(input.params.walkableHeight > 0.0f) || !(input.params.walkableRadius >= 0.0f) ||
                !(input.params.walkableClimb >= 0.0f) || !(input.params.cellSize > 0.0f))
            {
                error = "\"" + path + "\": the navigation mesh \"" + data->GetName() +
                        "\" needs bake parameters (tile size, height, cell size above 0; radius and climb at least 0) to be baked";
                return false;
            }
            for (const auto& [otherID, other] : objects)
                if (const BoxCollider* box = dynamic_cast<const BoxCollider*>(other))
                {
                    NavBakeBox baked;
                    if (StaticBoxOf(*box, baked))
                        input.boxes.push_back(baked);
                }
            for (std::vector<uint8_t>& blob : BakeNavMeshTiles(input))
                data->m_NavMeshTiles.push_back(NavMeshTileData{std::move(blob)});
            if (data->m_NavMeshTiles.empty())
            {
                error = "\"" + path + "\": the navigation mesh \"" + data->GetName() + "\" baked no tile: the scene has no walkable box collider";
                return false;
            }
        }
    return true;
}
