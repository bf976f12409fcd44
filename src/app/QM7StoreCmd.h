#pragma once

#include "app/ShellTexts.h"
#include "core/XCommand.h"
#include "core/XStepTimer.h"

#include <cstdint>
#include <functional>

class IPresetCommandsHost;
class IUnitSession;

/** "Store Preset...": stores the unit's current settings into a user preset. The user chooses the
    location (1..20) in the store dialog; a location that holds a preset is overwritten only after
    a second question. After a Yes in the store dialog the editor and the unit leave compare mode
    (QM7App::LeaveCompareMode), whether or not anything is stored, and a pause follows the store (a
    step of the message loop, which goes on meanwhile); a store asked for during that pause follows
    it. It reaches the unit through the session and the application through its host, both handed
    in at construction. GUI thread; registered by the application. */
class QM7StoreCmd final : public XCommand, public StoreCommandTexts
{
public:
    static constexpr const char* kName = "storePresetCmd";
    /** The pause after the store. */
    static constexpr uint32_t kSettleMs = 100;

    /** What follows a store flow: whether a store request was sent. */
    using Then = std::function<void(bool stored)>;

    /** Both must outlive the command. */
    QM7StoreCmd(IUnitSession& session, IPresetCommandsHost& host);

    void Execute(XMessage* request) override;
    XString GetTitle() override { return kTitle; }
    bool IsEnabled(XMessage* request) override { return true; }

    /** The store dialog, the overwrite question and the store request (command 10); then runs after
        the pause that follows a Yes in the store dialog, or at once without one. Needs a connected
        unit. */
    void StoreFlow(Then then = {});

private:
    void RunStoreFlow(const Then& then);

    IUnitSession& session;
    IPresetCommandsHost& host;
    XStepTimer settle;
};
