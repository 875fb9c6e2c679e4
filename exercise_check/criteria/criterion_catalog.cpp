/*
 * Turns one criterion table of the exercise file into a Criterion by looking up its tipo in a
 * fixed table of names and makers. The maker reads the kind's own keys. makeCriterion then sets
 * kind, message and line on the result and calls finish on the table. An unknown tipo fails with a
 * message that lists every known name.
 */
#include "criterion_catalog.h"

#include "report.h"

#include <string_view>

namespace check {

namespace {

struct Kind {
    std::string_view name;
    std::unique_ptr<Criterion> (*make)(TableReader &, const CriterionContext &);
};
constexpr Kind kKinds[] = {
    {"secuencia", makePinSequence}, {"pulso", makePulseWidth},      {"preparacion", makeSetupHold},
    {"pieza", makePartShows},       {"sin_avisos", makePartNotices}, {"respuesta", makeSwitchAnswer},
    {"estado", makeExitStatus},     {"salida", makeProgramOutput},
};

} // namespace

PinSet singlePin(TableReader &table, const std::string &key, const std::optional<std::string> &fallback)
{
    // With a fallback, an absent key reads as the fallback text, so the check below only fails on
    // a value that is present but wrong.
    const std::optional<std::string> text = fallback ? std::optional(table.optionalText(key).value_or(*fallback)) : table.optionalText(key);
    if (!text)
        table.text(key); // says it is missing
    const auto pin = PinSet::parse(*text);
    if (!pin || pin->size() != 1)
        fail(table.lineOf(key), "«" + key + "» en " + table.whereEs() + " debe nombrar un pin del conector, como \"/STROBE\"",
             "\"" + key + "\" in " + table.whereEn() + " must name one connector pin, such as \"/STROBE\"");
    return *pin;
}

std::unique_ptr<Criterion> makeCriterion(TableReader &table, const CriterionContext &context)
{
    const std::string kind = table.text("tipo");
    for (const Kind &known : kKinds) {
        if (kind != known.name)
            continue;
        // mensaje is read before the maker runs, so a missing message is reported before any error
        // in the kind's own keys.
        const std::string message = table.text("mensaje");
        std::unique_ptr<Criterion> made = known.make(table, context);
        made->kind = kind;
        made->message = message;
        // The table's own line, kept for reports, differs from lineOf("tipo") used for the
        // unknown-kind error.
        made->line = table.line();
        table.finish();
        return made;
    }
    std::string names, namesEn;
    for (const Kind &known : kKinds)
        names += (names.empty() ? "" : ", ") + std::string(known.name);
    fail(table.lineOf("tipo"), "Tipo de criterio desconocido «" + valmire::escaped(kind) + "» en " + table.whereEs() + "; los tipos son " + names,
         "Unknown criterion kind " + valmire::quoted(kind) + " in " + table.whereEn() + "; the kinds are " + names);
}

} // namespace check
