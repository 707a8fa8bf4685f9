#pragma once

#include <cstdint>
#include <set>
#include <string>

// The messages of one shader's parse and construction, ordered so that
// errors come before warnings, then by file, line, tag and message; a message
// added twice is kept once.
class ShaderErrors
{
public:
    struct ShaderError
    {
        std::string message;
        std::string messageDetails;
        std::string file;
        int32_t compilerPlatform = -1;
        int32_t line = -1;
        bool warning = false;
        bool persistent = false;

        bool operator<(const ShaderError& o) const;
    };
    using ErrorSet = std::set<ShaderError>;

    void AddShaderError(const std::string& message, int line, bool warning, bool persistent = false);
    bool HasErrors() const;
    void ClearTransientErrors();
    void Clear() { m_Errors.clear(); }
    const ErrorSet& GetErrors() const { return m_Errors; }
    bool Contains(const std::string& message, bool warning) const;

private:
    ErrorSet m_Errors;
};
