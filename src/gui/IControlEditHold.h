#pragma once

class XParam;

/** What keeps the controls of some parameters from taking an edit for a while: while the unit's
    values come in, say, an edit of the unit's parameters would show and then vanish unsent under
    them. A control of a held parameter counts as disabled (XControl::IsEnabled): it takes no click,
    drag, wheel or key, and draws as held (greyed).

    The application implements it and registers itself with SetControlEditHold for its lifetime;
    without one nothing is held. Asked on the message thread, often (each control's input and
    drawing): an answer is quick and takes no lock. */
class IControlEditHold
{
public:
    virtual ~IControlEditHold() = default;

    /** Whether the controls of param take no edit now. */
    virtual bool HoldsEditsOf(const XParam& param) = 0;
};

/** Registers the hold (null: none); the caller keeps ownership. */
void SetControlEditHold(IControlEditHold* hold);
/** Whether a registered hold holds the edits of param, or of the parameter param stands in for
    (TieControlEditHold); false without a hold. */
bool IsControlEditHeld(const XParam& param);

/** Makes standIn's controls held whenever writes's are: for a parameter of the editor's own whose
    edit writes another by a rule (a box that links delays, a distance that sets a delay), which
    the hold would not know for the other's. A later tie of standIn replaces this one. The owner of
    standIn unties it before standIn goes; writes must outlive the tie. Message thread only. */
void TieControlEditHold(const XParam& standIn, const XParam& writes);
/** Undoes standIn's tie; nothing when it has none. Message thread only. */
void UntieControlEditHold(const XParam& standIn);
