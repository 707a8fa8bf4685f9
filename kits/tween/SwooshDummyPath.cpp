#include "kits/tween/SwooshDummyPath.h"

#include <vector>

#include "Platform/Trellis/TrellisRegistration.h"
#include "kits/tween/SwooshSpline.h"
#include "scripting-api/Rendering/GraphicsScriptClasses.h"

namespace SwooshKit
{
void SwooshDummyPath::Awake()
{
    if (nodes == nullptr)
        nodes = static_cast<Trellis::ScriptArrayOf<Vector3>*>(Trellis::NewArray(Trellis::TypeOf<Vector3>::Class(), 2));
}

void SwooshDummyPath::OnDrawGizmos()
{
    if (forceStraightLinePath || nodes == nullptr || nodes->Length() < 2)
        return;
    const std::vector<Vector3> path(nodes->Data(), nodes->Data() + nodes->Length());
    VelkoEngine::Gizmos::set_color(pathColor);
    SwooshSpline::drawGizmos(path, float(pathResolution));
}

} // namespace SwooshKit
