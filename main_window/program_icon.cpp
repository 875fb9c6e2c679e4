#include "program_icon.h"

#include <QCoreApplication>
#include <QImage>
#include <QPixmap>

#include <array>
#include <cstdio>

#include "lptlab_icon.xpm"

namespace {

// The icon's pixels, read from the XPM data compiled in, which has one plain
// form: "W H C 1", C colours "x c #RRGGBB", then H rows of W characters.
// The toolkit's XPM reader reads it too, but its first use cost a fifth of a
// millisecond at start. Null if the data ever takes another form.
QImage iconImage()
{
    int width = 0, height = 0, colours = 0, perPixel = 0;
    if (std::sscanf(lptlab_icon[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 || perPixel != 1)
        return {};
    std::array<QRgb, 256> palette{};
    std::array<bool, 256> known{};
    for (int i = 1; i <= colours; ++i) {
        unsigned rgb = 0;
        char key = 0;
        if (std::sscanf(lptlab_icon[i], "%c c #%6x", &key, &rgb) != 2)
            return {};
        palette[static_cast<unsigned char>(key)] = 0xFF000000u | rgb;
        known[static_cast<unsigned char>(key)] = true;
    }
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        const char *row = lptlab_icon[1 + colours + y];
        auto *pixels = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto key = static_cast<unsigned char>(row[x]);
            if (!known[key])
                return {}; // also a row that ends early
            pixels[x] = palette[key];
        }
    }
    return image;
}

} // namespace

QIcon programIcon()
{
    // Made from the data compiled in: an icon read from a file (a resource's
    // included) makes the toolkit load its image-format plugins to find out
    // which one reads it, a cost paid before the first frame. Made once: the
    // application and its main window both carry it.
    static QIcon icon;
    if (icon.isNull()) {
        const QImage image = iconImage();
        icon = QIcon(image.isNull() ? QPixmap(lptlab_icon) : QPixmap::fromImage(image));
        // Its pixmap must not outlive the application.
        qAddPostRoutine([] { icon = QIcon(); });
    }
    return icon;
}
