/*
 * Builds and runs the JPEG save-options dialog: a quality slider from 1 to 100 with a live number
 * beside it, and a progressive-scan check box. Execute records the document and target path, runs
 * the dialog modally, then clears the document pointer. OK passes the slider and check box values
 * to the extension-based saver and reports success only for a zero return. The controls belong to
 * the dialog object, so their values carry over when the same dialog is executed again.
 */
#include "app/JPEGOptions.h"

#include "core/SaveByExtension.h"
#include "core/fimage.h"
#include "ui/DialogFont.h"
#include "ui/TrackBar.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmJPEGOptions::TfrmJPEGOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmJPEGOptions"));
    setWindowTitle(QStringLiteral("JPG Options"));
    setProperty("HelpContext", 1);
    ApplyDialogFont(this);

    auto* group = new QGroupBox(QStringLiteral("JPEG Options"), this);
    group->setObjectName(QStringLiteral("grpJPEGOptions"));
    auto* slider = new TTrackBar(group);
    trkQuality_ = slider;
    trkQuality_->setObjectName(QStringLiteral("trkQuality"));
    trkQuality_->setRange(1, 100);
    slider->SetFrequency(5);
    trkQuality_->setPageStep(5);
    trkQuality_->setValue(90);
    trkQuality_->setMinimumWidth(220);
    lblQuality_ = new QLabel(group);
    lblQuality_->setObjectName(QStringLiteral("lblQuality"));
    // The label is as wide as "100", so the slider does not shift when the number grows from one
    // digit to three.
    lblQuality_->setMinimumWidth(
        lblQuality_->fontMetrics().horizontalAdvance(QStringLiteral("100")));
    lblQuality_->setNum(trkQuality_->value());
    // qOverload picks the int overload of setNum, so the number follows each slider move.
    connect(trkQuality_, &QSlider::valueChanged, lblQuality_, qOverload<int>(&QLabel::setNum));
    chkProgressive_ = new QCheckBox(QStringLiteral("Save as progressive"), group);
    chkProgressive_->setObjectName(QStringLiteral("chkProgressive"));

    auto* quality = new QLabel(QStringLiteral("&Quality"), group);
    quality->setBuddy(trkQuality_);
    auto* grid = new QGridLayout(group);
    grid->addWidget(quality, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Low"), group), 1, 0);
    grid->addWidget(trkQuality_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Best"), group), 1, 2);
    grid->addWidget(lblQuality_, 1, 3);
    grid->addWidget(chkProgressive_, 2, 0, 1, 4);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmJPEGOptions::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    // A fixed size constraint makes the dialog take its layout's size hint and keeps the user from
    // resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TfrmJPEGOptions::Quality() const {
    return trkQuality_->value();
}

bool TfrmJPEGOptions::Progressive() const {
    return chkProgressive_->isChecked();
}

bool TfrmJPEGOptions::Execute(TFImage& image, const QString& path) {
    image_ = &image;
    path_ = path;
    saved_ = false;
    exec();
    // Cleared so that btnOKClick, which checks image_, saves nothing when OK is reached outside an
    // Execute call.
    image_ = nullptr;
    return saved_;
}

void TfrmJPEGOptions::btnOKClick() {
    // A failed save has shown its message; the dialog closes either way.
    if (image_)
        saved_ =
            SaveImageByExtension(*image_, path_.toStdString(), Quality(), 0, Progressive()) == 0;
    // Closing with accept happens whether or not the save worked; Execute then returns saved_.
    accept();
}
