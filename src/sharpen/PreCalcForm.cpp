/*
 * A small modal progress window whose bar polls a callback every 40 ms while it is running. Start
 * stores the callback, resets the bar and shows the window. Finish stops the polling, takes one
 * last reading and hides the window.
 */
#include "sharpen/PreCalcForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TfrmPreCalc::TfrmPreCalc(QWidget* parent) : QDialog(parent) {
    setObjectName("frmPreCalc");
    setWindowTitle("Calculating");
    // Only a title bar, with no close or other title buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    lblText_ = new QLabel("Calculating wavelets.  Please wait...", this);
    lblText_->setObjectName("lblText");
    prgLevels_ = new QProgressBar(this);
    prgLevels_->setObjectName("prgLevels");
    prgLevels_->setRange(0, 5);
    prgLevels_->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblText_);
    layout->addWidget(prgLevels_);
    setMinimumWidth(300);
    timer_ = new QTimer(this);
    timer_->setInterval(40);
    connect(timer_, &QTimer::timeout, this, &TfrmPreCalc::Follow);
}

void TfrmPreCalc::Start(std::function<int()> levelsDone) {
    levelsDone_ = std::move(levelsDone);
    prgLevels_->setValue(0);
    timer_->start();
    show();
}

void TfrmPreCalc::Finish() {
    timer_->stop();
    // One last reading, so the bar shows the final count even if the work ended between ticks.
    Follow();
    hide();
}

int TfrmPreCalc::Position() const {
    return prgLevels_->value();
}

void TfrmPreCalc::Follow() {
    // Before Start there is no callback, so the bar keeps its value.
    if (levelsDone_)
        prgLevels_->setValue(levelsDone_());
}
