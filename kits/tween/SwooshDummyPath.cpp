/*
 * Gives a scene path component its default nodes, draws the path through SwooshSpline while it is
 * being authored, and registers the component and its fields with the scripting layer during
 * static initialisation.
 */
#include "kits/tween/SwooshDummyPath.h"

#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "kits/tween/Swoosh.h"
#include "kits/tween/SwooshSpline.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

namespace SwooshKit
{
void SwooshDummyPath::Awake()
{
    // Nodes that are already set are kept; only a null array is replaced.
    if (nodes == nullptr)
        nodes = static_cast<Trellis::ScriptArrayOf<Vector3>*>(Trellis::NewArray(Trellis::TypeOf<Vector3>::Class(), 2));
}

void SwooshDummyPath::OnDrawGizmos()
{
    // A spline needs at least two nodes, and the straight-line flag turns the drawing off
    // altogether rather than drawing straight segments.
    if (forceStraightLinePath || nodes == nullptr || nodes->Length() < 2)
        return;
    const std::vector<Vector3> path(nodes->Data(), nodes->Data() + nodes->Length());
    VelkoEngine::Gizmos::set_color(pathColor);
    SwooshSpline::drawGizmos(path, float(pathResolution));
}

namespace
{
// The strings are the names the script side sees, so renaming a C++ member must leave them
// unchanged.
const ScriptBehaviourRegistration<SwooshDummyPath> s_SwooshDummyPathScript(kSwooshAssemblyName, "", "SwooshDummyPath", [](auto& c) {
    c.Field("pathName", &SwooshDummyPath::pathName);
    c.Field("pathColor", &SwooshDummyPath::pathColor);
    c.Field("nodes", &SwooshDummyPath::nodes);
    c.Field("useStandardHandles", &SwooshDummyPath::useStandardHandles);
    c.Field("forceStraightLinePath", &SwooshDummyPath::forceStraightLinePath);
    c.Field("pathResolution", &SwooshDummyPath::pathResolution);
});
} // namespace

// Keeps this unit, and so its registration, in the program.
void RegisterSwooshDummyPathScript() {}
} // namespace SwooshKit
