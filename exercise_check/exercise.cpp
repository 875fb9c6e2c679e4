/*
 * Reads an exercise from a TOML file into an Exercise. readExercise accepts only a regular file of
 * at most 1 MB and hands its text to parseExercise. parseExercise reads the top keys, then the
 * starting switches, the timed switch changes and finally the criteria. Every error fails with a
 * Spanish and an English message at the offending line. Criteria are built last because their
 * factories need the plug and the count of changes, and top.finish runs after every table has been
 * read.
 */
#include "exercise.h"

#include "criterion_catalog.h"
#include "pin_set.h"
#include "pin_table.h"
#include "report.h"
#include "table_reader.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>

#include <sys/stat.h>

namespace check {

namespace {

// Maps each pieza text to its simulated plug. The error message below lists the same names.
struct PlugName {
    std::string_view name;
    valmire::SimulatedPlug plug;
};
constexpr PlugName kPlugs[] = {{"none", valmire::SimulatedPlug::None},          {"board", valmire::SimulatedPlug::LedBoard},
                               {"loopback", valmire::SimulatedPlug::Loopback},  {"digit", valmire::SimulatedPlug::SevenSegment},
                               {"digits", valmire::SimulatedPlug::FourDigits},  {"lcd", valmire::SimulatedPlug::CharacterLcd},
                               {"stepper", valmire::SimulatedPlug::StepperMotor}, {"printer", valmire::SimulatedPlug::Printer}};

// The switches a table sets: PIN = 0 or 1 for the status and data pins, papel = "sin" or "con".
void readSwitches(TableReader &table, const toml::table &raw, SwitchSetting &setting)
{
    // en_ms is the change's time, read by the caller, so it is skipped here. Every other key is
    // marked used and must be papel or a switch pin.
    for (const auto &[key, value] : raw) {
        const std::string name(key.str());
        if (name == "en_ms")
            continue;
        table.used(name);
        if (name == "papel") {
            const auto paper = table.optionalText("papel");
            if (*paper != "sin" && *paper != "con")
                fail(lineOf(value), "«papel» debe ser \"sin\" o \"con\" (el interruptor de papel de la impresora)",
                     "\"papel\" must be \"sin\" or \"con\" (the printer's paper switch)");
            setting.panelMask |= 0x01;
            // papel sets panel bit 0x01: "sin" sets it high, "con" sets it low.
            setting.panelLevels = *paper == "sin" ? 0x01 : 0x00;
            continue;
        }
        const int pin = pinNumber(name);
        if (!hasSwitch(pin))
            fail(lineOf(value), "«" + valmire::escaped(name) + "» no es un interruptor de la placa: son BUSY, /ACK, PE, SELECT, /ERROR y D0 a D7, y «papel»",
                 valmire::quoted(name) + " is no switch of the board: they are BUSY, /ACK, PE, SELECT, /ERROR, D0 to D7, and \"papel\"");
        // Only the integers 0 and 1 pass. A TOML boolean or a float such as 1.0 fails.
        if (!value.is_integer() || (value.as_integer()->get() != 0 && value.as_integer()->get() != 1))
            fail(lineOf(value), "El interruptor «" + valmire::escaped(name) + "» va a 0 o a 1", "Switch " + valmire::quoted(name) + " takes 0 or 1");
        const PinInfo &info = pins::byNumber(pin);
        const bool high = value.as_integer()->get() == 1;
        // The pin's role picks the status byte or the data byte. mask records which switches this
        // setting touches, and levels records their state, so a switch set to 0 still sets its
        // mask bit.
        uint8_t &mask = info.role == PinRole::Status ? setting.statusMask : setting.dataMask;
        uint8_t &levels = info.role == PinRole::Status ? setting.statusLevels : setting.dataLevels;
        mask |= info.bit;
        levels = high ? uint8_t(levels | info.bit) : uint8_t(levels & ~info.bit);
    }
}

// Returns the node as a table, or fails with the given Spanish and English names.
const toml::table &tableAt(const toml::node &node, const std::string &es, const std::string &en)
{
    if (!node.is_table())
        fail(lineOf(node), es + " debe ser una tabla", en + " must be a table");
    return *node.as_table();
}

} // namespace

Exercise parseExercise(const std::string &text, const std::string &name)
{
    toml::table root;
    try {
        // A TOML syntax error becomes a failure at the line where the error begins.
        root = toml::parse(text, name);
    } catch (const toml::parse_error &error) {
        const std::string what(error.description());
        fail(int(error.source().begin.line), "El archivo no es TOML válido: " + what, "Not valid TOML: " + what);
    }
    TableReader top(root, "el ejercicio", "the exercise");
    Exercise exercise;
    exercise.title = top.text("titulo");
    exercise.statement = top.text("enunciado");
    exercise.plugName = top.text("pieza");
    bool known = false;
    for (const PlugName &plug : kPlugs)
        if (exercise.plugName == plug.name) {
            exercise.plug = plug.plug;
            known = true;
        }
    if (!known)
        fail(top.lineOf("pieza"), "«pieza» debe ser none, board, loopback, digit, digits, lcd, stepper o printer, no «" + valmire::escaped(exercise.plugName) + "»",
             "\"pieza\" must be none, board, loopback, digit, digits, lcd, stepper or printer, not " + valmire::quoted(exercise.plugName));
    // Seconds from 0.1 to 600 become nanoseconds: 2.5 gives 2,500,000,000.
    exercise.timeLimitNs = std::llround(top.number("tiempo_limite_s", 0.1, 600) * 1e9);
    // termina defaults to true, meaning the program must end by itself.
    exercise.mustEnd = top.optionalFlag("termina").value_or(true);

    if (const toml::node *switches = top.node("interruptores")) {
        const toml::table &raw = tableAt(*switches, "«interruptores»", "\"interruptores\"");
        TableReader table(raw, "«interruptores»", "\"interruptores\"");
        readSwitches(table, raw, exercise.start);
        exercise.start.line = lineOf(*switches);
    }
    if (const toml::node *changes = top.node("cambios")) {
        const toml::array *array = changes->as_array();
        if (!array)
            fail(lineOf(*changes), "«cambios» va como [[cambios]], una tabla por cambio", "\"cambios\" goes as [[cambios]], one table per change");
        // previous starts at -1, so a first change at 0 ms passes the strictly-increasing test.
        int64_t previous = -1;
        for (std::size_t i = 0; i < array->size(); ++i) {
            const std::string es = "el cambio " + std::to_string(i + 1), en = "change " + std::to_string(i + 1);
            const toml::table &raw = tableAt(*array->get(i), es, en);
            TableReader table(raw, es, en);
            SwitchSetting change;
            change.line = table.line();
            // en_ms runs from 0 to 3,600,000, stored as nanoseconds: 250 gives 250,000,000.
            change.atNs = std::llround(table.number("en_ms", 0, 3'600'000) * 1e6);
            if (change.atNs <= previous)
                fail(table.lineOf("en_ms"), "Los cambios van en orden de tiempo: " + es + " llega antes que el anterior",
                     "Changes go in time order: " + en + " comes before the one before it");
            // With a 2 s limit, a change at 2000 ms fails here.
            if (change.atNs >= exercise.timeLimitNs)
                fail(table.lineOf("en_ms"), es + " llega después del tiempo límite", en + " comes after the time limit");
            previous = change.atNs;
            readSwitches(table, raw, change);
            // A change table with nothing but en_ms touches no switch and fails.
            if (change.statusMask == 0 && change.dataMask == 0 && change.panelMask == 0)
                fail(change.line, es + " no cambia ningún interruptor", en + " changes no switch");
            exercise.changes.push_back(change);
        }
    }
    const toml::node *criteria = top.node("criterios");
    const toml::array *array = criteria ? criteria->as_array() : nullptr;
    // An absent criterios key has no node to point at, so the failure is given 0 as its line.
    if (!array || array->empty())
        fail(criteria ? lineOf(*criteria) : 0, "El ejercicio necesita al menos un criterio: [[criterios]] con su tipo y su mensaje",
             "The exercise needs at least one criterion: [[criterios]] with its tipo and mensaje");
    // Each criterion's factory gets the plug and the number of changes. For example, respuesta
    // rejects an exercise with no changes.
    const CriterionContext context{exercise.plug, exercise.changes.size()};
    for (std::size_t i = 0; i < array->size(); ++i) {
        const std::string es = "el criterio " + std::to_string(i + 1), en = "criterion " + std::to_string(i + 1);
        TableReader table(tableAt(*array->get(i), es, en), es, en);
        exercise.criteria.push_back(makeCriterion(table, context));
    }
    top.finish();
    return exercise;
}

Exercise readExercise(const std::string &path)
{
    // Only a regular file: a FIFO or a device there would hold the check.
    struct stat info{};
    // Only a regular file passes, checked before the file is opened, so nothing else at the path
    // is ever opened.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        fail(0, "No se puede leer el ejercicio " + valmire::escaped(path) + ": no es un archivo",
             "Cannot read the exercise " + valmire::quoted(path) + ": not a regular file");
    std::ifstream file(path, std::ios::binary);
    if (!file)
        fail(0, "No se puede leer el ejercicio " + valmire::escaped(path), "Cannot read the exercise " + valmire::quoted(path));
    std::ostringstream text;
    text << file.rdbuf();
    // The whole file is read before the size check, then rejected if it is over 1,000,000 bytes.
    if (text.str().size() > 1'000'000)
        fail(0, "El ejercicio ocupa más de 1 MB: no es un ejercicio", "The exercise is over 1 MB: not an exercise");
    return parseExercise(text.str(), path);
}

} // namespace check
