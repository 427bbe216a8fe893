// The save-option dialogs and the properties, FITS header, EXIF and IPTC views, offscreen, on
// files they write and that exiv2 and ImageMagick read back.

#include "app/FITSHeaderForm.h"
#include "app/FilePropertiesForm.h"
#include "app/IPTCForm.h"
#include "app/JPEGOptions.h"
#include "app/MetadataForm.h"
#include "app/TIFFOptionsForm.h"
#include "core/ExifData.h"
#include "core/fimage.h"
#include "gui/FindControl.h"
#include "support/ImageFixtures.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>
#include <tiffio.h>
#include <utime.h>

namespace {

// Runs what a user does in a modal dialog once it is up.
void WhenUp(std::function<void()> steps) {
    // Posts the steps on a zero timer. They run when the event loop next turns, which is inside
    // the modal loop of the Execute call that follows, so WhenUp must be called before Execute.
    QTimer::singleShot(0, std::move(steps));
}

// Runs a helper program, waits up to 30 seconds and returns only its standard output. A program
// that fails to start yields an empty string.
QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::unique_ptr<TFImage> Photo() {
    // 64 x 48 RGB24 image with distinct channels. x * 4 tops out at 252 and y * 5 at 235, so both
    // fit a byte, and the product is masked to its low 8 bits.
    return MakeRgb24(64, 48, [](int x, int y) {
        return std::array<std::uint8_t, 3>{std::uint8_t(x * 4), std::uint8_t(y * 5),
                                           std::uint8_t((x * y) & 255)};
    });
}

// Reads the compression tag of the first directory. Returns -1 when libtiff cannot open the file;
// TIFFGetFieldDefaulted supplies libtiff's default when the tag is absent.
int TiffCompression(const std::string& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return -1;
    uint16_t compression = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFClose(tiff);
    return compression;
}

// The stat result is not checked, so the zeroed struct yields 0 for a file that cannot be read.
time_t ModifiedTime(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtime;
}

// A JPEG file with EXIF tags (one of them a maker note's) and a comment, written by exiv2.
std::string JpegWithExif(const TTempDir& dir) {
    const std::string path = dir.Path("photo.jpg");
    Photo()->SaveAsJpeg(path, 90);
    // A single exiv2 modify run sets three standard tags, one maker-note tag and the JPEG comment
    // (-c). -q keeps it quiet.
    QProcess::execute(
        "exiv2", {"-q", "-M", "set Exif.Image.Make Canon", "-M", "set Exif.Image.Model EOS", "-M",
                  "set Exif.Photo.ExposureTime 1/125", "-M", "set Exif.Canon.OwnerName Ada", "-c",
                  "first light", "modify", QString::fromStdString(path)});
    // Access and modification times are both set to a fixed value, so the tests can tell whether
    // an update kept the file's date.
    const struct utimbuf old = {1000000000, 1000000000};
    utime(path.c_str(), &old);
    return path;
}

} // namespace

class TestInOutForms : public QObject {
    Q_OBJECT

private slots:
    void JpegOptionsChooseWhatIsWritten() {
        TTempDir dir;
        auto image = Photo();
        TfrmJPEGOptions form;
        // Quality starts at 90, with ticks every 5.
        QCOMPARE(Find<QSlider>(form, "trkQuality")->value(), 90);
        QCOMPARE(Find<QSlider>(form, "trkQuality")->tickInterval(), 5);
        const QString path = QString::fromStdString(dir.Path("a.jpg"));
        // Quality 35 and progressive must both reach the file. In identify's output, %Q prints the
        // quality and %[interlace] prints "JPEG" for a progressive file.
        WhenUp([&] {
            Find<QSlider>(form, "trkQuality")->setValue(35);
            QCOMPARE(Find<QLabel>(form, "lblQuality")->text(), QString("35"));
            Find<QCheckBox>(form, "chkProgressive")->setChecked(true);
            Find<QPushButton>(form, "btnOK")->click();
        });
        QVERIFY(form.Execute(*image, path));
        QCOMPARE(Run("identify", {"-format", "%Q %[interlace]", path}), QString("35 JPEG"));
        // Cancel writes nothing; the quality stays for the next save.
        const QString cancelled = QString::fromStdString(dir.Path("b.jpg"));
        // Cancel makes Execute return false and write no file. The same form instance keeps 35 for
        // the next save.
        WhenUp([&] { Find<QPushButton>(form, "btnCancel")->click(); });
        QVERIFY(!form.Execute(*image, cancelled));
        QVERIFY(!QFile::exists(cancelled));
        QCOMPARE(form.Quality(), 35);
    }

