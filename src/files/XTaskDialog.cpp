/*
 * Runs one task on a worker thread behind a progress dialog. InitControls creates the worker,
 * starts it, and connects four signals: the task's text and progress to the dialog's slots, the
 * worker's finish to Finish, and its error to PostFailure. Errors travel as a 'fail' message to
 * the GUI thread, where an error box is shown before the dialog ends. ResultHook and the
 * destructor join the worker before they drop the connections, so no signal reaches a dialog being
 * torn down.
 */
#include "files/XTaskDialog.h"

#include "core/ThreadServices.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "files/ITask.h"

namespace
{
constexpr int32_t kWorkerLevel = 3;
} // namespace

XTaskDialog::TaskThread::TaskThread(ITask* runTask) : XThread(false, "XTaskDialog::TaskThread"), task(runTask)
{
}

XTaskDialog::TaskThread::~TaskThread()
{
    // Joins the thread, so destroying the worker never leaves Run going on.
    StopAndWait();
}

void XTaskDialog::TaskThread::Run()
{
    if (task == nullptr)
    {
        ReportError(XString(kNoTaskText));
        return;
    }
    // Waits 200 ms before the first step.
    XSleep(kStartPauseMs);
    try
    {
        task->Begin();
        // A dialog that ended before this point asked to stop: Begin has just cleared its abort.
        if (IsStopRequested())
            task->Abort();
        const int32_t count = task->GetStepCount();
        for (int32_t step = 0; step < count; ++step)
        {
            XString error;
            // A nonzero step result stops the run: later steps never start and the step's error
            // text is reported.
            if (task->RunStep(step, error) != 0)
            {
                ReportError(error);
                return;
            }
        }
    }
    catch (...)
    {
        ReportError(XString("An exception was encountered."));
        return;
    }
    // Set before the signal fires, so when the resulting end reaches ResultHook the worker already
    // counts as reported and the finished task is not aborted.
    reported.store(true);
    finishedSignal.Emit();
}

void XTaskDialog::TaskThread::ReportError(const XString& error)
{
    reported.store(true);
    errorSignal.Emit(error);
}

void XTaskDialog::TaskThread::OnExit()
{
    // With no task Run began nothing, so there is nothing to end.
    if (task != nullptr)
        task->End();
}

XTaskDialog::XTaskDialog(const XString& title, const XString& text, ITask* runTask, XView* parent,
                         bool abortButton)
    : XProgressDialog(title, text, parent, abortButton), task(runTask)
{
}

XTaskDialog::~XTaskDialog()
{
    thread.reset();
    DropTaskConnections();
}

void XTaskDialog::InitControls()
{
    XProgressDialog::InitControls();
    if (task == nullptr)
        return;
    // A repeated set-up first joins any earlier worker and drops its connections, so handlers are
    // not connected twice.
    thread.reset();
    DropTaskConnections();
    thread = std::make_unique<TaskThread>(task);
    ITask* const target = task;
    // Captures the task, not the dialog, so the abort only touches the task.
    abortConnection = abortSignal.Connect([target] { target->Abort(); });
    // Text first, then progress: DropTaskConnections relies on this order.
    taskConnections.push_back(
        task->GetTextSignal().Connect([this](const char* text) { SetProgressText(text); }));
    taskConnections.push_back(
        task->GetProgressSignal().Connect([this](float fraction) { SetProgressFraction(fraction); }));
    // The worker's own connections are not kept, since they go away with the worker.
    thread->finishedSignal.Connect([this] { Finish(); });
    thread->errorSignal.Connect([this](const XString& error) { PostFailure(error); });
    thread->Start(kWorkerLevel, nullptr, nullptr);
}

void XTaskDialog::DropTaskConnections()
{
    if (task != nullptr)
    {
        if (taskConnections.size() == 2)
        {
            task->GetTextSignal().Disconnect(taskConnections[0]);
            task->GetProgressSignal().Disconnect(taskConnections[1]);
        }
    }
    taskConnections.clear();
    abortSignal.Disconnect(abortConnection);
    abortConnection = 0;
}

void XTaskDialog::PostFailure(const XString& error)
{
    // Heap-allocated because DeliverLater takes ownership and frees it after the GUI thread has
    // handled it.
    auto* message = new XMessage(kFailMessage);
    message->AddString(kErrorItem, error.CStr());
    DeliverLater(message);
}

bool XTaskDialog::EscapePressed()
{
    // Escape counts as handled even when the dialog stays open.
    if (endsOnStop)
        EndModal(kCancel);
    return true;
}

void XTaskDialog::userTriedToCloseWindow()
{
    if (endsOnStop)
        EndModal(kCancel);
}

void XTaskDialog::MessageReceived(XMessage& message)
{
    const uint32_t what = message.GetWhat();
    // In this mode Abort and the close request end the dialog at once; otherwise they reach the
    // progress dialog, where Abort only asks the task to stop.
    if (endsOnStop && (what == kOKMessage || what == XMsgCode::kCloseRequested))
    {
        EndModal(kCancel);
        return;
    }
    if (what != kFailMessage)
    {
        XProgressDialog::MessageReceived(message);
        return;
    }
    // A failure that arrives after the dialog has already ended, for example by a stop request, is
    // dropped without a box.
    if (GetResult() != kNotEnded)
        return;
    const char* error = nullptr;
    // A message without the error item still shows the box, with an empty reason.
    if (message.FindString(kErrorItem, error) != 0)
        error = "";
    XString text;
    text.Format(kFailureFormat, error);
    XOKDialog box(XString("Error"), text, nullptr, nullptr, XString("OK"));
    box.RunModal(this, 0);
    EndModal(kNo);
}

void XTaskDialog::ResultHook(XDialogResult result)
{
    // The worker's last emission may still be under way: it ends before the run returns. Ended
    // without the worker, nobody can abort the task any more: ask it to stop rather than wait for
    // all of it (or for ever, for a task that waits for the user).
    if (thread != nullptr && task != nullptr && !thread->HasReported())
    {
        thread->RequestStop();
        task->Abort();
    }
    // Joins the worker before the connections are dropped, so a late emission still finds its
    // handlers.
    thread.reset();
    DropTaskConnections();
    XProgressDialog::ResultHook(result);
}
