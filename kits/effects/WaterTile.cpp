/*
 * Links a water tile to the reflection and base scripts of its set. Start looks the two up, and
 * each time the tile is about to be drawn both are told which camera is drawing it.
 */
#include "kits/effects/WaterTile.h"

#include <cmath>
#include <string>

#include "kits/effects/PostEffectsBase.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Application/SystemInfo.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/Generics/GenericMethods.h"
#include "scripting-api/Math/Bounds.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Object/GameObject.h"
#include "scripting-api/Rendering/Camera.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"
#include "scripting-api/Transform/Transform.h"

using namespace VelkoEngine;
using namespace Effects;

void WaterTile::Start()
{
    AcquireComponents();
}

void WaterTile::AcquireComponents()
{
    Transform* parent = transform()->parent();
    // A reference that is already set is kept. The parent is searched when there is one, and the
    // tile itself only when there is none; a parent without the component leaves the reference
    // empty.
    if (!Exists(reflection))
        reflection = Exists(parent) ? VelkoEngine::GetComponent<PlanarReflection>(parent) : VelkoEngine::GetComponent<PlanarReflection>(transform());
    if (!Exists(waterBase))
        waterBase = Exists(parent) ? VelkoEngine::GetComponent<WaterBase>(parent) : VelkoEngine::GetComponent<WaterBase>(transform());
}

void WaterTile::OnWillRenderObject()
{
    // Each target is tested by itself, so a set without a reflection still reaches its base.
    if (Exists(reflection))
        reflection->WaterTileBeingRendered(transform(), Camera::current());
    if (Exists(waterBase))
        waterBase->WaterTileBeingRendered(transform(), Camera::current());
}

namespace
{
const EffectScript<WaterTile, TrellisBehaviour> s_WaterTile("WaterTile", [](auto& c) {
    c.Field("reflection", &WaterTile::reflection);
    c.Field("waterBase", &WaterTile::waterBase);
});
} // namespace