    void TiffOptionsOpenWithoutCompression() {
        TTempDir dir;
        auto image = Photo();
        TfrmTIFFOptions form;
        // Six compression choices, the last of them CCITTFax4.
        auto* list = Find<QComboBox>(form, "cmbCompression");
        QCOMPARE(list->count(), 6);
        QCOMPARE(list->itemText(5), QString("CCITTFax4"));
        const std::string first = dir.Path("a.tif");
        WhenUp([&] {
            list->setCurrentIndex(2); // Adobe Deflate
            Find<QPushButton>(form, "btnOK")->click();
        });
        QVERIFY(form.Execute(*image, QString::fromStdString(first)));
        QCOMPARE(TiffCompression(first), int(COMPRESSION_ADOBE_DEFLATE));
        // The second Execute opens on index 0 even though index 2 was chosen before, and the file
        // is written with no compression.
        const std::string second = dir.Path("b.tif");
        WhenUp([&] {
            QCOMPARE(list->currentIndex(), 0); // whatever was chosen last time
            Find<QPushButton>(form, "btnOK")->click();
        });
        QVERIFY(form.Execute(*image, QString::fromStdString(second)));
        QCOMPARE(TiffCompression(second), int(COMPRESSION_NONE));
    }

    void FitsHeaderListsTheCards() {
        auto image = MakeGrey16(4, 3, [](int x, int) { return std::uint16_t(x); });
        image->FitsHeader = NewFitsHeader(16, 4, 3, "/data/m31.fits", 32768, 1);
        TfrmFITSHeader form;
        WhenUp([&] {
            // One list row per header card, in order, shown in a fixed-pitch 11-pixel font.
            auto* list = Find<QListWidget>(form, "lstHeader");
            QCOMPARE(list->count(), int(image->FitsHeader.size()));
            QCOMPARE(list->item(0)->text(), QString::fromStdString(image->FitsHeader[0]));
            QVERIFY(list->font().fixedPitch());
            QCOMPARE(list->font().pixelSize(), 11);
            Find<QPushButton>(form, "btnOK")->click();
        });
        form.Execute(*image);
    }

