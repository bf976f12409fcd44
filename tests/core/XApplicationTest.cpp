/*
 * Tests the headless application: start-up and exit with a worker looper, the pulse that saves
 * dirty preferences, file and path name rules, code handlers, parameter menu labels, command
 * dispatch and document requests. Each scenario is a function that returns its ChildChecks exit
 * code through ExpectScenarioPasses, with CHECK recording failures in the local checks.
 * TestApplication adds every message that reaches MessageReceived to a journal, and in StartApp
 * starts a driver thread that sends requests to the running application; the destructor joins that
 * thread. FakeDocument, CountingPrefs and FakeRunner record what the application asks of them.
 */
#include "core/XApplication.h"

#include "CommandTestSupport.h"
#include "LooperTestSupport.h"
#include "core/CoreModules.h"
#include "core/FloatParam.h"
#include "core/IAppDocument.h"
#include "core/ICommandRunner.h"
#include "core/ILog.h"
#include "core/IParamHost.h"
#include "core/IPrefDocument.h"
#include "core/Log.h"
#include "core/LongArray.h"
#include "core/ProcessState.h"
#include "core/SystemInfo.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XMessenger.h"
#include "core/XMsgPort.h"
#include "core/XParamDesc.h"
#include "core/XResult.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformFileSystem.h"
#include "platform/PlatformRegistry.h"
#include "platform/PlatformThreads.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace XApplicationTests
{
using namespace LooperTest;

// Upper bound in milliseconds for TestSupport::WaitUntil waits.
constexpr int kWaitMs = 20000;
// Bound to a handler on the worker looper, so the application's own MessageReceived must never see
// it.
constexpr uint32_t kBoundElsewhere = 7001;
// Bound to a handler added to the application itself, so it is handled on the application's
// thread.
constexpr uint32_t kBoundHere = 7002;
// The result FakeDocument::New returns; the lifecycle scenario checks that the reply carries it
// unchanged.
constexpr int32_t kNewFails = static_cast<int32_t>(0x80000006);
/** Time runs this much faster in the scenarios, so that the fixed pauses of quit and destruction
    stay short. */
constexpr double kScenarioTimeScale = 10.0;

using CommandTest::ChildChecks;
using CommandTest::ExpectScenarioPasses;
// Expands to use a ChildChecks variable named checks, which each scenario declares first.
#define CHECK(condition) CHILD_CHECK(checks, condition)

/** Makes path the process's current folder; whether it could. */
bool ChangeFolder(const std::string& path)
{
    // The error_code overload reports failure through failed instead of throwing.
    std::error_code failed;
    std::filesystem::current_path(path, failed);
    return !failed;
}

bool ThreadIsRunning(int32_t id)
{
    // Lists the process's threads; the lifecycle scenario uses it to show that the worker's thread
    // has ended after Exit.
    LongArray threads;
    ListProcessThreads(PlatformThreads::CurrentProcessId(), threads);
    for (int i = 0; i < threads.GetCount(); ++i)
        if (threads.GetAt(i) == id)
            return true;
    return false;
}

class FakeDocument final : public IAppDocument
{
public:
    int32_t Open(const char* newPath) override
    {
        path = newPath;
        opened = newPath;
        return 0;
    }
    int32_t SaveAs(const char* newPath) override
    {
        path = newPath;
        saved = newPath;
        return 0;
    }
    // Always fails, so the test can check that the reply carries the document's own result.
    int32_t New(const char* newPath) override { return kNewFails; }
    void Reset() override
    {
        ++resets;
        path = XString();
    }
    XString GetPath() const override { return path; }
    // The flag is read with load by the scenario, which checks that a parameter change does not
    // set it.
    void SetModified(bool isModified) override { modified.store(isModified); }

    XString path;
    std::atomic<bool> modified{false};
    std::string opened;
    std::string saved;
    int resets = 0;
};

class CountingPrefs final : public IPrefDocument
{
public:
    explicit CountingPrefs(std::atomic<int>& savesIn) : saves(savesIn) {}
    int32_t Save() override
    {
        // The count is atomic and shared with the scenario, which reads it after start-up, pulses
        // and Quit.
        ++saves;
        return XResult::kFailed; // a failed save is not reported and clears the dirty mark all the same
    }

private:
    std::atomic<int>& saves;
};

class FakeRunner final : public ICommandRunner
{
public:
    bool RunCommand(const char* name, XMessage& request) override
    {
        ran.push_back(name);
        // Reports every command as run and keeps its name for the check.
        return true;
    }
    std::vector<std::string> ran;
};

/** A headless application that records what reaches its MessageReceived and runs a driver on
    another thread once started. */
class TestApplication : public XApplication
{
public:
    TestApplication(const char* name, Journal& journalIn) : XApplication(name), journal(journalIn) {}
    ~TestApplication() override
    {
        // The driver thread is joined before the base application is destroyed.
        if (driverThread.joinable())
            driverThread.join();
    }

    void MessageReceived(XMessage& message) override
    {
        journal.Add("app:msg:" + std::to_string(message.GetWhat()));
        XApplication::MessageReceived(message);
    }
    bool StartApp() override
    {
        // The driver starts only after the base start-up, so it talks to an application that is
        // already running.
        const bool started = XApplication::StartApp();
        if (driver)
            driverThread = std::thread(driver);
        return started;
    }
    // withDocument lets a test make the application find no document.
    IAppDocument* GetDocument() override { return withDocument ? &document : nullptr; }
    IAppDocument* GetDocumentFor(const char* type) override { return withDocument ? &document : nullptr; }
    bool IsDriveAllowed(const char* path) override { return drivesAllowed; }
    /** "label:" and the item, but nothing for "On", so that the name of an on/off parameter shows. */
    XString GetMenuLabel(const char* menu, const char* item) override
    {
        if (std::string(menu) != "MainMenu" || std::string(item) == "On")
            return XString();
        return XString("label:") + item;
    }

    std::function<void()> driver;
    std::thread driverThread;
    FakeDocument document;
    bool withDocument = true;
    bool drivesAllowed = true;

private:
    Journal& journal;
};

/** A document request sent to the application from another thread, waiting for the answer. */
XMessage Ask(XApplication& app, uint32_t code, const char* path, const char* type = nullptr)
{
    // docPath and docTypeName are added only when given, which lets a test send a request without
    // a path.
    XMessage request(code, 0);
    if (path != nullptr)
        request.AddString("docPath", path);
    if (type != nullptr)
        request.AddString("docTypeName", type);
    XMessage reply;
    // SendAndWait blocks until the application answers, so the reply is complete when returned.
    XMessenger(&app).SendAndWait(&request, &reply);
    return reply;
}

int RunLifecycle()
{
    ChildChecks checks;
    // Time runs faster so the fixed pauses stay within the 3000 ms checked at the end.
    PlatformClock::SetTimeScale(kScenarioTimeScale);
    const uint64_t started = PlatformClock::GetRealMicroseconds();
    TestSupport::TempFolder folder;
    // Points the configuration folder into the temporary folder; the registry file path is checked
    // to start with it.
    ScopedEnvironment config("XDG_CONFIG_HOME", folder.Path());
    CHECK(ChangeFolder(folder.Path()));
    const std::string root = PlatformFileSystem::CurrentFolder();
    // The log opens before the start-up, which finds the root folder before it would open one.
    const std::string logPath = folder.Child("log.txt");
    // Opened before Startup so that the root-folder line is written to this file.
    SetAppLog(OpenLogFile(logPath.c_str(), true));
    SetLogLevel(5);

    Journal journal;
    auto worker = std::make_unique<XLooper>("lifecycle-worker");
    RecordingHandler elsewhere("elsewhere", journal);
    worker->AddHandler(&elsewhere);
    const int32_t workerThread = worker->Run();
    CHECK(workerThread != 0);

    std::atomic<int> saves{0};
    {
        TestApplication app("HeadlessTest", journal);
        RecordingHandler here("here", journal);
        app.AddHandler(&here);
        // Routes each code to a handler: one on the worker looper, one on the application.
        app.SetCodeHandler(kBoundElsewhere, &elsewhere);
        app.SetCodeHandler(kBoundHere, &here);
        app.SetPrefDocument(std::make_unique<CountingPrefs>(saves));
        // Runs on its own thread once the application has started; it checks routing and document
        // requests, then asks the application to quit.
        app.driver = [&]
        {
            XMessage bound(kBoundElsewhere, 0);
            CHECK(app.PostMessage(&bound) == 0);
            CHECK(TestSupport::WaitUntil([&] { return elsewhere.lastThread.load() != 0; }, kWaitMs));
            CHECK(elsewhere.lastThread.load() == workerThread);
            CHECK(app.PostCode(kBoundHere) == 0);
            CHECK(TestSupport::WaitUntil([&] { return here.lastThread.load() != 0; }, kWaitMs));
            CHECK(here.lastThread.load() == app.GetThreadId());

            const XMessage opened = Ask(app, XMsgCode::kOpenDocument, "C:\\docs\\a.doc");
            CHECK(opened.GetWhat() == XMsgCode::kDocumentReply);
            CHECK(opened.GetInt32("result", 0) == 0);
            CHECK(app.document.opened == "C:\\docs\\a.doc");
            // An open request without a path fails.
            CHECK(Ask(app, XMsgCode::kOpenDocument, nullptr).GetInt32("result") == XResult::kFailed);
            // An empty path saves to the document's current path, the one it was opened with.
            const XMessage saved = Ask(app, XMsgCode::kSaveDocument, "");
            CHECK(saved.GetWhat() == XMsgCode::kDocumentReply);
            CHECK(saved.GetInt32("result", -1) == 0);
            CHECK(app.document.saved == "C:\\docs\\a.doc");
            // The reply carries New's failure, and the document was reset once.
            const XMessage created = Ask(app, XMsgCode::kNewDocument, "C:\\docs\\b.doc", "Project");
            CHECK(created.GetWhat() == XMsgCode::kDocumentReply);
            CHECK(created.GetInt32("result") == kNewFails);
            CHECK(app.document.resets == 1);

            // The quit request ends the message loop, which lets Startup return.
            CHECK(app.PostCode(XMsgCode::kQuitRequested) == 0);
        };

        // Blocks until the driver's quit request has been handled.
        app.Startup();
        CHECK(app.IsStartupComplete());
        CHECK(IsShuttingDown());
        CHECK(saves.load() >= 1);
        CHECK(GetSystemFolder() == (root + "\\System").c_str());
        CHECK(TestSupport::FileContents(logPath).find("XApp::Root Folder: " + root) != std::string::npos);
        CHECK(PlatformRegistry::KeyExists(0x80000002, "software\\TARNWELL\\HeadlessTest\\Prefs"));
        CHECK(PlatformRegistry::FilePath().rfind(folder.Path(), 0) == 0);
        // A message bound to the worker's handler never reached the application's MessageReceived.
        for (const auto& entry : journal.Take())
            CHECK(entry != "app:msg:" + std::to_string(kBoundElsewhere));

        // Exit stops the worker looper's thread as well.
        app.Exit();
        CHECK(!ThreadIsRunning(workerThread));
        // The handlers are unbound and removed before here goes out of scope.
        app.SetCodeHandler(kBoundElsewhere, nullptr);
        app.SetCodeHandler(kBoundHere, nullptr);
        app.RemoveHandler(&here);
    }
    // Destroying the application unregisters it.
    CHECK(GetApplication() == nullptr);
    worker.reset();
    const uint64_t elapsedMs = (PlatformClock::GetRealMicroseconds() - started) / 1000;
    CHECK(elapsedMs < 3000);
    // Leaves the temporary folder before folder goes out of scope.
    CHECK(ChangeFolder("/"));
    return checks.ExitCode();
}

int RunPulseAndQuit()
{
    ChildChecks checks;
    PlatformClock::SetTimeScale(kScenarioTimeScale);
    Journal journal;
    // The pulse reads this clock, which starts at tick 10000.
    FakeClock clock(10000);
    std::atomic<int> saves{0};
    TestApplication app("PulseTest", journal);
    app.SetPulseClock(&clock);
    app.SetPrefDocument(std::make_unique<CountingPrefs>(saves));

    CHECK(app.Pulse());
    CHECK(saves.load() == 0); // nothing dirty
    CHECK(app.GetLastPulseTick() == 10000);
    app.SetPrefsDirty(true);
    // The gap to the last save tick must be more than 2000 ms: at 12000 nothing is saved, at 12001
    // it is.
    clock.Advance(2000);
    app.Pulse();
    CHECK(saves.load() == 0); // not more than 2000 ms since the last save tick
    clock.Advance(1);
    app.Pulse();
    CHECK(saves.load() == 1);
    CHECK(!app.IsPrefsDirty());
    app.SetPrefsDirty(true);
    // 12501 and 13501 are both within 2000 ms of the save at 12001, so neither pulse saves.
    clock.Advance(500);
    app.Pulse();
    clock.Advance(1000);
    app.Pulse();
    CHECK(saves.load() == 1); // two pulses within 2000 ms of a save
    CHECK(app.GetLastPulseTick() == 13501);

    app.SetPrefsDirty(false);
    // Quit saves even though the preferences are not dirty.
    app.Quit();
    CHECK(saves.load() == 2); // Quit always saves
    CHECK(IsShuttingDown());

    // The post is accepted and the pump returns true, yet no message is handled while shutting
    // down.
    CHECK(app.PostCode(kBoundHere) == 0);
    CHECK(app.PumpMessages());
    CHECK(journal.Count() == 0); // no turn while shutting down
    return checks.ExitCode();
}

int RunRoutingAndFiles()
{
    ChildChecks checks;
    PlatformClock::SetTimeScale(kScenarioTimeScale);
    TestSupport::TempFolder folder;
    std::ofstream(folder.Child(".hidden")) << "x";
    std::ofstream(folder.Child("visible.txt")) << "x";
    Journal journal;
    const IParamHost* appHost = nullptr;
    {
        TestApplication app("RoutingTest", journal);
        appHost = &app;
        CHECK(GetApplication() == &app);
        CHECK(GetAppIdentity() == &app);
        CHECK(GetApplicationName() == "RoutingTest");
        CHECK(!app.HasGui());
        CHECK(app.GetVendorName() == "Tarnwell");
        CHECK(app.GetVersionString() == "0.0.000");
        CHECK(app.GetAuxText().IsEmpty());
        CHECK(app.XApplication::GetMenuLabel("MainMenu", "Quit") == "Quit");
        CHECK(GetPortName(app.GetReplyPort()) == "app_reply");
        CHECK(app.GetThreadId() == CurrentThreadId());

        // Files.
        struct FileCase
        {
            std::string path;
            bool allowed;
        };
        // autoexec.bat and .sys files are refused whatever their case and folder, while names that
        // only contain those words are allowed; a dot-file is refused.
        const FileCase files[] = {
            {"autoexec.bat", false},
            {"C:\\AUTOEXEC.BAT", false},
            {"dir/AutoExec.Bat", false},
            {"driver.sys", false},
            {"C:\\win\\X.SYS", false},
            {"notes.txt", true},
            {"sys", true},
            {"autoexec.bat.txt", true},
            {folder.Child(".hidden"), false},
            {folder.Child("visible.txt"), true},
        };
        for (const auto& c : files)
            checks.Expect(app.IsFileAllowed(c.path.c_str()) == c.allowed, c.path.c_str(), __LINE__);
        // A null path is refused.
        CHECK(!app.IsFileAllowed(nullptr));
        CHECK(app.IsFileAllowed("/"));
        app.drivesAllowed = false;
        CHECK(!app.IsFileAllowed("/")); // a drive root is judged by IsDriveAllowed

        struct NameCase
        {
            const char* path;
            const char* name;
        };
        // GetEntryName and GetPathName give the same result: the last part of the path, the folder
        // for a trailing separator, the drive for a drive root, and "Error" for null.
        const NameCase names[] = {
            {"C:\\dir\\file.txt", "file.txt"},
            {"C:\\dir\\", "dir"},
            {"C:\\", "C:"},
            {"/home/u/x.qm7", "x.qm7"},
            {nullptr, "Error"},
            {"/", "/"},
            {"\\\\", "/"},
        };
        for (const auto& c : names)
        {
            checks.Expect(app.GetEntryName(c.path) == c.name, c.name, __LINE__);
            checks.Expect(app.GetPathName(c.path) == c.name, c.name, __LINE__);
        }

        // Code handlers: one without a looper gets the message in the poster's thread.
        RecordingHandler unattached("unattached", journal);
        XMessage message(kBoundElsewhere, 0);
        // With no handler bound for the code, sending fails.
        CHECK(app.SendToCodeHandler(&message) == XResult::kFailed);
        app.SetCodeHandler(kBoundElsewhere, &unattached);
        CHECK(app.FindCodeHandler(kBoundElsewhere) == &unattached);
        // AcceptMessage returns false but still hands the message to the handler, on this thread,
        // since the handler has no looper; that and SendToCodeHandler make the two journal
        // entries.
        CHECK(!app.AcceptMessage(&message));
        CHECK(app.SendToCodeHandler(&message) == 0);
        CHECK(journal.Take() == (std::vector<std::string>{"unattached:msg:7001", "unattached:msg:7001"}));
        XMessage echo(kBoundElsewhere, 0);
        echo.AddBool("isEcho", true);
        // An echo is accepted without reaching the handler.
        CHECK(app.AcceptMessage(&echo));
        CHECK(journal.Count() == 0);
        app.SetCodeHandler(kBoundElsewhere, nullptr);
        CHECK(app.FindCodeHandler(kBoundElsewhere) == nullptr);

        // Parameters: menu labels of their values; a parameter marks no document itself (the
        // document watches what it holds).
        CHECK(&GetParamHost() == &app);
        CHECK(!GetParamHost().IsShuttingDown());
        XParamDesc onOffDesc;
        onOffDesc.SetName("Mute");
        onOffDesc.type = XParamDesc::kTypeOnOff;
        onOffDesc.count = 2;
        FloatParam onOff(onOffDesc);
        // Off reads "Off", and On reads the parameter's name because GetMenuLabel gives nothing
        // for "On".
        CHECK(app.GetParamMenuLabel(&onOff, 0.0) == "label:Off");
        CHECK(app.GetParamMenuLabel(&onOff, 1.0) == "label:Mute");
        XParamDesc integerDesc = onOffDesc;
        integerDesc.type = XParamDesc::kTypeInteger;
        integerDesc.max = 10.0;
        integerDesc.count = 11;
        FloatParam integer(integerDesc);
        CHECK(app.GetParamMenuLabel(&integer, 3.0) == "label:3");
        CHECK(app.GetParamMenuLabel(nullptr, 0.0).IsEmpty());
        // A change by the user leaves the document unmarked.
        integer.ChangeValue(4.0, true);
        CHECK(!app.document.modified.load());

        // Commands and document requests answered through a reply sink.
        FakeRunner runner;
        SetCommandRunner(&runner);
        XMessage run(XMsgCode::kRunCommand, 0);
        run.AddString("commandname", "quit");
        // A kRunCommand message is passed to the installed runner under its commandname item.
        app.DispatchMessage(&run, nullptr);
        CHECK(runner.ran == std::vector<std::string>{"quit"});
        SetCommandRunner(nullptr);

        app.withDocument = false;
        XMessage request(XMsgCode::kSaveDocument, 0);
        request.AddString("docPath", "C:\\x.doc");
        XMessage reply;
        // DispatchMessage fills the reply sink before returning, so the reply is read at once.
        request.SetReplySink(&reply);
        app.DispatchMessage(&request, nullptr);
        CHECK(reply.GetWhat() == XMsgCode::kDocumentReply);
        CHECK(reply.GetInt32("result") == XResult::kFailed);
    }
    // Once the application is gone, name lookups fall back to "Error" and the parameter host is
    // another one.
    CHECK(GetApplication() == nullptr);
    CHECK(GetApplicationName() == "Error");
    CHECK(GetAppIdentity() == nullptr);
    CHECK(&GetParamHost() != appHost);
    return checks.ExitCode();
}

// Collects the calls of the module functions in order.
std::vector<std::string> moduleCalls;
void InitA()
{
    moduleCalls.push_back("initA");
}
void ExitA()
{
    moduleCalls.push_back("exitA");
}
void InitB()
{
    moduleCalls.push_back("initB");
}

TEST(XApplicationTest, HeadlessLifecycleRoutesAnswersQuitsAndJoinsItsLoopers)
{
    ExpectScenarioPasses(RunLifecycle);
}

TEST(XApplicationTest, PulseSavesDirtyPreferencesAtMostEvery2000MsAndQuitAlwaysSaves)
{
    ExpectScenarioPasses(RunPulseAndQuit);
}

TEST(XApplicationTest, FilesNamesCodeHandlersCommandsAndDocumentReplies)
{
    ExpectScenarioPasses(RunRoutingAndFiles);
}

TEST(XApplicationTest, NoApplicationNamesError)
{
    EXPECT_EQ(GetApplication(), nullptr);
    EXPECT_EQ(GetApplicationName(), "Error");
}

TEST(XApplicationTest, ModuleInitsRunOnceUntilTheExits)
{
    // Starts from an empty list; a is registered with an exit function and b without one.
    FreeModuleList();
    AddCoreModule({"a", InitA, ExitA});
    AddCoreModule({"b", InitB, nullptr});
    moduleCalls.clear();
    RunModuleExits(); // before any init: nothing
    RunModuleInits();
    RunModuleInits();
    RunModuleExits();
    RunModuleExits();
    RunModuleInits();
    // A second init or exit in a row does nothing, and b, which has no exit function, logs no
    // exit.
    EXPECT_EQ(moduleCalls, (std::vector<std::string>{"initA", "initB", "exitA", "initA", "initB"}));
    RunModuleExits();
    FreeModuleList();
    EXPECT_EQ(CountCoreModules(), 0);
}

#undef CHECK
} // namespace XApplicationTests
