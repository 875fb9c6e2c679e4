/*
 * Installs a factory that the toolkit's accessibility layer asks, by class name, for an object's
 * interface, so that the ui_kit controls are described as this code decides rather than by the
 * toolkit's defaults. accessibleWidget picks the interface: the application, plain windows and
 * five ui_kit classes each get their own, and anything else gets nullptr, which leaves the
 * toolkit's own. ShownText gives ValueBoxAccessible and PickListAccessible a read-only text
 * interface; each supplies what text is shown, in which widget and in what area. Tabs are not
 * widgets, so TabStripAccessible creates a TabAccessible per index on demand, registers it, and
 * deletes the registered interfaces when it is destroyed.
 */
#include "accessible_widgets.h"

#include "pick_list.h"
#include "tab_strip.h"
#include "value_box.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QHash>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

// The text interface of a control that shows one line it cannot edit: the
// caret at its start and nothing selected. Each character has its place on
// the screen, so that Orca's flat review finds the text where it is shown.
class ShownText : public QAccessibleTextInterface {
public:
    // There is never a selection: start and end are both 0 for any index and selectionCount is 0,
    // so the setters below have nothing to change.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // A negative end - start makes mid return everything from start onwards.
    QString text(int start, int end) const override { return shown().mid(start, end - start); }
    int characterCount() const override { return int(shown().size()); }
    // Characters are laid out on one line: left is the area's left plus the advance of the text
    // before the offset (for "AB", offset 1 starts one "A" width in), and the height is one font
    // line centred in the area; the result is mapped to global screen coordinates.
    QRect characterRect(int offset) const override
    {
        const QString text = shown();
        // Any offset outside 0 to size - 1 has no character, so the rectangle is empty.
        if (offset < 0 || offset >= text.size())
            return QRect();
        const QFontMetrics metrics(textWidget()->font());
        const QRect area = textArea();
        const int top = area.top() + (area.height() - metrics.height()) / 2;
        const int left = area.left() + metrics.horizontalAdvance(text.left(offset));
        const QRect local(left, top, metrics.horizontalAdvance(text.at(offset)), metrics.height());
        return QRect(textWidget()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        // Linear search over each character's rectangle; a point between or outside the characters
        // gives -1.
        for (int offset = 0; offset < characterCount(); ++offset) {
            if (characterRect(offset).contains(point))
                return offset;
        }
        return -1;
    }
    void scrollToSubstring(int, int) override {}
    // The whole text is one run with no attributes.
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        return QString();
    }

protected:
    // Each subclass supplies these three; every other member derives its answer from them.
    virtual QString shown() const = 0;
    virtual QWidget *textWidget() const = 0;
    // Where the text starts (left) and is centred (vertically), within textWidget().
    virtual QRect textArea() const = 0;
};

// A value box: a read-only, one-line text field whose text is its value.
class ValueBoxAccessible : public QAccessibleWidget, public ShownText {
public:
    // The editable-text role makes it read as a text field; state() then marks it read-only.
    explicit ValueBoxAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}

    // Only the text interface comes from ShownText; every other interface is the widget's default.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        return state;
    }

    // The value is the shown text; the name and other kinds stay the widget's defaults.
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(kind);
    }
    using ShownText::text;

protected:
    QString shown() const override { return box()->text(); }
    QWidget *textWidget() const override { return box(); }
    QRect textArea() const override { return box()->textRect(); }

private:
    // accessibleWidget creates this only for the class name ValueBox, which is what the
    // static_cast relies on.
    ValueBox *box() const { return static_cast<ValueBox *>(widget()); }
};

// One tab of a strip (tabs are not widgets of their own).
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The index is fixed at creation.
    TabAccessible(TabStrip *strip, int index) : strip_(strip), index_(index) {}

    int index() const { return index_; }

    // Invalid once the strip is destroyed, which nulls the QPointer, or once it has no more than
    // index_ tabs.
    bool isValid() const override { return strip_ && index_ < strip_->count(); }
    // A tab has no QObject of its own.
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(strip_.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    // Built from scratch rather than from a widget: selected tracks whether this is the current
    // tab, and focused also needs the strip to hold the focus; for a strip whose currentIndex is
    // 2, only tab 2 is selected.
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool current = strip_->currentIndex() == index_;
        state.invisible = !strip_->isVisible();
        state.disabled = !strip_->isEnabled() || !strip_->isTabEnabled(index_);
        state.focusable = strip_->focusPolicy() != Qt::NoFocus;
        state.focused = current && strip_->hasFocus();
        state.selectable = true;
        state.selected = current;
        state.active = strip_->isActiveWindow();
        return state;
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect tab = strip_->tabRect(index_);
        // Tab rectangles are in strip coordinates, so the top-left is mapped to the screen.
        return QRect(strip_->mapToGlobal(tab.topLeft()), tab.size());
    }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return QString();
        switch (kind) {
        case QAccessible::Name:
            // Mnemonic markers are removed, so "&Datos" is read as "Datos".
            return QString(strip_->tabText(index_)).remove(QLatin1Char('&'));
        case QAccessible::Description:
            return strip_->tabToolTip(index_);
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The action interface is the only one offered; any other type gives nullptr.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // Pressing makes this tab current; other action names, or a tab no longer valid, are ignored.
    void doAction(const QString &name) override
    {
        if (isValid() && name == pressAction())
            strip_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // A QPointer, so that a tab outliving its strip sees null instead of a dangling pointer.
    QPointer<TabStrip> strip_;
    int index_;
};

// A list of tabs whose children are TabAccessible objects, one per tab index.
class TabStripAccessible : public QAccessibleWidget {
public:
    explicit TabStripAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::PageTabList) {}
    // Releases each tab interface this strip registered in child().
    ~TabStripAccessible() override
    {
        for (QAccessible::Id id : std::as_const(tabs_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return strip()->count(); }

    // The first request for an index creates a TabAccessible, registers it to obtain an id and
    // caches that id; later requests for the same index return the registered interface.
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= strip()->count())
            return nullptr;
        // value() gives 0 for an index not yet cached, and 0 is taken as no entry.
        if (QAccessible::Id id = tabs_.value(index))
            return QAccessible::accessibleInterface(id);
        auto *tab = new TabAccessible(strip(), index);
        tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Role and parent are checked before the static_cast to TabAccessible.
        if (child && child->role() == QAccessible::PageTab && child->parent() == this)
            return static_cast<const TabAccessible *>(child)->index();
        return -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The screen point is mapped into the strip's coordinates; tabAt gives -1 when no tab is
        // there.
        const int index = strip()->tabAt(strip()->mapFromGlobal(QPoint(x, y)));
        return index >= 0 ? child(index) : nullptr;
    }

    // The focus is on the current tab, not on the list.
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.focused = false;
        return state;
    }

