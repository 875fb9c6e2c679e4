// The port-access library as the program loads it, the loader's refusals,
// and the register address arithmetic with its hex text.
#include "port_library.h"
#include "register_addresses.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Result of one probe run: standard output trimmed, standard error as written, and the exit code,
// which is -1 with a note in err when the probe times out.
struct ProbeRun {
    QString out;
    QString err;
    int exitCode;
};

// Runs the probe in a fresh process, so the library reads this environment.
ProbeRun probe(const QStringList &environment, const QStringList &operations)
{
    QProcess process;
    // Starts from the test's own environment but drops the three VALMIRE_ settings, so a value
    // left in the shell cannot change what a row expects.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"VALMIRE_PORT", "VALMIRE_SIM_BASE", "VALMIRE_SIM_PLUG"})
        env.remove(QLatin1String(name));
    // Each entry splits at its first '=', and the value keeps the rest: "VALMIRE_SIM_BASE=0xD010"
    // sets VALMIRE_SIM_BASE to 0xD010.
    for (const QString &setting : environment)
        env.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    // The probe takes the library's folder as its first argument, then one argument per word of
    // the operations.
    process.start(QStringLiteral(VALMIRE_PROBE), QStringList{QStringLiteral(LPTLAB_LIBRARY_DIR)} + operations);
    // Waits 30 s; on a timeout the -1 exit code makes the caller's exit-code comparison fail,
    // showing the note.
    if (!process.waitForFinished(30000))
        return {{}, QStringLiteral("probe did not finish"), -1};
    // Trimming drops the final newline, so splitting the output at '\n' gives no empty last
    // element.
    return {QString::fromLatin1(process.readAllStandardOutput()).trimmed(),
            QString::fromLocal8Bit(process.readAllStandardError()), process.exitCode()};
}

// Splits on spaces and skips empty pieces, so "bios 64:8  r 0" gives four words however the spaces
// fall.
QStringList words(const char *text) { return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

} // namespace

class PortAccessTest : public QObject {
    Q_OBJECT
private slots:
    void exportsOnlyTheThreeFunctions();
    void simulatedPort_data();
    void simulatedPort();
    void badSettingsAreExplainedAndDefaulted_data();
    void badSettingsAreExplainedAndDefaulted();
    void namedPortThatIsNotListedIsAbsent();
    void loaderRefusesMissingLibraryOrFunction();
    void loaderNeverLooksInWorkingDirectory();
    void programFoldersAreAbsoluteAndFixed();
    void hexText_data();
    void hexText();
    void addressesWrapAtTheTop_data();
    void addressesWrapAtTheTop();
};

// nm -D --defined-only lists the dynamic symbols the library defines; the last space-separated
// field of each line is the name, and the sorted list must be exactly these three, so any extra
// export fails.
void PortAccessTest::exportsOnlyTheThreeFunctions()
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                   QStringLiteral(LPTLAB_LIBRARY_DIR "/libVALMIRE.so")});
    QVERIFY(nm.waitForFinished());
    QStringList names;
    for (const QString &line : QString::fromLatin1(nm.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names << line.section(QLatin1Char(' '), -1);
    names.sort();
    QCOMPARE(names, QStringList({"GetLPT1Addr", "ReadData", "WriteData"}));

    // Students' programs link against it and find it by this name.
    QProcess readelf;
    // readelf -d prints the dynamic section, where the soname line appears.
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QStringLiteral(LPTLAB_LIBRARY_DIR "/libVALMIRE.so")});
    QVERIFY(readelf.waitForFinished());
    QVERIFY(QString::fromLatin1(readelf.readAllStandardOutput()).contains(QStringLiteral("Library soname: [libVALMIRE.so.1]")));
}

