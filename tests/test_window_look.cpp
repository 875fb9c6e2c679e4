// How both windows look, in the look the program sets up: their own area at
// the designed size, every control inside its container and its frame's
// border, whole single-line borders, lines that meet their rectangles, a tab
// strip that paints nothing over its client area, each bit page's captions
// in the columns of their bits, one font, and the icon.
#include "classic_fonts.h"
#include "classic_look.h"
#include "drawn_shapes.h"
#include "frm_options.h"
#include "frm_port_main.h"
#include "program_icon.h"
#include "tab_strip.h"
#include "test_support.h"
#include "twips.h"
#include "value_box.h"

#include <QGroupBox>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <memory>

#include "lptlab_icon.xpm"

namespace {

// A pixel counts as dark when its grey level, on the 0 to 255 scale of qGray, is below 64; the
// border and line checks use this to tell drawn lines from the grey behind them.
bool dark(QRgb pixel) { return qGray(pixel) < 64; }

// The children of `container` that are on show where they were put, with
// the rectangle they must lie in: the container's inside, and for a frame
// the inside of its border.
QRect insideOf(const QWidget *container)
{
    // Only a QGroupBox gets its border worked out; for any other container the whole of its own
    // rectangle is the allowed area.
    auto *frame = qobject_cast<const QGroupBox *>(container);
    if (!frame)
        return container->rect();
    // The option is filled the way the frame paints itself, title included, so the style places
    // the frame line where it really draws it below the caption.
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect border = frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, frame);
    // One pixel is taken off each side, so a child may not even overlap the border line: a border
    // of (0, 8, 100, 50) leaves (1, 9, 98, 48).
    return border.adjusted(1, 1, -1, -1);
}

// Every control not whole inside its container, page by page.
QStringList controlsOutside(const QWidget *container)
{
    QStringList outside;
    const QRect inside = insideOf(container);
    // Only direct children are taken here; the recursion further down checks each child against
    // its own parent, never against the window.
    for (const QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Pages of tabs that are not selected are hidden and skipped, so one call checks only the
        // page on show; windows are skipped because their geometry is not in the container's
        // coordinates.
        if (child->isHidden() || child->isWindow())
            continue;
        // The header band runs past the window's edges on purpose, so that
        // its grey reaches them.
        if (child->objectName() == QLatin1String("Frame2"))
            continue;
        // The child's geometry and the allowed area are both in the container's coordinates, and
        // contains() asks for the whole rectangle to lie within it.
        if (!inside.contains(child->geometry()))
            outside << QStringLiteral("%1 in %2").arg(child->objectName(), container->objectName());
        // The search goes on into a child even when that child is outside, so faults further down
        // are listed too; a skipped Frame2 is not searched at all.
        outside << controlsOutside(child);
    }
    return outside;
}

// The column of the bit table that x lies in: 0 left of the first divider,
// and so on; -1 outside the table.
int columnAt(const QWidget *page, const char *shape, const char *dividers, int count, int x)
{
    // The page must hold a DrawnRectangle under this name; its bounds are in the page's
    // coordinates.
    const QRect bounds = page->findChild<DrawnRectangle *>(shape)->bounds();
    // The far edge is left plus width, one past QRect::right(), matching where the rectangle's
    // right line is checked to be drawn; a point on either edge line is in no column.
    if (x <= bounds.left() || x >= bounds.left() + bounds.width())
        return -1;
    int column = 0;
    for (int i = 0; i < count; ++i)
        column += page->findChild<DrawnLine *>(QStringLiteral("%1(%2)").arg(dividers).arg(i))->from().x() < x;
    return column;
}

