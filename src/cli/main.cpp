#include "platform/BuildVersion.h"

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    if (argc > 1 && (std::strcmp(argv[1], "--version") == 0)) {
        std::printf("qelvano-cli %s\n", QELVANO_VERSION_TEXT);
        return 0;
    }
    std::fprintf(stderr, "用法 / Usage: qelvano-cli --version\n");
    return argc > 1 && std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
}