void PortAccessTest::simulatedPort_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("operations");
    // The probe prints one line per bios or r operation; w prints nothing.
    QTest::addColumn<QString>("results"); // one line per bios/r operation, space-separated here

    // The BIOS data area records the simulated base at 0x40:0x08 and nothing else.
    QTest::newRow("default base") << QStringList{} << words("bios 64:8") << "378";
    QTest::newRow("card-like base") << QStringList{"VALMIRE_SIM_BASE=0xD010"} << words("bios 64:8") << "D010";
    // 956 decimal is 0x3BC.
    QTest::newRow("decimal base") << QStringList{"VALMIRE_SIM_BASE=956"} << words("bios 64:8") << "3BC";
    // A base of 0 means no port: the BIOS word reads 0, and addresses 0 to 2 read FF, like an
    // empty bus.
    QTest::newRow("no port") << QStringList{"VALMIRE_SIM_BASE=0"} << words("bios 64:8 r 0 r 1 r 2") << "0 FF FF FF";
    // Of the three, only 0x40:0x10 is a segment:offset pair naming a word other than 0x408, yet
    // all read 0.
    QTest::newRow("other BIOS words") << QStringList{} << words("bios 64:10 bios 0:8 bios 64:0") << "0 0 0";
    // A real-mode address is segment * 16 + offset: one word, many names.
    QTest::newRow("names of LPT1's word") << QStringList{} << words("bios 0x40:8 bios 0:0x408 bios 0x20:0x208 bios -1:0x418")
                                          << "378 378 378 0";
    // -5 becomes 0xFFFB; the data register at -5 reads back 42, and -4 (0xFFFC) is the status
    // register with its reset 7F.
    QTest::newRow("negative base is its 16-bit form")
        << QStringList{"VALMIRE_SIM_BASE=-5"} << words("bios 64:8 w -5=0x42 r -5 r -4") << "FFFB 42 7F";
    // At the top of the range the port has no status or control register:
    // nothing wraps round to I/O addresses 0 and 1.
    QTest::newRow("base at the top, no wrap")
        << QStringList{"VALMIRE_SIM_BASE=-1"} << words("w -1=0x42 r -1 w 1=0x00 r 0 r 1") << "42 FF FF";

    // Reset values: data 00, status 7F (nothing attached), control CC.
    QTest::newRow("reset") << QStringList{} << words("r 0x378 r 0x379 r 0x37A") << "0 7F CC";
    // The data register keeps 8 bits, so writing 0x1AA reads back AA.
    QTest::newRow("data latch") << QStringList{} << words("w 0x378=0x55 r 0x378 w 0x378=0x1AA r 0x378") << "55 AA";
    // With control bit 5 (0x20) set, reads of the data register give the pins, FF with nothing
    // attached; clearing it shows the latched 12 again.
    QTest::newRow("direction bit reads the pins")
        << QStringList{} << words("w 0x378=0x12 w 0x37A=0x20 r 0x378 w 0x37A=0x00 r 0x378") << "FF 12";
    // Writing 00 reads C0 and writing 3F reads FF: bits 6 and 7 stay 1 whatever is written.
    QTest::newRow("control bits 6-7 read 1") << QStringList{} << words("w 0x37A=0x00 r 0x37A w 0x37A=0x3F r 0x37A")
                                            << "C0 FF";
    QTest::newRow("status is read-only") << QStringList{} << words("w 0x379=0x00 r 0x379") << "7F";
    // As 16-bit values, -12272 is 0xD010 (65536 - 12272 = 53264), so -12271 and -12270 are its
    // status and control registers.
    QTest::newRow("card at 0xD010, negative addresses")
        << QStringList{"VALMIRE_SIM_BASE=0xD010"} << words("w -12272=0x42 r -12272 r -12271 r -12270") << "42 7F CC";
    // Only base, base+1 and base+2 are registers; 0x278, 0x37B, 0x377 and 0 all read FF, and the
    // write to 0x278 leaves nothing behind.
    QTest::newRow("no register: empty bus, writes ignored")
        << QStringList{} << words("w 0x278=0x00 r 0x278 r 0x37B r 0x377 r 0") << "FF FF FF FF";

    const QStringList loopback{"VALMIRE_SIM_PLUG=loopback"};
    // 0x55 and 0x54 differ only in D0, and the status read differs only in bit 3 (FF against F7).
    QTest::newRow("loopback D0 high") << loopback << words("w 0x378=0x55 r 0x379") << "FF";
    QTest::newRow("loopback D0 low") << loopback << words("w 0x378=0x54 r 0x379") << "F7";
    QTest::newRow("loopback control C0") << loopback << words("w 0x37A=0xC0 w 0x378=0 r 0x379") << "37";
    // Each control line reaches its own status bit.
    QTest::newRow("loopback strobe -> SELECT") << loopback << words("w 0x37A=0x0D r 0x379") << "E7";
    QTest::newRow("loopback autofeed -> PE") << loopback << words("w 0x37A=0x0E r 0x379") << "D7";
    QTest::newRow("loopback init -> ACK") << loopback << words("w 0x37A=0x08 r 0x379") << "B7";
    QTest::newRow("loopback select in -> BUSY") << loopback << words("w 0x37A=0x04 r 0x379") << "77";
}

