/*
 * Turns a chart view into output: a white-backed RGB32 image for the clipboard and for BMP files,
 * and printed pages. The BMP is encoded in memory first and then handed to SaveText. Printing asks
 * for the printer through a replaceable callback and then renders the chart once per copy itself.
 */
#include "ui/ChartOutput.h"

#include "core/Messages.h"
#include "core/TextReport.h"

#include <QApplication>
#include <QBuffer>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

QImage ChartOnWhite(QChartView* view) {
    QImage picture(view->size(), QImage::Format_RGB32);
    // Filling with white first gives the transparent parts of the chart a white background.
    picture.fill(Qt::white);
    QPainter painter(&picture);
    view->render(&painter);
    return picture;
}

void CopyChart(QChartView* view) {
    QApplication::clipboard()->setImage(ChartOnWhite(view));
}

bool SaveChartBitmap(QChartView* view, const QString& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    std::string reason = "the picture could not be made";
    if (ChartOnWhite(view).save(&buffer, "BMP") &&
        SaveText(path.toStdString(), bytes.toStdString(), &reason))
        return true;
    ShowError("The chart could not be saved to " + QDir::toNativeSeparators(path).toStdString() +
                  ".",
              reason);
    return false;
}

bool AskPrinterDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void PrintChart(QChartView* view, QWidget* parent, const TAskPrinter& ask) {
    QPrinter printer;
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!ask || !ask(printer, parent))
        return;
    const int copies = printer.copyCount();
    // With the count reset to one, the printer does not repeat pages on top of the loop; 3 copies
    // print three single pages.
    printer.setCopyCount(1); // the copies are printed here, one page each
    if (copies <= 0)
        return;
    QPainter painter(&printer);
    for (int i = 0; i < copies; ++i) {
        if (i > 0)
            printer.newPage();
        view->render(&painter);
    }
}
