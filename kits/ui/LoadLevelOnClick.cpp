/*
 * Answers the "OnClick" UI event by asking the application to load the level named in levelName;
 * other events and an empty name do nothing.
 */
#include "kits/ui/LoadLevelOnClick.h"

#include "kits/ui/UIClassAttributes.h"
#include "scripting-api/Application/Application.h"

namespace UI
{
void LoadLevelOnClick::OnUIEvent(const std::string& name, const UIEventArgument&)
{
    if (name == "OnClick" && !levelName.empty())
        VelkoEngine::Application::LoadLevel(Trellis::NewString(levelName.c_str()));
}

namespace
{
const ClassAttributes<LoadLevelOnClick> s_LoadLevelOnClickClassAttributes{VelkoEngine::ComponentMenu("Wexel/Examples/Load Level On Click")};
} // namespace
} // namespace UI