// Where, in its page, the middle of `word` falls in the label's text (the
// first occurrence at or after `from`): the label's text starts at its
// left edge, plain and unwrapped.
int middleOf(const QLabel *label, const QString &word, qsizetype from = 0)
{
    const QString text = label->text();
    const qsizetype at = text.indexOf(word, from);
    // A word that is not in the text gives -1 in place of a position.
    if (at < 0)
        return -1;
    const QFontMetrics metrics(label->font());
    // A label's default indent is none without a frame, half an x with one.
    const int indent = label->indent() >= 0 ? label->indent()
                       : label->frameWidth() > 0 ? metrics.horizontalAdvance(QLatin1Char('x')) / 2
                                                 : 0;
    // The label's left in its parent, plus the frame and margins of its contents rectangle, plus
    // the indent, is where the first character starts in page coordinates, so the label must be a
    // direct child of the page.
    const int left = label->geometry().left() + label->contentsRect().left() + indent;
    // For "BUSY     /ACK" and "/ACK", found at index 9, this is the advance of the first nine
    // characters plus half the advance of "/ACK".
    return left + metrics.horizontalAdvance(text.left(at)) + metrics.horizontalAdvance(word) / 2;
}

} // namespace

// Each test gets a fresh, shown main window from init(); the options dialog is opened only by
// tests that call dialog(), and cleanup() removes both.
class WindowLookTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init() before every test function and every data row, so no row sees what an
    // earlier one changed.
    void init();
    void cleanup();
    void designedSizeIsTheOwnArea_data();
    void designedSizeIsTheOwnArea();
    void staticCaptionsInTheirPlaces_data();
    void staticCaptionsInTheirPlaces();
    void everyControlInsideItsFrame();
    void framesCarryTheirCaptionOnTheBorder();
    void boxesHaveWholeBorders();
    void linesMeetTheirRectangles();
    void captionsStandOverTheirBits_data();
    void captionsStandOverTheirBits();
    void controlBoxesStandUnderTheirBitNumbers();
    void noBlockUnderTheSelectedTab_data();
    void noBlockUnderTheSelectedTab();
    void oneFontForEveryWindow();
    void windowsCarryTheProgramIcon();

private:
    frmOptions *dialog();

    std::unique_ptr<frmPortMain> window_;
    QPointer<frmOptions> dialog_;
};

