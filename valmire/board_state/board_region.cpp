#include "board_region.h"

#include "report.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace valmire {

namespace {
constexpr int kSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;
// What a port alone touches: the layout's page and the capture ring's first
// (its header). Allocating the whole ring there cost every program that
// uses the simulated port a 3 MiB allocation at start.
constexpr std::size_t kPortAloneBytes = kBoardTraceOffset + 4096;
static_assert(offsetof(CaptureRingLayout, head) + sizeof(std::atomic<uint64_t>) <= 4096);

// 0 or the error.
int writeZeros(int fd, std::size_t size)
{
    static const char zeros[64 * 1024] = {};
    for (std::size_t at = 0; at < size;) {
        const ssize_t written = ::pwrite(fd, zeros, std::min(sizeof zeros, size - at), static_cast<off_t>(at));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        at += static_cast<std::size_t>(written);
    }
    return 0;
}
} // namespace

int createBoardRegion(uint16_t base, RegionUse use, std::string &why)
{
    const int fd = ::memfd_create("lptlab-board", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        why = "cannot make the shared memory: " + errorText(errno);
        return -1;
    }
    // posix_fallocate returns its error rather than setting errno.
    int error = ::fchmod(fd, 0600) != 0 || ::ftruncate(fd, kBoardRegionSize) != 0 ? errno : 0;
    if (error == 0)
        error = ::posix_fallocate(fd, 0, use == RegionUse::Board ? kBoardRegionSize : kPortAloneBytes);
    // Memory that is only reserved reads as a hole (SEEK_HOLE) until written:
    // written, the programs can check that every page they use is there.
    if (error == 0 && use == RegionUse::Board)
        error = writeZeros(fd, kBoardRegionSize);
    if (error == 0 && ::fcntl(fd, F_ADD_SEALS, kSeals) != 0)
        error = errno;
    // A fresh layout, written through the descriptor: whoever uses the
    // region maps it, so mapping it here as well only cost time. The capture
    // ring is left as the fresh memory is, all zeros: its initial state.
    // Writing it would fault in its 3 MiB in every program that uses the
    // simulated port, whether a board ever records or not.
    BoardLayout fresh{};
    std::memcpy(fresh.magic, kBoardMagic, sizeof kBoardMagic);
    fresh.version = kBoardVersion;
    fresh.size = sizeof(BoardLayout);
    fresh.base = base;
    if (error == 0) {
        const ssize_t written = ::pwrite(fd, &fresh, sizeof fresh, 0);
        if (written != static_cast<ssize_t>(sizeof fresh))
            error = written < 0 ? errno : EIO;
    }
    if (error != 0) {
        why = "cannot make the shared memory: " + errorText(error);
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string whyNotABoardRegion(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return "what it handed over is not memory";
    if (info.st_uid != ::geteuid())
        return "its memory belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    const int seals = ::fcntl(fd, F_GET_SEALS);
    if (seals < 0 || (seals & kSeals) != kSeals)
        return "its memory is not sealed against shrinking and growing";
    if (info.st_size < static_cast<off_t>(kBoardRegionSize))
        return "its memory has the wrong size (" + std::to_string(info.st_size) + " bytes, expected "
             + std::to_string(kBoardRegionSize) + ")";
    // Every page this program uses must be there, not just as many pages in
    // all: a fault on a missing one could kill it. The region from 0 must
    // hold data up to its end (a file larger than that may have holes past it).
    const off_t hole = ::lseek(fd, 0, SEEK_HOLE);
    if (hole < static_cast<off_t>(kBoardRegionSize))
        return "its memory is not allocated";
    return {};
}

BoardLayout *mapBoardRegion(int fd, void *at)
{
    void *memory = ::mmap(at, kBoardRegionSize, PROT_READ | PROT_WRITE, MAP_SHARED | (at ? MAP_FIXED : 0), fd, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<BoardLayout *>(memory);
}

void unmapBoardRegion(BoardLayout *layout)
{
    if (layout)
        ::munmap(layout, kBoardRegionSize);
}

std::string whyNotTheBoard(const BoardLayout &layout, uint16_t base)
{
    if (std::memcmp(layout.magic, kBoardMagic, sizeof kBoardMagic) != 0)
        return "it is not a lab board (wrong magic)";
    if (layout.version != kBoardVersion)
        return "it has version " + std::to_string(layout.version) + ", expected " + std::to_string(kBoardVersion);
    if (layout.size < sizeof(BoardLayout) || layout.size > kBoardRegionSize)
        return "its layout has the wrong size (" + std::to_string(layout.size) + " bytes)";
    if (layout.base != base) {
        char text[48];
        std::snprintf(text, sizeof text, "it is for base 0x%X", layout.base);
        return text;
    }
    return {};
}

BoardLayout *mapHandedBoard(int fd, uint16_t base, std::string &why)
{
    why = whyNotABoardRegion(fd);
    if (!why.empty())
        return nullptr;
    BoardLayout *layout = mapBoardRegion(fd);
    if (!layout) {
        why = std::string("its memory cannot be mapped: ") + std::strerror(errno);
        return nullptr;
    }
    why = whyNotTheBoard(*layout, base);
    if (why.empty())
        return layout;
    unmapBoardRegion(layout);
    return nullptr;
}

} // namespace valmire
