#include "Core/Strings/TempString.h"

#include <cstdarg>
#include <cstdio>

template class BasicLabelString<kMemTempAlloc>;
template class BasicLabelString<kMemString>;

static_assert(sizeof(TempString) == 24, "TempString keeps the 24-byte layout");
static_assert(sizeof(CoreString) == 24, "CoreString keeps the 24-byte layout");

TempString FormatTempString(const char* format, ...)
{
    const size_t kBufferSize = 10240;
    char buffer[kBufferSize];
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, kBufferSize, format, args);
    va_end(args);
    if (written < 0)
        return TempString();
    size_t length = static_cast<size_t>(written) < kBufferSize ? static_cast<size_t>(written) : kBufferSize - 1;
    return TempString(buffer, length);
}
