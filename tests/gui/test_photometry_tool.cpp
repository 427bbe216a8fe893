// The Photometry window in the main window: clicks on the image add apertures at the view's
// zoom, drawn over the picture; the radii, the standard magnitude, clearing, and another kind of
// image closing the windows.

#include "app/ImageView.h"
#include "app/MainForm.h"
#include "app/Tools.h"
#include "core/fimage.h"
#include "photometry/PhotForm.h"
#include "photometry/PhotResultsForm.h"
#include "support/ImageFixtures.h"
#include "ui/SpinEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <cmath>

namespace {

// Two stars on a flat sky, the second twice as bright: (40, 40) and (100, 50).
std::unique_ptr<TFImage> TwoStars() {
    // The image is 150 by 100 on a sky of 1000. Each star is a Gaussian with variance 2.25 (sigma
    // 1.5), normalised so its sum is about its flux. The first star's peak therefore adds 20000 /
    // (2π · 2.25) ≈ 1415 and the second's about 2829.
    return MakeGrey16(150, 100, [](int x, int y) {
        double v = 1000;
        const double stars[][3] = {{40, 40, 20000}, {100, 50, 40000}};
        for (const auto& s : stars) {
            const double r2 = (x - s[0]) * (x - s[0]) + (y - s[1]) * (y - s[1]);
            v += s[2] / (2 * M_PI * 2.25) * std::exp(-r2 / (2 * 2.25));
        }
        // Rounding to the nearest count keeps every pixel within 16 bits; the brightest is about
        // 3829.
        return static_cast<std::uint16_t>(std::lround(v));
    });
}

QStringList Column(QTreeWidget* list, int column) {
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts;
}

// Whether anything near surface point p is drawn in the aperture yellow.
bool YellowNear(const QImage& picture, QPoint p) {
    // A 5 by 5 neighbourhood allows for rounding in where the circle is drawn. Yellow means red
    // and green above 180 with blue below 100.
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor c = picture.pixelColor(p + QPoint(dx, dy));
            if (c.red() > 180 && c.green() > 180 && c.blue() < 100)
                return true;
        }
    return false;
}

} // namespace

class TestPhotometryTool : public QObject {
    Q_OBJECT

    std::unique_ptr<TfrmMain> main_;
    // form_ and results_ belong to the widget tree of main_. cleanup destroys them along with it,
    // and init finds them again for each test.
    TfrmPhotometry* form_ = nullptr;
    QTreeWidget* results_ = nullptr;

    void Click(QPoint surface) {
        QTest::mouseClick(main_->PaintBox(), Qt::LeftButton, {}, surface);
    }

private slots:
    // Each test starts with a fresh shown main window. Tools are registered before the document is
    // adopted so that the photometry form and action exist. Triggering the action must open both
    // the form and its results window.
    void init() {
        main_ = std::make_unique<TfrmMain>();
        RegisterTools(*main_);
        main_->show();
        main_->AdoptDocument(TwoStars(), "/data/night/two.fits", false);
        form_ = main_->findChild<TfrmPhotometry*>("frmPhotometry");
        QVERIFY(form_);
        results_ = form_->Results()->findChild<QTreeWidget*>("lstResults");
        QAction* action = main_->Action("acnImagePhotometry");
        QVERIFY(action->isEnabled());
        action->trigger();
        QVERIFY(form_->isVisible() && form_->Results()->isVisible());
    }
    void cleanup() { main_.reset(); }

