/*
 * Reads typed values from one TOML table and turns each mistake into an ExerciseError that carries
 * a line and a message in Spanish and English. Every typed getter goes through node(), which
 * records the key as used. finish() then reports any key that no getter or used() touched, so it
 * must run after all reads. Optional getters return nullopt for an absent key, while text, number
 * and integers fail at the table's own line instead.
 */
#include "table_reader.h"

#include "report.h"
#include "spanish_text.h"

#include <cmath>

namespace check {

// Throws rather than returns, matching the [[noreturn]] declaration that lets callers fall off the
// end of a non-void function after calling it.
void fail(int line, const std::string &spanish, const std::string &english) { throw ExerciseError{line, spanish, english}; }

// The line where toml++ says the node's source begins, narrowed to int.
int lineOf(const toml::node &node) { return static_cast<int>(node.source().begin.line); }

TableReader::TableReader(const toml::table &table, std::string whereEs, std::string whereEn)
    : table_(table), whereEs_(std::move(whereEs)), whereEn_(std::move(whereEn))
{
}

// Marks the key before looking it up, so a key that is read keeps finish() from reporting it,
// whether the read then succeeds or throws.
const toml::node *TableReader::node(const std::string &key)
{
    used_.insert(key);
    return table_.get(key);
}

// Looks the key up without marking it used; an absent key falls back to the table's own line.
int TableReader::lineOf(const std::string &key) const
{
    const toml::node *found = table_.get(key);
    return found ? check::lineOf(*found) : line();
}

void TableReader::wrong(const std::string &key, const std::string &wantedEs, const std::string &wantedEn) const
{
    // Spanish quotes the key in «», English through valmire::quoted; both name the table by the
    // where strings given at construction.
    fail(lineOf(key), "«" + key + "» en " + whereEs_ + " debe ser " + wantedEs,
         valmire::quoted(key) + " in " + whereEn_ + " must be " + wantedEn);
}

std::optional<std::string> TableReader::optionalText(const std::string &key)
{
    const toml::node *found = node(key);
    if (!found)
        return std::nullopt;
    // wrong() throws, so as_string() is only reached for a string node.
    if (!found->is_string())
        wrong(key, "un texto entre comillas", "a quoted string");
    return found->as_string()->get();
}

std::string TableReader::text(const std::string &key)
{
    if (auto value = optionalText(key))
        return *value;
    // An absent key has no line of its own, so the table's line is reported.
    fail(line(), "Falta «" + key + "» en " + whereEs_, "Missing " + valmire::quoted(key) + " in " + whereEn_);
}

std::optional<double> TableReader::optionalNumber(const std::string &key, double least, double most)
{
    const toml::node *found = node(key);
    if (!found)
        return std::nullopt;
    // Integers are widened to double; any other kind becomes nullopt, which the check below
    // rejects as a wrong value.
    const std::optional<double> value = found->is_integer()  ? std::optional<double>(double(found->as_integer()->get()))
                                        : found->is_floating_point() ? std::optional<double>(found->as_floating_point()->get())
                                                                     : std::nullopt;
    // English formats the bounds with %g, Spanish with a decimal comma: least 0.5, most 2 gives
    // "0.5 and 2" and "0,5 y 2".
    char range[96];
    std::snprintf(range, sizeof range, "%g and %g", least, most);
    const std::string rangeEs = check::number(least) + " y " + check::number(most);
    // isfinite is needed because NaN fails both comparisons and would otherwise pass; both bounds
    // are inclusive.
    if (!value || !std::isfinite(*value) || *value < least || *value > most)
        wrong(key, "un número entre " + rangeEs, "a number between " + std::string(range));
    return value;
}

double TableReader::number(const std::string &key, double least, double most)
{
    if (auto value = optionalNumber(key, least, most))
        return *value;
    fail(line(), "Falta «" + key + "» en " + whereEs_, "Missing " + valmire::quoted(key) + " in " + whereEn_);
}

std::optional<int64_t> TableReader::optionalInteger(const std::string &key, int64_t least, int64_t most)
{
    const toml::node *found = node(key);
    if (!found)
        return std::nullopt;
    // The kind is checked before the value is read; a float such as 2.0 is rejected even when it
    // lies in range.
    if (!found->is_integer() || found->as_integer()->get() < least || found->as_integer()->get() > most)
        wrong(key, "un número entero entre " + std::to_string(least) + " y " + std::to_string(most),
              "an integer between " + std::to_string(least) + " and " + std::to_string(most));
    return found->as_integer()->get();
}

std::optional<bool> TableReader::optionalFlag(const std::string &key)
{
    const toml::node *found = node(key);
    if (!found)
        return std::nullopt;
    if (!found->is_boolean())
        wrong(key, "true o false", "true or false");
    return found->as_boolean()->get();
}

std::vector<int64_t> TableReader::integers(const std::string &key, int64_t least, int64_t most)
{
    const toml::node *found = node(key);
    if (!found)
        fail(line(), "Falta «" + key + "» en " + whereEs_, "Missing " + valmire::quoted(key) + " in " + whereEn_);
    const toml::array *array = found->as_array();
    const std::string rangeEs = std::to_string(least) + " y " + std::to_string(most);
    const std::string rangeEn = std::to_string(least) + " and " + std::to_string(most);
    // An empty list is refused, so a returned vector always holds at least one value.
    if (!array || array->empty())
        wrong(key, "una lista de números enteros entre " + rangeEs + ", como [1, 2, 4]",
              "a list of integers between " + rangeEn + ", such as [1, 2, 4]");
    std::vector<int64_t> values;
    for (const toml::node &item : *array) {
        // A bad item is reported at its own line, not at the key's.
        if (!item.is_integer() || item.as_integer()->get() < least || item.as_integer()->get() > most)
            fail(check::lineOf(item), "Cada valor de «" + key + "» en " + whereEs_ + " debe ser un número entero entre " + rangeEs,
                 "Each value of " + valmire::quoted(key) + " in " + whereEn_ + " must be an integer between " + rangeEn);
        values.push_back(item.as_integer()->get());
    }
    return values;
}

void TableReader::finish() const
{
    // Walks the table's keys and throws at the first one never marked, at that value's line.
    for (const auto &[key, value] : table_) {
        const std::string name(key.str());
        if (!used_.contains(name))
            fail(check::lineOf(value), "Clave desconocida «" + name + "» en " + whereEs_,
                 "Unknown key " + valmire::quoted(name) + " in " + whereEn_);
    }
}

} // namespace check
