#pragma once

#include <cstdint>

class XParam;

/** The one test each rule that follows a user's edit makes (what a user's edit is: ParamCode).

    The document's changed mark follows every user's edit (IsUsersEdit). The rules that derive one
    value from another's change (a link copy, a delay group's follow, the amplifier's threshold shift,
    a crossover's coupling) follow a user's edit of one value (IsSingleEdit in a watcher,
    IsSingleChange in a change callback): while a command writes a whole set of values at once as the
    user's edit (a Whole: the A/B switch, a paste, the standard edit's copy), each value is the user's
    edit, marks the document and reaches the unit, but comes whole, and no rule rewrites another from
    it. Any thread may ask; a Whole belongs to the thread that makes it. */
class UserEdit final
{
public:
    /** A notification with code tells of a user's edit (kChangedByUser). */
    static bool IsUsersEdit(int32_t code);
    /** A user's edit of one value: IsUsersEdit, outside a Whole of the calling thread. A watcher
        called directly on the changing thread asks it (the editor's windows on the message thread). */
    static bool IsSingleEdit(int32_t code);
    /** The same asked by a change callback, which runs inside the change before any notification: the
        parameter's change tracking is on (it is off for a value from the unit and a sync of the compare
        copies) and no Whole is open on the calling thread. */
    static bool IsSingleChange(const XParam& param);

    /** A whole set of values written as the user's edit, for as long as it lives on the stack of the
        thread that writes them. Wholes nest. */
    class Whole final
    {
    public:
        Whole();
        ~Whole();
        Whole(const Whole&) = delete;
        Whole& operator=(const Whole&) = delete;
    };

    /** Whether a Whole is open on the calling thread. */
    static bool IsWholeOpen();

    UserEdit() = delete;
};
