/*
 * Lays out a read-only, fixed-pitch list sized for header cards, and on each Execute refills it
 * from the image's FITS header cards and shows it modally. The constructor adds no rows, so
 * Execute is what gives the dialog its content.
 */
#include "app/FITSHeaderForm.h"

#include "core/fimage.h"
#include "ui/DialogFont.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFITSHeader::TfrmFITSHeader(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFITSHeader"));
    setWindowTitle(QStringLiteral("FITS Header"));
    setProperty("HelpContext", 3);
    ApplyDialogFont(this);

    lstHeader_ = new QListWidget(this);
    lstHeader_->setObjectName(QStringLiteral("lstHeader"));
    lstHeader_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstHeader_->setUniformItemSizes(true);
    // Cards have their values in fixed columns: a fixed-pitch face keeps them aligned.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(11);
    lstHeader_->setFont(font);
    // A FITS card is 80 characters, so the list is as wide as 80 of the widest glyph, plus 40
    // pixels for the frame and scroll bar.
    const int cardWidth = QFontMetrics(font).horizontalAdvance(QString(80, QLatin1Char('M')));
    lstHeader_->setMinimumSize(cardWidth + 40, 380);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstHeader_, 1);
    layout->addWidget(buttons);
}

void TfrmFITSHeader::Execute(const TFImage& image) {
    // The dialog is reused, so the previous image's cards are removed before the new ones are
    // added.
    lstHeader_->clear();
    for (const std::string& card : image.FitsHeader)
        lstHeader_->addItem(QString::fromLatin1(card.c_str()));
    exec();
}