void PortAccessTest::simulatedPort()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, operations);
    QFETCH(QString, results);

    const ProbeRun run = probe(environment, operations);
    // Any operation the probe could not run shows as a nonzero exit.
    QCOMPARE(run.exitCode, 0);
    // The output lines are joined with spaces to compare with the results column.
    QCOMPARE(run.out.split(QLatin1Char('\n')).join(QLatin1Char(' ')), results);
    // The library speaks on stderr only: once, to say which port it uses.
    QCOMPARE(run.err.count(QStringLiteral("VALMIRE: using the simulated parallel port")), 1);
}

// Each row sets one bad value and runs "bios 64:8 r 0x379"; the library must explain the value on
// stderr and go on with a default.
void PortAccessTest::badSettingsAreExplainedAndDefaulted_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("explanation");
    QTest::addColumn<QString>("results"); // of "bios 64:8 r 0x379"
    // Default base 0x378 in the BIOS word and the reset status 7F at 0x379.
    const QString defaults = QStringLiteral("378 7F");
    QTest::newRow("port") << "VALMIRE_PORT=serial"
                          << "VALMIRE_PORT=\"serial\" is unknown (accepted: auto, sim, ppdev, ppdev:/dev/parportN, raw); using auto"
                          << defaults;
    QTest::newRow("ppdev without a device") << "VALMIRE_PORT=ppdev:"
                                            << "VALMIRE_PORT=\"ppdev:\" names no device (write ppdev:/dev/parportN); using auto"
                                            << defaults;
    // Text, values above 0xFFFF and trailing characters are all refused, and the base stays 0x378.
    QTest::newRow("base text") << "VALMIRE_SIM_BASE=LPT1" << "VALMIRE_SIM_BASE=\"LPT1\" is not a 16-bit address" << defaults;
    QTest::newRow("base too big") << "VALMIRE_SIM_BASE=0x10000" << "VALMIRE_SIM_BASE=\"0x10000\" is not a 16-bit address"
                                  << defaults;
    QTest::newRow("base trailing junk") << "VALMIRE_SIM_BASE=888h" << "VALMIRE_SIM_BASE=\"888h\" is not a 16-bit address"
                                        << defaults;
    // Unlike the refused forms, a negative base is kept as its 16-bit form; 0x379 is then no
    // register and reads FF.
    QTest::newRow("negative base") << "VALMIRE_SIM_BASE=-5" << "VALMIRE_SIM_BASE=\"-5\" is taken as 0xFFFB, its 16-bit form"
                                   << "FFFB FF";
    QTest::newRow("plug") << "VALMIRE_SIM_PLUG=dongle" << "VALMIRE_SIM_PLUG=\"dongle\" is unknown (accepted: none, loopback)"
                          << defaults;
    // Outside text reaches stderr escaped, and cut.
    QTest::newRow("control characters")
        << QStringLiteral("VALMIRE_PORT=se\x1b[2J\"\\rial\n\x7f\u00f1")
        << "VALMIRE_PORT=\"se\\x1B[2J\\\"\\\\rial\\x0A\\x7F\\xC3\\xB1\" is unknown" << defaults;
    // A 5000-byte value is quoted only up to 64 bytes, followed by its full length.
    QTest::newRow("very long") << "VALMIRE_SIM_PLUG=" + QString(5000, QLatin1Char('a'))
                               << "VALMIRE_SIM_PLUG=\"" + QString(64, QLatin1Char('a')) + "\" (cut; 5000 bytes in all) is unknown"
                               << defaults;
}

