/*
 * Parses a value change dump word by word into a bounded LogicTrace. Words bounds each word and
 * the whole file. In the main loop, untilEnd gathers each $ keyword's section; during the
 * definitions, single-bit wires named as trace signals map their codes to pin bits. After
 * $enddefinitions, value changes set or clear those bits, and moving to a later time stamp flushes
 * the levels gathered at the stamp before as one record. Times become origin plus stamp times
 * step, with the origin taken from this program's header comment when it has one.
 */
#include "vcd_reader.h"

#include "trace_signals.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <map>
#include <vector>

namespace logic {

namespace {

constexpr std::size_t kLongestToken = 1024;
// Far more than the largest trace kept (a few million changes) takes.
constexpr uint64_t kLargestFile = uint64_t{1} << 30;

// The dump's words, separated by white space, each bounded in length.
class Words {
public:
    // Reads straight from the stream buffer: sgetc peeks at the current character and snextc moves
    // on, so no character is lost between words.
    explicit Words(std::istream &in) : in_(*in.rdbuf()) {}

    // The next word; false at the end of the file or on a word too long.
    bool next(std::string &word)
    {
        word.clear();
        int c = in_.sgetc();
        // taken_ counts every character consumed, so a file of nothing but white space still stops
        // at kLargestFile.
        while (c != std::char_traits<char>::eof() && std::isspace(static_cast<unsigned char>(c)) && taken_ <= kLargestFile)
            c = step();
        if (taken_ > kLargestFile) {
            tooLong_ = true;
            return false;
        }
        while (c != std::char_traits<char>::eof() && !std::isspace(static_cast<unsigned char>(c))) {
            // A word that already holds kLongestToken characters and goes on ends the reading,
            // rather than being cut.
            if (word.size() == kLongestToken || taken_ > kLargestFile) {
                tooLong_ = true;
                return false;
            }
            word.push_back(static_cast<char>(c));
            c = step();
        }
        // Empty only at the end of the file.
        return !word.empty();
    }
    // A word too long, or a file too large.
    bool tooLong() const { return tooLong_; }

private:
    int step()
    {
        ++taken_;
        return in_.snextc();
    }

