/*
 * Converts pipe-separated filter tables into Qt name filters and runs a save dialog whose default
 * suffix follows the selected filter. FilterSuffix reads a filter's first extension.
 * AskSaveFileName uses it to preselect the preferred filter and, through the filterSelected
 * connection, to update the default suffix whenever the user picks another filter.
 */
#include "ui/FileDialogFilter.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

QString QtFileFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList entries;
    // Parts come in description and pattern pairs; a trailing unpaired part, such as the empty one
    // after the final bar, is ignored. For example, "Bitmaps|*.bmp;*.dib|" gives "Bitmaps (*.bmp
    // *.dib)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            continue;
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        // The description keeps its own "(*.bmp, *.dib)"; Qt reads the patterns from the last
        // parentheses, and the dialog is told to hide them.
        entries << parts[i] + " (" + patterns + ")";
    }
    // An empty or malformed table still yields one filter, so the dialog can list files.
    if (entries.isEmpty())
        entries << QStringLiteral("All Files (*)");
    return entries.join(QStringLiteral(";;"));
}

QString FilterSuffix(const QString& filter) {
    // The dialog hands back the filter with or without its pattern list ("JPEG Files
    // (*.jpg,*.jif,*.jpeg,*.jpe)"), so the first pattern is read from the last parentheses.
    const int open = filter.lastIndexOf('(');
    const int close = filter.lastIndexOf(')');
    if (open < 0 || close < open)
        return {};
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    const QString first =
        filter.mid(open + 1, close - open - 1).split(separators, Qt::SkipEmptyParts).value(0);
    // Patterns such as "*", "*.*" or "*.j*" give no suffix.
    const QString suffix = first.startsWith(QLatin1String("*.")) ? first.mid(2) : QString();
    return suffix.contains('*') ? QString() : suffix;
}

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& start,
                        const QString& filters, const QString& preferredSuffix) {
    QFileDialog dialog(parent, title, start);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(filters);
    // fallback holds the first filter's suffix, or the preferred one when a filter offers it; it
    // serves while a filter without an extension of its own is selected.
    QString fallback;
    for (const QString& filter : dialog.nameFilters()) {
        const QString suffix = FilterSuffix(filter);
        if (fallback.isEmpty() && !suffix.isEmpty())
            fallback = suffix;
        if (suffix == preferredSuffix) {
            fallback = suffix;
            dialog.selectNameFilter(filter);
            break;
        }
    }
    const auto follow = [&dialog, fallback](const QString& filter) {
        const QString suffix = FilterSuffix(filter);
        dialog.setDefaultSuffix(suffix.isEmpty() ? fallback : suffix);
    };
    follow(dialog.selectedNameFilter());
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, follow);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}