void PortAccessTest::badSettingsAreExplainedAndDefaulted()
{
    QFETCH(QString, setting);
    QFETCH(QString, explanation);
    QFETCH(QString, results);
    const ProbeRun run = probe({setting}, words("bios 64:8 r 0x379"));
    QCOMPARE(run.exitCode, 0);
    // On failure the whole stderr is printed, showing what the library did say.
    QVERIFY2(run.err.contains(explanation), qPrintable(run.err));
    QCOMPARE(run.out.split(QLatin1Char('\n')).join(QLatin1Char(' ')), results);
    // Whole lines of printable text, each the library's own.
    QVERIFY2(run.err.size() < 1000, qPrintable(run.err));
    // Every non-empty stderr line must carry the library's prefix and contain only printable ASCII
    // (0x20 to 0x7E), so escapes and non-ASCII bytes must reach it as \x text.
    for (const QString &line : run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QVERIFY2(line.startsWith(QStringLiteral("VALMIRE: ")), qPrintable(line));
        for (const QChar c : line)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() < 0x7F, qPrintable(line));
    }
}

void PortAccessTest::namedPortThatIsNotListedIsAbsent()
{
    // No machine lists a parport9 with an escape in its name.
    const ProbeRun run = probe({QStringLiteral("VALMIRE_PORT=ppdev:/dev/parport9\x1b")},
                               words("bios 64:8 bios 0:0x408 w 0x378=0x55 r 0x378 r 0x37A"));
    QCOMPARE(run.exitCode, 0);
    // A port that is not listed reads as absent: both names of word 0x408 give 0, the write to
    // 0x378 is lost, and 0x378 and 0x37A read FF.
    QCOMPARE(run.out.split(QLatin1Char('\n')).join(QLatin1Char(' ')), QStringLiteral("0 0 FF FF"));
    QVERIFY2(run.err.contains(QStringLiteral(
                 "VALMIRE: VALMIRE_PORT=\"ppdev:/dev/parport9\\x1B\": \"/dev/parport9\\x1B\" is not a parallel port "
                 "the kernel lists; the port behaves as absent")),
             qPrintable(run.err));
}

void PortAccessTest::loaderRefusesMissingLibraryOrFunction()
{
    QTemporaryDir empty;
    // A folder with no library in it; the error is raised at the first call, not at construction.
    PortLibrary missing({empty.path()});
    try {
        missing.getLpt1Addr(64, 8);
        QFAIL("a missing library must be reported");
    } catch (const PortLibraryError &error) {
        // The error carries English and Spanish texts; the English one names both the file and the
        // folder searched.
        QVERIFY(error.english.contains(QStringLiteral("libVALMIRE.so")));
        QVERIFY(error.english.contains(empty.path()));
        QVERIFY(error.spanish.contains(QStringLiteral("No se encuentra")));
    }

    // A folder whose library lacks ReadData; the call below needs only GetLPT1Addr, yet must still
    // fail.
    PortLibrary incomplete({QStringLiteral(FAKE_WITHOUT_READ_DATA_DIR)});
    try {
        incomplete.getLpt1Addr(64, 8); // the first call checks all three functions
        QFAIL("a missing function must be reported at the first call");
    } catch (const PortLibraryError &error) {
        QVERIFY(error.english.contains(QStringLiteral("has no function ReadData")));
        QVERIFY(error.spanish.contains(QStringLiteral("no contiene la función ReadData")));
    }
}

