#pragma once

#include <cstdint>
#include <memory>

class QM7App;
class TWRPCUSBConnection;

/** The editor's side of the life of a connection to the unit: it opens the USB link and the
    connection at start-up, greets each unit found (the connect hand-shake: the greeting, the
    device info, the user's choice of direction and the synchronisation), watches the link from the
    application's idle pulse (a new hand-shake when a unit comes back, the clean-up once when it
    goes, the firmware update offer), and says goodbye to the unit when the editor quits.

    Owned by the application (QM7App), which hands it its steps: the start-up's, the pulse's and the
    quit's. It owns the connection over the link; the device watcher stays the application's. Main
    thread only. */
class UnitConnection final
{
public:
    /** The connect hand-shake's waits, and how many one-second waits for the device info it makes
        before it gives up (one more than this). */
    static constexpr uint32_t kHandshakeSettleMs = 500;
    static constexpr uint32_t kDeviceInfoPollMs = 1000;
    static constexpr int32_t kDeviceInfoMaxPolls = 50;
    static constexpr uint32_t kHandshakeStepMs = 100;
    /** The goodbye's wait after command 3, before the link closes. */
    static constexpr uint32_t kGoodbyeWaitMs = 1000;
    /** How often the pulse reads the preset-dirty mark off the display. */
    static constexpr uint32_t kPresetDirtyCheckMs = 1000;
    /** How far the meters fall (and the gain reductions rise) per pulse while the link is down. */
    static constexpr double kMeterDecayStep = 0.5;

    static constexpr const char* kNoConnectionStatus = "no connection...";
    static constexpr const char* kConnectingStatus = "connecting...";
    static constexpr const char* kQuittingStatus = "quitting QM-Seven...";
    static constexpr const char* kNoHardwareTitle = "USB Connection";
    static constexpr const char* kNoHardwareText = "The hardware was not found. Please check cabling.";
    static constexpr const char* kConnectTitle = "KRX 640 Connect...";
    static constexpr const char* kQuitDescription = "Dialogs\\QuitDialog.txt";
    static constexpr const char* kLockedUnitText =
        "A locked out Unit has been connected.\n\n"
        "The unit's settings can be viewed, but changes will be ignored (except for mutes).\n"
        "Upload unit's data to GUI?";
    static constexpr const char* kSlavedUnitText =
        "A Slaved Unit has been connected.\n\n"
        "The unit's settings can not be viewed and even the changes will be ignored. \n\n"
        "To connect, enter Master mode in the device and restart the application. \n\n";
    static constexpr const char* kUnitConnectedText =
        "A Unit has been connected.\n\nChoose which direction to synchronize data.";
    static constexpr const char* kFirmwareTitle = "New Firmware Available";
    static constexpr const char* kFirmwareText =
        "The firmware running on your unit is not up to date.\nWould you like to update it now?";
    static constexpr const char* kFirmwareErrorTitle = "Error during Firmware Update:";
    static constexpr const char* kFirmwareErrorAdvice =
        "Please power-cycle and reconnect firmware, then relaunch this application";
    /** The advice appended to an update's error text is cut to this many characters. */
    static constexpr int32_t kFirmwareErrorAdviceMax = 128;

    explicit UnitConnection(QM7App& app);
    ~UnitConnection();
    UnitConnection(const UnitConnection&) = delete;
    UnitConnection& operator=(const UnitConnection&) = delete;

    // Start-up ------------------------------------------------------------------------------------

    /** The USB link opened (a scan for units), its supervision off for the rest of the start-up. */
    void OpenLink();
    /** The connection over the link opened and the application's device watcher made on it, then
        the connect hand-shake, then the link's supervision on. */
    void Connect();
    /** The "USB Connection" error when the link found no unit, followed by the link's reason when a
        unit was found but could not be opened. */
    void ReportMissingUnit();

    // The hand-shake ------------------------------------------------------------------------------

    /** Once per unit found: greets it, waits for its device info, asks the user which way to
        synchronise and does so. Nothing when it is done already. */
    void ConnectHandshake();
    /** A new hand-shake ("connecting...") when the link has a unit. */
    void Reconnect();
    bool IsHandshakeDone() const { return handshakeDone; }
    /** Every output's crossover delay back to its default. */
    void ResetCrossoverDelays();

    // The pulse -----------------------------------------------------------------------------------

    /** Watches the link: a new hand-shake when it comes back, the clean-up once when it goes, the
        firmware update offer, the preset-dirty mark once a second. Not re-entered while it runs. */
    void OnPulse();
    /** The clean-up after the link went: presets, display, watcher, usbActive and rs232Active. */
    void OnConnectionLost();
    /** One step of the meters' fall while the link is down. */
    void DecayMeters();

    // Quit ----------------------------------------------------------------------------------------

    /** Command 3 and a second's wait when the link is open, then the link closed and its threads
        ended, so that none outlives the application. Nothing before the start-up made the
        connection. */
    void SayGoodbye();

    /** The connection to the unit (null before the start-up makes it). */
    TWRPCUSBConnection* GetConnection() const { return connection.get(); }

private:
    /** The connect dialog of the unit's mode: 1 take the unit's data, 3 send the editor's, 2 quit,
        0 nothing. */
    int32_t AskSyncDirection(uint8_t unitMode);
    /** Takes the unit's data (1) or sends the editor's (3) after the maps are built. */
    void Synchronise(int32_t direction);
    /** The firmware update offer of the pulse, with link supervision off around it. */
    void OfferFirmwareUpdate();
    void CloseLink();

    QM7App& app;
    std::unique_ptr<TWRPCUSBConnection> connection; // outlives the application's watcher, which uses it
    bool handshakeDone = false;
    bool pulseGuard = false;
    bool linkLost = false;
    /** The firmware is checked once the device info is in. */
    bool deviceCheckPending = true;
    bool dirtyCheckStarted = false;
    uint32_t lastDirtyCheck = 0;
};
