/*
 * Runs the version upgrade of a font's source component and registers that component with the
 * scripting runtime. The upgrade works on a temporary VexoKit model: the script fields are copied
 * in, the model decides whether anything has to change, and the version and size definition are
 * copied back. The remaining code binds script names to the C++ members through static objects,
 * which are constructed during static initialisation, before any font is upgraded.
 */
#include "kits/sprite/text/vexoFont.h"

#include <string>

#include "Runtime/Simulation/Scripting/ScriptBehaviourRegistration.h"
#include "Runtime/Simulation/Scripting/TrellisBehaviour.h"
#include "kits/sprite/components/vexoKitObjects.h"
#include "kits/sprite/components/vexoTextComponents.h"
#include "scripting-api/Attributes/Attributes.h"
#include "scripting-api/ScriptApi.h"

namespace VexoScripts
{
vexoFont::vexoFont()
{
    sizeDef = Trellis::New<vexoSpriteCollectionSize>();
}

// The model is a local, so nothing it changes lasts unless it is copied back here. Of the inputs,
// the camera flag, target height and orthographic size are read but not written back. A source at
// version 0 leaves with version 1 and a size definition taken from those legacy fields; one
// already at version 1 passes through the model without an upgrade.
void vexoFont::Upgrade()
{
    VexoKit::vexoFont model;
    model.useVexoCamera = useVexoCamera;
    model.targetHeight = targetHeight;
    model.targetOrthoSize = targetOrthoSize;
    model.version = version;
    // The constructor sets this reference, but it is an ordinary script field and can be null by
    // now. The next steps dereference it, both to read and to write.
    if (sizeDef == nullptr)
        sizeDef = Trellis::New<vexoSpriteCollectionSize>();
    model.sizeDef = sizeDef->Model();
    ::TrellisBehaviour* self = NativeBehaviourOf(this);
    // A component without a native behaviour is still upgraded; the log then shows an empty name.
    model.Upgrade(self != nullptr ? self->GetName() : std::string());
    version = model.version;
    // The values go into the existing size object instead of a new one, so other holders of that
    // object see the upgraded size too. The model's enum is stored as a plain 32-bit integer.
    sizeDef->type = static_cast<int32_t>(model.sizeDef.type);
    sizeDef->orthoSize = model.sizeDef.orthoSize;
    sizeDef->pixelsPerMeter = model.sizeDef.pixelsPerMeter;
    sizeDef->width = model.sizeDef.width;
    sizeDef->height = model.sizeDef.height;
}

namespace
{
const ScriptBehaviourRegistration<vexoFont> s_VexoFontSourceScript(kVexoAssemblyName, "", "vexoFont",
                                                                   [](auto& c)
                                                                   {
                                                                       c.StaticField("CURRENT_VERSION", &VexoKit::vexoFont::CURRENT_VERSION);
                                                                       c.Field("bmFont", &vexoFont::bmFont);
                                                                       c.Field("material", &vexoFont::material);
                                                                       c.Field("texture", &vexoFont::texture);
                                                                       c.Field("gradientTexture", &vexoFont::gradientTexture);
                                                                       c.Field("dupeCaps", &vexoFont::dupeCaps);
                                                                       c.Field("flipTextureY", &vexoFont::flipTextureY);
                                                                       c.Field("proxyFont", &vexoFont::proxyFont);
                                                                       c.Field("useVexoCamera", &vexoFont::useVexoCamera);
                                                                       c.Field("targetHeight", &vexoFont::targetHeight);
                                                                       c.Field("targetOrthoSize", &vexoFont::targetOrthoSize);
                                                                       c.Field("sizeDef", &vexoFont::sizeDef);
                                                                       c.Field("gradientCount", &vexoFont::gradientCount);
                                                                       c.Field("manageMaterial", &vexoFont::manageMaterial);
                                                                       c.Field("loadable", &vexoFont::loadable);
                                                                       c.Field("charPadX", &vexoFont::charPadX);
                                                                       c.Field("data", &vexoFont::data);
                                                                       c.Field("version", &vexoFont::version);
                                                                       AddScriptApiMethods<vexoFont>(c);
                                                                   });
const VelkoEngine::ClassAttributes<vexoFont> s_VexoFontSourceScriptAttributes{VelkoEngine::ComponentMenu("Vexo/Backend/vexoFont")};
} // namespace
// The body is empty because the registration is done by the static objects above, not by this
// call.
void RegisterFontKitScript() {}

static const ScriptApiRows<vexoFont> s_VexoFontRows{
    ScriptApiRow::Method<&vexoFont::Upgrade>("Upgrade"),
};

} // namespace VexoScripts
