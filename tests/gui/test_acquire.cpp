// Scanning through SANE's own test backend (a private configuration that enables only it):
// the source chooser, each scan mode's document, a feeder's pages, Cancel and a jammed device.
// ZELVANE_SANE_STATUS set (to a SANE status name) makes every read fail with it.

#include "app/AcquireForm.h"
#include "app/SelectSourceForm.h"
#include "core/fimage.h"
#include "gui/FindControl.h"
#include "support/MessageRecorder.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

namespace {

// Replaces the file at path with text. The QFile closes when it leaves scope, so the bytes are on
// disk before SANE reads the folder.
void Write(const QString& path, const QByteArray& text) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
}

// The device that every scan test opens. test:0 is the first of the two devices that initTestCase
// configures, and SelectSourceListsTheDevices finds it under that name.
const TScanDevice TestDevice{"test:0", "Noname", "frontend-tester", "virtual device"};

} // namespace

// One object runs every case against the SANE configuration written once in initTestCase.
// delivered_ gathers the images a form hands back and is emptied before each test function.
class TestAcquire : public QObject {
    Q_OBJECT

    QTemporaryDir config_;
    // Holds the images passed to the delivery callback, in the order the form delivered them. The
    // tests count or inspect them after ScanEnded.
    std::vector<std::unique_ptr<TFImage>> delivered_;

    // Builds the callback given to TfrmAcquire::Start. It captures this and takes ownership of
    // each delivered image, so the form must not deliver after the test object is gone.
    TfrmAcquire::TDelivered Collect() {
        return [this](std::unique_ptr<TFImage> image) { delivered_.push_back(std::move(image)); };
    }

    // Opens the test device with these settings (empty: leave as offered).
    void Open(TfrmAcquire& form, const QString& mode, const QString& depth,
              const QString& source = {}) {
        // The spy exists before Start so that an Opened emitted soon after the call is still
        // caught. The signal's first argument tells whether the device opened.
        QSignalSpy opened(&form, &TfrmAcquire::Opened);
        form.Start(TestDevice, Collect());
        QVERIFY(opened.wait(10000));
        QVERIFY(opened.first().first().toBool());
        // Picks value in the named combo box and fails the test if the box does not offer it. An
        // empty value, or one already current, changes nothing, so the lambda never waits for an
        // OptionsShown that would not come.
        const auto choose = [&form](const char* name, const QString& value) {
            if (value.isEmpty())
                return;
            auto* combo = Find<QComboBox>(form, name);
            QSignalSpy shown(&form, &TfrmAcquire::OptionsShown);
            const int index = combo->findText(value);
            QVERIFY2(index >= 0, qPrintable(value));
            if (index == combo->currentIndex())
                return;
            combo->setCurrentIndex(index);
            // After a mode or source change the form shows its options again, so the next choice
            // waits for OptionsShown first. A depth change is not waited on.
            if (combo->objectName() == "cmbMode" || combo->objectName() == "cmbSource")
                QVERIFY(shown.wait(10000));
        };
        // Depth is chosen last. That way any option refresh caused by the mode or source has
        // already happened before the depth is picked.
        choose("cmbMode", mode);
        choose("cmbSource", source);
        choose("cmbDepth", depth);
    }

