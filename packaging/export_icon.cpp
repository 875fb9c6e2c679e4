// Build tool: writes a program's icon as PNG files at the sizes a desktop
// icon theme asks for, named NAME.png. Usage: export_icon ICON NAME OUTPUT_DIR SIZE...
#include <QGuiApplication>
#include <QDir>
#include <QImage>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: export_icon ICON NAME OUTPUT_DIR SIZE...\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull()) {
        std::fprintf(stderr, "export_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int i = 4; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        // The icon is pixel art: whole-number enlargements keep its pixels sharp.
        const auto mode = size % icon.width() == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[3])).arg(size);
        QDir().mkpath(folder);
        if (!icon.scaled(size, size, Qt::IgnoreAspectRatio, mode).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "export_icon: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
