#include "port_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

PortLibraryError::PortLibraryError(const QString &spanishText, const QString &englishText)
    : std::runtime_error(englishText.toStdString()), spanish(spanishText), english(englishText)
{
}

PortLibrary::PortLibrary(QStringList searchFolders, QString baseName)
    : folders_(std::move(searchFolders)), baseName_(std::move(baseName))
{
}

QStringList PortLibrary::programFolders()
{
    // QLibrary by bare name would not look beside the executable (dlopen runs
    // inside Qt's own library), and a relative name could pick up a file
    // planted in the working directory: only absolute folders are searched.
    // Beside itself is a build tree; installed, the library is in the
    // system's library folder, found relative to the program so that a tree
    // laid out under any prefix (or unpacked anywhere) finds its own.
    const QString own = QCoreApplication::applicationDirPath();
    return {own, QDir::cleanPath(own + QStringLiteral("/../" LPTLAB_SYSTEM_LIBRARY_FOLDER))};
}

PortLibrary &PortLibrary::program()
{
    static PortLibrary instance(programFolders());
    return instance;
}

void PortLibrary::load()
{
    if (writeData_)
        return;

    // By SONAME, as the dynamic linker would: the unversioned name belongs
    // to the development package.
    const QString fileName = QStringLiteral("lib%1.so." VALMIRE_SOVERSION).arg(baseName_);
    const QString where = folders_.join(QStringLiteral(", "));
    QString path;
    for (const QString &folder : folders_) {
        const QString candidate = QDir(folder).absoluteFilePath(fileName);
        if (QDir::isAbsolutePath(folder) && QFileInfo(candidate).isFile()) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty()) {
        throw PortLibraryError(
            QStringLiteral("No se encuentra la biblioteca de acceso al puerto %1.\nSe ha buscado en: %2")
                .arg(fileName, where),
            QStringLiteral("port-access library %1 not found; looked in: %2").arg(fileName, where));
    }

    library_.setFileName(path);
    if (!library_.load()) {
        throw PortLibraryError(
            QStringLiteral("No se puede cargar la biblioteca de acceso al puerto %1:\n%2")
                .arg(path, library_.errorString()),
            QStringLiteral("cannot load port-access library %1: %2").arg(path, library_.errorString()));
    }

    // All three at once, so that a missing one stops the program before its
    // window shows rather than at the first read.
    auto resolve = [&](const char *name) {
        QFunctionPointer function = library_.resolve(name);
        if (!function) {
            throw PortLibraryError(
                QStringLiteral("La biblioteca de acceso al puerto %1 no contiene la función %2.")
                    .arg(path, QLatin1String(name)),
                QStringLiteral("port-access library %1 has no function %2").arg(path, QLatin1String(name)));
        }
        return function;
    };
    auto getLpt1Addr = reinterpret_cast<GetLpt1AddrFn>(resolve("GetLPT1Addr"));
    auto readData = reinterpret_cast<ReadDataFn>(resolve("ReadData"));
    auto writeData = reinterpret_cast<WriteDataFn>(resolve("WriteData"));
    getLpt1Addr_ = getLpt1Addr;
    readData_ = readData;
    writeData_ = writeData;
}

int16_t PortLibrary::getLpt1Addr(int16_t segment, int16_t offset)
{
    load();
    return getLpt1Addr_(segment, offset);
}
