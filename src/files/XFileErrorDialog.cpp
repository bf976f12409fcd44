/*
 * Builds the message that an error dialog shows for a file error kind, and hands it to the base
 * dialog when the dialog is constructed. TextFor picks a label through
 * XDocumentCmd::GetFileDialogLabel for each kind, and read and write errors name the file when a
 * name is given. KindOfNameCheck turns a refused name check into one of these kinds.
 */
#include "files/XFileErrorDialog.h"

#include "files/FileTexts.h"
#include "gui/XDocumentCmd.h"

XFileErrorDialog::XFileErrorDialog(int32_t kind, const XString& name) : XErrorDialog(TextFor(kind, name)) {}

XString XFileErrorDialog::TextFor(int32_t kind, const XString& name)
{
    const auto label = [](const char* text) { return XDocumentCmd::GetFileDialogLabel(text); };
    // Any kind outside the listed ones falls through to the default and gives an empty XString, so
    // the dialog then shows no text.
    switch (kind)
    {
    case kReadError:
        // An empty name picks the sentence without a placeholder; otherwise Arg puts the name in
        // place of %1 in the label.
        return name.IsEmpty() ? label("An error occurred reading the file.")
                              : label("An error occurred reading the file %1.").Arg(name);
    case kWriteError:
        return name.IsEmpty() ? label("An error occurred writing the file.")
                              : label("An error occurred writing the file %1.").Arg(name);
    case kNameTooLong:
        return label("A filename cannot be longer than 255 characters.");
    case kNameBadCharacter:
        return label("A filename cannot contain any of the following characters: \\ / : * ? \" < > |");
    case kNameMissing:
        return label("You must specify a filename.");
    case kWrongExtension:
        return label("Incorrect file extension.");
    case kObsoleteFormat:
        return label("The file cannot be opened because the file format is obsolete.");
    default:
        return XString();
    }
}

XFileErrorDialog::Kind XFileErrorDialog::KindOfNameCheck(int32_t check)
{
    // Any check result other than too long or a bad character maps to kNameMissing, success
    // included, so only a refused check gives a meaningful kind.
    return check == kFileNameTooLong        ? kNameTooLong
           : check == kFileNameBadCharacter ? kNameBadCharacter
                                            : kNameMissing;
}