void WindowLookTest::init()
{
    window_ = std::make_unique<frmPortMain>(realPort());
    // With delete-on-close off, a close cannot delete the window while the unique_ptr still owns
    // it.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->show();
    // Geometry and grabs are read only after the window is exposed, so they reflect a window that
    // is on show.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void WindowLookTest::cleanup()
{
    // The QPointer is null when no dialog was opened or it was already destroyed, and deleting
    // null does nothing; the dialog goes before the main window is reset.
    delete dialog_;
    window_.reset();
}

frmOptions *WindowLookTest::dialog()
{
    // The dialog is opened by clicking the real button, the way a user opens it, and then fetched
    // from the window.
    QTest::mouseClick(window_->findChild<QPushButton *>("option"), Qt::LeftButton);
    dialog_ = window_->optionsDialog();
    return dialog_;
}

void WindowLookTest::designedSizeIsTheOwnArea_data()
{
    QTest::addColumn<bool>("options");
    QTest::addColumn<QSize>("twips");
    // Sizes are in twips; the check below multiplies the pixel size by kTwipsPerPixel, so a size
    // passes only if it converts exactly.
    QTest::newRow("main window") << false << QSize(5970, 4410);
    QTest::newRow("options dialog") << true << QSize(4755, 3540);
}

void WindowLookTest::designedSizeIsTheOwnArea()
{
    QFETCH(bool, options);
    QFETCH(QSize, twips);
    // The cast gives both branches of the conditional one type.
    QWidget *window = options ? static_cast<QWidget *>(dialog()) : window_.get();
    QCOMPARE(window->size() * kTwipsPerPixel, twips);
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(window->minimumSize(), window->maximumSize()); // fixed
}

void WindowLookTest::staticCaptionsInTheirPlaces_data()
{
    QTest::addColumn<bool>("options");
    QTest::addColumn<int>("tab");     // the options dialog's page on show; a tab's caption for tbsOptions
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("in");  // the control's container
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("twips"); // in its container; no size: sized by its text
    // The tab index goes into the row name only for rows of the dialog, so the three tbsOptions
    // rows get distinct names.
    auto row = [](bool options, int tab, const char *name, const char *in, const char *text, QRect twips) {
        QTest::addRow("%s %s%s", options ? "options" : "main", name,
                      tab >= 0 && options ? qPrintable(QStringLiteral(" (tab %1)").arg(tab)) : "")
            << options << tab << name << in << QString::fromUtf8(text) << twips;
    };
    // A zero-size rectangle means only the position is checked, for captions sized by their own
    // text.
    const auto at = [](int x, int y) { return QRect(x, y, 0, 0); };
    // The windows have no container, hence the empty name; their origin is unused, since only a
    // window's size is compared.
    row(false, -1, "frmPortMain", "", "Departamento Orvandel", {0, 0, 5970, 4410});
    row(false, -1, "Label4", "Frame2", "Tamsarel", at(1440, 120));
    row(false, -1, "Label5", "Frame2", "Práctica3-Velkaro puerto paralelo.", at(1560, 465));
    row(false, -1, "Frame1", "frmPortMain", "Informacion Puerto LPT :", {45, 1005, 2850, 2535});
    row(false, -1, "Label2", "Frame1", "Direccion Base", at(195, 240));
    row(false, -1, "Label1(0)", "Frame1", "LPT 1:", at(240, 495));
    row(false, -1, "Label3", "Frame1", "Direccion hexadecimal de registros", at(240, 960));
    row(false, -1, "Label1(1)", "Frame1", "Control:", at(240, 1320));
    row(false, -1, "Label1(2)", "Frame1", "Estado:", at(240, 1800));
    row(false, -1, "Frame3", "frmPortMain", "Datos que hay en los puertos :", {3120, 1080, 2835, 2415});
    row(false, -1, "Label7", "Frame3", "LPT ", at(240, 360));
    row(false, -1, "Label8", "Frame3", "CONTROL", at(240, 960));
    row(false, -1, "Label9", "Frame3", "ESTADO", at(240, 1680));
    row(false, -1, "cmdReadData", "frmPortMain", "&Leer", {120, 3840, 1335, 360});
    row(false, -1, "CmdWriteData", "frmPortMain", "&Escribir", {1560, 3840, 1335, 360});
    row(false, -1, "option", "frmPortMain", "Opciones", {3120, 3840, 1095, 375});
    row(false, -1, "cmdExit", "frmPortMain", "&Salir", {4440, 3840, 1335, 345});

    row(true, -1, "frmOptions", "", "Opciones", {0, 0, 4755, 3540});
    row(true, 0, "tbsOptions", "frmOptions", "Puerto LPT", {120, 120, 4575, 2775});
    row(true, 1, "tbsOptions", "frmOptions", "Control ", {120, 120, 4575, 2775});
    row(true, 2, "tbsOptions", "frmOptions", "Estado", {120, 120, 4575, 2775});
    row(true, 0, "frameOptions(0)", "frmOptions", "Direccion puerto LPT", {225, 720, 4080, 1800});
    row(true, 0, "Label1", "frameOptions(0)", "Direccion base LPT1 :", {255, 510, 1620, 285});
    row(true, 1, "frameOptions(1)", "frmOptions", "BITS puerto control", {225, 480, 4290, 2175});
    // The spacing of this text decides where each digit falls, and
    // controlBoxesStandUnderTheirBitNumbers reads the digits' positions from it.
    row(true, 1, "Label2", "frameOptions(1)", " BIT#  :        7      6     5     4     3     2     1     0",
        {225, 270, 3870, 180});
    row(true, 1, "Label3", "frameOptions(1)", "Descripcion:", {120, 825, 1125, 210});
    row(true, 1, "Label4", "frameOptions(1)",
        "5 - BI Direccion  4- IRQ                3- /Select In  2-INIT             1-/Auto Feed  0-/Strobe ",
        {1260, 825, 1245, 1260});
    row(true, 2, "frameOptions(2)", "frmOptions", "BITS puerto estado", {225, 480, 4290, 2175});
    row(true, 2, "Label5", "frameOptions(2)", "BUSY     /ACK      PE      SEL     /ERR     /IRQ", {360, 360, 3360, 225});
    // Left edges in twips of the six status captions; Label6(0) is "BIT 7", down to Label6(5),
    // which is "BIT 2".
    const int bitLeft[] = {375, 975, 1545, 2085, 2670, 3285};
    for (int i = 0; i < 6; ++i)
        row(true, 2, qPrintable(QStringLiteral("Label6(%1)").arg(i)), "frameOptions(2)",
            qPrintable(QStringLiteral("BIT %1").arg(7 - i)), {bitLeft[i], 630, 450, 225});
    row(true, 2, "Label7", "frameOptions(2)", "contenido:", {315, 1110, 1065, 225});
    row(true, -1, "cmdOK", "frmOptions", "OK", {645, 2955, 1095, 375});
    row(true, -1, "cmdCancel", "frmOptions", "Cancel", {1860, 2955, 1095, 375});
    row(true, -1, "cmdApply", "frmOptions", "Aplicar", {3075, 2955, 1095, 375});
}

// Every caption is the program's own text, where the program puts it.
void WindowLookTest::staticCaptionsInTheirPlaces()
{
    QFETCH(bool, options);
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(QString, in);
    QFETCH(QString, text);
    QFETCH(QRect, twips);
    QWidget *window = options ? static_cast<QWidget *>(dialog()) : window_.get();
    auto *tabs = window->findChild<QTabBar *>("tbsOptions");
    if (tab >= 0) {
        // QTabBar does nothing when the index is set to its current value, so another tab is
        // chosen first (1 for tab 0, 0 for any other) to make the second call a real change.
        tabs->setCurrentIndex(tab == 0 ? 1 : 0); // a change, so that the page is laid out as chosen
        tabs->setCurrentIndex(tab);
    }
    // A row names the window itself by its objectName, such as "frmPortMain" or "frmOptions".
    QWidget *control = window->objectName() == name ? window : window->findChild<QWidget *>(name);
    QVERIFY2(control, qPrintable(name + QStringLiteral(" is missing")));
    QString shown;
    // Windows are read by their title and the tab strip by the chosen tab's text; a control of any
    // type not tried here leaves the text empty, and the compare then fails for any non-empty
    // caption.
    if (control->isWindow())
        shown = control->windowTitle();
    else if (control == tabs)
        shown = tabs->tabText(tab);
    else if (auto *label = qobject_cast<QLabel *>(control))
        shown = label->text();
    else if (auto *frame = qobject_cast<QGroupBox *>(control))
        shown = frame->title();
    else if (auto *button = qobject_cast<QAbstractButton *>(control))
        shown = button->text();
    QCOMPARE(shown, text);
    if (control->isWindow()) {
        QCOMPARE(control->size() * kTwipsPerPixel, twips.size()); // placed by centring
        return;
    }
    // The control must be on show once the window is shown, which for a page's control means its
    // tab is the selected one.
    QVERIFY(control->isVisibleTo(window));
    QCOMPARE(control->parentWidget()->objectName(), in);
    // Position and size are converted to twips in the container's coordinates before comparing.
    const QRect placed(control->pos() * kTwipsPerPixel, control->size() * kTwipsPerPixel);
    if (twips.size().isEmpty())
        QCOMPARE(placed.topLeft(), twips.topLeft());
    else
        QCOMPARE(placed, twips);
}

void WindowLookTest::everyControlInsideItsFrame()
{
    // The main window is checked once; the dialog is checked once per tab, because hidden pages
    // are skipped and only the selected page is seen each time.
    QCOMPARE(controlsOutside(window_.get()), QStringList());
    frmOptions *options = dialog();
    auto *tabs = options->findChild<QTabBar *>("tbsOptions");
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        QCOMPARE(controlsOutside(options), QStringList());
    }
}

