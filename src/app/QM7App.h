#pragma once

#include "app/GeqBypassFlags.h"
#include "app/IPresetCommandsHost.h"
#include "app/ShellTexts.h"
#include "core/XMessageCodes.h"
#include "core/XParamGroup.h"
#include "device/DetachedParams.h"
#include "device/GlobalParamTables.h"
#include "device/IAppChannelControl.h"
#include "device/IAppParamGroups.h"
#include "device/IAppSendingControl.h"
#include "device/IAppStatusDisplay.h"
#include "device/IAppWindowControl.h"
#include "device/IUnitSession.h"
#include "gui/XGuiApp.h"

#include <atomic>
#include <cstdint>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>

class AppConfigurationReactionsHost;
class AppFirmwareUpdateHost;
class AppUnitConnectionHost;
class ChannelGroupSet;
class ConfigurationReactions;
class DeviceCommWatcher;
class DeviceJobLink;
class FirmwareCommandSet;
class FrontPanelDisplay;
class QM7MainWindow;
class QM7Style;
class SendAllParamsJob;
class StringParam;
class SubWindowRegistry;
class UnitConnection;
class UnitDataEditHold;
class XImage;
class XParamDoc;
class XView;

/** The editor's application object: the JUCE application, the framework's GUI application (a looper
    pumped on the main thread) and the application services that the lower layers reach by role
    (GetAppParamGroups, GetAppStatusDisplay, GetAppWindowControl, GetAppSendingControl,
    GetAppChannelControl), at once; its configuration reactions play the last role,
    GetAppConfirmations. It owns what the editor shows and sends: the unit's channel groups and
    their compare twins, the application's parameter groups (main, preset, compare preset, slave),
    the preset document, the front-panel display image and the device watcher.

    It registers itself and its configuration reactions as the roles of the application services
    in its constructor and clears that in its destructor once the editor windows still alive are
    gone, before anything else it owns goes. One per process, constructed, run and destroyed on the
    main thread; the start-up builds the parameter model (BuildParameterModel) once the GUI has
    started, then the main window (BuildMainWindow). It is the unit session (IUnitSession) and the
    preset commands' host (IPresetCommandsHost) that it hands to its parts and commands when it
    makes them; it deletes its commands first when it goes. It binds the watcher's and the
    send-all's reports of a cut to its unit connection (UnitConnection::kCutReportCodes).

    Reactions: it watches a few parameters (master/slave, listen mode, the graphic equaliser's band
    bypasses, the speaker configuration, the window-open parameters) and receives the messages of the
    device watcher and of the editor windows; the speaker configuration's and the edit mode's
    reactions are ConfigurationReactions', whose host is its adapter AppConfigurationReactionsHost.
    The work that waits (the slave-mode progress window, the configuration's re-read from the unit)
    runs from a message it posts to itself, never inside a parameter's notification, so the link's
    reader thread can go on changing parameters meanwhile.

    The editor windows come from its window registry (GetWindows), each made on first request; its
    watcher's requests are registered for them (SetDeviceRequests) while it has a watcher.

    The main window (QM7MainWindow) carries the status line and the compare button, whose click
    switches the listen mode; the editor windows' own messages are empty here and filled in by the
    windows. */