private:
    TabStrip *strip() const { return static_cast<TabStrip *>(widget()); }
    // Ids of registered tab interfaces keyed by index; mutable because the const child() fills it.
    mutable QHash<int, QAccessible::Id> tabs_;
};

// Shows its state but cannot be changed: reported unavailable, while it still
// takes the keyboard focus so that it can be read.
class ReadOnlyCheckBoxAccessible : public QAccessibleWidget {
public:
    explicit ReadOnlyCheckBoxAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        // Checked is read from the box, while disabled is forced regardless of the widget.
        state.checked = static_cast<QCheckBox *>(widget())->isChecked();
        state.disabled = true;
        return state;
    }
};

// A pick list: its current entry as name, value and text (Orca reads a
// combo box's value from its text when the toolkit reports no selection).
class PickListAccessible : public QAccessibleWidget, public ShownText {
public:
    // The combo box role; the text interface comes from ShownText through interface_cast.
    explicit PickListAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::ComboBox) {}

    // Orca reads a combo box's value from its text.
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The popup list, as the toolkit has it.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        // The only child is the interface of the popup's view.
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A child is matched by the object behind it, the popup's view.
        return child && child->object() == list()->view() ? 0 : -1;
    }

    QString text(QAccessible::Text kind) const override
    {
        // Name and value are both the current entry's text.
        if (kind == QAccessible::Name || kind == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(kind);
    }
    using ShownText::text;

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        // Expanded follows whether the popup's view is visible.
        state.expanded = list()->view()->isVisible();
        return state;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    // Both action names toggle the popup: hidden when its view is visible, shown otherwise; any
    // other name does nothing.
    void doAction(const QString &name) override
    {
        if (name != showMenuAction() && name != pressAction())
            return;
        if (list()->view()->isVisible())
            list()->hidePopup();
        else
            list()->showPopup();
    }

protected:
    QString shown() const override { return list()->currentText(); }
    QWidget *textWidget() const override { return list(); }
    // The style is asked where a non-editable combo box's text field lies, from an option taken
    // from the widget, so characterRect matches where the current entry is drawn.
    QRect textArea() const override
    {
        QStyleOptionComboBox option;
        option.initFrom(list());
        option.editable = false;
        return list()->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list());
    }

private:
    PickList *list() const { return static_cast<PickList *>(widget()); }
};

// Lines and rectangles only decorate: nothing to read or review.
class DecorationAccessible : public QAccessibleWidget {
public:
    explicit DecorationAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Client) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
    // No text of any kind, so nothing is read.
    QString text(QAccessible::Text) const override { return QString(); }
};

// The toolkit describes the application by its executable's path, which is
// no help to a student and tells where the program was built; its name says
// enough.
class ApplicationAccessible : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Description ? QString() : QAccessibleApplication::text(t);
    }
};

// A window that is a plain widget: to a screen reader a nameless filler by
// the toolkit's default, a frame here, whose role and title are then said.
bool isPlainWindow(const QWidget *widget, const QString &className)
{
    // Requires the object's own class name to be the one asked about and its class to derive
    // directly from QWidget.
    const QMetaObject *kind = widget->metaObject();
    return widget->isWindow() && className == QLatin1String(kind->className())
           && kind->superClass() == &QWidget::staticMetaObject;
}

// Returning nullptr leaves the toolkit's own interface; the application is checked first because
// it is not a widget.
QAccessibleInterface *accessibleWidget(const QString &className, QObject *object)
{
    if (object && object == QCoreApplication::instance() && className == QLatin1String("QApplication"))
        return new ApplicationAccessible;
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (isPlainWindow(widget, className))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (className == QLatin1String("ValueBox"))
        return new ValueBoxAccessible(widget);
    if (className == QLatin1String("TabStrip"))
        return new TabStripAccessible(widget);
    if (className == QLatin1String("PickList"))
        return new PickListAccessible(widget);
    if (className == QLatin1String("ReadOnlyCheckBox"))
        return new ReadOnlyCheckBoxAccessible(widget);
    if (className == QLatin1String("ShapeLayer"))
        return new DecorationAccessible(widget);
    return nullptr;
}

} // namespace

void installAccessibleWidgets()
{
    // The static is initialised once, so the factory is installed once however often this is
    // called.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleWidget);
        return true;
    }();
    (void)installed;
}

namespace {
// Before any window exists, so that no control is ever described by the
// toolkit's defaults first.
const bool installedAtStart = (installAccessibleWidgets(), true);
} // namespace
