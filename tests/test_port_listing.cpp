// How the library reads the kernel's list of parallel ports, finds the
// programs holding one, and maps an I/O address to a register, on made-up
// /proc trees.
#include "os_ports.h"
#include "port_bits.h"
#include "port_holders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace valmire;

namespace {
void writeFile(const QString &path, const QByteArray &text)
{
    // Creates the missing parent folders first, so nested paths such as
    // parport0/devices/lp/timeslice can be written in one call.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}
} // namespace

class PortListingTest : public QObject {
    Q_OBJECT
private slots:
    void listsPortsInKernelOrder();
    void baseAddrText_data();
    void baseAddrText();
    void addressesMapToRegisters();
    void findsProgramsHoldingAPort();
};

// The entries are made out of order; the expected order puts parport10 after parport2, so the list
// is sorted by port number, not as text.
void PortListingTest::listsPortsInKernelOrder()
{
    QTemporaryDir proc;
    writeFile(proc.filePath("parport10/base-addr"), "632\t0\n");
    writeFile(proc.filePath("parport0/base-addr"), "888\t1912\n");
    writeFile(proc.filePath("parport0/irq"), "7\n");
    writeFile(proc.filePath("parport0/devices/lp/timeslice"), "200\n");
    writeFile(proc.filePath("parport0/devices/active"), "none\n");
    // 53264 is 0xD010; 888 and 1912 on parport0 are 0x378 and 0x778.
    writeFile(proc.filePath("parport2/base-addr"), "53264\t54288\n");
    writeFile(proc.filePath("parport2/irq"), "-1\n");
    writeFile(proc.filePath("parport3/base-addr"), "garbage\n"); // unreadable entries are skipped
    writeFile(proc.filePath("default/timeslice"), "200\n");

    const auto ports = listOsPorts(proc.path().toStdString());
    // Three ports: parport3's unreadable base-addr drops it, and default is not a port.
    QCOMPARE(ports.size(), std::size_t(3));
    QCOMPARE(ports[0].device, std::string("/dev/parport0"));
    QCOMPARE(ports[0].base, uint16_t(0x378));
    QCOMPARE(ports[0].highBase, uint16_t(0x778));
    QCOMPARE(ports[0].irq, 7);
    QCOMPARE(ports[1].device, std::string("/dev/parport2"));
    QCOMPARE(ports[1].base, uint16_t(0xD010));
    QCOMPARE(ports[1].irq, -1);
    QCOMPARE(ports[2].device, std::string("/dev/parport10"));
    QCOMPARE(ports[2].irq, -1); // no irq file
    // Only the lp folder under devices counts; the file named active does not.
    QCOMPARE(registeredDrivers(ports[0], proc.path().toStdString()), std::vector<std::string>{"lp"});
    QVERIFY(registeredDrivers(ports[1], proc.path().toStdString()).empty());
    // A tree that does not exist gives an empty list rather than an error.
    QVERIFY(listOsPorts(proc.filePath("missing").toStdString()).empty());
}

void PortListingTest::baseAddrText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("base"); // -1: refused
    QTest::newRow("onboard") << "888\t0\n" << 0x378;
    QTest::newRow("card") << "53264\t54288" << 0xD010;
    // Two numbers are needed; a first number of 0 or above 65535 is refused too.
    QTest::newRow("one number") << "888" << -1;
    QTest::newRow("zero") << "0\t0" << -1;
    QTest::newRow("too big") << "65536\t0" << -1;
    QTest::newRow("text") << "none" << -1;
}

void PortListingTest::baseAddrText()
{
    QFETCH(QString, text);
    QFETCH(int, base);
    const auto parsed = parseBaseAddr(text.toStdString());
    QCOMPARE(parsed ? int(parsed->first) : -1, base);
}

void PortListingTest::addressesMapToRegisters()
{
    struct Case {
        uint16_t base;
        uint16_t address;
        int offset; // -1: no register
    };
    const Case cases[] = {{0x378, 0x378, 0},  {0x378, 0x379, 1},  {0x378, 0x37A, 2}, {0x378, 0x37B, -1},
                          {0x378, 0x377, -1}, {0xD010, 0xD012, 2}, {0x378, 0, -1},
                          // no wrap past the top of the I/O space
                          {0xFFFE, 0xFFFF, 1}, {0xFFFE, 0, -1}};
    for (const Case &c : cases) {
        const auto found = registerOffset(c.base, c.address);
        QCOMPARE(found ? int(*found) : -1, c.offset);
    }
}

void PortListingTest::findsProgramsHoldingAPort()
{
    QTemporaryDir proc;
    // Each made-up process has a comm file with its name and an fd/5 link to a device path that
    // need not exist.
    auto process = [&](const QString &pid, const char *name, const QString &device) {
        writeFile(proc.filePath(pid + "/comm"), QByteArray(name) + "\n");
        QVERIFY(QDir().mkpath(proc.filePath(pid + "/fd")));
        QVERIFY(QFile::link(device, proc.filePath(pid + "/fd/5")));
    };
    process("300", "lptlab", "/dev/parport0");
    process("120", "holder", "/dev/parport0");
    process("121", "other", "/dev/parport1");
    process("122", "\x1b]0;x\x07", "/dev/parport0"); // a name is printed escaped
    // The test's own pid is listed, so it must be left out of the result even though it holds
    // /dev/parport0.
    process(QString::number(QCoreApplication::applicationPid()), "self", "/dev/parport0"); // this process is not another
    writeFile(proc.filePath("sys/fd/1"), ""); // not a process

    QCOMPARE(programsUsing("/dev/parport0", proc.path().toStdString()),
             (std::vector<std::string>{"\\x1B]0;x\\x07 (pid 122)", "holder (pid 120)", "lptlab (pid 300)"}));
    QVERIFY(programsUsing("/dev/parport2", proc.path().toStdString()).empty());
}

QTEST_GUILESS_MAIN(PortListingTest)
#include "test_port_listing.moc"
