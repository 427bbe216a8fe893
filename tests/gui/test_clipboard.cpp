// Copy and Paste through the Qt clipboard, offscreen: every kind comes back as it went, pictures
// of other programs paste as RGB24, a bitmap alone pastes through the packed bitmap.

#include "app/Clipboard.h"
#include "app/MainForm.h"
#include "core/ClipboardImage.h"
#include "core/DataContainerUndo.h"
#include "core/fimage.h"
#include "support/ImageFixtures.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QtTest>

// Every test works on the application's real clipboard. Each one therefore puts its own content
// there first instead of relying on what an earlier test left.
class TestClipboard : public QObject {
    Q_OBJECT

private slots:
    // One image per kind, with values that use the kind's range. Grey16 reaches 6 * 9001 + 4 * 3 =
    // 54018, the floats are negative and fractional, and RGB48 reaches 54000 and 65535.
    void EveryKindRoundTrips() {
        std::vector<std::pair<const char*, std::unique_ptr<TFImage>>> images;
        images.emplace_back("Grey16", MakeGrey16(7, 5, [](int x, int y) {
                                return std::uint16_t(x * 9001 + y * 3);
                            }));
        images.emplace_back(
            "GreyFloat", MakeGreyFloat(7, 5, [](int x, int y) { return x * 0.125f - y * 7.5f; }));
        images.emplace_back(
            "RGB24", MakeRgb24(7, 5, [](int x, int y) {
                return std::array<std::uint8_t, 3>{std::uint8_t(x * 30), std::uint8_t(y * 50), 5};
            }));
        images.emplace_back("RGB48", MakeRgb48(7, 5, [](int x, int y) {
                                return std::array<std::uint16_t, 3>{std::uint16_t(x * 9000),
                                                                    std::uint16_t(y), 65535};
                            }));
        // Indexed8 is built by hand: palette entry 3 is set, and pixel (4, 2) points at it.
        // RefreshDisplay rebuilds the display bitmap after these direct writes.
        auto indexed = std::make_unique<TFImage>();
        indexed->Allocate(true, 7, 5, 8);
        indexed->PaletteEntries()[3] = {1, 2, 250, 0};
        indexed->Row(2)[4] = 3;
        indexed->RefreshDisplay();
        images.emplace_back("Indexed8", std::move(indexed));
        for (auto& [name, image] : images) {
            // The kind's name is the failure message, so a failing kind is named in the output.
            QVERIFY2(CopyToClipboard(*image), name);
            QVERIFY(ClipboardHasImage());
            const auto pasted = ImageFromClipboard();
            QVERIFY2(pasted, name);
            QVERIFY2(SamePixels(*pasted, *image), name);
            // The pasted image keeps DisplayLow as well as its pixels, and it has no file name.
            QCOMPARE(pasted->DisplayLow, image->DisplayLow);
            QVERIFY(pasted->FileName.empty());
            // Other programs get a plain picture of what the window shows.
            const QImage plain = QGuiApplication::clipboard()->image();
            QCOMPARE(plain.size(), QSize(7, 5));
            // An offset of 3 * 4 is pixel 4 at three bytes each. The bytes run blue, green, red,
            // so they are swapped when built into qRgb.
            const std::uint8_t* shown = image->DisplayBitmap.Row(2) + 3 * 4;
            QCOMPARE(plain.pixel(4, 2), qRgb(shown[2], shown[1], shown[0]));
        }
    }

    void BitmapFormatHoldsThePackedBitmap() {
        auto image = MakeRgb24(3, 2, [](int x, int y) {
            return std::array<std::uint8_t, 3>{std::uint8_t(x), std::uint8_t(y), 9};
        });
        QVERIFY(CopyToClipboard(*image));
        // The image/bmp data is, byte for byte, the BMP file made from the image's packed DIB.
        const QByteArray bmp = QGuiApplication::clipboard()->mimeData()->data("image/bmp");
        const std::vector<std::uint8_t> file = BmpFileFromPackedDib(image->SaveToPackedDib());
        QCOMPARE(bmp, QByteArray(reinterpret_cast<const char*>(file.data()), file.size()));

        // Only a bitmap on the clipboard, as another program may leave it.
        auto* data = new QMimeData;
        data->setData("image/bmp", bmp);
        // The clipboard takes ownership of the QMimeData, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        QVERIFY(ClipboardHasImage());
        const auto pasted = ImageFromClipboard();
        QVERIFY(pasted);
        QVERIFY(SamePixels(*pasted, *image));
    }

