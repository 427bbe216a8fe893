#pragma once
// "Calculating": the small window over the dialog while the wavelet layers are split, with a bar
// of five steps, one per level. It is modal without a loop of its own: the split runs on the
// preview thread, which shows and hides it through the dialog, and the bar follows the split's
// count of levels done.

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

class TfrmPreCalc : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPreCalc(QWidget* parent = nullptr);

    // Shown over the parent, the bar following levelsDone() (0 .. 5) until Finish.
    void Start(std::function<int()> levelsDone);
    void Finish();
    int Position() const;

protected:
    // Neither Escape nor the close button stops the split.
    void reject() override {}

private:
    void Follow();

    QLabel* lblText_;
    QProgressBar* prgLevels_;
    QTimer* timer_;
    std::function<int()> levelsDone_;
};