    // Returns the TScanEnd the form reported, as an int, or -1 if ScanEnded does not come within
    // timeout milliseconds. The 60-second default leaves room for the one-second pause after each
    // 4096-byte piece.
    int ScanAndWait(TfrmAcquire& form, int timeout = 60000) {
        QSignalSpy ended(&form, &TfrmAcquire::ScanEnded);
        form.Scan();
        if (!ended.wait(timeout))
            return -1;
        return ended.first().first().toInt();
    }

private slots:
    // dll.conf lists only the test backend, so no real scanner is searched. test.conf asks for two
    // devices with the options below.
    void initTestCase() {
        QVERIFY(config_.isValid());
        Write(config_.filePath("dll.conf"), "test\n");
        QByteArray conf = "number_of_devices 2\n"
                          "test-picture \"Color pattern\"\n"
                          // No resolution: the device then starts at a fraction of a dpi,
                          // outside its own range, and the form offers 50 instead.
                          // Small pieces with a pause each: a large scan lasts long enough
                          // to be cancelled.
                          "read-limit true\nread-limit-size 4096\n"
                          "read-delay true\nread-delay-duration 1000\n";
        // With the variable set, its text becomes the read-status-code, and every read in this run
        // fails with that status. Tests that need good reads skip themselves then, and
        // JammedScanDeliversNothing runs only then.
        if (const char* status = std::getenv("ZELVANE_SANE_STATUS"))
            conf += "read-status-code \"" + QByteArray(status) + "\"\n";
        Write(config_.filePath("test.conf"), conf);
        // Before the first use of SANE, which reads it once.
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(config_.path()));
    }

    // Runs before every test function, so images from an earlier test are never counted.
    void init() { delivered_.clear(); }

    // Two configured devices mean the search lists test:0 then test:1. Once devices are found, OK
    // is enabled.
    void SelectSourceListsTheDevices() {
        TfrmSelectSource form;
        QSignalSpy finished(&form, &TfrmSelectSource::SearchFinished);
        form.Search();
        QVERIFY(finished.wait(10000));
        QStringList names;
        for (const TScanDevice& device : form.Devices())
            names << QString::fromStdString(device.Name);
        QCOMPARE(names, QStringList({"test:0", "test:1"}));
        QVERIFY(Find<QPushButton>(form, "btnOK")->isEnabled());
    }

    // Skipped when reads are made to fail, since every case here expects Done.
    void EachModeMakesItsDocument() {
        if (qEnvironmentVariableIsSet("ZELVANE_SANE_STATUS"))
            QSKIP("reads fail in this run");
        struct TCase {
            const char *Mode, *Depth;
            TImageKind Kind;
            int BitsPerPixel;
        };
        // Each mode and depth pair with the image kind and bits per pixel it must produce. 8-bit
        // grey comes back as Indexed8, and 1-bit comes back as Other.
        const TCase cases[] = {{"Color", "16", TImageKind::RGB48, 48},
                               {"Color", "8", TImageKind::RGB24, 24},
                               {"Gray", "16", TImageKind::Grey16, 16},
                               {"Gray", "8", TImageKind::Indexed8, 8},
                               {"Gray", "1", TImageKind::Other, 1}};
        for (const TCase& c : cases) {
            const QString what = QString("%1 %2").arg(c.Mode, c.Depth);
            delivered_.clear();
            // A new form for each case, so the device is opened afresh with its options as
            // offered.
            TfrmAcquire form;
            Open(form, c.Mode, c.Depth);
            // test.conf sets no resolution, so the form offers 50. The sizes below rely on that
            // value.
            QCOMPARE(Find<QComboBox>(form, "cmbResolution")->currentText(), QString("50"));
            QCOMPARE(ScanAndWait(form), int(TScanEnd::Done));
            QVERIFY2(delivered_.size() == 1, qPrintable(what));
            const TFImage& image = *delivered_.front();
            QVERIFY2(image.Kind() == c.Kind && image.BitsPerPixel == c.BitsPerPixel,
                     qPrintable(what));
            // 80 x 100 mm at 50 dpi.
            QCOMPARE(image.Width, 157);
            QCOMPARE(image.Height, 196);
            QCOMPARE(image.DotsPerMetreX, 1969u);
            // A scanned image arrives with its display bitmap already made and with no file name.
            QVERIFY(!image.DisplayBitmap.Empty());
            QVERIFY(image.FileName.empty());
        }
    }

    void FeederDeliversEveryPage() {
        if (qEnvironmentVariableIsSet("ZELVANE_SANE_STATUS"))
            QSKIP("reads fail in this run");
        TfrmAcquire form;
        // Gray at 8 bits from the feeder source. A single Scan must run through every page, not
        // stop after the first.
        Open(form, "Gray", "8", "Automatic Document Feeder");
        // The test device's feeder holds ten pages.
        QCOMPARE(ScanAndWait(form), int(TScanEnd::Done));
        QCOMPARE(delivered_.size(), std::size_t(10));
    }

    void CancelStopsTheScan() {
        if (qEnvironmentVariableIsSet("ZELVANE_SANE_STATUS"))
            QSKIP("reads fail in this run");
        TfrmAcquire form;
        Open(form, "Color", "16");
        auto* resolution = Find<QComboBox>(form, "cmbResolution");
        // At 1200 dpi, 16-bit colour read in 4096-byte pieces with a one-second pause each, the
        // scan is still running when Cancel is clicked.
        resolution->setCurrentIndex(resolution->findText("1200"));
        QSignalSpy ended(&form, &TfrmAcquire::ScanEnded);
        form.Scan();
        // Scan returns while the scan is still running, which is what lets the test click Cancel
        // during it.
        QVERIFY(form.Scanning());
        // Cancel once the first pieces have come.
        QTRY_VERIFY_WITH_TIMEOUT(Find<QProgressBar>(form, "prgScan")->value() > 0, 20000);
        Find<QPushButton>(form, "btnCancel")->click();
        QVERIFY(ended.wait(20000));
        QCOMPARE(ended.first().first().toInt(), int(TScanEnd::Cancelled));
        // A cancelled scan delivers nothing, not even the pieces already read, and the form leaves
        // the scanning state.
        QVERIFY(delivered_.empty());
        QVERIFY(!form.Scanning());
    }

    void MissingDeviceIsReported() {
        TMessageRecorder messages;
        TfrmAcquire form;
        QSignalSpy opened(&form, &TfrmAcquire::Opened);
        // test:7 lies beyond the two configured devices. Opening fails, Opened carries false, and
        // exactly one warning is shown.
        form.Start({"test:7", "", "", ""}, Collect());
        QVERIFY(opened.wait(10000));
        QVERIFY(!opened.first().first().toBool());
        QCOMPARE(messages.Count(TMessageKind::Warning), std::size_t(1));
    }

    // Runs only when the status variable is set. With SANE_STATUS_JAMMED, the scan ends as Failed,
    // delivers nothing, and gives one warning whose detail mentions the jam.
    void JammedScanDeliversNothing() {
        if (!qEnvironmentVariableIsSet("ZELVANE_SANE_STATUS"))
            QSKIP("run with ZELVANE_SANE_STATUS=SANE_STATUS_JAMMED");
        TMessageRecorder messages;
        TfrmAcquire form;
        Open(form, "Gray", "8");
        QCOMPARE(ScanAndWait(form), int(TScanEnd::Failed));
        QVERIFY(delivered_.empty());
        QCOMPARE(messages.Count(TMessageKind::Warning), std::size_t(1));
        QVERIFY(messages.Last().Detail.find("jammed") != std::string::npos);
    }
};

QTEST_MAIN(TestAcquire)
#include "test_acquire.moc"
