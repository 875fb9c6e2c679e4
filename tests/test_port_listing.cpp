// How the library reads the kernel's list of parallel ports and maps an I/O
// address to one of them, on a made-up /proc/sys/dev/parport tree.
#include "os_ports.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace valmire;

namespace {
void writeFile(const QString &path, const QByteArray &text)
{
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
    void addressesMapToRegisters_data();
    void addressesMapToRegisters();
};

void PortListingTest::listsPortsInKernelOrder()
{
    QTemporaryDir proc;
    writeFile(proc.filePath("parport10/base-addr"), "632\t0\n");
    writeFile(proc.filePath("parport0/base-addr"), "888\t1912\n");
    writeFile(proc.filePath("parport0/irq"), "7\n");
    writeFile(proc.filePath("parport0/devices/lp/timeslice"), "200\n");
    writeFile(proc.filePath("parport0/devices/active"), "none\n");
    writeFile(proc.filePath("parport2/base-addr"), "53264\t54288\n");
    writeFile(proc.filePath("parport2/irq"), "-1\n");
    writeFile(proc.filePath("parport3/base-addr"), "garbage\n"); // unreadable entries are skipped
    writeFile(proc.filePath("default/timeslice"), "200\n");

    const auto ports = listOsPorts(proc.path().toStdString());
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
    QCOMPARE(registeredDrivers(ports[0], proc.path().toStdString()), std::vector<std::string>{"lp"});
    QVERIFY(registeredDrivers(ports[1], proc.path().toStdString()).empty());
    QVERIFY(listOsPorts(proc.filePath("missing").toStdString()).empty());
}

void PortListingTest::baseAddrText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("base"); // -1: refused
    QTest::newRow("onboard") << "888\t0\n" << 0x378;
    QTest::newRow("card") << "53264\t54288" << 0xD010;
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

void PortListingTest::addressesMapToRegisters_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("port"); // index in the list of bases; -1: no register
    QTest::addColumn<int>("offset");
    QTest::newRow("0x378 data") << 0x378 << 0 << 0;
    QTest::newRow("0x379 status") << 0x379 << 0 << 1;
    QTest::newRow("0x37A control") << 0x37A << 0 << 2;
    QTest::newRow("0x37B past control") << 0x37B << -1 << 0;
    QTest::newRow("0x377 below base") << 0x377 << -1 << 0;
    QTest::newRow("0xD012 card's control") << 0xD012 << 1 << 2;
    // A base of 0 stands for a port with no address: nothing maps to it.
    QTest::newRow("0") << 0 << -1 << 0;
    QTest::newRow("1") << 1 << -1 << 0;
    QTest::newRow("2") << 2 << -1 << 0;
}

void PortListingTest::addressesMapToRegisters()
{
    QFETCH(int, address);
    QFETCH(int, port);
    QFETCH(int, offset);
    const std::vector<uint16_t> bases = {0x378, 0xD010, 0};
    const auto found = findRegister(bases, static_cast<uint16_t>(address));
    QCOMPARE(found ? int(found->port) : -1, port);
    if (found)
        QCOMPARE(int(found->offset), offset);
}

QTEST_GUILESS_MAIN(PortListingTest)
#include "test_port_listing.moc"
