#pragma once
// The shell the tonal dialogs share: Preview, Reset, OK and Cancel, the session over the
// document, the apply and the refusal to close while it runs; an apply that failed leaves the
// dialog open and says why. A tool's dialog builds its controls, says which of them go grey
// during the apply and hands over its parameters.

#include "adjust/AdjustSession.h"
#include "core/ToolInfo.h"
#include "ui/ToolWindow.h"

#include <QDialog>

#include <memory>
#include <vector>

class QCheckBox;
class QLayout;
class QPushButton;

class TAdjustForm : public QDialog {
    Q_OBJECT
public:
    ~TAdjustForm() override;

    // The window that holds the document; each showing works on its document of the moment.
    // Without a dispatcher there is no session (OK then only closes).
    void SetHost(TToolHost* host);

public slots:
    void done(int result) override; // refused while an apply runs

protected:
    TAdjustForm(const TToolInfo& tool, QWidget* parent);

    // A Reset button placed among the tool's controls; without one the button row gets it.
    QPushButton* MakeResetButton(QWidget* parent);
    // Preview, [Reset], stretch, OK, Cancel, wired to the handlers below; tools without a Reset
    // leave it out.
    QLayout* MakeButtonRow(bool withReset = true);
    // Greyed together with OK and Cancel while an apply runs.
    void DisableWhileBusy(std::initializer_list<QWidget*> widgets);

    void showEvent(QShowEvent* event) override;
    // By default: open the session and preview.
    virtual void FormShow();
    // The session opened on the document; false when there is none or memory ran out.
    bool OpenSession();
    virtual void btnResetClick() {}
    virtual void UpdatePreview() = 0;
    // The preview computes what it caches (a blur): the busy pointer over the dialog.
    virtual void PrepareBusy(bool busy);

    virtual std::unique_ptr<TAdjustSession> CreateSession(TUiDispatcher& dispatcher,
                                                          TToolHost& host) = 0;
    // Done when the worker runs; otherwise why it could not start.
    virtual TToolResult Apply() = 0;

    QPushButton* ResetButton() const { return btnReset_; }
    QCheckBox* PreviewBox() const { return chkPreview_; }
    // The document of this showing (null without a host).
    TFImage* Image() const;
    TToolHost* Host() const { return host_; }
    TAdjustSession* BaseSession() const { return session_.get(); }
    bool PreviewChecked() const;

private:
    void btnOKClick();
    void EnableControls(bool enabled);
    // The apply ended: done closes with OK; a failure is shown and the dialog stays.
    void Applied(const TToolResult& result);

    const TToolInfo& tool_;
    TToolHost* host_ = nullptr;
    std::unique_ptr<TAdjustSession> session_;
    std::vector<QWidget*> busyDisabled_;
    QCheckBox* chkPreview_ = nullptr;
    QPushButton* btnReset_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

// The typed side: the tool's session and its parameters read from the controls.
template <class TSession> class TAdjustToolForm : public TAdjustForm {
public:
    using TParams = typename TSession::TParams;

    TSession* Session() const { return static_cast<TSession*>(BaseSession()); }
    virtual TParams Params() const = 0;

protected:
    TAdjustToolForm(const TToolInfo& tool, const TAdjustProtocol& protocol, QWidget* parent)
        : TAdjustForm(tool, parent), protocol_(protocol) {}

    std::unique_ptr<TAdjustSession> CreateSession(TUiDispatcher& dispatcher,
                                                  TToolHost& host) override {
        return std::make_unique<TSession>(protocol_, dispatcher, host);
    }
    void UpdatePreview() override {
        if (TSession* session = Session())
            session->UpdatePreview(Params(), PreviewChecked());
    }
    TToolResult Apply() override { return Session()->Apply(Params()); }

private:
    const TAdjustProtocol& protocol_;
};

// The factory of a tonal dialog: created once, shown modally on the host's document.
template <class TForm> TToolWindow CreateAdjustWindow(TToolHost& host, QWidget* parent) {
    auto* form = new TForm(parent);
    form->SetHost(&host);
    return {form, [form] { form->exec(); }};
}
