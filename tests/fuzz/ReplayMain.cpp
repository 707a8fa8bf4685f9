// Feeds kept inputs to a fuzz target without mutation: every file under the
// folders given (or the files themselves), in name order. A fault aborts the
// run as it would the fuzzer; a missing folder is fine (nothing kept yet).
//     velko_fuzz_replay_<target> <folder or file>...
//     velko_fuzz_replay_<target> -write_seeds=<folder>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzSupport.h"

namespace fs = std::filesystem;

namespace
{
bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const fs::path path(argv[i]);
        std::error_code error;
        if (fs::is_directory(path, error))
        {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path, error))
            {
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
            }
        }
        else if (fs::is_regular_file(path, error))
        {
            inputs.push_back(path);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<uint8_t> bytes;
    for (const fs::path& input : inputs)
    {
        if (!ReadWholeFile(input, bytes))
        {
            std::fprintf(stderr, "cannot read %s\n", input.c_str());
            return 1;
        }
        // Printed first, so that a fault names the input it came from.
        std::fprintf(stderr, "%s\n", input.c_str());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    return 0;
}
