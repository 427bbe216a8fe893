/*
 * Builds an IPTC editor from a table of field specifications: each row names a tab, a caption, a
 * dataset name and whether it needs a multi-line editor. The constructor walks the tab list, adds
 * each tab's rows in table order and records every editor with its dataset in fields_; the
 * creation date instead gets three digit fields. Prepare must run before use: it stores the image
 * and document name, loads every field from the image's metadata and enables Update only for a
 * file document. Update checks the date, copies every field into the metadata and writes the IPTC
 * block into the file.
 */
#include "app/IPTCForm.h"

#include "app/DocumentFile.h"
#include "core/ExifData.h"
#include "core/IptcDatasets.h"
#include "core/Messages.h"
#include "core/fimage.h"
#include "ui/DialogFont.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Page must equal one of Pages exactly, or the row is never placed on any tab. MultiLine chooses a
// plain-text editor over a one-line edit.
struct TFieldSpec {
    const char* Page;
    const char* Label;
    const char* Dataset;
    bool MultiLine;
};

// clang-format off
const TFieldSpec FieldSpecs[] = {
    {"Caption",    "Copyright",                       "Copyright",          false},
    {"Caption",    "Caption",                         "ImageCaption",       true},
    {"Caption",    "Caption writer",                  "ImageCaptionWriter", false},
    {"Caption",    "Headline",                        "ImageHeadline",      false},
    {"Caption",    "Special instructions",            "SpecialInstru",      false},
    {"Keywords",   "Keywords",                        "Keywords",           true},
    {"Categories", "Category",                        "Category",           false},
    {"Categories", "Supplemental catagories",         "SuppCategory",       true},
    {"Categories", "Urgency",                         "Urgency",            false},
    {"Credits",    "Byline",                          "Byline",             false},
    {"Credits",    "Byline title",                    "BylineTitle",        false},
    {"Credits",    "Credits",                         "ImageCredit",        false},
    {"Credits",    "Source",                          "Source",             false},
    {"Origin",     "Object name",                     "ObjectName",         false},
    {"Origin",     "Date created (YYYY MM DD)",       "DateCreated",        false},
    {"Origin",     "City",                            "City",               false},
    {"Origin",     "State / Province",                "State",              false},
    {"Origin",     "Country",                         "LocationName",       false},
    {"Origin",     "Original transmission reference", "TransmissionRef",    false},
};
// clang-format on

const char* const Pages[] = {"Caption", "Keywords", "Categories", "Credits", "Origin"};

// Builds a digits-only field of at most length characters. For a year, length 4 gives the pattern
// [0-9]{0,4}, and the field is as wide as six zeros plus 8 pixels, which keeps the three date
// fields narrow side by side.
QLineEdit* DateField(const char* name, int length, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(length);
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(length)), edit));
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(length + 2, '0')) + 8);
    return edit;
}

} // namespace

TfrmIPTC::TfrmIPTC(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmIPTC"));
    setWindowTitle(QStringLiteral("IPTC Data"));
    setProperty("HelpContext", 3);
    ApplyDialogFont(this);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pgcIPTC"));
    // Each tab scans the whole table, so the rows of a tab keep their table order, whatever order
    // the table lists the tabs in.
    for (const char* pageName : Pages) {
        auto* page = new QWidget(pages);
        page->setObjectName(QStringLiteral("tab") + QString::fromLatin1(pageName));
        auto* form = new QFormLayout(page);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        for (const TFieldSpec& spec : FieldSpecs) {
            // Page and pageName are separate C strings, so they are compared by content, not by
            // pointer.
            if (std::string(spec.Page) != pageName)
                continue;
            const QString label = QString::fromLatin1(spec.Label);
            // A name the IPTC table does not know gives null, and that field then gets no length
            // limit.
            const TIptcDataset* dataset = FindIptcDataset(spec.Dataset);
            // The date is split into year, month and day fields that are not added to fields_.
            // Prepare and btnUpdateClick therefore read and write DateCreated separately.
            if (std::string(spec.Dataset) == "DateCreated") {
                edtYear_ = DateField("edtYear", 4, page);
                edtMonth_ = DateField("edtMonth", 2, page);
                edtDay_ = DateField("edtDay", 2, page);
                auto* row = new QHBoxLayout;
                row->addWidget(edtYear_);
                row->addWidget(edtMonth_);
                row->addWidget(edtDay_);
                row->addStretch(1);
                form->addRow(label, row);
                continue;
            }
            QWidget* editor = nullptr;
            if (spec.MultiLine) {
                auto* memo = new QPlainTextEdit(page);
                memo->setObjectName(QStringLiteral("mem") + QString::fromLatin1(spec.Dataset));
                // Tab moves to the next field instead of typing a tab into the text.
                memo->setTabChangesFocus(true);
                editor = memo;
            } else {
                auto* edit = new QLineEdit(page);
                edit->setObjectName(QStringLiteral("edt") + QString::fromLatin1(spec.Dataset));
                // IPTC's own limit for the dataset, so what is typed is what is stored.
                if (dataset)
                    edit->setMaxLength(dataset->MaxLength);
                editor = edit;
            }
            form->addRow(label, editor);
            // fields_ keeps every editor except the date, in tab and table order, with the dataset
            // it shows.
            fields_.push_back({spec.Dataset, editor});
        }
        pages->addTab(page, QString::fromLatin1(pageName));
    }

    chkKeepDate_ = new QCheckBox(QStringLiteral("Keep the original date and time"), this);
    chkKeepDate_->setObjectName(QStringLiteral("chkKeepDate"));
    // The box's state is passed to the write as keepTime.
    chkKeepDate_->setChecked(true);
    btnUpdate_ = new QPushButton(QStringLiteral("&Update"), this);
    btnUpdate_->setObjectName(QStringLiteral("btnUpdate"));
    connect(btnUpdate_, &QPushButton::clicked, this, &TfrmIPTC::btnUpdateClick);
    // Prepare shows this notice only when the document is not a file.
    lblNoFile_ = new QLabel(QString::fromLatin1(NoFileText), this);
    lblNoFile_->setObjectName(QStringLiteral("lblNoFile"));
    lblNoFile_->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkKeepDate_);
    bottom->addWidget(btnUpdate_);
    bottom->addStretch(1);
    bottom->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addWidget(lblNoFile_);
    layout->addLayout(bottom);
    resize(480, 360);
}

