#pragma once

#include "core/XCommand.h"

class IPresetCommandsHost;
class IUnitSession;

/** "Saving User Preset Preset...": saves the unit's 20 user presets as preset files into a folder
    the user chooses (through the installed folder chooser, GetFolderChooser, starting in the folder
    last used for such sets, RememberedFolders::kBackups, else the folder given at construction),
    behind the job's progress window; afterwards every value is read from
    the unit again, so that the editor shows the unit's current settings. It reaches the unit through
    the session and the application through its host, both handed in at construction. GUI thread;
    registered by the application. */
class QM7SaveAllUserPresetCmd final : public XCommand
{
public:
    static constexpr const char* kName = "StoreAllUserPresetCmd";
    static constexpr const char* kTitle = "Saving User Preset Preset...";
    static constexpr const char* kChooserTitle = "Browse for folder";
    static constexpr const char* kChooserWildcard = "*.*";

    /** session and host must outlive the command. */
    QM7SaveAllUserPresetCmd(IUnitSession& session, IPresetCommandsHost& host, const XString& folder);

    void Execute(XMessage* request) override;
    XString GetTitle() override { return kTitle; }
    bool IsEnabled(XMessage* request) override { return true; }

    /** The folder last used for saved sets of user presets, else the user's home. */
    static XString DefaultFolder();
    const XString& GetFolder() const { return folder; }

private:
    IUnitSession& session;
    IPresetCommandsHost& host;
    XString folder;
};
