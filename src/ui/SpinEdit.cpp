/*
 * A double spin box that holds values with 15 decimals while showing fewer, and turns Return or
 * Enter into an EnterPressed signal. textFromValue formats with the shown count. valueFromText
 * returns the held value for unedited text, so committing does not round it.
 */
#include "ui/SpinEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {
// What a full-precision field holds: far below any step a user could see.
constexpr int HeldDecimals = 15;
} // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QDoubleSpinBox(parent) {
    // Without keyboard tracking, the value changes only when typing is committed, not on each
    // keystroke.
    setKeyboardTracking(false);
    setAccelerated(true);
}

void TSpinEdit::SetShownDecimals(int decimals) {
    shown_ = decimals;
    const double held = value();
    // setDecimals re-applies the range, which rewrites the text through textFromValue.
    setDecimals(HeldDecimals);
    const QSignalBlocker block(this);
    setValue(held);
    lineEdit()->setText(textFromValue(value()));
}

QString TSpinEdit::textFromValue(double value) const {
    if (shown_ < 0)
        return QDoubleSpinBox::textFromValue(value);
    QString text = locale().toString(value, 'f', shown_);
    if (!isGroupSeparatorShown())
        text.remove(locale().groupSeparator());
    return text;
}

double TSpinEdit::valueFromText(const QString& text) const {
    if (shown_ >= 0 && text == textFromValue(value()))
        return value();
    return QDoubleSpinBox::valueFromText(text);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // interpretText commits the typed text first, so handlers of EnterPressed see the new
        // value.
        interpretText();
        emit EnterPressed();
        selectAll();
        event->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}
