/*
 * Builds a one-tab properties dialog from small helpers: separator lines, selectable value labels
 * and check boxes that only show a state. The constructor arranges them in a two-column grid, and
 * Prepare fills them from QFileInfo for a document name. Prepare shows either the details block,
 * for an absolute path to an existing file, or a notice with the bare name. Execute is Prepare
 * followed by a modal exec, and FileSizeText formats the byte count shown on the Size row.
 */
#include "app/FilePropertiesForm.h"

#include "ui/DialogFont.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A sunken horizontal line; the constructor places it across both grid columns to separate groups
// of rows.
QFrame* Rule(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The user can select and copy the text with the mouse but cannot edit it.
QLabel* Value(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Because the box ignores the mouse and takes no focus, neither a click nor a key can toggle it;
// only Prepare sets it.
QCheckBox* Attribute(const char* name, const char* caption, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    // Shown, not edited.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// An invalid time, for instance a creation time the file system does not record, shows "Unknown".
// A valid one is converted to local time and shown in the locale's short format.
QString TimeText(const QDateTime& time) {
    return time.isValid() ? QLocale().toString(time.toLocalTime(), QLocale::ShortFormat)
                          : QStringLiteral("Unknown");
}

} // namespace

QString FileSizeText(qint64 bytes) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(bytes / 1024.0, 'f', 1) + QStringLiteral("KB (") +
           QString::number(bytes) + QStringLiteral(" bytes)");
}

TfrmFileProperties::TfrmFileProperties(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFileProperties"));
    setWindowTitle(QStringLiteral("Properties"));
    setProperty("HelpContext", 1);
    ApplyDialogFont(this);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pgcProperties"));
    auto* general = new QWidget(pages_);
    general->setObjectName(QStringLiteral("tabGeneral"));
    pages_->addTab(general, QStringLiteral("General"));

    imgIcon_ = new QLabel(general);
    imgIcon_->setObjectName(QStringLiteral("imgIcon"));
    imgIcon_->setFixedSize(32, 32);
    edtName_ = new QLineEdit(general);
    edtName_->setObjectName(QStringLiteral("edtName"));
    edtName_->setReadOnly(true);
    lblNoFile_ = Value("lblNoFile", general);
    lblNoFile_->setWordWrap(true);

    details_ = new QWidget(general);
    lblType_ = Value("lblType", details_);
    lblLocation_ = Value("lblLocation", details_);
    lblSize_ = Value("lblSize", details_);
    lblCreated_ = Value("lblCreated", details_);
    lblModified_ = Value("lblModified", details_);
    lblAccessed_ = Value("lblAccessed", details_);
    chkReadOnly_ = Attribute("chkReadOnly", "Read only", details_);
    chkHidden_ = Attribute("chkHidden", "Hidden", details_);
    chkSystem_ = Attribute("chkSystem", "System", details_);
    chkArchive_ = Attribute("chkArchive", "Archive", details_);

    auto* grid = new QGridLayout(details_);
    grid->setContentsMargins(0, 0, 0, 0);
    // Keeps the value column wide enough for a long folder path.
    grid->setColumnMinimumWidth(1, 260);
    int row = 0;
    // The lambda captures row by reference, so each call puts its caption in column 0 and its
    // value in column 1 of the next free row, then advances row for the rules and rows that
    // follow.
    const auto add = [&](const char* caption, QWidget* value) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), details_), row, 0,
                        Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(value, row++, 1);
    };
    grid->addWidget(Rule(details_), row++, 0, 1, 2);
    add("Type:", lblType_);
    add("Location:", lblLocation_);
    add("Size:", lblSize_);
    grid->addWidget(Rule(details_), row++, 0, 1, 2);
    add("Created:", lblCreated_);
    add("Modified:", lblModified_);
    add("Accessed:", lblAccessed_);
    grid->addWidget(Rule(details_), row++, 0, 1, 2);
    // The four attribute boxes form a 2×2 grid nested in column 1 of the last row, beside the
    // "Attributes:" caption.
    auto* attributes = new QGridLayout;
    attributes->addWidget(chkReadOnly_, 0, 0);
    attributes->addWidget(chkHidden_, 0, 1);
    attributes->addWidget(chkSystem_, 1, 0);
    attributes->addWidget(chkArchive_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Attributes:"), details_), row, 0,
                    Qt::AlignLeft | Qt::AlignTop);
    grid->addLayout(attributes, row++, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(imgIcon_);
    top->addWidget(edtName_, 1);
    auto* page = new QVBoxLayout(general);
    page->addLayout(top);
    page->addWidget(lblNoFile_);
    page->addWidget(details_);
    page->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(buttons);
}

// The dialog is reused, so every branch resets what it shows: the title, the icon and the name on
// both paths, and the details only when there is a file.
void TfrmFileProperties::Prepare(const QString& documentName) {
    const QFileInfo info(documentName);
    const bool fromFile =
        !documentName.isEmpty() && info.isAbsolute() && info.exists() && info.isFile();
    // Exactly one of the details block and the no-file notice is visible.
    details_->setVisible(fromFile);
    lblNoFile_->setVisible(!fromFile);
    if (!fromFile) {
        // Resets the title that a previous file set, along with the icon.
        setWindowTitle(QStringLiteral("Properties"));
        imgIcon_->clear();
        edtName_->setText(documentName);
        lblNoFile_->setText(QStringLiteral("This image does not come from a file."));
        return;
    }
    const QString name = info.fileName();
    setWindowTitle(name + QStringLiteral(" Properties"));
    // Uses the desktop's icon for the file, at the 32×32 size the label is fixed to.
    imgIcon_->setPixmap(QFileIconProvider().icon(info).pixmap(32, 32));
    edtName_->setText(name);
    // The MIME type is guessed from the file, and its comment is the human-readable type name.
    lblType_->setText(QMimeDatabase().mimeTypeForFile(info).comment());
    // Shows the containing folder with native separators and a trailing separator.
    lblLocation_->setText(QDir::toNativeSeparators(info.absolutePath()) + QDir::separator());
    lblSize_->setText(FileSizeText(info.size()));
    lblCreated_->setText(TimeText(info.birthTime()));
    lblModified_->setText(TimeText(info.lastModified()));
    lblAccessed_->setText(TimeText(info.lastRead()));
    // What Linux can say: no write permission for the owner, a dot file; no system or
    // archive flags.
    chkReadOnly_->setChecked(!(info.permissions() & QFileDevice::WriteOwner));
    // These checks give only a rough picture of a file's state on Linux.
    chkHidden_->setChecked(name.startsWith(QLatin1Char('.')));
    chkSystem_->setChecked(false);
    chkArchive_->setChecked(false);
}

// Execute blocks until the user closes the dialog.
void TfrmFileProperties::Execute(const QString& documentName) {
    Prepare(documentName);
    exec();
}
