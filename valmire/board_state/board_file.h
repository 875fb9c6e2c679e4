// The file through which the lab board program (lptlab-board) and the
// library share one simulated port's pins:
//   $XDG_RUNTIME_DIR/lptlab/board-378   (the base in upper-case hex)
// The folder is 0700 and the file 0600, both the user's own. The board
// creates the file, mapped shared, and keeps it alive; the library maps it
// and reads and writes single bytes. Nobody holds a lock across processes:
// every shared field is one lock-free atomic, so a dead or frozen peer can
// never stall the other. The board sleeps on a futex in the file between
// writes, so an idle board costs nothing but its heartbeat. The board holds
// board-378.lock (flock) only to keep a second board off the same base.
#pragma once

#include "capture_ring.h"
#include "connector.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace valmire {

// The port's pins as both sides see them. In the library the same structure,
// unshared, stands in while no board runs.
struct SharedPins {
    std::atomic<uint8_t> dataLatch{0x00};   // written by the library
    std::atomic<uint8_t> control{0xCC};     // written by the library, bits 0-5
    std::atomic<uint8_t> plug{0};           // written by the board: a SimulatedPlug
    std::atomic<uint8_t> statusSwitches{status::kPinMask}; // written by the board
    std::atomic<uint8_t> dataSwitches{0xFF};               // written by the board
    // Set by the board just before it sleeps until the next write.
    std::atomic<uint8_t> boardWaiting{0};
    // Bumped by the library at every write: the word the board sleeps on.
    std::atomic<uint32_t> writes{0};

    ConnectorState load() const;

    // The library's side, after each write: counts it, and wakes the board
    // only if it sleeps (one system call per screen frame at most, since the
    // board sleeps again only once it has shown the change).
    void noteWrite()
    {
        writes.fetch_add(1);
        if (boardWaiting.load() && boardWaiting.exchange(0))
            wakeBoard();
    }
    // The board's side: sleeps until a write newer than `seen`, at most timeoutMs.
    void waitForWrite(uint32_t seen, int timeoutMs);
    void wakeBoard();
};

inline constexpr char kBoardFileMagic[8] = {'L', 'P', 'T', 'B', 'O', 'A', 'R', 'D'};
inline constexpr uint32_t kBoardFileVersion = 2; // 2: with the capture ring
// A board whose heartbeat is older than this has died or is frozen.
inline constexpr int64_t kBoardDeadAfterNs = 500'000'000;

// The file's layout, byte for byte (x86-64 and every other little-endian
// 64-bit Linux; both sides are built from this one header).
struct BoardFileLayout {
    char magic[8];
    uint32_t version;
    uint16_t base;
    uint16_t reserved;
    // CLOCK_MONOTONIC time (ns) of the board's last sign of life; 0 once it has ended.
    std::atomic<int64_t> heartbeatNs;
    SharedPins pins;
    // Every change of the pins, with its time, while the board records a trace.
    CaptureRingLayout trace;
};
static_assert(std::atomic<int64_t>::is_always_lock_free && std::atomic<uint32_t>::is_always_lock_free
              && std::atomic<uint8_t>::is_always_lock_free && sizeof(std::atomic<uint32_t>) == 4);
static_assert(offsetof(BoardFileLayout, heartbeatNs) == 16 && offsetof(BoardFileLayout, pins) == 24
              && offsetof(SharedPins, writes) == 8 && offsetof(BoardFileLayout, trace) == 64);
inline constexpr std::size_t kBoardFileSize = sizeof(BoardFileLayout);

// Monotonic time in ns, read without a system call (vDSO; a few ms coarse).
int64_t monotonicNs();

// "$XDG_RUNTIME_DIR/lptlab/board-378"; empty when XDG_RUNTIME_DIR is unset
// or not an absolute path.
std::string boardFilePath(uint16_t base);

// A board file mapped into this process; unmapped on destruction.
class MappedBoardFile {
public:
    MappedBoardFile(BoardFileLayout *file, std::string path) : file_(file), path_(std::move(path)) {}
    ~MappedBoardFile();
    MappedBoardFile(const MappedBoardFile &) = delete;
    MappedBoardFile &operator=(const MappedBoardFile &) = delete;

    BoardFileLayout &file() { return *file_; }
    SharedPins &pins() { return file_->pins; }
    CaptureRingLayout &trace() { return file_->trace; }
    const std::string &path() const { return path_; }
    // Whether the board has shown a sign of life in the last kBoardDeadAfterNs.
    bool boardAlive(int64_t nowNs) const;

protected:
    BoardFileLayout *file_;
    std::string path_;
};

// The library's side: maps the board file for a base. Returns null when
// there is none (whyRefused empty), or when the file is not one our own
// board made (whyRefused says why, in English): a symlink, not a regular
// file, another user's, group- or other-writable, the wrong size, magic,
// version or base. The folder is checked the same way.
std::unique_ptr<MappedBoardFile> attachBoardFile(uint16_t base, std::string &whyRefused);

// The board's side: the file it owns for as long as it lives. Creating it
// replaces a stale file left by a board that died.
class OwnedBoardFile : public MappedBoardFile {
public:
    // Creates and maps the file for base, or returns null with whyNot (English).
    // anotherBoard is set when the reason is a board already running for base.
    static std::unique_ptr<OwnedBoardFile> create(uint16_t base, std::string &whyNot,
                                                  bool *anotherBoard = nullptr);
    // Marks the board ended (the library falls back at once) and removes the file.
    ~OwnedBoardFile();

    // Tells the library the board is alive.
    void beat() { file_->heartbeatNs.store(monotonicNs(), std::memory_order_release); }

    // The board's watch, on a thread of its own until `running` turns false
    // (then call pins().wakeBoard()): beats ten times a second, sleeps until
    // the library writes, and calls writesArrived, at most once per screen
    // frame however fast the writes come. `shown` is pins().writes as read
    // before the caller last showed the pins, read before the thread starts:
    // a thread the system starts late must still announce the writes that
    // came in the meantime.
    void serveWrites(const std::atomic<bool> &running, uint32_t shown, const std::function<void()> &writesArrived);

private:
    OwnedBoardFile(BoardFileLayout *file, std::string path, std::string name, int folderFd, int lockFd)
        : MappedBoardFile(file, std::move(path)), name_(std::move(name)), folderFd_(folderFd), lockFd_(lockFd) {}
    std::string name_;
    int folderFd_;
    int lockFd_;
};

} // namespace valmire
