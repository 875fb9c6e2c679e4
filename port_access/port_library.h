// The program's side of the port-access library: finds it by absolute path,
// resolves its three functions together at the first call, keeps it loaded.
#pragma once

#include "valmire.h"

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

// The library or one of its functions could not be found. Carries the
// report for the student (Spanish) and for developers (English).
class PortLibraryError : public std::runtime_error {
public:
    PortLibraryError(const QString &spanish, const QString &english);
    QString spanish;
    QString english;
};

class PortLibrary {
public:
    // The library's name without prefix or suffix ("VALMIRE" gives its
    // SONAME, libVALMIRE.so.1), looked for in each folder in turn.
    PortLibrary(QStringList searchFolders, QString baseName = QStringLiteral("VALMIRE"));
    PortLibrary(const PortLibrary &) = delete;
    PortLibrary &operator=(const PortLibrary &) = delete;

    // The folders the installed program looks in: its own, then the
    // library folder of an installed layout. Never the working directory.
    static QStringList programFolders();
    // The program's one instance, searching programFolders().
    static PortLibrary &program();

    // These throw PortLibraryError if the library cannot be loaded. The
    // register accesses are inline, the load checked by one test of the
    // pointer: the program adds next to nothing to the library's own call.
    int16_t getLpt1Addr(int16_t segment, int16_t offset);
    int16_t readData(int16_t port)
    {
        if (!readData_) [[unlikely]]
            load();
        return readData_(port);
    }
    void writeData(int16_t port, int16_t value)
    {
        if (!writeData_) [[unlikely]]
            load();
        writeData_(port, value);
    }

    // Loads and resolves now if not done yet; throws like the calls above.
    void load();

private:
    // The library's own declarations, so that a change there cannot go
    // unnoticed here.
    using GetLpt1AddrFn = decltype(&GetLPT1Addr);
    using ReadDataFn = decltype(&ReadData);
    using WriteDataFn = decltype(&WriteData);

    QStringList folders_;
    QString baseName_;
    QLibrary library_;
    GetLpt1AddrFn getLpt1Addr_ = nullptr;
    ReadDataFn readData_ = nullptr;
    WriteDataFn writeData_ = nullptr;
};
