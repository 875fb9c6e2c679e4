/*
 * Paints a 16x2 character LCD in step with the simulated controller. showPart copies everything
 * drawn (power, each cell's code, the eight custom patterns, cursor cell and style) into a Look
 * and hands it to Glass only when it differs from the one shown, so unchanged frames cause no
 * repaint. It then passes the controller's spoken state to say(). Glass::paintEvent draws the
 * bezel and glass and, when the display is on, each cell through drawCell, which draws a custom
 * bitmap, a ROM glyph as text, or a block.
 */
#include "character_lcd_view.h"

#include "character_lcd.h"
#include "hd44780_rom.h"
#include "twips.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using valmire::CharacterLcd;

namespace {
// A cell of 5x8 dots, a dot 2 px and a gap between cells, in twips.
constexpr int kDotTwips = 30;
constexpr int kCellWidthTwips = 6 * kDotTwips;   // 5 dots and a spacing dot
constexpr int kCellHeightTwips = 9 * kDotTwips;  // 8 dots and a spacing dot
constexpr int kGlassPaddingTwips = 120;
constexpr int kBezelTwips = 90;

const QColor kBezel(0x2E, 0x3A, 0x2A);
const QColor kGlass(0x9E, 0xC8, 0x3C);  // the yellow-green of a reflective LCD
const QColor kCellOff(0x94, 0xBC, 0x38); // the faint unlit dots of a cell
const QColor kInk(0x1E, 0x2A, 0x14);
const QColor kOffGlass(0x7C, 0x8E, 0x5A);
} // namespace

class CharacterLcdView::Glass final : public QWidget {
public:
    explicit Glass(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("lcdGlass"));
        // Bezel and padding on both sides plus 16 cells across; the height adds two rows and the
        // third of a cell between them that paintEvent uses as rowGap.
        const int width = 2 * (kBezelTwips + kGlassPaddingTwips) + 16 * kCellWidthTwips;
        const int height = 2 * (kBezelTwips + kGlassPaddingTwips) + 2 * kCellHeightTwips + kCellHeightTwips / 3;
        setFixedSize(twipsSize(width, height));
        font_ = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // A glyph is 7 dots tall, so the cell's bottom dot row stays free for the underline
        // cursor.
        font_.setPixelSize(twips(7 * kDotTwips));
        font_.setBold(true);
    }
    Look look;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kBezel);
        painter.drawRoundedRect(rect(), twips(kBezelTwips), twips(kBezelTwips));
        const QRect glass = rect().adjusted(twips(kBezelTwips), twips(kBezelTwips), -twips(kBezelTwips), -twips(kBezelTwips));
        painter.setBrush(look.on ? kGlass : kOffGlass);
        painter.drawRect(glass);
        // A display that is off shows only the bezel and the dim glass, with no cells or cursor.
        if (!look.on)
            return;
        const int rowGap = twips(kCellHeightTwips / 3);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 16; ++column) {
                // Cells step by 6 dots but are drawn 5 dots wide, leaving one dot of spacing;
                // column 3 starts 120 + 3×180 = 660 twips from the glass edge, and row 1 also adds
                // rowGap.
                const QRect cell(glass.left() + twips(kGlassPaddingTwips + column * kCellWidthTwips),
                                 glass.top() + twips(kGlassPaddingTwips + row * kCellHeightTwips) + row * rowGap,
                                 twips(5 * kDotTwips), twips(8 * kDotTwips));
                drawCell(painter, cell, row, column);
            }
    }