void WindowLookTest::framesCarryTheirCaptionOnTheBorder()
{
    QList<QGroupBox *> frames = window_->findChildren<QGroupBox *>();
    frames << dialog()->findChildren<QGroupBox *>();
    // Exactly five frames are expected across both windows.
    QCOMPARE(frames.size(), 5);
    for (QGroupBox *frame : frames) {
        QStyleOptionGroupBox option;
        option.initFrom(frame);
        option.text = frame->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QStyle *style = frame->style();
        const QRect border = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, frame);
        const QRect caption = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
        // The caption's top is above the frame line and its bottom below it, so the line runs
        // through the caption.
        QVERIFY2(caption.top() < border.top() && border.top() < caption.bottom(), qPrintable(frame->objectName()));
    }
}

void WindowLookTest::boxesHaveWholeBorders()
{
    QList<ValueBox *> boxes = window_->findChildren<ValueBox *>();
    boxes << dialog()->findChildren<ValueBox *>();
    // Exactly seven value boxes are expected across both windows.
    QCOMPARE(boxes.size(), 7);
    for (ValueBox *box : boxes) {
        const QImage image = box->grab().toImage();
        // Every pixel of the outermost ring of the grabbed image must be dark, with no gaps at the
        // corners or along the sides.
        const int right = image.width() - 1, bottom = image.height() - 1;
        for (int x = 0; x <= right; ++x)
            QVERIFY2(dark(image.pixel(x, 0)) && dark(image.pixel(x, bottom)), qPrintable(box->objectName()));
        for (int y = 0; y <= bottom; ++y)
            QVERIFY2(dark(image.pixel(0, y)) && dark(image.pixel(right, y)), qPrintable(box->objectName()));
        QVERIFY2(!dark(image.pixel(1, 1)), qPrintable(box->objectName())); // one line, not a filled box
    }
}

