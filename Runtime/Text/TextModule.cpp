#include "Runtime/Text/TextModule.h"

#include "Runtime/Text/Font.h"

namespace
{
void RegisterTextClasses()
{
    RegisterClassCallbacks_Font();
}
} // namespace

const EngineModule kTextModule = {.name = "Text", .registerClasses = &RegisterTextClasses};
