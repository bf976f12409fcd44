#pragma once

#include "gui/XErrorDialog.h"

#include <cstdint>

/** The error box of a file error by kind (Kind; reading and writing name the file when a name is
    given); any other kind shows an empty text. Texts are the application's "FileDialogs" labels.
    Made on the stack of the operation that shows it; GUI thread. */
class XFileErrorDialog final : public XErrorDialog
{
public:
    enum Kind : int32_t
    {
        kReadError = 0,
        kWriteError = 1,
        kNameTooLong = 2,
        kNameBadCharacter = 3,
        kNameMissing = 4,
        kWrongExtension = 5,
        kObsoleteFormat = 6
    };

    XFileErrorDialog(int32_t kind, const XString& name);

    /** The kind that tells a refused name check (ValidateFileName's result): too long, a bad
        character, else no name. */
    static Kind KindOfNameCheck(int32_t check);

    /** The text the dialog shows for kind and name. */
    static XString TextFor(int32_t kind, const XString& name);
};
