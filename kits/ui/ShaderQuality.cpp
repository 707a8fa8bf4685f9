/*
 * Polls the quality level and passes a change on to the global shader LOD limit, in edit mode too.
 */
#include "kits/ui/ShaderQuality.h"

#include "kits/ui/UIClassAttributes.h"
#include "scripting-api/Application/QualitySettings.h"
#include "scripting-api/Rendering/RenderingScriptClasses.h"

namespace UI
{
void ShaderQuality::Update()
{
    // Level 0 gives 100 and level 5 gives 600, which equals the initial mCurrent, so a start at
    // level 5 sets nothing.
    const int level = (VelkoEngine::QualitySettings::GetQualityLevel() + 1) * 100;
    if (level != mCurrent)
    {
        mCurrent = level;
        VelkoEngine::Shader::set_globalMaximumLOD(level);
    }
}

namespace
{
const ClassAttributes<ShaderQuality> s_ShaderQualityClassAttributes{VelkoEngine::RunsInEditMode(),
                                                                    VelkoEngine::ComponentMenu("Wexel/Examples/Shader Quality")};
} // namespace
} // namespace UI