    std::streambuf &in_;
    uint64_t taken_ = 0;
    bool tooLong_ = false;
};

// The whole text must be the number: "12x", "" or a value beyond int64_t give nothing. A leading
// '-' is accepted, so callers check the sign.
std::optional<int64_t> integer(std::string_view text)
{
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "1", "ns" or "10ns", "us": the step in ns.
std::optional<int64_t> timescale(const std::vector<std::string> &words)
{
    // Joining the words makes "10 ns" and "10ns" read alike; "100 us" gives 100 × 1000 = 100000
    // ns. Counts other than 1, 10 and 100 are refused.
    std::string text;
    for (const std::string &word : words)
        text += word;
    static constexpr std::pair<std::string_view, int64_t> kUnits[] = {{"ns", 1}, {"us", 1'000}, {"ms", 1'000'000}, {"s", 1'000'000'000}};
    for (const auto &[unit, ns] : kUnits) {
        if (text.size() <= unit.size() || text.substr(text.size() - unit.size()) != unit)
            continue;
        const auto count = integer(std::string_view(text).substr(0, text.size() - unit.size()));
        if (count && (*count == 1 || *count == 10 || *count == 100))
            return *count * ns;
    }
    return std::nullopt;
}

// This program's header says "from N ns to M ns on the monotonic clock".
std::optional<int64_t> monotonicOrigin(const std::vector<std::string> &words)
{
    // Matches the header writeVcd writes: "from 5000 ns to 9000 ns on the monotonic clock;" puts
    // "monotonic" at i + 8, within the six words searched, and gives 5000. words[i + 5] only has
    // to start with "ns", so trailing punctuation passes.
    for (std::size_t i = 0; i + 6 < words.size(); ++i)
        if (words[i] == "from" && words[i + 2] == "ns" && words[i + 3] == "to" && words[i + 5].starts_with("ns"))
            for (std::size_t j = i + 6; j < words.size() && j < i + 12; ++j)
                if (words[j].starts_with("monotonic"))
                    return integer(words[i + 1]);
    return std::nullopt;
}

} // namespace

std::optional<ReadTrace> readVcd(std::istream &in, std::string &whyNot, std::size_t capacity)
{
    // The trace never holds more than capacity changes; originNs is filled in only from a header
    // comment.
    ReadTrace read{std::make_unique<LogicTrace>(capacity), std::nullopt};
    Words words(in);
    std::string word;
    int64_t tickNs = 1;
    // A code declared twice keeps the pin of its last $var.
    std::map<std::string, uint32_t> pinOfCode; // a wire's code, and its pin's bit
    std::vector<std::string> section;
    // Reads a section's words up to its $end.
    auto untilEnd = [&]() {
        section.clear();
        while (words.next(word) && word != "$end")
            if (section.size() < 64)
                section.push_back(word);
        return word == "$end";
    };
    // Values are refused until $enddefinitions ends this.
    bool definitions = true;
    bool timed = false;
    int64_t time = 0;
    uint32_t levels = 0;
    // Whether levels changed since the last record appended.
    bool pending = false;
    auto flush = [&]() {
        // When the trace drops the record, flush returns false and reading stops at the next time
        // stamp; what was taken so far stays.
        if (pending && read.trace->append(read.originNs.value_or(0) + time * tickNs, levels) == LogicTrace::Taken::Dropped)
            return false;
        pending = false;
        return true;
    };
    while (words.next(word)) {
        // next() returns true only for a non-empty word, so front() is safe to read.
        if (word.front() == '$') {
            const std::string keyword = word;
            if (keyword == "$enddefinitions") {
                definitions = false;
                if (!untilEnd())
                    break;
            } else if (keyword == "$dumpvars" || keyword == "$dumpall" || keyword == "$dumpon" || keyword == "$dumpoff" || keyword == "$end") {
                // The values that follow are changes like any other.
            } else if (!untilEnd()) {
                // Any other keyword has its section read up to $end; a file ending inside the
                // section stops reading.
                break;
            } else if (keyword == "$timescale") {
                const auto step = timescale(section);
                if (!step) {
                    whyNot = "a timescale this program does not read";
                    return std::nullopt;
                }
                tickNs = *step;
            } else if (keyword == "$comment" && definitions && !read.originNs) {
                read.originNs = monotonicOrigin(section);
                if (read.originNs && *read.originNs < 0)
                    read.originNs.reset();
            } else if (keyword == "$var" && section.size() >= 4 && section[1] == "1") {
                for (const TraceSignal &signal : kTraceSignals)
                    if (section[3] == signal.vcdName)
                        pinOfCode[section[2]] = valmire::pinBit(signal.pin);
            }
            continue;
        }
        if (definitions) {
            whyNot = "a value before the end of the definitions";
            return std::nullopt;
        }
        if (word.front() == '#') {
            const auto at = integer(std::string_view(word).substr(1));
            // Refuses negative or falling stamps, and any stamp whose time in ns would overflow:
            // the stamp must not exceed (INT64_MAX − origin) / tickNs. A repeated stamp is
            // allowed.
            if (!at || *at < 0 || *at > (INT64_MAX - read.originNs.value_or(0)) / tickNs || (timed && *at < time)) {
                whyNot = "a time that is not a number after the one before: " + word.substr(0, 40);
                return std::nullopt;
            }
            // Only a later stamp records the levels gathered at the one before, so all the changes
            // at one stamp make one record.
            if (timed && *at > time && !flush())
                break;
            time = *at;
            timed = true;
            continue;
        }
        if (word.front() == 'b' || word.front() == 'B' || word.front() == 'r' || word.front() == 'R') {
            // Skips the vector's or real's code, the word after its value.
            words.next(word); // a vector's or a real's code: no pin of ours
            continue;
        }
        const char value = word.front();
        if (value != '0' && value != '1' && value != 'x' && value != 'X' && value != 'z' && value != 'Z') {
            whyNot = "not a value change: " + word.substr(0, 40);
            return std::nullopt;
        }
        // The code is the rest of the word: "1!" gives "!". Codes of wires not taken are passed
        // over.
        const auto pin = pinOfCode.find(word.substr(1));
        if (pin == pinOfCode.end())
            continue;
        // Only '1' sets the pin; '0', x and z all clear it.
        levels = value == '1' ? levels | pin->second : levels & ~pin->second;
        pending = true;
    }
    // next() returns false both at the end and at a bound, so the bound is told apart here.
    if (words.tooLong()) {
        whyNot = "a word longer than " + std::to_string(kLongestToken) + " characters, or a file larger than "
               + std::to_string(kLargestFile >> 20) + " MiB";
        return std::nullopt;
    }
    if (pinOfCode.empty()) {
        whyNot = "no wire named as a pin of the port";
        return std::nullopt;
    }
    // Records the levels of the last stamp.
    flush();
    if (read.trace->empty()) {
        whyNot = "no values";
        return std::nullopt;
    }
    // The trace then covers up to the last stamp's time, even when it brought no change, and the
    // step is returned so the caller knows each time may be up to one step early.
    read.trace->coverUntil(read.originNs.value_or(0) + time * tickNs);
    read.tickNs = tickNs;
    return read;
}

// Binary mode reads the bytes as they are.
std::optional<ReadTrace> readVcdFile(const std::string &path, std::string &whyNot, std::size_t capacity)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        whyNot = "cannot open the file";
        return std::nullopt;
    }
    return readVcd(in, whyNot, capacity);
}

} // namespace logic