    void PropertiesOfAFileAndOfNoFile() {
        TTempDir dir;
        // The leading dot makes the file count as hidden, and mode 0444 makes it read-only.
        const std::string path = dir.Path(".hidden.png");
        Photo()->SaveToFile(path);
        chmod(path.c_str(), 0444);
        TfrmFileProperties form;
        form.Prepare(QString::fromStdString(path));
        QCOMPARE(form.windowTitle(), QString(".hidden.png Properties"));
        QCOMPARE(Find<QLineEdit>(form, "edtName")->text(), QString(".hidden.png"));
        QCOMPARE(Find<QLabel>(form, "lblType")->text(), QString("PNG image"));
        QCOMPARE(Find<QLabel>(form, "lblLocation")->text(), QString::fromStdString(dir.Path()));
        const qint64 size = QFileInfo(QString::fromStdString(path)).size();
        // The size text is kilobytes to one decimal, then the byte count in parentheses.
        QCOMPARE(Find<QLabel>(form, "lblSize")->text(), QString::number(size / 1024.0, 'f', 1) +
                                                            "KB (" + QString::number(size) +
                                                            " bytes)");
        QVERIFY(!Find<QLabel>(form, "lblModified")->text().isEmpty());
        QVERIFY(Find<QCheckBox>(form, "chkReadOnly")->isChecked());
        QVERIFY(Find<QCheckBox>(form, "chkHidden")->isChecked());
        QVERIFY(!Find<QCheckBox>(form, "chkSystem")->isChecked());
        QVERIFY(!Find<QCheckBox>(form, "chkArchive")->isChecked());
        // 12596 / 1024 = 12.30, which prints as "12.3" with one decimal.
        QCOMPARE(FileSizeText(12596), QString("12.3KB (12596 bytes)"));

        // A name that is not a file switches the form to its no-file view: lblNoFile shown, the
        // type hidden, a bare title. show() comes first so that isVisible is meaningful.
        form.Prepare("Paste");
        form.show();
        QVERIFY(Find<QLabel>(form, "lblNoFile")->isVisible());
        QVERIFY(!Find<QLabel>(form, "lblType")->isVisible());
        QCOMPARE(form.windowTitle(), QString("Properties"));
    }

    void ExifViewListsTagsAndWritesTheComment() {
        TTempDir dir;
        const std::string path = JpegWithExif(dir);
        TFImage image;
        // LoadFromFile returns a negative value on failure.
        QVERIFY(image.LoadFromFile(path) >= 0);
        TfrmMetadata form;
        form.Prepare(image, QString::fromStdString(path));
        auto* list = Find<QTreeWidget>(form, "lvwExif");
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + "=" + list->topLevelItem(i)->text(1);
        // The maker-note heading is a row of its own, with an empty value and a spanned first
        // column, set between two blank rows. Standard tags come above it and maker-note tags
        // below. heading > 1 leaves room for at least one tag and the blank row before the
        // heading; on failure all rows are printed.
        const int heading = rows.indexOf("--- Maker Specific Data ---=");
        QVERIFY2(heading > 1, qPrintable(rows.join(" | ")));
        QVERIFY(list->topLevelItem(heading)->isFirstColumnSpanned());
        QCOMPARE(rows[heading - 1], QString("="));
        QCOMPARE(rows[heading + 1], QString("="));
        QVERIFY(rows.indexOf("Manufacturer=Canon") < heading);
        QVERIFY(rows.indexOf("Exposure Time=1/125 s") < heading);
        QVERIFY(rows.indexOf("Owner Name=Ada") > heading);
        auto* comment = Find<QPlainTextEdit>(form, "memComment");
        QCOMPARE(comment->toPlainText(), QString("first light"));

        comment->setPlainText("Second light");
        // Keep Date is on by default, so Update must leave the fixed modification time in place
        // after rewriting the comment.
        QVERIFY(Find<QCheckBox>(form, "chkKeepDate")->isChecked());
        Find<QPushButton>(form, "btnUpdate")->click();
        // exiv2 -pc prints the comment, and -pa prints all tags.
        QCOMPARE(Run("exiv2", {"-q", "-pc", QString::fromStdString(path)}),
                 QString("Second light\n"));
        QCOMPARE(ModifiedTime(path), time_t(1000000000));
        // The tags stay as they were.
        QVERIFY(Run("exiv2", {"-q", "-pa", QString::fromStdString(path)})
                    .contains("Exif.Canon.OwnerName"));

        // An image without EXIF data shows an empty list; one from no file cannot update.
        auto pasted = Photo();
        // A pasted image has no EXIF data and no file, so the list empties and Update is disabled.
        form.Prepare(*pasted, "Paste");
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(!Find<QPushButton>(form, "btnUpdate")->isEnabled());
    }

