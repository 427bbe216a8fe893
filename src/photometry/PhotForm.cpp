/*
 * Runs the photometry tool window, whose radius, magnitude and colour controls feed a TPhotometry
 * that holds the apertures. Each change follows the same path: phot_ is updated, the apertures are
 * measured or updated when the host document is a Grey16 or GreyFloat image, FillResults rebuilds
 * the results window, and ShowApertures pushes the circles to the host view. Presses on the view
 * and document changes arrive through callbacks registered with the host in the constructor, and
 * both are ignored while this window is hidden. The chart options, chart, report and results
 * windows are created here in a chain, each handed the one before it.
 */
#include "photometry/PhotForm.h"

#include "core/fimage.h"
#include "photometry/ChartOptionsForm.h"
#include "photometry/PhotChartForm.h"
#include "photometry/PhotReportForm.h"
#include "photometry/PhotResultsForm.h"
#include "photometry/PhotometryResults.h"
#include "ui/SpinEdit.h"
#include "ui/ToolWindow.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TSpinEdit* Field(QWidget* parent, const char* name, double low, double high, double value) {
    auto* edit = new TSpinEdit(parent);
    edit->setObjectName(name);
    edit->setDecimals(2);
    edit->setRange(low, high);
    edit->setSingleStep(1);
    edit->setValue(value);
    // Typed digits take effect on Enter or on leaving the field: the radius coupling would
    // otherwise rewrite "4" on its way to "40".
    edit->setKeyboardTracking(false);
    return edit;
}

