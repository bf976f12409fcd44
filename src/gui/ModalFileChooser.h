#pragma once

#include "core/XString.h"
#include "gui/ChooserFileBrowser.h"
#include "gui/SkinLookAndFeel.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

/** JUCE's own file chooser window (a FileChooserDialogBox round a FileBrowserComponent), never the
    chooser of another program that juce::FileChooser hands the choice to where it finds one on the
    path (zenity, kdialog): the program cannot hold a window of another process modal, keep it above
    its own windows or close it when it quits.

    Shown as the program's dialogs are: modal, so that no other window of the program takes keys,
    clicks, menus or a close request while it is up; named to the window system as a transient of
    the window it was opened from, which the window manager keeps it above; centred over that window,
    also where a busy window manager frames it late; drawn in the skin's look; the file name field
    has the keyboard focus, Tab takes it on to the list, and a frame shows which control has it. Keys
    typed into a window it holds, which the window manager gives the keyboard for a moment, go to the
    chooser's control, and the field keeps what the user typed, caret and selection, when the chooser
    gets the keyboard back. New Folder asks the program's question (INewFolderQuestion; JUCE's own
    where none is installed) and shows the new folder selected. Once a question of the chooser is
    answered (Return or Escape), the file name field has the keyboard, not the button that asked it,
    with its name selected as when the chooser opens, so that a name typed replaces it.
    While the list reads a folder it says so and shows the rows once the whole folder is read.
    Created, run once and destroyed on the message thread; destroying it while it is up cancels it. */
class ModalFileChooser final
{
public:
    enum class Mode
    {
        openFile,
        saveFile, ///< asks before a chosen file that exists is replaced
        chooseFolder
    };

    /** folder: the folder it shows first (one that does not exist: the current folder); pattern:
        the files it lists, such as "*.qm7" (empty: every file); fileName: the name the file name
        field offers (empty: none). */
    ModalFileChooser(const juce::String& title, Mode mode, const juce::File& folder,
                     const juce::String& pattern, const juce::String& fileName = {});
    ~ModalFileChooser();

    /** Shows the chooser over the window of opener (null: the modal dialog that is up, else the
        program's main window) and waits in a modal loop until the user has chosen; the chosen file
        or folder, juce::File() when the user cancelled. */
    juce::File Run(juce::Component* opener);
    /** Shows the chooser as Run does without waiting for it: onChosen gets the choice (juce::File()
        when cancelled) once the user has made it, unless the chooser has been destroyed by then. */
    void Launch(juce::Component* opener, std::function<void(const juce::File&)> onChosen);

    /** The folder a path of the program names (a folder of its own path form); juce::File() when the
        path is not absolute. */
    static juce::File FolderOf(const XString& path);

    /** The chooser's window, on the desktop from construction on. */
    juce::FileChooserDialogBox& GetWindow();

    /** What the chooser found of the parts of JUCE's window it works on, which JUCE does not
        publish (see ModalFileChooser.cpp): all of them when JUCE is laid out as this class assumes. */
    struct JuceParts
    {
        bool fileNameField = false;
        /** The New Folder button, found by its label and wired by its onClick. */
        bool newFolderButton = false;
        int buttons = 0;
        /** Buttons without an onClick handler (wired some other way), which are left alone. */
        int buttonsWithoutHandler = 0;
    };
    const JuceParts& GetJuceParts() const;

private:
    class Window;

    /** Places the window over the opener's window and names that window its owner. */
    void Prepare(juce::Component* opener);
    juce::File Result(int modalResult) const;

    SkinLookAndFeel look;
    juce::WildcardFileFilter filter;
    ChooserFileBrowser browser;
    std::unique_ptr<Window> window; // after the browser it shows and the look it is drawn in
};