    void IptcViewWritesItsFields() {
        TTempDir dir;
        const std::string path = JpegWithExif(dir);
        TFImage image;
        QVERIFY(image.LoadFromFile(path) >= 0);
        TfrmIPTC form;
        form.Prepare(image, QString::fromStdString(path));
        // The file has no IPTC data yet, so City starts empty.
        QCOMPARE(Find<QLineEdit>(form, "edtCity")->text(), QString());
        Find<QLineEdit>(form, "edtCity")->setText("Ondřejov");
        Find<QLineEdit>(form, "edtLocationName")->setText("Czechia");
        Find<QPlainTextEdit>(form, "memKeywords")->setPlainText("comet\nmorning sky");
        Find<QPlainTextEdit>(form, "memImageCaption")->setPlainText("Tail\nover the dome");
        // The category field takes at most three characters.
        QCOMPARE(Find<QLineEdit>(form, "edtCategory")->maxLength(), 3);
        // Year, month and day are separate fields. 2004, 7 and 1 must be written as the single
        // DateCreated value 2004-07-01.
        Find<QLineEdit>(form, "edtYear")->setText("2004");
        Find<QLineEdit>(form, "edtMonth")->setText("7");
        Find<QLineEdit>(form, "edtDay")->setText("1");
        Find<QPushButton>(form, "btnUpdate")->click();
        QCOMPARE(ModifiedTime(path), time_t(1000000000));
        // exiv2 -pi prints tag, type, byte count and value. Each keyword line becomes its own
        // Keywords entry, 5 bytes for "comet" and 11 for "morning sky". The edtLocationName text
        // is expected under CountryName.
        const QString iptc = Run("exiv2", {"-q", "-pi", QString::fromStdString(path)});
        QVERIFY2(iptc.contains(QRegularExpression("DateCreated +Date +8 +2004-07-01")),
                 qPrintable(iptc));
        QVERIFY(iptc.contains(QRegularExpression("Keywords +String +5 +comet")));
        QVERIFY(iptc.contains(QRegularExpression("Keywords +String +11 +morning sky")));
        QVERIFY(iptc.contains(QRegularExpression("CountryName +String +7 +Czechia")));
        // The comment and EXIF tags stay.
        QCOMPARE(Run("exiv2", {"-q", "-pc", QString::fromStdString(path)}),
                 QString("first light\n"));

        // A fresh view of the file shows what was written, the date split in three.
        TFImage again;
        // A new image and form read the file back: the non-ASCII city and the two-line caption
        // survive, and the month shows zero-padded.
        QVERIFY(again.LoadFromFile(path) >= 0);
        TfrmIPTC view;
        view.Prepare(again, QString::fromStdString(path));
        QCOMPARE(Find<QLineEdit>(view, "edtCity")->text(), QString("Ondřejov"));
        QCOMPARE(Find<QPlainTextEdit>(view, "memImageCaption")->toPlainText(),
                 QString("Tail\nover the dome"));
        QCOMPARE(Find<QLineEdit>(view, "edtMonth")->text(), QString("07"));

        // A date that is not one is refused with a message and nothing is written.
        const QByteArray before = [&] {
            QFile f(QString::fromStdString(path));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        TMessageRecorder messages;
        // Month 13 fails validation, giving one warning and leaving the file unchanged byte for
        // byte.
        Find<QLineEdit>(view, "edtMonth")->setText("13");
        Find<QPushButton>(view, "btnUpdate")->click();
        QCOMPARE(messages.Count(TMessageKind::Warning), std::size_t(1));
        QFile after(QString::fromStdString(path));
        after.open(QIODevice::ReadOnly);
        QCOMPARE(after.readAll(), before);

        auto pasted = Photo();
        // An image from a device has no file, so Update is disabled and the fields are cleared of
        // the earlier file's values.
        view.Prepare(*pasted, "From TWAIN Device");
        QVERIFY(!Find<QPushButton>(view, "btnUpdate")->isEnabled());
        QCOMPARE(Find<QLineEdit>(view, "edtCity")->text(), QString());
    }
};

QTEST_MAIN(TestInOutForms)
#include "test_inout_forms.moc"
