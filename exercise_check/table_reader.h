// Reads one table of an exercise file (toml++ gives every value its line),
// so that each mistake names its line: a missing key, a value of the wrong
// kind or out of range, and a key nobody reads (a misspelt one) all throw
// ExerciseError.
#pragma once

#include "exercise_error.h"

#include <toml++/toml.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace check {

[[noreturn]] void fail(int line, const std::string &spanish, const std::string &english);
int lineOf(const toml::node &node);

class TableReader {
public:
    // where: how the table is named in messages ("el criterio 2" / "criterion 2").
    TableReader(const toml::table &table, std::string whereEs, std::string whereEn);

    int line() const { return check::lineOf(table_); }
    bool has(const std::string &key) const { return table_.contains(key); }
    const toml::node *node(const std::string &key);
    int lineOf(const std::string &key) const;

    std::string text(const std::string &key);
    std::optional<std::string> optionalText(const std::string &key);
    // A number (integer or not) within [least, most].
    double number(const std::string &key, double least, double most);
    std::optional<double> optionalNumber(const std::string &key, double least, double most);
    std::optional<int64_t> optionalInteger(const std::string &key, int64_t least, int64_t most);
    std::optional<bool> optionalFlag(const std::string &key);
    std::vector<int64_t> integers(const std::string &key, int64_t least, int64_t most);
    // Marks a key read by hand (through node()).
    void used(const std::string &key) { used_.insert(key); }
    // Every key not read is a mistake (misspelt, or not for this kind).
    void finish() const;

    const std::string &whereEs() const { return whereEs_; }
    const std::string &whereEn() const { return whereEn_; }

private:
    [[noreturn]] void wrong(const std::string &key, const std::string &wantedEs, const std::string &wantedEn) const;

    const toml::table &table_;
    std::string whereEs_;
    std::string whereEn_;
    std::set<std::string> used_;
};

} // namespace check