QColor ToQColor(std::uint32_t rgb) {
    // Unpacks 0xRRGGBB; for example 0xFFFF00 gives red 255, green 255 and blue 0.
    return QColor::fromRgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

TfrmPhotometry::TfrmPhotometry(TToolHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName("frmPhotometry");
    setWindowTitle("Photometry");
    setWindowFlags(Qt::Tool); // stays above the main window
    // The order is forced by the constructors: the chart takes the options dialog, the report
    // takes the chart and the results take the report. All four get this window's parent rather
    // than this window.
    chartOptions_ = new TfrmChartOptions(parent);
    chart_ = new TfrmPhotChart(chartOptions_, parent);
    report_ = new TfrmPhotReport(chart_, parent);
    // The results window gets a callback that asks the host for the document file name each time
    // it is called, not a copy taken now.
    results_ = new TfrmPhotResults(
        report_, [this] { return host_.DocumentFileName(); }, parent);

    using L = TPhotometryLimits;
    auto* apertures = new QGroupBox("Apertures", this);
    // The fields start from phot_'s own defaults, so the controls and the stored radii agree
    // before any change.
    edtRadius1_ = Field(apertures, "edtRadius1", L::R1Min, L::R1Max, phot_.Radii.R1);
    edtRadius2_ = Field(apertures, "edtRadius2", L::R2Min, L::R2Max, phot_.Radii.R2);
    edtRadius3_ = Field(apertures, "edtRadius3", L::R3Min, L::R3Max, phot_.Radii.R3);
    shpColor_ = new QFrame(apertures);
    shpColor_->setObjectName("shpColor");
    shpColor_->setFixedSize(40, 20);
    shpColor_->setAutoFillBackground(true);
    btnSetColor_ = new QPushButton("Set...", apertures);
    btnSetColor_->setObjectName("btnSetColor");
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(shpColor_);
    colourRow->addWidget(btnSetColor_);
    colourRow->addStretch(1);
    btnClearApertures_ = new QPushButton("Clear Apertures", apertures);
    btnClearApertures_->setObjectName("btnClearApertures");
    chkShowApertures_ = new QCheckBox("Show apertures", apertures);
    chkShowApertures_->setObjectName("chkShowApertures");
    chkShowApertures_->setChecked(true);
    auto* hint = new QLabel("Click the left mouse button on a star to add an aperture.", apertures);
    hint->setWordWrap(true);
    auto* apertureForm = new QFormLayout(apertures);
    apertureForm->addRow("Aperture Radius", edtRadius1_);
    apertureForm->addRow("Annulus Inner Radius", edtRadius2_);
    apertureForm->addRow("Annulus Outer Radius", edtRadius3_);
    apertureForm->addRow("Color", colourRow);
    apertureForm->addRow(btnClearApertures_);
    apertureForm->addRow(chkShowApertures_);
    apertureForm->addRow(hint);

    auto* standard = new QGroupBox("Standard Star", this);
    edtMagnitude_ =
        Field(standard, "edtMagnitude", L::MagnitudeMin, L::MagnitudeMax, phot_.StandardMagnitude);
    auto* note = new QLabel("Standard star is always aperture zero.", standard);
    auto* standardForm = new QFormLayout(standard);
    standardForm->addRow("Magnitude", edtMagnitude_);
    standardForm->addRow(note);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(apertures);
    layout->addWidget(standard);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // All three radius fields share one slot, since a change to any of them can move the others
    // through CoupleRadii.
    for (TSpinEdit* edit : {edtRadius1_, edtRadius2_, edtRadius3_})
        connect(edit, &TSpinEdit::valueChanged, this, &TfrmPhotometry::RadiusChange);
    connect(edtMagnitude_, &TSpinEdit::valueChanged, this, &TfrmPhotometry::edtMagnitudeChange);
    connect(btnSetColor_, &QPushButton::clicked, this, &TfrmPhotometry::btnSetColorClick);
    connect(btnClearApertures_, &QPushButton::clicked, this,
            &TfrmPhotometry::btnClearAperturesClick);
    connect(chkShowApertures_, &QCheckBox::toggled, this, &TfrmPhotometry::ShowApertures);
    // A delete request carries a row index; it is dropped when the current document cannot be
    // measured.
    connect(results_, &TfrmPhotResults::DeleteItemRequested, this, [this](int index) {
        if (const TFImage* image = MeasurableDocument()) {
            phot_.DeleteAperture(*image, static_cast<std::size_t>(index));
            FillResults();
            ShowApertures();
        }
    });
    connect(results_, &TfrmPhotResults::DeleteAllRequested, this,
            &TfrmPhotometry::btnClearAperturesClick);

    // QColorDialog::getColor returns an invalid colour on Cancel, which btnSetColorClick treats as
    // no change.
    AskColour = [this](const QColor& start) {
        return QColorDialog::getColor(start, this, "Color");
    };
    // Painted now so the swatch shows the default colour before the first showEvent.
    PaintSwatch();

    // The lambdas capture this; they stay valid because the window lives as long as the main
    // window.
    host_.OnViewPress([this](int x, int y) { ImagePressed(x, y); });
    host_.OnDocumentChange([this] { DocumentChanged(); });
}

const TFImage* TfrmPhotometry::MeasurableDocument() const {
    const TFImage& image = host_.Document();
    // An empty document, or any kind other than Grey16 and GreyFloat, gives null, and every caller
    // then skips measuring.
    if (image.Empty())
        return nullptr;
    const TImageKind kind = image.Kind();
    return kind == TImageKind::Grey16 || kind == TImageKind::GreyFloat ? &image : nullptr;
}

void TfrmPhotometry::ShowTool() {
    // placed_ makes the positioning happen only on the first showing; later showings keep wherever
    // the windows were moved. Without a parent widget nothing is positioned.
    if (!placed_ && parentWidget()) {
        // First showing: beside the image rather than over the stars to be clicked.
        const QRect main = parentWidget()->geometry();
        adjustSize();
        // adjustSize runs first so width() is the final size: the tool sits 24 pixels inside the
        // main window's right edge and 100 below its top, the results at the bottom left and the
        // report at the bottom right.
        move(main.right() - width() - 24, main.top() + 100);
        results_->move(main.left() + 24, main.bottom() - results_->height() - 60);
        report_->move(main.right() - report_->width() - 24, main.bottom() - report_->height() - 60);
        placed_ = true;
    }
    show();
    raise();
    results_->show();
    results_->raise();
}

void TfrmPhotometry::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Measuring on every show brings apertures kept while hidden up to date with the current
    // document.
    PaintSwatch();
    Measure();
}

void TfrmPhotometry::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // A spontaneous hide comes from the window system, such as minimising; only hides by the
    // application, including close, clear and close the results.
    if (event->spontaneous())
        return; // minimised with the main window
    results_->Clear();
    results_->close();
    // Once hidden, ApertureCircles returns an empty list, so this call erases the circles from the
    // view.
    ShowApertures(); // the apertures go with the window
}

bool TfrmPhotometry::ImagePressed(int x, int y) {
    // Returning false while hidden leaves the press to the host's other handling.
    if (!isVisible())
        return false;
    const TFImage* image = MeasurableDocument();
    if (!image || phot_.AddAperture(*image, x, y) != TAddAperture::Added)
        return false; // a click beside a star adds nothing, silently
    FillResults();
    ShowApertures();
    return true;
}

void TfrmPhotometry::DocumentChanged() {
    if (!isVisible())
        return;
    // Closing hides this window, and its hideEvent then clears and closes the results window and
    // erases the circles.
    if (!MeasurableDocument()) {
        close();
        return;
    }
    // The same places in the new image: a series of exposures is followed star by star.
    Measure();
}

