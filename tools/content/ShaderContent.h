#pragma once

#include <string>

#include "tools/content/ContentDescription.h"

// Adds the engine's built-in shaders to the built-in resource file: every
// "*.shader" text under the content folder's "shaders" folder, the error
// shader the engine carries, and the default sprite material. False with a
// message when a shader text cannot be read or the file is not described.
bool AddBuiltinShaderContent(const std::string& contentFolder, ContentDescription& description, std::string& error);
