#pragma once

#include <string>

// The process-wide text behind the scripting API's system copy buffer: empty
// at runtime initialisation, freed at runtime clean-up.
std::string GetSystemCopyBuffer();
void SetSystemCopyBuffer(const std::string& text);
