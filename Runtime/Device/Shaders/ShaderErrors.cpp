/*
 * Keeps one shader's messages in an ordered set, whose comparison decides both the listing order
 * and which added message counts as a repeat.
 */
#include "Runtime/Device/Shaders/ShaderErrors.h"

#include <tuple>

bool ShaderErrors::ShaderError::operator<(const ShaderError& o) const
{
    // persistent and messageDetails are not compared, so a repeat that differs just there is
    // dropped and the first entry's flag stays.
    return std::tie(warning, file, line, compilerPlatform, message) < std::tie(o.warning, o.file, o.line, o.compilerPlatform, o.message);
}

void ShaderErrors::AddShaderError(const std::string& message, int line, bool warning, bool persistent)
{
    ShaderError error;
    error.message = message;
    error.line = line;
    error.warning = warning;
    error.persistent = persistent;
    m_Errors.insert(error);
}

bool ShaderErrors::HasErrors() const
{
    for (const ShaderError& e : m_Errors)
        if (!e.warning)
            return true;
    return false;
}

void ShaderErrors::ClearTransientErrors()
{
    // erase returns the next element, because the erased iterator can no longer be advanced.
    for (auto it = m_Errors.begin(); it != m_Errors.end();)
        it = it->persistent ? std::next(it) : m_Errors.erase(it);
}

bool ShaderErrors::Contains(const std::string& message, bool warning) const
{
    for (const ShaderError& e : m_Errors)
        if (e.message == message && e.warning == warning)
            return true;
    return false;
}