void WindowLookTest::linesMeetTheirRectangles()
{
    frmOptions *options = dialog();
    auto *tabs = options->findChild<QTabBar *>("tbsOptions");
    struct Table {
        int tab;
        const char *page;
        const char *shape;
        const char *rule;
        const char *dividers;
        int count;
    };
    // The control page has nine dividers and the status page five; each table names its tab, page,
    // rectangle, rule and divider prefix.
    for (const Table &table : {Table{1, "frameOptions(1)", "Shape1", "Line1", "Line2", 9},
                               Table{2, "frameOptions(2)", "Shape2", "Line3", "Line4", 5}}) {
        // The tab is selected first so the page is on show when it is grabbed.
        tabs->setCurrentIndex(table.tab);
        auto *page = options->findChild<QWidget *>(table.page);
        const QRect bounds = page->findChild<DrawnRectangle *>(table.shape)->bounds();
        const int left = bounds.left(), top = bounds.top();
        // Lines are expected at left plus width and top plus height, one pixel further out than
        // QRect::right() and bottom(), as in columnAt.
        const int right = left + bounds.width(), bottom = top + bounds.height(); // the far edges
        const QImage image = page->grab().toImage();
        for (int y = top; y <= bottom; ++y)
            QVERIFY2(dark(image.pixel(left, y)) && dark(image.pixel(right, y)), table.shape);
        for (int x = left; x <= right; ++x)
            QVERIFY2(dark(image.pixel(x, top)) && dark(image.pixel(x, bottom)), table.shape);
        // Nothing runs past the rectangle: not the rule, not a divider, not a second edge.
        for (int y = top; y <= bottom; ++y)
            QVERIFY2(!dark(image.pixel(right + 1, y)), table.shape);
        for (int i = 0; i < table.count; ++i) {
            auto *divider = page->findChild<DrawnLine *>(QStringLiteral("%1(%2)").arg(table.dividers).arg(i));
            // Each divider must start on the top line and end on the bottom line, and the pixel
            // just below its end must be light.
            QCOMPARE(divider->from().y(), top);
            QCOMPARE(divider->to().y(), bottom);
            QVERIFY2(!dark(image.pixel(divider->to().x(), bottom + 1)), qPrintable(divider->objectName()));
        }
        // The rule may end on the right line but not beyond it.
        QVERIFY(page->findChild<DrawnLine *>(table.rule)->to().x() <= right);
    }
}