// The constructor creates only two kinds of editor, so anything that is not a plain-text editor is
// taken to be a line edit.
QString TfrmIPTC::FieldText(const TField& field) const {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field.Editor))
        return memo->toPlainText();
    return static_cast<QLineEdit*>(field.Editor)->text();
}

void TfrmIPTC::SetFieldText(const TField& field, const QString& text) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(field.Editor))
        memo->setPlainText(text);
    else
        static_cast<QLineEdit*>(field.Editor)->setText(text);
}

// Expects image.ExifData to point at metadata, since it is dereferenced. When the image has no
// IPTC block, every field and date part is cleared, so nothing from the previously shown document
// remains in the reused dialog.
void TfrmIPTC::Prepare(TFImage& image, const QString& documentName) {
    image_ = &image;
    documentName_ = documentName;
    const TExifData& data = *image.ExifData;
    const bool has = data.HasIptc();
    for (const TField& field : fields_)
        SetFieldText(field,
                     has ? QString::fromStdString(data.IptcDataset(field.Dataset)) : QString());
    std::string year, month, day;
    if (has)
        IptcDateFields(data.IptcDataset("DateCreated"), year, month, day);
    edtYear_->setText(QString::fromStdString(year));
    edtMonth_->setText(QString::fromStdString(month));
    edtDay_->setText(QString::fromStdString(day));
    const bool fromFile = IsFileDocument(documentName);
    lblNoFile_->setVisible(!fromFile);
    // Disabling Update, together with the check in btnUpdateClick, keeps a document without a file
    // from being written.
    btnUpdate_->setEnabled(fromFile);
}

void TfrmIPTC::Execute(TFImage& image, const QString& documentName) {
    Prepare(image, documentName);
    exec();
}

void TfrmIPTC::btnUpdateClick() {
    // Does nothing before Prepare has given an image, or when the document is not a file.
    if (!image_ || !IsFileDocument(documentName_))
        return;
    std::string date, reason;
    // The date is checked before any metadata is changed. On failure, the reason is shown, the
    // year field gets focus and the metadata stays as it was.
    if (!IptcDateFromFields(edtYear_->text().toStdString(), edtMonth_->text().toStdString(),
                            edtDay_->text().toStdString(), date, reason)) {
        ShowWarning(reason);
        edtYear_->setFocus();
        return;
    }
    TExifData& data = *image_->ExifData;
    if (!data.HasIptc())
        data.CreateIptc();
    // Every field is set, including empty ones, from the editor's current text.
    for (const TField& field : fields_)
        data.SetIptcDataset(field.Dataset, FieldText(field).toStdString());
    // date is the value IptcDateFromFields built from the three date fields.
    data.SetIptcDataset("DateCreated", date);
    // The in-memory metadata has already been changed at this point, whether the file write
    // succeeds or not; a failure is reported by WriteDocumentMetadata itself.
    WriteDocumentMetadata(data, documentName_, TMetadataBlock::Iptc, chkKeepDate_->isChecked());
}
