#pragma once

#include "core/XString.h"
#include "gui/XDialog.h"

#include <functional>
#include <memory>
#include <vector>

class XView;

/** The open messages and questions about the unit. Each runs modally from a step of its own (a
    newer one over older ones), or is opened modally without a loop of its own when nothing waits for
    its answer (Open): a run opened over a loop that the editor's work waits for (a job's progress
    window) would hold that work until it ends. Each is withdrawn as soon as what it says has stopped
    being true: a report of a missing or lost unit once a unit is greeted, a question or notice about
    a unit once that unit has gone, the advice about a unit held back once it is no longer held back.
    A withdrawn dialog leaves the screen at once; its run returns when the runs opened over it have
    returned, with kCancel, and tells its caller that it was withdrawn.

    A run's dialog stays its caller's, and its entry lives only while the run does; an opened dialog
    is kept here until it has ended (answered or withdrawn). Message thread only. */
class UnitMessages final
{
public:
    enum class Kind
    {
        lossReport,    ///< no unit was found, or what the editor did with it was cut by its loss
        unitQuestion,  ///< a question or notice about the unit there now
        heldBackAdvice ///< what to do about a unit held back (its subject: the unit's device path)
    };

    /** Runs the dialog modally over parent as a message of the kind about subject (optional);
        withdrawn (optional) tells whether it ended by Withdraw. */
    XDialogResult Run(XDialog& dialog, XView* parent, Kind kind, bool* withdrawn = nullptr,
                      const XString& subject = XString());
    /** Opens the dialog modally over parent (XDialog::OpenModal) as a message of the kind about
        subject (optional), and returns at once; the dialog is kept until it has ended. */
    void Open(std::unique_ptr<XDialog> dialog, XView* parent, Kind kind, const XString& subject = XString());
    /** Withdraws every open dialog of the kind. */
    void Withdraw(Kind kind);
    /** Withdraws the open dialogs of the kind whose subject no longer holds (over says so). */
    void WithdrawIf(Kind kind, const std::function<bool(const XString& subject)>& over);
    bool IsOpen(Kind kind) const;

private:
    struct Entry
    {
        XDialog* dialog; // a run's: not owned
        Kind kind;
        XString subject;
        bool withdrawn;
        std::unique_ptr<XDialog> opened; // the dialog, when it was opened (Open)
    };

    /** An opened dialog that has ended. */
    static bool HasEnded(const Entry& entry);
    /** Lets go of the opened dialogs that have ended. */
    void ForgetEnded();

    std::vector<Entry> open;
    /** WithdrawIf is ending dialogs (it may be re-entered by their results' receivers). */
    int withdrawing = 0;
};
