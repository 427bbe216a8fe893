#pragma once
// Numeric field with arrow buttons that reports Enter: the key is consumed and the text stays
// selected, so the next value can be typed straight over it.

#include <QDoubleSpinBox>

class TSpinEdit : public QDoubleSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    // Keeps values at full precision and shows them with this many decimals. A shown text that
    // was not edited gives the held value back, so Enter on "0.45" keeps 0.4549.
    void SetShownDecimals(int decimals);
    int ShownDecimals() const { return shown_ < 0 ? decimals() : shown_; }

    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;

signals:
    void EnterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int shown_ = -1; // -1: the field shows and holds decimals()
};
