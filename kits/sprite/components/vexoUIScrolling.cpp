/*
 * Gathers the registration of the scrolling and layout controls: it describes the layout item
 * class and three event signatures to the script system, and offers one function that calls the
 * five controls' own registration functions. The class and event constants are set up during
 * static initialisation, while RegisterUIScrollingKitScripts has to be called. The one piece of
 * run-time logic is a factory for layout items with a fixed size.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Objects/BaseClasses/GameObject.h"
#include "Runtime/Simulation/Physics/Collider.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptingObjectServices.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoUIControls.h"
#include "kits/sprite/vexoKitLog.h"
#include "scripting-api/Application/Time.h"
#include "scripting-api/Math/Mathf.h"
#include "scripting-api/Math/Matrix4x4.h"
#include "scripting-api/Transform/Transform.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
using VelkoEngine::Matrix4x4;
using VelkoEngine::Vector3;

// ---- layouts ----

vexoUILayoutItem* vexoUILayoutItem::FixedSizeLayoutItem()
{
    // Each call makes a new item, so callers can change theirs without affecting others. Only
    // fixedSize is set; the remaining fields keep their defaults, and no sprite, layout or object
    // is attached here.
    auto* item = Trellis::New<vexoUILayoutItem>();
    item->fixedSize = true;
    return item;
}

// ---- registrations ----

namespace
{
// The type list must agree with the arguments an event is fired with. Two vectors fit the dMin and
// dMax that LayoutReshaped receives, and the scrollbar pointer fits OnScroll.Fire(this).
VEXO_KIT_EVENT_CLASS(s_VexoReshapeEventScript, "vexoKitEvent(Vector3,Vector3)", VelkoEngine::Vector3, VelkoEngine::Vector3)
VEXO_KIT_EVENT_CLASS(s_VexoScrollbarEventScript, "vexoKitEvent(vexoUIScrollbar)", vexoUIScrollbar*)
VEXO_KIT_EVENT_CLASS(s_VexoScrollableAreaEventScript, "vexoKitEvent(vexoUIScrollableArea)", vexoUIScrollableArea*)

const Trellis::ClassRegistrationOf<vexoUILayoutItem> s_VexoUILayoutItem(kVexoAssemblyName, "", "vexoUILayoutItem",
                                                                        [](auto& c)
                                                                        {
                                                                            // Registered as a plain serializable class and not
                                                                            // through ScriptBehaviourRegistration, because items
                                                                            // are created with New and held as data, not run as
                                                                            // behaviours.
                                                                            c.Serializable();
                                                                            c.Field("sprite", &vexoUILayoutItem::sprite);
                                                                            c.Field("UIMask", &vexoUILayoutItem::UIMask);
                                                                            c.Field("layout", &vexoUILayoutItem::layout);
                                                                            c.Field("gameObj", &vexoUILayoutItem::gameObj);
                                                                            c.Field("snapLeft", &vexoUILayoutItem::snapLeft);
                                                                            c.Field("snapRight", &vexoUILayoutItem::snapRight);
                                                                            c.Field("snapTop", &vexoUILayoutItem::snapTop);
                                                                            c.Field("snapBottom", &vexoUILayoutItem::snapBottom);
                                                                            c.Field("fixedSize", &vexoUILayoutItem::fixedSize);
                                                                            c.Field("fillPercentage", &vexoUILayoutItem::fillPercentage);
                                                                            c.Field("sizeProportion", &vexoUILayoutItem::sizeProportion);
                                                                            c.Field("inLayoutList", &vexoUILayoutItem::inLayoutList);
                                                                            c.Field("childDepth", &vexoUILayoutItem::childDepth);
                                                                        });
} // namespace
// A control added to this family needs its call here as well. RegisterUIScrollbarKitScript, for
// one, has an empty body, so its call counts for the link reference it makes and not for work done
// when it runs.
void RegisterUIScrollingKitScripts()
{
    RegisterUILayoutKitScript();
    RegisterUILayoutContainerKitScript();
    RegisterUILayoutContainerSizerKitScript();
    RegisterUIScrollbarKitScript();
    RegisterUIScrollableAreaKitScript();
}
} // namespace VexoScripts
