/*
 * Puts a modal progress window on screen whose percent bar and progress line are parameters that
 * slots on any thread may set. Ending the dialog is posted to the GUI thread through EndLater and
 * DeliverLater. Their queued callbacks reach the dialog only through selfToken, which the
 * destructor clears, so a callback that runs after destruction does nothing. InitControls binds
 * the views, raises "system\busy" and emits the start signals that let the caller launch its
 * worker. ResultHook lowers "system\busy" again. The Abort button only emits abortSignal.
 */
#include "files/XProgressDialog.h"

#include "core/ParamRegistry.h"
#include "core/ThreadServices.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "gui/XControl.h"

#include <juce_events/juce_events.h>

namespace
{
constexpr int32_t kFullPercent = 100;

// Describes an integer parameter with 101 steps, one for each whole percent from 0 to 100,
// starting at 0.
XParamDesc PercentDesc()
{
    XParamDesc desc;
    desc.SetName("progress");
    desc.type = XParamDesc::kTypeInteger;
    desc.min = 0.0;
    desc.max = 100.0;
    desc.def = 0.0;
    desc.count = 101;
    return desc;
}
} // namespace

// The description's OK button carries the Abort label, so its press arrives as kOKMessage.
// selfToken is the shared cell that queued callbacks copy in place of this.
XProgressDialog::XProgressDialog(const XString& title, const XString& text, XView* parent, bool abortButton)
    : XOKDialog(title, text, parent, kDescription, XString(kAbortLabel)), progressParam(PercentDesc()),
      showAbort(abortButton), selfToken(std::make_shared<XProgressDialog*>(this))
{
    dialogTextParam.SetText(text.CStr(), false);
}

XProgressDialog::~XProgressDialog()
{
    *selfToken = nullptr;
}

void XProgressDialog::InitControls()
{
    XOKDialog::InitControls();
    // Sets the bar's range, step count and starting value again, so the bar starts empty at 0 to
    // 100 whatever the description's control did to the parameter.
    progressParam.SetMin(0.0);
    progressParam.SetMax(100.0);
    progressParam.SetCount(101);
    progressParam.SetValueNow(0.0, false);
    // A single space, not an empty text, is the progress line until the worker sets one.
    progressTextParam.SetText(" ", false);

    // Each view is bound where the description has it. The work starts whatever the description
    // lacks: a dialog that started nothing could not be left, since only its worker ends it.
    if (auto* bar = dynamic_cast<XControl*>(FindView(kProgressBarName)))
        bar->SetPot(&progressParam);
    if (auto* dialogText = dynamic_cast<XControl*>(FindView(kTextViewName)))
        dialogText->SetPot(&dialogTextParam);
    if (auto* progressText = dynamic_cast<XControl*>(FindView(kProgressTextName)))
        progressText->SetPot(&progressTextParam);
    if (XView* abortButton = FindView(kOKButtonName); abortButton != nullptr && !showAbort)
        abortButton->Hide();
    SetBusy(kBusyOn);
    startLevelSignal.Emit(kStartLevel);
    startSignal.Emit();
}

void XProgressDialog::MessageReceived(XMessage& message)
{
    // The Abort button ends nothing: the dialog stays open until its worker ends it.
    if (message.GetWhat() == kOKMessage)
    {
        abortSignal.Emit();
        return;
    }
    // Close requests are swallowed so that only the worker ends the dialog.
    if (message.GetWhat() == XMsgCode::kCloseRequested)
        return;
    XOKDialog::MessageReceived(message);
}

void XProgressDialog::ResultHook(XDialogResult result)
{
    XOKDialog::ResultHook(result);
    // Runs after the base class has recorded the result.
    SetBusy(kBusyOff);
}

void XProgressDialog::SetBusy(double value)
{
    // Looked up at each use, as "system\error" is: a kept pointer could outlive the parameter.
    if (XParam* busy = ParamRegistry::Find(kBusyParamPath))
        busy->SetValue(value, true);
}

