/*
 * Registers GerstnerDisplace as a script class built on Displace; no method bodies or serialized
 * fields are added here.
 */
#include "kits/effects/GerstnerDisplace.h"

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

namespace
{
// The second template argument names the base class, so Displace's keyword switching on enable and
// disable carries over to this script.
const EffectScript<GerstnerDisplace, Displace> s_GerstnerDisplace("GerstnerDisplace");
} // namespace
