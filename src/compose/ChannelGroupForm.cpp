/*
 * Builds the group box for one channel, with every control named after that channel. The first
 * grid row holds a read-only path field and "Open..."; the second holds the intensity and offset
 * spin fields. Choosing a file only remembers its folder and emits OpenRequested. The dialog then
 * loads the file, calls ShowPath, and reads Intensity, OffsetX and OffsetY when it combines.
 */
#include "compose/ChannelGroupForm.h"

#include "compose/ChannelRows.h"
#include "compose/RgbCombine.h"
#include "ui/FileDialogFilter.h"
#include "ui/SpinEdit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Alternating label and pattern pieces separated by "|"; QtFileFilter converts them before
// QFileDialog receives them.
const char* const CombineFileFilter =
    "FITS Files (*.fts, *.fit, *.fits)|*.fts;*.fit;*.fits|All Files (*.*)|*.*";

namespace {

// The channels of one set usually lie together: each file dialog starts where the last one chose.
QString& LastFolder() {
    // One static shared by every channel group in the process, so choosing a file in one group
    // moves the start folder for all of them; it is empty until a file is first chosen.
    static QString folder;
    return folder;
}

// Every field shows two decimals, so offsets come back as doubles that may hold fractions of a
// pixel.
TSpinEdit* MakeField(const QString& name, double min, double max, double step, double value,
                     QWidget* parent) {
    auto* field = new TSpinEdit(parent);
    field->setObjectName(name);
    field->setDecimals(2);
    field->setRange(min, max);
    field->setSingleStep(step);
    field->setValue(value);
    return field;
}

} // namespace

TChannelGroup::TChannelGroup(const QString& name, QWidget* parent)
    : QGroupBox(name + " Image", parent) {
    setObjectName("grp" + name);
    auto* grid = new QGridLayout(this);
    edtFile_ = new QLineEdit(this);
    edtFile_->setObjectName("edt" + name + "File");
    edtFile_->setReadOnly(true);
    btnOpen_ = new QPushButton("Open...", this);
    btnOpen_->setObjectName("btn" + name + "Open");
    // Intensity starts at 1 and steps by 0.1 within IntensityMin .. IntensityMax; both offsets
    // start at 0 and step by one pixel within plus or minus OffsetLimit (32767).
    edtIntensity_ = MakeField("edt" + name + "Intensity", IntensityMin, IntensityMax, 0.1, 1, this);
    edtOffsetX_ = MakeField("edt" + name + "OffsetX", -OffsetLimit, OffsetLimit, 1, 0, this);
    edtOffsetY_ = MakeField("edt" + name + "OffsetY", -OffsetLimit, OffsetLimit, 1, 0, this);
    grid->addWidget(new QLabel("File", this), 0, 0);
    // The path field spans columns 1 to 4, which puts the button in column 5 above the Offset Y
    // field.
    grid->addWidget(edtFile_, 0, 1, 1, 4);
    grid->addWidget(btnOpen_, 0, 5);
    grid->addWidget(new QLabel("Relative intensity", this), 1, 0);
    grid->addWidget(edtIntensity_, 1, 1);
    grid->addWidget(new QLabel("Offset X", this), 1, 2);
    grid->addWidget(edtOffsetX_, 1, 3);
    grid->addWidget(new QLabel("Offset Y", this), 1, 4);
    grid->addWidget(edtOffsetY_, 1, 5);
    connect(btnOpen_, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, "Open", LastFolder(),
                                                          QtFileFilter(CombineFileFilter), nullptr,
                                                          QFileDialog::HideNameFilterDetails);
        // A cancelled file dialog returns an empty path: the remembered folder stays as it was and
        // no signal is sent.
        if (path.isEmpty())
            return;
        LastFolder() = QFileInfo(path).absolutePath();
        emit OpenRequested(path);
    });
}

double TChannelGroup::Intensity() const {
    return edtIntensity_->value();
}

double TChannelGroup::OffsetX() const {
    return edtOffsetX_->value();
}

double TChannelGroup::OffsetY() const {
    return edtOffsetY_->value();
}

void TChannelGroup::SetOffset(int x, int y) {
    edtOffsetX_->setValue(x);
    edtOffsetY_->setValue(y);
}

// LastFolder is not reset, so a cleared group still opens its file dialog where the last choice
// was made.
void TChannelGroup::Reset() {
    edtFile_->clear();
    edtIntensity_->setValue(1);
    edtOffsetX_->setValue(0);
    edtOffsetY_->setValue(0);
}

void TChannelGroup::ShowPath(const QString& path) {
    edtFile_->setText(path);
}
