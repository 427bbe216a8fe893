#pragma once
// One channel of a colour-combine dialog: a group ("Red Image") with the chosen file, "Open...",
// "Relative intensity", "Offset X" and "Offset Y". The dialog loads the file it asks for.
// Controls are named edt<Name>File, btn<Name>Open, edt<Name>Intensity, edt<Name>OffsetX and
// edt<Name>OffsetY ("Red", "Green", "Blue", "Luminance").

#include <QGroupBox>

class QLineEdit;
class QPushButton;
class TSpinEdit;

// The file dialog's filter of the composition dialogs (the combines and the stack).
extern const char* const CombineFileFilter;

class TChannelGroup : public QGroupBox {
    Q_OBJECT
public:
    TChannelGroup(const QString& name, QWidget* parent);

    double Intensity() const;
    double OffsetX() const;
    double OffsetY() const;
    void SetOffset(int x, int y);
    // As a new dialog has it: no file, intensity 1, no offset.
    void Reset();
    void ShowPath(const QString& path);

signals:
    // "Open..." chose a file.
    void OpenRequested(const QString& path);

private:
    QLineEdit* edtFile_;
    QPushButton* btnOpen_;
    TSpinEdit* edtIntensity_;
    TSpinEdit* edtOffsetX_;
    TSpinEdit* edtOffsetY_;
};
