// A file written beside the one it replaces and renamed over it once whole:
// a failure (a full disk, a signal, a crash) leaves whatever was at the path
// as it was, and a second writer never truncates a first one's file. Only a
// regular file, or a link to one, is replaced: a FIFO or a device at the
// path is refused at once, before anything waits on it.
#pragma once

#include <string>

namespace logic {

class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile(); // an uncommitted fresh file is removed
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Makes the fresh file beside path; false with the reason (English).
    bool prepare(const std::string &path, std::string &whyNot);
    // Where to write meanwhile.
    const std::string &freshPath() const { return fresh_; }
    // Renames the fresh file over path; false with the reason, the fresh file removed.
    bool commit(std::string &whyNot);
    void discard();

private:
    std::string target_;
    std::string fresh_;
};

} // namespace logic
