/*
 * Asks for the TIFF compression and performs the save itself. Execute remembers the image and
 * path, resets the choice and runs the dialog modally. The OK handler saves through
 * SaveImageByExtension, passing the combo index as the compression, records whether the save
 * succeeded, and then closes the dialog. After the dialog returns, Execute forgets the image
 * again.
 */
#include "app/TIFFOptionsForm.h"

#include "core/SaveByExtension.h"
#include "core/fimage.h"
#include "ui/DialogFont.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTIFFOptions::TfrmTIFFOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmTIFFOptions"));
    setWindowTitle(QStringLiteral("TIFF Options"));
    setProperty("HelpContext", 1);
    ApplyDialogFont(this);

    cmbCompression_ = new QComboBox(this);
    cmbCompression_->setObjectName(QStringLiteral("cmbCompression"));
    // In the order of TiffSaveFlag's indexes.
    cmbCompression_->addItems({QStringLiteral("No Compression"), QStringLiteral("Deflate"),
                               QStringLiteral("Adobe Deflate"), QStringLiteral("Packbits"),
                               QStringLiteral("CCITTFax3"), QStringLiteral("CCITTFax4")});
    auto* label = new QLabel(QStringLiteral("&Compression"), this);
    label->setBuddy(cmbCompression_);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(cmbCompression_, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmTIFFOptions::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // The fixed size constraint keeps the dialog at its layout's size, so the user cannot resize
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TfrmTIFFOptions::CompressionIndex() const {
    return cmbCompression_->currentIndex();
}

bool TfrmTIFFOptions::Execute(TFImage& image, const QString& path) {
    image_ = &image;
    path_ = path;
    saved_ = false;
    // The compression is reset on every call, so an earlier choice is never carried over into the
    // next save.
    cmbCompression_->setCurrentIndex(0);
    exec();
    // Clearing the pointer keeps a later OK from saving an image that may no longer exist.
    image_ = nullptr;
    return saved_;
}

void TfrmTIFFOptions::btnOKClick() {
    // A return of 0 counts as saved. On failure the dialog still closes, and Execute returns
    // false.
    if (image_)
        saved_ = SaveImageByExtension(*image_, path_.toStdString(), 90, CompressionIndex()) == 0;
    accept();
}
