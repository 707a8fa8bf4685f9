// Compiled as a unit of its own (tests/CMakeLists.txt), where the other tests
// of its folder share grouped units: the name the compiler gives such a unit.
const char* SourceFileNameOfAUnitAlone()
{
    return __FILE__;
}