void PortAccessTest::loaderNeverLooksInWorkingDirectory()
{
    QTemporaryDir planted;
    // Copies under both the plain name and the soname, so either lookup would find a library if
    // the working directory were searched.
    for (const char *name : {"libVALMIRE.so", "libVALMIRE.so.1"})
        QVERIFY(QFile::copy(QStringLiteral(LPTLAB_LIBRARY_DIR "/libVALMIRE.so"), planted.filePath(name)));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(planted.path()));

    QTemporaryDir empty;
    // "." and the empty entry are relative, and the last folder is empty, so the only library
    // within reach of these entries is in the working directory.
    PortLibrary relative({QStringLiteral("."), QString(), empty.path()});
    bool refused = false;
    try {
        relative.load();
    } catch (const PortLibraryError &) {
        refused = true;
    }
    // The working directory is restored before the check, since a failing QVERIFY2 returns at once
    // and would leave it inside a deleted temporary folder.
    QDir::setCurrent(before);
    QVERIFY2(refused, "a library in the working directory must not be loaded");
}

void PortAccessTest::programFoldersAreAbsoluteAndFixed()
{
    // From a working directory of its own, so that it cannot coincide with
    // the program's folder by chance.
    const QString before = QDir::currentPath();
    QTemporaryDir elsewhere;
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const QString working = QDir::currentPath();
    const QStringList folders = PortLibrary::programFolders();
    // Restored before any check, for the same reason: a failing check returns from the function.
    QDir::setCurrent(before);

    QVERIFY(!folders.isEmpty());
    for (const QString &folder : folders) {
        QVERIFY2(QDir::isAbsolutePath(folder), qPrintable(folder));
        QVERIFY2(QDir::cleanPath(folder) != QDir::cleanPath(working), qPrintable(folder));
        // Comparing canonical paths too catches a folder that reaches the working directory
        // through a symbolic link.
        QVERIFY2(QFileInfo(folder).canonicalFilePath() != QFileInfo(working).canonicalFilePath(), qPrintable(folder));
    }
    // Called again from the original working directory, it must give the same list.
    QCOMPARE(PortLibrary::programFolders(), folders); // the same from any working directory
}

void PortAccessTest::hexText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    const std::pair<int, const char *> cases[] = {
        {888, "378"}, {889, "379"}, {890, "37A"}, {956, "3BC"}, {632, "278"}, {255, "FF"},
        {15, "F"},    {0, "0"},     {1, "1"},     {-1, "FFFF"}, {-32768, "8000"}, {32767, "7FFF"}, {-12272, "D010"}};
    for (const auto &[value, text] : cases)
        QTest::newRow(text) << value << QString::fromLatin1(text);
}

void PortAccessTest::hexText()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(HexText(static_cast<int16_t>(value)), text);
}

// The arithmetic wraps in 16 bits: 0x7FFF + 1 crosses into the negative half and shows as 8000,
// and 0xFFFF + 1 and + 2 show as 0 and 1.
void PortAccessTest::addressesWrapAtTheTop_data()
{
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("control");
    QTest::newRow("0x378") << 0x378 << "379" << "37A";
    QTest::newRow("0x3BC") << 0x3BC << "3BD" << "3BE";
    QTest::newRow("0") << 0 << "1" << "2";
    QTest::newRow("0x7FFE") << 0x7FFE << "7FFF" << "8000";
    QTest::newRow("0x7FFF") << 0x7FFF << "8000" << "8001";
    QTest::newRow("0xFFFF") << -1 << "0" << "1";
}

void PortAccessTest::addressesWrapAtTheTop()
{
    QFETCH(int, base);
    QFETCH(QString, status);
    QFETCH(QString, control);
    const auto b = static_cast<int16_t>(base);
    QCOMPARE(HexText(registerAddress(b, kStatusRegisterOffset)), status);
    QCOMPARE(HexText(registerAddress(b, kControlRegisterOffset)), control);
}

// QTEST_GUILESS_MAIN gives the tests a QCoreApplication, which QProcess needs.
QTEST_GUILESS_MAIN(PortAccessTest)
#include "test_port_access.moc"
