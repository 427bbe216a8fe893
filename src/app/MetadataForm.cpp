/*
 * Builds and runs the "EXIF Data" dialog. Prepare fills a two-column tag list: the standard tags,
 * then a blank row, a spanning "Maker Specific Data" row and another blank row, then the
 * maker-specific tags. Prepare also loads the comment and enables Update only for a document that
 * came from a file. Update stores the edited comment in the image's EXIF data and writes the EXIF
 * and comment block to that file, keeping its date if the box is ticked. Prepare must run before
 * Update so that image_ and documentName_ are set.
 */
#include "app/MetadataForm.h"

#include "app/DocumentFile.h"
#include "core/ExifData.h"
#include "core/fimage.h"
#include "ui/DialogFont.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmMetadata::TfrmMetadata(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMetadata"));
    setWindowTitle(QStringLiteral("EXIF Data"));
    // Dynamic property carrying the dialog's help context number.
    setProperty("HelpContext", 3);
    ApplyDialogFont(this);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pgcExif"));

    lvwExif_ = new QTreeWidget(pages);
    lvwExif_->setObjectName(QStringLiteral("lvwExif"));
    lvwExif_->setHeaderLabels({QStringLiteral("EXIF Tag"), QStringLiteral("Data")});
    lvwExif_->setRootIsDecorated(false);
    lvwExif_->setUniformRowHeights(true);
    lvwExif_->setColumnWidth(0, 150);
    lvwExif_->setColumnWidth(1, 240);
    lvwExif_->setMinimumSize(420, 320);
    pages->addTab(lvwExif_, QStringLiteral("EXIF Data"));

    auto* commentPage = new QWidget(pages);
    commentPage->setObjectName(QStringLiteral("tabExifComment"));
    memComment_ = new QPlainTextEdit(commentPage);
    memComment_->setObjectName(QStringLiteral("memComment"));
    chkKeepDate_ = new QCheckBox(QStringLiteral("Keep the original date and time"), commentPage);
    chkKeepDate_->setObjectName(QStringLiteral("chkKeepDate"));
    // Keeping the file's date is the default for each new dialog.
    chkKeepDate_->setChecked(true);
    btnUpdate_ = new QPushButton(QStringLiteral("&Update"), commentPage);
    btnUpdate_->setObjectName(QStringLiteral("btnUpdate"));
    // Note shown instead of a working Update when the document has no file behind it.
    lblNoFile_ = new QLabel(QString::fromLatin1(NoFileText), commentPage);
    lblNoFile_->setObjectName(QStringLiteral("lblNoFile"));
    lblNoFile_->setWordWrap(true);
    connect(btnUpdate_, &QPushButton::clicked, this, &TfrmMetadata::btnUpdateClick);
    auto* updateRow = new QHBoxLayout;
    updateRow->addWidget(chkKeepDate_);
    updateRow->addStretch(1);
    updateRow->addWidget(btnUpdate_);
    auto* commentLayout = new QVBoxLayout(commentPage);
    commentLayout->addWidget(memComment_, 1);
    commentLayout->addWidget(lblNoFile_);
    commentLayout->addLayout(updateRow);
    pages->addTab(commentPage, QStringLiteral("EXIF Comment"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addWidget(buttons);
}

// Keeps a pointer to the image, so the image must outlive the dialog's use of Update.
void TfrmMetadata::Prepare(TFImage& image, const QString& documentName) {
    image_ = &image;
    documentName_ = documentName;
    // Both views are emptied so a second Prepare does not add to the rows of the first.
    lvwExif_->clear();
    memComment_->clear();
    // ExifData is dereferenced without a check; the image must carry an EXIF object.
    const TExifData& data = *image.ExifData;
    if (data.HasExif()) {
        const std::vector<TExifData::TTag> tags = data.ExifTags();
        // The tags are walked twice, once per maker flag, so standard and maker-specific rows stay
        // grouped in their original order.
        const auto rows = [this, &tags](bool maker) {
            for (const TExifData::TTag& tag : tags)
                if (tag.MakerSpecific == maker)
                    new QTreeWidgetItem(lvwExif_, {QString::fromStdString(tag.Description),
                                                   QString::fromStdString(tag.Value)});
        };
        rows(false);
        // Blank separator row above the heading.
        new QTreeWidgetItem(lvwExif_);
        // Across both columns: the tag column is too narrow for it.
        (new QTreeWidgetItem(lvwExif_, {QStringLiteral("--- Maker Specific Data ---")}))
            ->setFirstColumnSpanned(true);
        new QTreeWidgetItem(lvwExif_);
        rows(true);
    }
    // Without a comment the editor stays empty after the clear above.
    if (data.HasComment())
        memComment_->setPlainText(QString::fromStdString(data.Comment()));
    // Update is enabled only for a file-backed document; otherwise lblNoFile_ explains why it is
    // off.
    const bool fromFile = IsFileDocument(documentName);
    lblNoFile_->setVisible(!fromFile);
    btnUpdate_->setEnabled(fromFile);
}

void TfrmMetadata::Execute(TFImage& image, const QString& documentName) {
    Prepare(image, documentName);
    exec();
}

// image_ is null only when Prepare has not run.
void TfrmMetadata::btnUpdateClick() {
    if (!image_)
        return;
    // The in-memory EXIF data takes the comment first, so the document keeps it even if writing
    // the file fails.
    image_->ExifData->SetComment(memComment_->toPlainText().toStdString());
    WriteDocumentMetadata(*image_->ExifData, documentName_, TMetadataBlock::ExifAndComment,
                          chkKeepDate_->isChecked());
}
