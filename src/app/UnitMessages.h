#pragma once

#include "core/XString.h"
#include "gui/XDialog.h"

#include <functional>
#include <vector>

class XView;

/** The open messages and questions about the unit. Each runs modally from a step of its own (a
    newer one over older ones), and each is withdrawn as soon as what it says has stopped being
    true: a report of a missing or lost unit once a unit is greeted, a question or notice about a unit once
    that unit has gone, the advice about a unit held back once it is no longer held back. A
    withdrawn dialog leaves the screen at once; its run returns when the runs opened over it have
    returned, with kCancel, and tells its caller that it was withdrawn.

    The dialogs stay their callers'; an entry lives only while its run does. Message thread only. */
class UnitMessages final
{
public:
    enum class Kind
    {
        lossReport,    ///< no unit was found, or what the editor did with it was cut by its loss
        unitQuestion,  ///< a question or notice about the unit there now
        heldBackAdvice ///< what to do about a unit held back (its subject: the unit's place)
    };

    /** Runs the dialog modally over parent as a message of the kind about subject (optional);
        withdrawn (optional) tells whether it ended by Withdraw. */
    XDialogResult Run(XDialog& dialog, XView* parent, Kind kind, bool* withdrawn = nullptr,
                      const XString& subject = XString());
    /** Withdraws every open dialog of the kind. */
    void Withdraw(Kind kind);
    /** Withdraws the open dialogs of the kind whose subject no longer holds (over says so). */
    void WithdrawIf(Kind kind, const std::function<bool(const XString& subject)>& over);
    bool IsOpen(Kind kind) const;

private:
    struct Entry
    {
        XDialog* dialog; // not owned
        Kind kind;
        XString subject;
        bool withdrawn;
    };

    std::vector<Entry> open;
};