void XProgressDialog::SetProgressText(const char* text)
{
    XString line(text != nullptr ? text : "");
    // For example "Copying a:b" is shown as "Copying a|b".
    line.ReplaceChar(':', '|');
    progressTextParam.SetText(line.CStr(), true);
}

void XProgressDialog::SetProgressFraction(float fraction)
{
    // For example 0.999 becomes 99.9 and then 99 after truncation, and 1.5 is clamped to 1 and
    // gives 100.
    const float clamped = fraction < 0.0f ? 0.0f : fraction > 1.0f ? 1.0f : fraction;
    SetProgress(static_cast<int32_t>(clamped * 100.0f));
}

void XProgressDialog::SetProgressRatio(uint32_t done, uint32_t total)
{
    // The product is taken in 64 bits so done times 100 cannot overflow. For example 3 of 7 gives
    // 300 / 7 = 42, and 5 of a total of 0 gives 500, which is cut to 100.
    const uint64_t divisor = total == 0 ? 1 : total;
    const uint64_t percent = static_cast<uint64_t>(done) * 100u / divisor;
    SetProgress(percent > static_cast<uint64_t>(kFullPercent) ? kFullPercent : static_cast<int32_t>(percent));
}

void XProgressDialog::StepProgress(uint64_t delta, bool wrap)
{
    const int32_t current = GetProgress();
    uint64_t next = static_cast<uint64_t>(current) + delta;
    // For example 95 plus 10 stops at 100. When the bar already stood at 100 with wrap set, it
    // restarts at 10.
    if (next > static_cast<uint64_t>(kFullPercent))
        next = wrap && current == kFullPercent ? delta : kFullPercent;
    // A wrapped delta above 100, such as 150, is still cut to 100 here.
    SetProgress(next > static_cast<uint64_t>(kFullPercent) ? kFullPercent : static_cast<int32_t>(next));
}

void XProgressDialog::ResetProgress()
{
    SetProgress(0);
}

void XProgressDialog::Complete()
{
    SetProgress(kFullPercent);
    progressTextParam.SetText(kCompletedText, true);
    // The pause is on the caller's thread, so a worker slows down while the GUI stays free to draw
    // the full bar.
    XSleep(kShowFullMs);
}

void XProgressDialog::Finish()
{
    XSleep(kShowFullMs);
    // The end is posted after the pause, so the full bar shows before the window closes.
    EndLater(kOK);
}

void XProgressDialog::Fail()
{
    EndLater(kNo);
}

void XProgressDialog::SetProgress(int32_t percent)
{
    const uint32_t value = static_cast<uint32_t>(percent);
    // A negative percent turns into a large unsigned value and ends up as 100.
    progressParam.SetValueNow(value > static_cast<uint32_t>(kFullPercent) ? kFullPercent : value, true);
}

int32_t XProgressDialog::GetProgress() const
{
    return static_cast<int32_t>(progressParam.GetValue());
}

XString XProgressDialog::GetProgressText() const
{
    return progressTextParam.GetText();
}

void XProgressDialog::EndLater(XDialogResult dialogResult)
{
    juce::MessageManager::callAsync(
        [token = selfToken, dialogResult]
        {
            // A null here means the dialog has been destroyed, so the queued end is dropped.
            XProgressDialog* dialog = *token;
            // Only the first queued end takes effect: once a result is set, later Finish or Fail
            // posts do nothing.
            if (dialog != nullptr && dialog->GetResult() == kNotEnded)
                dialog->EndModal(dialogResult);
        });
}

void XProgressDialog::DeliverLater(XMessage* message)
{
    // Takes ownership of the message. It is freed with the last copy of the callback, whether or
    // not the dialog still exists.
    std::shared_ptr<XMessage> held(message);
    juce::MessageManager::callAsync(
        [token = selfToken, held]
        {
            if (XProgressDialog* dialog = *token)
                dialog->MessageReceived(*held);
        });
}