void WindowLookTest::noBlockUnderTheSelectedTab_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("Windows") << "Windows";
    QTest::newRow("Fusion") << "Fusion"; // fills below its selected tab
}

void WindowLookTest::noBlockUnderTheSelectedTab()
{
    QFETCH(QString, style);
    // QStyleFactory::create returns null for an unknown name; the style is owned here because
    // setStyle does not take ownership, and since it is declared first it is destroyed after the
    // strip.
    std::unique_ptr<QStyle> look(QStyleFactory::create(style));
    QVERIFY(look);
    TabStrip strip(nullptr);
    strip.setStyle(look.get());
    for (const char *caption : {"Puerto LPT", "Control ", "Estado"})
        strip.addTab(QLatin1String(caption));
    // The strip gets the same twips rectangle as tbsOptions in the dialog.
    strip.setGeometry(twipsRect(120, 120, 4575, 2775));
    for (int selected = 0; selected < strip.count(); ++selected) {
        strip.setCurrentIndex(selected);
        const QImage image = strip.grab().toImage();
        const QRect tab = strip.tabRect(selected);
        // A few pixels into the client area, the same grey under the tab as far from it.
        const int y = tab.bottom() + 6;
        // The reference grey is taken ten pixels from the right edge, on the same row, far from
        // any tab.
        const QRgb pane = image.pixel(image.width() - 10, y);
        // Four pixels are left out at each end of the tab so its edge shading is not compared.
        for (int x = tab.left() + 4; x < tab.right() - 4; ++x)
            QVERIFY2(image.pixel(x, y) == pane, qPrintable(QStringLiteral("tab %1, x %2").arg(selected).arg(x)));
    }
}

void WindowLookTest::oneFontForEveryWindow()
{
    const QFont windows = sansSerifFont();
    // QFontInfo reports the family actually matched, so this fails when that font does not resolve
    // on the machine.
    QCOMPARE(QFontInfo(windows).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(window_->font(), windows);
    QCOMPARE(dialog()->font(), windows);
    // Qt's own input and message dialogs, parented to the window, must show the same font as the
    // program's windows.
    QInputDialog prompt(window_.get());
    QCOMPARE(prompt.font(), windows);
    QMessageBox message(QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("m"), QMessageBox::Ok,
                        window_.get());
    // Every part of the message box, its labels and buttons included, is compared, not only the
    // box itself.
    for (const QWidget *part : message.findChildren<QWidget *>())
        QVERIFY2(part->font() == windows, qPrintable(part->objectName()));
}

void WindowLookTest::captionsStandOverTheirBits_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("bit");
    QTest::newRow("BUSY") << "BUSY" << "BIT 7";
    QTest::newRow("/ACK") << "/ACK" << "BIT 6";
    QTest::newRow("PE") << "PE" << "BIT 5";
    QTest::newRow("SEL") << "SEL" << "BIT 4";
    QTest::newRow("/ERR") << "/ERR" << "BIT 3";
    QTest::newRow("/IRQ") << "/IRQ" << "BIT 2";
}