    void ClicksAddAperturesAtTheViewsZoomAndDrawThem() {
        // At 200%, surface (81, 79) is image (40.5, 39.5) on the first star, and (199, 101) is
        // image (99.5, 50.5) on the second.
        main_->SetZoomPercent(200);
        Click({81, 79});   // image (40, 40): the standard
        Click({199, 101}); // image (100, 50)
        // Surface (4, 4) is image (2, 2), too near the corner for an aperture box, so no third row
        // appears.
        Click({4, 4});     // the aperture box would leave the image
        QCOMPARE(Column(results_, 0), QStringList({"0", "1"}));
        QCOMPARE(Column(results_, 1), QStringList({"40.500", "100.500"}));
        QCOMPARE(Column(results_, 3)[0], QString("10.000"));
        // The second star is twice as bright, so its difference from the standard is −2.5 ·
        // log10(2) ≈ −0.753, within 0.005.
        QVERIFY(std::abs(Column(results_, 4)[1].toDouble() + 0.753) <= 0.005);

        const auto& standard = form_->Photometry().Apertures()[0];
        // The rim is the standard's centre moved right by R1, scaled by the zoom of 2 into surface
        // pixels.
        const QPoint rim(std::lround((standard.CX + standard.R1) * 2),
                         std::lround(standard.CY * 2));
        QVERIFY(YellowNear(main_->PaintBox()->grab().toImage(), rim));
        form_->findChild<QCheckBox*>("chkShowApertures")->setChecked(false);
        QVERIFY(!YellowNear(main_->PaintBox()->grab().toImage(), rim));

        // Closed, the window takes its results along and clicks add nothing.
        form_->close();
        QVERIFY(!form_->Results()->isVisible());
        QCOMPARE(results_->topLevelItemCount(), 0);
        Click({81, 79});
        QCOMPARE(form_->Photometry().Apertures().size(), std::size_t(2));
    }

    void RadiiStandardMagnitudeAndClearing() {
        // Here surface points equal the stars' image positions.
        Click({40, 40});
        Click({100, 50});
        auto* r1 = form_->findChild<TSpinEdit*>("edtRadius1");
        auto* r2 = form_->findChild<TSpinEdit*>("edtRadius2");
        auto* r3 = form_->findChild<TSpinEdit*>("edtRadius3");
        r1->setValue(14);
        QCOMPARE(r2->value(), 20.0);
        // A value of 12 is raised to 16 so that the annulus stays outside R1 of 14. R3 keeps 25,
        // and every aperture takes the new radii, for a total of 14 + 16 + 25 = 55.
        r2->setValue(12); // the annulus keeps out of the aperture
        QCOMPARE(r2->value(), 16.0);
        QCOMPARE(r3->value(), 25.0);
        for (const TAperture& a : form_->Photometry().Apertures())
            QCOMPARE(a.R1 + a.R2 + a.R3, 14.0f + 16 + 25);

        // Changing the standard magnitude to 11 moves column 3 for the standard but leaves every
        // difference in column 4 unchanged.
        const QStringList differences = Column(results_, 4);
        form_->findChild<TSpinEdit*>("edtMagnitude")->setValue(11);
        QCOMPARE(Column(results_, 3)[0], QString("11.000"));
        QCOMPARE(Column(results_, 4), differences);

        // Clearing removes all apertures. The next click becomes the new standard and keeps the
        // magnitude of 11.
        form_->findChild<QPushButton*>("btnClearApertures")->click();
        QCOMPARE(results_->topLevelItemCount(), 0);
        Click({100, 50}); // the new standard
        QCOMPARE(Column(results_, 3), QStringList({"11.000"}));
    }

    void AnotherKindOfImageClosesTheWindows() {
        Click({40, 40});
        // Another 16-bit grey image keeps the windows open and measures the existing aperture
        // again, giving one row.
        main_->AdoptDocument(TwoStars(), "/data/night/next.fits", false);
        QVERIFY(form_->isVisible()); // measured again in the new image
        QCOMPARE(results_->topLevelItemCount(), 1);
        // An RGB image disables the photometry action and hides both windows.
        main_->AdoptDocument(
            MakeRgb24(20, 20, [](int, int) { return std::array<std::uint8_t, 3>{}; }), "colour.png",
            false);
        QVERIFY(!main_->Action("acnImagePhotometry")->isEnabled());
        QVERIFY(!form_->isVisible());
        QVERIFY(!form_->Results()->isVisible());
    }
};

QTEST_MAIN(TestPhotometryTool)
#include "test_photometry_tool.moc"
