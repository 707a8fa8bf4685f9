/*
 * Passes the water shader's pair of vertex displacement keywords to EnableOnly, with the ON name
 * first while the component is enabled and the OFF name first while it is disabled. Awake picks
 * one of the two by the enabled state, and the registrations at the end tie the script to a
 * WaterBase component.
 */
#include "kits/effects/Displace.h"

#include <cmath>
#include <string>

#include "kits/effects/PostEffectsBase.h"
#include "kits/effects/WaterBase.h"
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

void Displace::Awake()
{
    // Calling the handlers directly settles the keyword pair at load even for a component that
    // starts disabled.
    if (enabled())
        OnEnable();
    else
        OnDisable();
}

void Displace::OnEnable()
{
    EnableOnly("WATER_VERTEX_DISPLACEMENT_ON", {"WATER_VERTEX_DISPLACEMENT_OFF"});
}

void Displace::OnDisable()
{
    EnableOnly("WATER_VERTEX_DISPLACEMENT_OFF", {"WATER_VERTEX_DISPLACEMENT_ON"});
}

namespace
{
const EffectScript<Displace, TrellisBehaviour> s_Displace("Displace");
const VelkoEngine::ClassAttributes<Displace> s_DisplaceAttributes{VelkoEngine::RequiresComponents<WaterBase>()};
} // namespace