// A student reads which signal sits on which status bit down a column.
void WindowLookTest::captionsStandOverTheirBits()
{
    QFETCH(QString, signal);
    QFETCH(QString, bit);
    QWidget *page = dialog()->findChild<QWidget *>("frameOptions(2)");
    // The middle of the signal's name in the caption row is turned into a column of the status
    // table.
    const int column = columnAt(page, "Shape2", "Line4", 5, middleOf(page->findChild<QLabel *>("Label5"), signal));
    QVERIFY2(column >= 0, "the signal's name is outside the table");
    QStringList below;
    for (int i = 0; i < 6; ++i) {
        auto *label = page->findChild<QLabel *>(QStringLiteral("Label6(%1)").arg(i));
        // The BIT captions whose centre lies in that column are collected, and exactly the
        // expected one must be there.
        if (columnAt(page, "Shape2", "Line4", 5, label->geometry().center().x()) == column)
            below << label->text();
    }
    QCOMPARE(below, QStringList{bit});
}

// Box i under the digit i of the number row, the columns of bits 7 and 6 empty.
void WindowLookTest::controlBoxesStandUnderTheirBitNumbers()
{
    QWidget *page = dialog()->findChild<QWidget *>("frameOptions(1)");
    auto *numbers = page->findChild<QLabel *>("Label2");
    // The digits are searched for only after the colon, so each digit is found in the number row.
    const qsizetype row = numbers->text().indexOf(QLatin1Char(':'));
    QVERIFY(row > 0);
    // QMap keeps its keys sorted, so its values come out in column order from left to right; a
    // control outside the table would show up first under key -1.
    QMap<int, QString> columns; // column -> the digit over it and the boxes under it
    for (int bit = 7; bit >= 0; --bit) {
        const QString digit = QString::number(bit);
        const int column = columnAt(page, "Shape1", "Line2", 9, middleOf(numbers, digit, row));
        QVERIFY2(column >= 0, qPrintable(QStringLiteral("digit %1 outside the table").arg(bit)));
        // Each digit adds "digit:" to its column, so two digits in one column would read "7:6:"
        // and fail the compare.
        columns[column] += digit + QLatin1Char(':');
    }
    for (int bit = 0; bit <= 5; ++bit) {
        auto *box = page->findChild<QWidget *>(QStringLiteral("chkcntrl(%1)").arg(bit));
        // Each box's centre decides its column, and "box n" is added to whatever digit stands over
        // it.
        columns[columnAt(page, "Shape1", "Line2", 9, box->geometry().center().x())] +=
            QStringLiteral("box %1").arg(bit);
    }
    QStringList seen = columns.values();
    // Digits 7 to 0 each have a column of their own, boxes 5 to 0 sit under the same digits, and
    // no box is under 7 or 6.
    QCOMPARE(seen, QStringList({"7:", "6:", "5:box 5", "4:box 4", "3:box 3", "2:box 2", "1:box 1", "0:box 0"}));
}

void WindowLookTest::windowsCarryTheProgramIcon()
{
    for (const QWidget *window : {static_cast<QWidget *>(window_.get()), static_cast<QWidget *>(dialog())}) {
        const QIcon icon = window->windowIcon();
        // The icon must offer a 32 by 32 image.
        QVERIFY2(icon.availableSizes().contains(QSize(32, 32)), qPrintable(window->objectName()));
        // Its red border.
        QCOMPARE(icon.pixmap(32, 32).toImage().pixel(0, 0), qRgb(0xC0, 0x00, 0x00));
    }
    // Every pixel as the toolkit's own XPM reader reads the data.
    QCOMPARE(programIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
             QImage(lptlab_icon).convertToFormat(QImage::Format_ARGB32));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The look is set before any test runs, so every window made in init() is built in it.
    applyClassicLook();
    WindowLookTest test;
    // qExec runs the private slots in the order they are declared, each with init() before and
    // cleanup() after.
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_look.moc"
