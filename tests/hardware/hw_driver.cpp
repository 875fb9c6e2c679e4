// Runs inside the emulated PC: loads the port-access library from its own
// folder with dlopen, optionally as another user, and performs operations
// given as arguments, printing the results on one line:
//   --user UID:GID[:GROUP,...]   become that user first (from root)
//   --exec PROGRAM ARGS...       after --user: run PROGRAM as that user instead
//   bios S:O     GetLPT1Addr(S, O)          r A     ReadData(A)
//   w A=V        WriteData(A, V)            inb A   the register itself, by direct I/O (root)
//   signal FILE  create FILE                await FILE  wait (up to 60 s) until FILE exists
//   reach A      whether this process may already touch the register (what
//                the library was granted): Y, or SEGV when a child that
//                tries inb(A) with the permissions it inherits is killed for it
// (signal and await let a script keep the library's port held while it
// runs something else).
// Numbers are C literals; results are printed in hex.
#include "valmire.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <grp.h>
#include <string>
#include <sys/io.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

int16_t number(const char *text) { return static_cast<int16_t>(std::strtol(text, nullptr, 0)); }

bool becomeUser(const char *who)
{
    unsigned uid = 0, gid = 0;
    char groups[128] = "";
    if (std::sscanf(who, "%u:%u:%127s", &uid, &gid, groups) < 2)
        return false;
    std::vector<gid_t> list;
    for (char *item = std::strtok(groups, ","); item; item = std::strtok(nullptr, ","))
        list.push_back(static_cast<gid_t>(std::atoi(item)));
    return setgroups(list.size(), list.data()) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

// A child inherits its parent's I/O permissions; reading a port outside them
// ends it with SIGSEGV, while the parent goes on.
const char *reachable(uint16_t port)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGSEGV, SIG_DFL); // not a sanitizer's report: the signal itself
        (void)inb(port);
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return "?";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return "Y";
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV ? "SEGV" : "?";
}

} // namespace

int main(int argc, char *argv[])
{
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--user") == 0) {
        if (!becomeUser(argv[2])) {
            std::perror("hw_driver: cannot become the user");
            return 2;
        }
        first = 3;
        if (argc > 4 && std::strcmp(argv[3], "--exec") == 0) {
            execv(argv[4], argv + 4);
            std::perror("hw_driver: exec");
            return 2;
        }
    }
    const std::string self = argv[0];
    const std::string library = self.substr(0, self.rfind('/') + 1) + "libVALMIRE.so";
    void *handle = dlopen(library.c_str(), RTLD_NOW);
    if (!handle) {
        std::fprintf(stderr, "hw_driver: %s\n", dlerror());
        return 2;
    }
    auto getLpt1Addr = reinterpret_cast<decltype(&GetLPT1Addr)>(dlsym(handle, "GetLPT1Addr"));
    auto readData = reinterpret_cast<decltype(&ReadData)>(dlsym(handle, "ReadData"));
    auto writeData = reinterpret_cast<decltype(&WriteData)>(dlsym(handle, "WriteData"));

    std::string results;
    auto show = [&](unsigned value) {
        char text[8];
        std::snprintf(text, sizeof text, "%s%X", results.empty() ? "" : " ", value & 0xFFFF);
        results += text;
    };
    for (int i = first; i + 1 < argc; i += 2) {
        const char *op = argv[i];
        const char *arg = argv[i + 1];
        const char *sep = std::strpbrk(arg, ":=");
        if (std::strcmp(op, "bios") == 0 && sep)
            show(static_cast<uint16_t>(getLpt1Addr(number(arg), number(sep + 1))));
        else if (std::strcmp(op, "r") == 0)
            show(static_cast<uint16_t>(readData(number(arg))));
        else if (std::strcmp(op, "w") == 0 && sep)
            writeData(number(arg), number(sep + 1));
        else if (std::strcmp(op, "inb") == 0) {
            const auto port = static_cast<uint16_t>(number(arg));
            if (ioperm(port, 1, 1) != 0) {
                std::perror("hw_driver: ioperm");
                return 2;
            }
            show(inb(port));
        } else if (std::strcmp(op, "reach") == 0) {
            results += (results.empty() ? "" : " ") + std::string(reachable(static_cast<uint16_t>(number(arg))));
        } else if (std::strcmp(op, "signal") == 0) {
            FILE *file = std::fopen(arg, "w");
            if (!file) {
                std::perror("hw_driver: signal");
                return 2;
            }
            std::fclose(file);
        } else if (std::strcmp(op, "await") == 0) {
            struct stat info {};
            for (int tenths = 0; tenths < 600 && stat(arg, &info) != 0; ++tenths)
                usleep(100000);
        } else {
            std::fprintf(stderr, "hw_driver: bad operation %s %s\n", op, arg);
            return 2;
        }
    }
    std::printf("%s\n", results.c_str());
    return 0;
}