void TfrmPhotometry::Measure() {
    // Without a measurable document nothing is measured, but the view is still repainted.
    if (const TFImage* image = MeasurableDocument()) {
        phot_.MeasureApertures(*image);
        FillResults();
    }
    ShowApertures();
}

void TfrmPhotometry::FillResults() {
    results_->Fill(ResultRows(phot_.Apertures()));
}

void TfrmPhotometry::ShowRadii(const TApertureRadii& radii) {
    // The current field values are compared with the wanted radii so that fields already holding
    // them are not rewritten.
    const TApertureRadii shown{static_cast<float>(edtRadius1_->value()),
                               static_cast<float>(edtRadius2_->value()),
                               static_cast<float>(edtRadius3_->value())};
    if (shown == radii)
        return;
    for (auto [edit, value] : {std::pair{edtRadius1_, radii.R1}, std::pair{edtRadius2_, radii.R2},
                               std::pair{edtRadius3_, radii.R3}}) {
        // The blocker stops setValue from emitting valueChanged, which would call RadiusChange
        // again from inside itself.
        const QSignalBlocker quiet(edit);
        edit->setValue(value);
    }
}

void TfrmPhotometry::RadiusChange() {
    // Example under CoupleRadii's rule: r1 raised to 30 with r2 20 and r3 25 gives r2 32 and r3
    // 34, and the fields are then set to those values.
    const TApertureRadii radii = CoupleRadii({static_cast<float>(edtRadius1_->value()),
                                              static_cast<float>(edtRadius2_->value()),
                                              static_cast<float>(edtRadius3_->value())});
    ShowRadii(radii);
    phot_.Radii = radii;
    if (const TFImage* image = MeasurableDocument())
        phot_.UpdateApertures(*image, radii, phot_.Colour);
    // The results and circles are refreshed even when no document can be measured.
    FillResults();
    ShowApertures();
}

void TfrmPhotometry::edtMagnitudeChange() {
    phot_.StandardMagnitude = edtMagnitude_->value();
    Measure();
}

void TfrmPhotometry::btnSetColorClick() {
    // Without an AskColour the colour is invalid and nothing changes.
    const QColor chosen = AskColour ? AskColour(ToQColor(phot_.Colour)) : QColor();
    if (!chosen.isValid())
        return;
    // QRgb is 0xAARRGGBB; masking drops the alpha byte to keep the 0xRRGGBB form stored in phot_.
    phot_.Colour = static_cast<std::uint32_t>(chosen.rgb() & 0xFFFFFF);
    PaintSwatch();
    if (const TFImage* image = MeasurableDocument())
        phot_.UpdateApertures(*image, phot_.Radii, phot_.Colour);
    FillResults();
    ShowApertures();
}

void TfrmPhotometry::btnClearAperturesClick() {
    // Every aperture goes, so the next click sets a new standard star.
    phot_.Clear();
    // The results are emptied directly, as there are no apertures left to fill them from.
    results_->Clear();
    ShowApertures();
}

void TfrmPhotometry::PaintSwatch() {
    // QColor::name gives the "#rrggbb" form the style sheet needs.
    shpColor_->setStyleSheet(QString("background-color: %1; border: 1px solid black;")
                                 .arg(ToQColor(phot_.Colour).name()));
}

std::vector<TViewCircle> TfrmPhotometry::ApertureCircles() const {
    std::vector<TViewCircle> circles;
    // An empty list is what erases the circles when the window hides or the check box is cleared.
    if (!isVisible() || !chkShowApertures_->isChecked())
        return circles;
    const auto& apertures = phot_.Apertures();
    for (std::size_t k = 0; k < apertures.size(); ++k) {
        const TAperture& a = apertures[k];
        circles.push_back({a.CX, a.CY, a.R1, a.Colour, ""});
        circles.push_back({a.CX, a.CY, a.R2, a.Colour, ""});
        // Each aperture gives three circles, aperture, annulus inner and annulus outer, and only
        // the outer one carries the label, the aperture's index, so the standard star shows "0".
        circles.push_back({a.CX, a.CY, a.R3, a.Colour, std::to_string(k)});
    }
    return circles;
}

void TfrmPhotometry::ShowApertures() {
    host_.SetViewCircles(ApertureCircles());
}

TToolWindow CreatePhotometryWindow(TToolHost& host, QWidget* parent) {
    auto* form = new TfrmPhotometry(host, parent); // lives as long as the main window
    // The returned action calls ShowTool; the form is not deleted here, its parent owns it.
    return {form, [form] { form->ShowTool(); }};
}