class QM7App : public XGuiApp,
               public IAppParamGroups,
               public IAppStatusDisplay,
               public IAppWindowControl,
               public IAppSendingControl,
               public IAppChannelControl,
               public IUnitSession,
               public IPresetCommandsHost,
               public ConfigurationChangeTexts
{
public:
    static constexpr const char* kAppName = "KRX-640 Editor";
    /** The machine-wide lock that lets one editor run at a time (taken by the program's entry). */
    static constexpr const char* kInstanceLockName = "krx640-editor";
    static constexpr const char* kVendorName = "RQ";
    static constexpr int kVersionMajor = 1;
    static constexpr int kVersionMinor = 4;
    static constexpr int kVersionPatch = 0;
    static constexpr const char* kDocType = "qm7";
    static constexpr const char* kVersionParamPath = "global\\VersionStr";

    /** The configuration when preset\CurrentConfig is missing: the free configuration. */
    static constexpr int32_t kDefaultConfiguration = 4;

    /** Keys under which the application watches its parameters. */
    static constexpr int32_t kMasterSlaveKey = 0x6D73;    // 'ms'
    static constexpr int32_t kListenModeKey = 0x636C6D;   // 'clm'
    static constexpr int32_t kGeqBandKeyFirst = 0x627073; // 'bps', + 31 x input + band
    /** The outputs' mutes, + output index (0..5). */
    static constexpr int32_t kOutputMuteKeyFirst = static_cast<int32_t>(FourCharCode("mut0"));
    static constexpr int32_t kCurrentConfigKey = static_cast<int32_t>(FourCharCode("ccfg"));
    static constexpr int32_t kChannelLinkingKey = static_cast<int32_t>(FourCharCode("lnk "));
    /** The window-open parameters 70..79, told apart by their ids. */
    static constexpr int32_t kWindowParamKey = static_cast<int32_t>(FourCharCode("wnd "));

    /** Messages of the editor windows and the commands. */
    static constexpr uint32_t kMsgConfigLeds = FourCharCode("cLED");
    static constexpr uint32_t kMsgSyncCompare = 0x636D70; // 'cmp'
    /** 71..79 show the window whose window parameter has that id. */
    static constexpr uint32_t kMsgShowWindowFirst = GlobalParamTables::kWndConfigId;
    static constexpr uint32_t kMsgShowWindowLast = GlobalParamTables::kWndOutputFreqRespId;
    static constexpr uint32_t kMsgShowInputPEQ = GlobalParamTables::kWndMasterEqId;
    static constexpr uint32_t kMsgShowInputGEQ = GlobalParamTables::kWndGraphicEqId;
    /** The compare button's changes of visibility, handed to the GUI thread. */
    static constexpr uint32_t kMsgShowCompareButton = FourCharCode("cbSh");
    static constexpr uint32_t kMsgHideCompareButton = FourCharCode("cbHd");
    /** The compare button was clicked: the listen mode is switched outside the click. */
    static constexpr uint32_t kMsgToggleListenMode = FourCharCode("tgLm");
    /** The skin folder of the program's images. */
    static constexpr const char* kSkinFolder = "QM7";
    static constexpr const char* kStyleName = "default";
    /** The menu group of the document and preset commands. */
    static constexpr const char* kFileCommandGroup = "File";

    /** The display pixels (column, rows) that are lit while the preset has unsaved changes. */
    static constexpr int32_t kDirtyMarkColumn = 185;
    static constexpr int32_t kDirtyMarkFirstRow = 2;
    static constexpr int32_t kDirtyMarkLastRow = 3;

    /** Makes the preset document and registers the application services. */
    QM7App();
    /** Unregisters the services, then lets go of the watcher, the document, the groups and the
        channel groups, in that order. */
    ~QM7App() override;

    /** The application object; null before it is made and after it is gone. */
    static QM7App* GetInstance();

    // Building ------------------------------------------------------------------------------------

    /** The start-up's parameter model, in order: the channel groups into the document (their
        twins outside it), the regions and the 80 preset placeholders, the application's tables, the
        preset group into the document, ToolbarAB as every channel's A/B switch, and one announcement
        of every parameter of the document. Once. */
    void BuildParameterModel();
    /** The application's tables into the main, preset, compare preset and slave groups, the main
        group into the preferences, the version text, and the application's watches. */
    void SetUpParameterTables();

    /** The skin folder "QM7", the program's style (current, and registered as "default"), then the
        main window: on the desktop as the key-focus window and the document's title view, its
        contents, the front panel's display picture as the display's, shown, and the editor windows
        with their show commands. Once; later calls return the window made first. GUI thread. */
    QM7MainWindow* BuildMainWindow();
    /** The main window while it exists; null before BuildMainWindow and after quit. */
    QM7MainWindow* GetQM7MainWindow();
    /** The menu commands, in this order: new, open, save, save as, store, recall, erase the user
        presets, save all user presets, and the seven firmware commands; the firmware commands keep
        their own context and have no key. Once. */
    void RegisterCommands();

    // Start-up, connection and quit ------------------------------------------------------------------

    /** The editor's start-up, in order: the GUI, the USB link (its supervision off meanwhile), the
        parameter model, the commands, the main window, the close hook, "no connection...", the
        speaker configuration announced, the connection and its device watcher, the connect
        hand-shake, supervision on, a clean document, channel linking on, and the "USB Connection"
        error when no unit was found. It returns once the hand-shake has started, with the main
        window up: the steps from the hand-shake on run as its steps end (UnitConnection). False
        only when the GUI could not start. */
    bool StartApp() override;
    /** The application's side of the unit's connection: the hand-shake, the link's watch and the
        goodbye. */
    UnitConnection& GetUnitConnection() const { return *unitConnection; }
    /** Watches the link (UnitConnection::OnPulse), then XGuiApp's pulse. */
    bool Pulse() override;
    /** The display shows the mark of unsaved preset changes. */
    bool IsPresetDirty() const;
    /** "Quit KRX-640 Editor?"; on Yes "quitting..." (the quit that follows says the goodbye). With a
        changed document the save question of the document commands comes instead: Yes saves and
        quits, No quits, Cancel (or a save that did not happen) stays. */
    bool QuitRequested() override;
    /** Before the editor ends: a changed document is offered to be saved (the document commands'
        save question). False when the user keeps the editor open (Cancel, or a save that did not
        happen); true once saved, on No, and at once for an unchanged document. */
    bool OfferToSaveChanges();
    /** The goodbye at shutdown (unless it has been said), the link's threads ended, the device
        watcher cut off from the link's reader (once a frame it is handling is done), then XGuiApp's.
        A reader still inside a frame kReaderLeaveWaitMs later uses the watcher, the parameters and
        the application: the settings are saved and the program ends at once, taking none of it
        down (the log says which frame held the reader). */
    void Quit() override;
    /** How long the quit waits for the reader to leave the frame it handles, beyond the stop's own
        wait (TWRPCUSBConnection::kStopWaitMs). */
    static constexpr uint32_t kReaderLeaveWaitMs = 1000;
    /** Routes the quit request 10000005 through QuitRequested. */
    void InstallCloseHook();

    // Accessors -----------------------------------------------------------------------------------

    /** The parameter of that id in its group; never null: an id the group lacks is logged and
        answered with a detached parameter, reset to its default (0) at each hand-out. */
    XParam* GetParam(int32_t id) override;
    XParam* GetPresetParam(int32_t id) override;
    XParam* GetComparePresetParam(int32_t id);
    XParam* GetSlaveParam(int32_t id) override;
    /** The preset group and its compare twin; null until the tables are loaded. */
    XParamGroup* GetPresetGroup() override { return tablesLoaded ? &presetGroup : nullptr; }
    XParamGroup* GetComparePresetGroup() override { return tablesLoaded ? &comparePresetGroup : nullptr; }
    IAppDocument* GetPresetDocument() override;
    XParamDoc* GetParamDoc() override { return document.get(); }
    /** preset\CurrentConfig as an integer; kDefaultConfiguration when it is missing. */
    int32_t GetCurrentConfig() override;
    /** The 192 x 38 picture of the unit's display, owned by the application; views borrow it. */
    XImage* GetDisplayImage() const;
    FrontPanelDisplay& GetDisplay() const { return *display; }
    /** The view that shows the display image, repainted when new display data has come (null:
        none). Not owned; a view that goes is forgotten. */
    void SetDisplayPicture(XView* picture);
    /** The view every dialog of the application takes as its parent: the main window. */
    XView* GetParentView() override;
    /** The editor windows, each made on first request. */
    SubWindowRegistry& GetWindows() { return *windows; }

    /** Takes the device watcher, attaches it to the application's looper and makes the jobs' link
        and the send-all job over it. Null lets go of the current one. */
    void SetDeviceWatcher(std::unique_ptr<DeviceCommWatcher> watcher);
    DeviceCommWatcher* GetDeviceWatcher() override { return deviceWatcher.get(); }
    /** The device jobs' way to the unit (null without a watcher). */
    DeviceJobLink* GetDeviceJobLink() override { return jobLink.get(); }
    /** The send-all of every parameter to the unit over that link (null without a watcher). */
    SendAllParamsJob* GetSendAllJob() const { return sendAllJob.get(); }
    /** True when a watcher exists and its connection reports a unit that speaks frames (not its
        bootloader). */
    bool IsUnitConnected() override;
    /** XApplication's: the start-up has ended. */
    bool IsStartupComplete() override { return XApplication::IsStartupComplete(); }
    /** The firmware update's host over the current watcher. */
    AppFirmwareUpdateHost& GetFirmwareUpdateHost() const { return *updateHost; }
    /** The firmware commands; null until RegisterCommands. */
    FirmwareCommandSet* GetFirmwareCommands() const { return firmwareCommands.get(); }

    // JUCE and XApplication -----------------------------------------------------------------------

    /** The program's entry keeps a second editor out with its own machine-wide lock, which tells
        the user and brings the running editor to the front; JUCE's own lock would end a second
        start without a word, and the tests that run the application would depend on it. */
    bool moreThanOneInstanceAllowed() override { return true; }
    /** The widget and list view types, then XGuiApp's core start (which builds the view factory). */
    void InitCore() override;
    /** The application's messages (see the source), then XGuiApp's. A quit (kQuitApplication,
        kQuitGuiApplication) first has the unit connection say its goodbye, and goes on after it. */
    void MessageReceived(XMessage& message) override;
    /** The reactions to the watched parameters' value notices. */
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;
    XString GetVendorName() override;
    XString GetAuxText() override;
    /** "1.4.0", by value: any thread may ask. */
    XString GetVersionString() override;
    IAppDocument* GetDocument() override;
    IAppDocument* GetDocumentFor(const char* type) override;
    XString GetDefaultDocType() override;

    // Application services --------------------------------------------------------------------------

    /** QM7\Status := GetStatusPrefix() + text, every ':' as '|'. Any thread: the status bar repaints
        on the GUI thread. */
    void SetStatusText(const XString& text) override;
    /** "Software Rev| <version>", twenty blanks, "Status| ". */
    XString GetStatusPrefix();
    /** Any thread: the change is handed to the GUI thread; the button is never touched here. */
    void ShowCompareButton() override;
    void HideCompareButton() override;
    /** Into the display's bitmap; shown at the next display update ('lcdu'). Any thread. */
    void DrawDisplayColumn(int32_t row, int32_t x, int32_t bits) override;
    /** Each compare input and output copies itself to or from its live group, then the preset group
        and its compare twin, flags included (copies into live groups do not notify); ends by clearing
        CheckSendGetAllIsFromRecall. */
    void SyncCompareGroups(bool toLive) override;
    /** With channel linking off for the time: input B, input A, then outputs 6..1 back to their
        defaults, their A/B settings too, every parameter without flag bits 0x80 and 0x40; the
        front-panel access window then shows the values anew. */
    void ResetChannelsToDefaults() override;
    void SetChannelLinking(bool on) override;
    /** ConfigurationReactions::ApplyConfigurationsLinks. */
    void ApplyConfigurationsLinks() override;
    /** Makes the window of that window-open parameter when it is to be shown, then shows it unless
        it is shown, or hides it unless it is hidden: the window writes the parameter back, which
        ends here. Ids outside 70..79 and windows not built yet do nothing. */
    void ShowWindowForParam(int32_t paramId, bool show);
    void RefreshDelayWindows() override;
    void RefreshFrontPanelWindow() override;
    void RepaintFrontPanelParam(XParam* param) override;
    /** Sends the other listen mode to the unit while the local value stays, then waits in the
        listen-mode job until the unit reports the switch; the compare button then shows the local
        value again. GUI thread; runs a modal progress window. */
    void ToggleListenMode();
    /** The compare button's click: posts kMsgToggleListenMode, so the switch runs after the click. */
    void OnCompareButtonClicked();
    /** Back to edit mode when comparing: the listen mode becomes edit at once (the live values come
        back and the compare button dims, through the 'clm' watch) and the unit is told. Nothing in
        edit mode. GUI thread. */
    void LeaveCompareMode() override;
    void PauseParamSending(const void* owner) override;
    void ResumeParamSending(const void* owner) override;
    int64_t GetUnitSession() override;
    void SendAllParamsIfConnected(int64_t askedInSession) override;

    // Reactions -------------------------------------------------------------------------------------

    /** Every graphic-equaliser band takes its input's bypass flags; the masks follow. */
    void SyncGeqBypassFlags();
    /** While the unit reports unsaved changes and the running receive-all was not a recall's: live
        and compare values trade places for every channel and the preset group; live parameters
        that differ get flag 0x400 and are announced. */
    void SwapLiveAndCompare();
    /** Shows the display data received since the last update. */
    void RepaintDisplay();
    /** The presets list: keep refreshes it as it is, else every entry becomes a placeholder. */
    virtual void ClearPresetList(bool keep);

    bool IsGlobalDirty() override;
    bool IsChannelLinkingEnabled() const;
    bool IsSyncing() const { return syncing; }
    /** The reactions to the speaker configuration and the edit mode, and the application's
        confirmations with the configuration window's marks. */
    ConfigurationReactions& GetConfigurationReactions() { return *configuration; }
    /** The configuration window copies the LEDs of linked outputs (the reactions' 'LEDk', through
        their host). */
    virtual void CopyLinkedConfigLeds();
    /** The unit's channel groups and their compare twins; null until BuildParameterModel. */
    ChannelGroupSet* GetChannelGroups() const { return channels.get(); }

protected:
    // Where the main window, the commands and the editor windows plug in; empty here.

    /** Messages 71..79: show the window of that window parameter (made on first use); for 73 and 74
        channel (0 input A, 1 input B) first selects the input. */
    virtual void ShowEditorWindow(int32_t windowParamId, int32_t channel);
    /** 'cLED': the configuration window shows the configuration's LEDs. */
    virtual void ShowConfigLeds(int32_t config);
    /** 'pInf' ("presetNum", "presetConfig", "presetName"): the presets window takes a preset's info. */
    virtual void TakePresetInfo(XMessage& message);
    /** 'prfg' ("presetNum", "presetFlags"): the front-panel access and presets windows take its flags. */
    virtual void TakePresetFlags(XMessage& message);
    /** 'stor': the presets window asks the unit for that preset again. */
    virtual void RequestPresetInfo(int32_t presetNumber);
    /** After all values came back from a recall that stored first: the recall command goes on. */
    virtual void RunRecallAfterStore();

private:
    /** Messages the application posts to itself. */
    static constexpr uint32_t kMsgRunSlaveWait = FourCharCode("msWt");
    /** Parameters changed off the main thread: the front-panel access window repaints its rows. */
    static constexpr uint32_t kMsgRepaintFrontPanel = FourCharCode("fpRp");
    /** Shows or hides the window of the window parameter "paramId" as its value now says. */
    static constexpr uint32_t kMsgSyncWindow = FourCharCode("wSyn");
    static constexpr const char* kWindowParamItem = "paramId";

    /** The detached stand-in of an id its group lacks, logged and reset to its default. */
    XParam* MissingParam(DetachedParams::Group kind, int32_t id);
    /** The parameter of id in group, else MissingParam. */
    XParam* ParamOf(const XParamGroup& group, DetachedParams::Group kind, int32_t id);
    void WatchParameters();
    /** Stops the send-all job and lets go of it and of the jobs' link, which the device requests no
        longer reach. */
    void DropDeviceJobs();
    void OnMasterSlaveChanged();
    // Each family of the application's messages has its handler, which tells whether the message
    // was of its family.
    /** A quit's first pass: asks the unit connection to say its goodbye and goes on with the quit
        after it (true), or false when the goodbye has been said. */
    bool SayGoodbyeBeforeQuit(uint32_t quitCode);
    /** What the device watcher and the recall command tell of the unit. */
    bool OnUnitMessage(XMessage& message);
    /** The messages the application posts to itself. */
    bool OnOwnMessage(XMessage& message);
    /** The messages of the editor windows and the commands. */
    bool OnWindowMessage(XMessage& message);
    /** Runs the slave-mode progress window while the unit is slaved; from kMsgRunSlaveWait. */
    void RunSlaveWait();
    void OnListenModeChanged(XParam* listenMode);
    /** A user's mute of an output in Compare is the unit's edit buffer's too: its compare copy, which
        holds the edit buffer's values while Compare lasts, takes it, so that Compare's end keeps it. */
    void KeepMuteThroughCompare(int32_t output, const XParam* mute);
    static void OnCloseRequest(void* app, XMessage& message);

    // The stand-ins for ids the groups lack, and the groups, come first, so that everything that
    // watches them goes before them.
    DetachedParams detachedParams;
    XParamGroup mainGroup;
    XParamGroup presetGroup;
    XParamGroup slaveGroup;
    XParamGroup comparePresetGroup;
    std::unique_ptr<ChannelGroupSet> channels;
    std::unique_ptr<StringParam> versionParam; // global\VersionStr
    std::unique_ptr<XParamDoc> document;
    std::unique_ptr<QM7Style> style; // current while the windows exist
    std::unique_ptr<FrontPanelDisplay> display;
    juce::Component::SafePointer<XView> displayPicture;
    std::unique_ptr<AppUnitConnectionHost> connectionHost;
    std::unique_ptr<UnitConnection> unitConnection; // its connection outlives the watcher, which uses it
    std::unique_ptr<AppConfigurationReactionsHost> configurationHost;
    std::unique_ptr<ConfigurationReactions> configuration;
    std::unique_ptr<DeviceCommWatcher> deviceWatcher;
    std::unique_ptr<UnitDataEditHold> unitDataEditHold; // asks deviceWatcher while the controls ask it
    std::unique_ptr<DeviceJobLink> jobLink;
    std::unique_ptr<SendAllParamsJob> sendAllJob;
    std::unique_ptr<AppFirmwareUpdateHost> updateHost;
    std::unique_ptr<FirmwareCommandSet> firmwareCommands; // use updateHost
    GeqBypassFlags geqBypassFlags;
    std::unique_ptr<SubWindowRegistry> windows; // deleted first: the windows watch everything above

    bool modelBuilt = false;
    bool commandsRegistered = false;
    bool tablesLoaded = false;
    /** True while live and compare values trade places. */
    bool syncing = false;
    /** True while the slave-mode progress window runs. */
    bool slaveWaitRunning = false;
    /** True while the listen-mode job runs. */
    bool listenModeSwitching = false;

    bool closeHookInstalled = false;
    /** A kMsgRepaintFrontPanel waits: later changes need no message of their own. */
    std::atomic<bool> frontPanelRepaintPosted{false};
};
