// velko_matchmaker [-port N]: listens on loopback (port 0: any free one),
// prints "matchmaker listening on <port>" and runs until it is stopped.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Services/Matchmaker.h"

namespace
{
volatile std::sig_atomic_t s_MatchmakerStop = 0;

void StopMatchmaker(int)
{
    s_MatchmakerStop = 1;
}
} // namespace

int main(int argc, char** argv)
{
    long port = 0;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-port") == 0 && i + 1 < argc)
        {
            char* end = nullptr;
            port = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || port < 0 || port > 65535)
            {
                std::fprintf(stderr, "velko_matchmaker: -port wants a port from 0 to 65535, not '%s'\n", argv[i]);
                return 2;
            }
        }
        else
        {
            std::fprintf(stderr, "usage: velko_matchmaker [-port N]\n");
            return 2;
        }
    }
    // Whoever started it may stop reading after the first line.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, StopMatchmaker);
    std::signal(SIGINT, StopMatchmaker);
    Services::Matchmaker matchmaker;
    std::string error;
    if (!matchmaker.Start(uint16_t(port), error))
    {
        std::fprintf(stderr, "velko_matchmaker: %s\n", error.c_str());
        return 1;
    }
    std::printf("matchmaker listening on %u\n", unsigned(matchmaker.GetPort()));
    std::fflush(stdout);
    while (s_MatchmakerStop == 0)
        matchmaker.Pump(50);
    std::printf("matchmaker stopped\n");
    return 0;
}