    void PictureOfAnotherProgramPastesAsRgb24() {
        // One transparent pixel in an ARGB32 picture. It is laid on white when pasted, so its red
        // comes back as 255 although the pixel was black.
        QImage picture(4, 3, QImage::Format_ARGB32);
        picture.fill(qRgba(10, 20, 30, 255));
        picture.setPixel(1, 2, qRgba(200, 100, 0, 255));
        picture.setPixel(3, 0, qRgba(0, 0, 0, 0)); // transparent: laid on white
        QGuiApplication::clipboard()->setImage(picture);
        QVERIFY(ClipboardHasImage());
        const auto pasted = ImageFromClipboard();
        QVERIFY(pasted);
        QCOMPARE(pasted->Kind(), TImageKind::RGB24);
        // RgbAt gives 16-bit channels even for RGB24, with values from 0 to 255.
        std::uint16_t rgb[3];
        pasted->RgbAt(1, 2, rgb);
        QCOMPARE(rgb[0], std::uint16_t(200));
        QCOMPARE(rgb[1], std::uint16_t(100));
        pasted->RgbAt(3, 0, rgb);
        QCOMPARE(rgb[0], std::uint16_t(255));
        pasted->RgbAt(0, 0, rgb);
        QCOMPARE(rgb[2], std::uint16_t(30));
    }

    // The window's actions: Paste follows the clipboard, and a paste replaces the document with
    // the clipboard's image under the name "Paste", without an undo step.
    void MainWindowCopiesAndPastes() {
        // Actions are looked up by name. Copy, Paste and Clear Clipboard must all be visible in
        // the window.
        TfrmMain main;
        QAction* copy = main.Action("acnEditCopy");
        QAction* paste = main.Action("acnEditPaste");
        QAction* clear = main.Action("acnEditClearClipboard");
        QVERIFY(copy->isVisible() && paste->isVisible() && clear->isVisible());
        // Every refresh of the actions sets Paste from what the clipboard holds.
        QGuiApplication::clipboard()->setText("words");
        // With only text on the clipboard, the refresh turns Paste off.
        main.EnableActions();
        QVERIFY(!paste->isEnabled());
        const auto pixels = [](int x, int y) { return std::uint16_t(x * 4000 + y); };
        QVERIFY(main.AdoptDocument(MakeGrey16(5, 4, pixels), "/tmp/a.fit", false));
        // Same pixels as the adopted document, kept for comparison because the paste replaces the
        // document.
        const auto copied = MakeGrey16(5, 4, pixels);
        copy->trigger();
        main.EnableActions();
        QVERIFY(paste->isEnabled());
        QVERIFY(
            main.AdoptDocument(MakeGrey16(2, 2, [](int, int) { return 7; }), "/tmp/b.fit", false));
        // A snapshot without the unsaved mark, so no question stops the paste.
        QVERIFY(main.UndoStore().UndoSave(*main.Image()));
        // Makes the Undo action follow the store, so it is enabled before the paste and the test
        // can see the paste turn it off.
        main.SyncUndoAction();
        QVERIFY(main.Action("acnEditUndo")->isEnabled());
        paste->trigger();
        QVERIFY(SamePixels(*main.Image(), *copied));
        // The pasted document is named "Paste", and the window title ends with that name.
        QCOMPARE(main.DocumentName(), QString("Paste"));
        QVERIFY(main.windowTitle().endsWith(" - Paste"));
        QVERIFY(!main.Action("acnEditUndo")->isEnabled());
        clear->trigger();
        main.EnableActions();
        QVERIFY(!paste->isEnabled());
    }

    // Text on the clipboard is not an image. After a copy, ClearClipboard leaves no image either.
    void ClearLeavesNothingToPaste() {
        QGuiApplication::clipboard()->setText("not a picture");
        QVERIFY(!ClipboardHasImage());
        QVERIFY(!ImageFromClipboard());
        QVERIFY(CopyToClipboard(*MakeGrey16(2, 2, [](int, int) { return 1; })));
        ClearClipboard();
        QVERIFY(!ClipboardHasImage());
    }
};

QTEST_MAIN(TestClipboard)
#include "test_clipboard.moc"
