#pragma once
// The "Convolution Filters" dialog: the list of kernels; the selection is kept from one opening
// to the next. The preview and the apply run on the session's threads.

#include "adjust/AdjustForm.h"
#include "sharpen/FilterSession.h"

class QListWidget;

class TfrmFilter : public TAdjustToolForm<TFilterSession> {
    Q_OBJECT
public:
    explicit TfrmFilter(QWidget* parent = nullptr);
    ~TfrmFilter() override;

    // The selected kernel.
    TFilterParams Params() const override;

private:
    QListWidget* lstFilters_;
};
