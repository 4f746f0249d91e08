// velmora-regsvr: registers (or with -u unregisters) an in-process server
// library in the per-user class registry by calling its DllRegisterServer
// (DllUnregisterServer). The library argument is only ever a file to load.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>

#include "automation/registry.h"

namespace {

int usage()
{
    std::fputs("usage: velmora-regsvr [-u] <server library>\n", stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    bool unregister = false;
    int next = 1;
    if (next < argc && std::string_view(argv[next]) == "-u") {
        unregister = true;
        ++next;
    }
    if (next < argc && std::string_view(argv[next]) == "--")
        ++next;
    if (argc - next != 1 || std::string_view(argv[next]).empty())
        return usage();
    const std::filesystem::path library = argv[next];
    try {
        if (unregister)
            automation::unregisterServerLibrary(library);
        else
            automation::registerServerLibrary(library);
        std::printf("%s %s\n", unregister ? "unregistered" : "registered",
                    std::filesystem::absolute(library).lexically_normal().c_str());
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora-regsvr: %s\n", error.what());
        return 1;
    }
}