private:
    void drawCell(QPainter &painter, const QRect &cell, int row, int column)
    {
        const int code = look.codes[row][column];
        painter.setPen(Qt::NoPen);
        // A negative code marks a cell nothing drives; it is painted as bare glass with no faint
        // dots and nothing more.
        painter.setBrush(code < 0 ? kGlass : kCellOff);
        painter.drawRect(cell);
        if (code < 0)
            return;
        const bool cursorHere = row == look.cursorRow && column == look.cursorColumn;
        // While the blink phase is on, the block covers the whole cell and hides the character;
        // returning here also skips the underline.
        if (cursorHere && look.block) {
            painter.setBrush(kInk);
            painter.drawRect(cell);
            return;
        }
        const auto byte = static_cast<uint8_t>(code);
        const double dotWidth = cell.width() / 5.0;
        const double dotHeight = cell.height() / 8.0;
        if (valmire::hd44780::isCustom(byte)) {
            // The custom character's own pixels, five of each CGRAM row.
            painter.setBrush(kInk);
            painter.setRenderHint(QPainter::Antialiasing, false); // crisp dots, as the glass shows them
            // Each of the eight patterns holds one byte per dot row, and 0x10 >> x tests bit 4 for
            // the leftmost dot down to bit 0 for the rightmost, so a row of 0x11 lights x = 0 and
            // x = 4.
            const auto &rows = look.custom[static_cast<std::size_t>(valmire::hd44780::customIndex(byte))];
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 5; ++x)
                    if (rows[static_cast<std::size_t>(y)] & (0x10 >> x))
                        painter.drawRect(QRectF(cell.left() + x * dotWidth, cell.top() + y * dotHeight, dotWidth, dotHeight));
            // Antialiasing is turned back on for the painter's later cells and their text.
            painter.setRenderHint(QPainter::Antialiasing);
        } else {
            painter.setPen(kInk);
            painter.setFont(font_);
            const std::string_view text = valmire::hd44780::romText(byte);
            // The rectangle is widened 2 px each side so wide glyphs are not clipped, and trimmed
            // by one dot row so the glyph sits above the underline row.
            painter.drawText(cell.adjusted(-2, 0, 2, -static_cast<int>(dotHeight)), Qt::AlignHCenter | Qt::AlignBottom,
                             QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        }
        if (cursorHere && look.underline) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kInk);
            // The underline fills the eighth dot row, drawn over whatever the glyph left there.
            painter.drawRect(QRectF(cell.left(), cell.top() + 7 * dotHeight, cell.width(), dotHeight));
        }
    }

    QFont font_;
};

CharacterLcdView::CharacterLcdView(QWidget *parent)
    : PartView(QStringLiteral("partCharacterLcd"), QStringLiteral("Pantalla LCD de 16×2"), parent),
      glass_(new Glass(this)), wiring_(new QLabel(this))
{
    wiring_->setObjectName(QStringLiteral("lblLcdWiring"));
    wiring_->setWordWrap(true);
    wiring_->setText(QStringLiteral("HD44780. D0-D7: pines 2-9 · E: pin 1 (/STROBE, alto con el bit 0 de control a 0) · "
                                    "R/W: pin 14 (/AUTOFD, alto con el bit 1 a 0) · RS: pin 16 (/INIT, alto con el bit 2 "
                                    "a 1) · leer: bit 5 a 1"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(glass_, 0, Qt::AlignHCenter);
    column->addWidget(wiring_);
    column->addStretch(1);
}

void CharacterLcdView::showPart(const valmire::Peripheral &part, int64_t portNs)
{
    // A reference dynamic_cast throws std::bad_cast if part is not a CharacterLcd.
    const auto &lcd = dynamic_cast<const CharacterLcd &>(part);
    Look look;
    look.on = lcd.displayOn();
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 16; ++column)
            look.codes[row][column] = lcd.codeAt(row, column);
    for (int index = 0; index < 8; ++index)
        for (int row = 0; row < 8; ++row)
            look.custom[index][row] = lcd.customRow(index, row);
    int row = 0;
    int column = 0;
    // With neither cursor nor blink on, or no cell reported, cursorRow and cursorColumn stay -1
    // and match no cell in drawCell. The block depends on the blink phase at portNs, so it toggles
    // as port time advances.
    if ((lcd.cursorOn() || lcd.blinkOn()) && lcd.cursorCell(row, column)) {
        look.cursorRow = row;
        look.cursorColumn = column;
        look.underline = lcd.cursorOn();
        look.block = lcd.blinkOn() && CharacterLcd::blinkPhaseOn(portNs);
    }
    // Look's defaulted comparison covers every drawn field, so any visible change triggers exactly
    // one repaint.
    if (!(look == glass_->look)) {
        glass_->look = look;
        glass_->update();
    }
    say(QString::fromStdString(lcd.spokenState(portNs)));
}
