/*
 * Runs the application as a looper on the thread that constructs it, and publishes it as the
 * process-wide application, identity and parameter host. Startup sets up the clock, the folders,
 * the once-only core modules and the preferences key. Run then turns the loop until shutdown, with
 * Pulse saving dirty preferences at an interval. A message whose code has a bound handler is
 * redirected to it, and posted when that handler lives on another looper. The destructor, Quit and
 * Exit poll the process's threads until the framework's others end or a limit passes.
 */
#include "core/XApplication.h"

#include "core/CoreModules.h"
#include "core/CpuClock.h"
#include "core/IAppDocument.h"
#include "core/ICommandRunner.h"
#include "core/IPrefDocument.h"
#include "core/ITickClock.h"
#include "core/Log.h"
#include "core/LongArray.h"
#include "core/ProcessState.h"
#include "core/RegistryAccess.h"
#include "core/SystemInfo.h"
#include "core/ThreadServices.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XMsgPort.h"
#include "core/XParam.h"
#include "core/XResult.h"
#include "core/XSmartLock.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformFileSystem.h"
#include "platform/PlatformRegistry.h"
#include "platform/PlatformThreads.h"

#include <mutex>
#include <vector>

namespace
{
constexpr uint32_t kHkeyLocalMachine = 0x80000002;
constexpr const char* kPrefsKeyFormat = "SOFTWARE\\%s\\%s\\Prefs";
constexpr const char* kSystemFolderName = "System";
constexpr const char* kVersionString = "0.0.000";
constexpr const char* kNoName = "Error";
constexpr const char* kMainMenu = "MainMenu";
// Parameters of this type fall back to their name as menu label in GetParamMenuLabel.
constexpr int32_t kOnOffParamType = 2;
/** Files the application never offers: ';'-separated; a pattern with '*' compares the extension. */
constexpr const char* kRefusedFilePatterns = "*.sys;autoexec.bat";
constexpr const char* kEchoItem = "isEcho";
constexpr const char* kDocPathItem = "docPath";
constexpr const char* kDocTypeItem = "docTypeName";
constexpr const char* kResultItem = "result";
constexpr const char* kCommandNameItem = "commandname";
/** The pause of the loop before its first turn, and after each turn. */
constexpr int32_t kRunStartPauseMs = 1;
constexpr int32_t kTurnPauseMs = 1;
/** How often Exit looks whether the other threads have ended. */
constexpr int32_t kThreadJoinPollMs = 10;

// Set by the constructor; the destructor clears it only while it still points to the same
// application, so a newer one is never unset.
std::atomic<XApplication*> currentApplication{nullptr};
// Make core start-up and port deletion run at most once per process, however many applications
// start or Exit calls come.
std::once_flag coreStarted;
std::once_flag portsDeleted;

/** The ids of the threads the framework started that are still running, the caller left out. */
std::vector<int32_t> RunningFrameworkThreads(int32_t caller)
{
    LongArray running;
    // When the process's threads cannot be listed the result is empty, which ends
    // WaitForFrameworkThreads' wait at once.
    if (ListProcessThreads(PlatformThreads::CurrentProcessId(), running) != 0)
        return {};
    std::vector<int32_t> result;
    auto& registry = GetThreadRegistry();
    XSmartLock hold(registry);
    for (int32_t i = 0; i < registry.GetCount(); ++i)
    {
        // Only registered ids that also appear in the current thread list count; id 0 and the
        // caller are skipped, so a thread never waits for itself.
        const int32_t id = registry.At(i)->threadId;
        if (id == 0 || id == caller)
            continue;
        for (int j = 0; j < running.GetCount(); ++j)
            if (running.GetAt(j) == id)
            {
                result.push_back(id);
                break;
            }
    }
    return result;
}
} // namespace

// Construction and destruction -------------------------------------------------------------------

XApplication::XApplication(const char* nameIn)
    : XLooper(nameIn, kNormalThreadLevel), name(nameIn), pulseClock(&ITickClock::Platform())
{
    RegisterMainThread();
    XLooper::StartupInit(); // the calling thread is the looper's thread; no override runs yet
    replyPort = CreatePort(kReplyPortName, kReplyPortCapacity);
    currentApplication.store(this);
    SetAppIdentity(this);
    SetParamHost(this);
}

XApplication::~XApplication()
{
    // The shutdown flag is set first so loops end, and the other threads get up to
    // kDestructionPauseMs before the loopers are quit. Identity and parameter host are cleared
    // only if they still name this application.
    SetShuttingDown();
    WaitForFrameworkThreads(kDestructionPauseMs);
    {
        XSmartLock hold(GetLock());
        QuitAllLoopers(this);
        XApplication* self = this;
        currentApplication.compare_exchange_strong(self, nullptr);
    }
    if (GetAppIdentity() == this)
        SetAppIdentity(nullptr);
    if (&GetParamHost() == this)
        SetParamHost(nullptr);
    DeletePort(replyPort);
}

XApplication* GetApplication()
{
    return currentApplication.load();
}

XString GetApplicationName()
{
    XApplication* application = GetApplication();
    return application != nullptr ? application->GetAppName() : XString(kNoName);
}

// Start-up and loop ------------------------------------------------------------------------------

void XApplication::Startup()
{
    // IsStartupComplete stays false until Run returns or StartApp fails, since SetStarting(false)
    // is reached only then.
    SetStarting(true);
    CalibrateClock();
    InitHostName();
    InitSystemFolder();
    InitCore();
    if (StartApp())
        Run();
    SetStarting(false);
}

bool XApplication::IsStartupComplete() const
{
    return !IsStarting();
}

void XApplication::InitSystemFolder()
{
    XString root;
    FindRootFolder(root);
    // Example: a root of C:\App gives the system folder C:\App\System.
    SetSystemFolder(root + "\\" + kSystemFolderName);
}

void XApplication::InitCore()
{
    std::call_once(coreStarted,
                   []
                   {
                       CalibrateClock();
                       OpenAppLog();
                       if (IsEmbeddedSystem())
                           LogPrintf("--- Running on XP Embedded ---");
                       RunModuleInits();
                   });
}

bool XApplication::StartApp()
{
    StartupInit();
    CreatePrefsKey();
    return true;
}

int32_t XApplication::Run()
{
    // Pulse returns true, so wait is false and every turn passes it as false, with the
    // kTurnPauseMs sleep in LoopOnce between turns. LoopOnce always returns true, so only the
    // shutdown flag ends the loop.
    XSleep(kRunStartPauseMs);
    bool wait = true;
    {
        XSmartLock hold(GetLock());
        StartupInit();
        wait = !Pulse();
    }
    while (!::IsShuttingDown() && LoopOnce(wait))
    {
    }
    return GetThreadId();
}

bool XApplication::LoopOnce(bool wait)
{
    // The base loop's result is ignored.
    XLooper::LoopOnce(wait);
    XSleep(kTurnPauseMs);
    return true;
}

void XApplication::ProcessPendingMessages()
{
    LoopOnce(false);
}

bool XApplication::PumpMessages()
{
    if (::IsShuttingDown())
        return true;
    return LoopOnce(false);
}

bool XApplication::Pulse()
{
    const uint32_t now = pulseClock->GetTickCount();
    lastPulseTick = now;
    // The first pulse always checks the preferences, later ones only when more than
    // kPrefsSaveIntervalMs passed since the last check. The check time is renewed even when
    // nothing was dirty, so a change made just after it waits a full interval.
    if (!prefsSavedByPulse || PlatformClock::TicksSince(lastPrefsSaveTick, now) > kPrefsSaveIntervalMs)
    {
        if (IsPrefsDirty())
            SaveSystemPrefs();
        lastPrefsSaveTick = now;
        prefsSavedByPulse = true;
    }
    return true;
}

void XApplication::SetPulseClock(ITickClock* clock)
{
    pulseClock = clock != nullptr ? clock : &ITickClock::Platform();
}

bool XApplication::QuitRequested()
{
    return true;
}

void XApplication::Quit()
{
    // Marking dirty first makes SaveSystemPrefs save even when nothing changed.
    SetPrefsDirty(true);
    SaveSystemPrefs();
    LogPrintf("XApplication::SaveSystemPrefs Success");
    SetShuttingDown();
    WaitForFrameworkThreads(kQuitPauseMs);
}

// Exit -------------------------------------------------------------------------------------------

void XApplication::Exit()
{
    const int32_t caller = CurrentThreadId();
    LongArray threads;
    // Every other thread of the process is logged, framework or not, and only when the list can be
    // read.
    if (ListProcessThreads(PlatformThreads::CurrentProcessId(), threads) == 0)
        for (int i = 0; i < threads.GetCount(); ++i)
            if (threads.GetAt(i) != caller)
                LogPrintf("Killing Thread (%d): id=%d", i, threads.GetAt(i));
    StopFrameworkThreads();
    RunModuleExits();
    LogPrintf("Exiting RIDiza...");
    std::call_once(portsDeleted, [] { DeleteAllPorts(); });
}

void XApplication::StopFrameworkThreads()
{
    QuitAllLoopers(this);
    // Loopers are asked to quit first; a framework thread still running after kThreadJoinTimeoutMs
    // is logged, not stopped.
    for (const int32_t id : WaitForFrameworkThreads(kThreadJoinTimeoutMs))
        LogPrintf("XApplication::Exit: thread id=%d is still running", id);
}

std::vector<int32_t> XApplication::WaitForFrameworkThreads(uint32_t maxMs)
{
    const int32_t caller = CurrentThreadId();
    const uint32_t start = PlatformClock::GetTickCount();
    std::vector<int32_t> running = RunningFrameworkThreads(caller);
    // The limit is checked before each sleep, so the wait can exceed maxMs by up to one poll: with
    // maxMs 25 and a 10 ms poll, checks fall near 0, 10, 20 and 30 ms. maxMs 0 gives one check and
    // no sleep.
    while (!running.empty() && PlatformClock::TicksSince(start, PlatformClock::GetTickCount()) < maxMs)
    {
        XSleep(kThreadJoinPollMs);
        running = RunningFrameworkThreads(caller);
    }
    return running;
}

// Messages ---------------------------------------------------------------------------------------

bool XApplication::AcceptMessage(XMessage* message)
{
    // True keeps the message on the application's own looper: echoes, unbound codes and handlers
    // on this looper. Otherwise it is posted to the bound handler, and the result is whether
    // PostMessage returned nonzero.
    if (message == nullptr || message->GetBool(kEchoItem))
        return true;
    XHandler* handler = FindCodeHandler(message->GetWhat());
    if (handler == nullptr || handler == this || handler->GetLooper() == this)
        return true;
    return handler->PostMessage(message) != 0;
}

void XApplication::DispatchMessage(XMessage* message, XHandler* handler)
{
    // Only messages addressed to no handler or to the application itself are redirected; a message
    // for a specific handler, or an echo, takes the base looper's path.
    if (message != nullptr && !message->GetBool(kEchoItem) && (handler == nullptr || handler == this))
    {
        if (XHandler* bound = FindCodeHandler(message->GetWhat()))
        {
            XLooper* looper = bound->GetLooper();
            if (looper != nullptr && looper != this)
                bound->PostMessage(message);
            else
                bound->DispatchMessage(message);
            return;
        }
    }
    XLooper::DispatchMessage(message, handler);
}

void XApplication::MessageReceived(XMessage& message)
{
    switch (message.GetWhat())
    {
    case XMsgCode::kOpenDocument:
    case XMsgCode::kSaveDocument:
    case XMsgCode::kNewDocument:
        AnswerDocumentRequest(message, HandleDocumentRequest(message));
        return;
    case XMsgCode::kRunCommand:
        // Without a command runner the message is consumed with no effect.
        if (ICommandRunner* runner = GetCommandRunner())
            runner->RunCommand(message.GetString(kCommandNameItem), message);
        return;
    default:
        XLooper::MessageReceived(message);
    }
}

int32_t XApplication::HandleDocumentRequest(XMessage& message)
{
    const XString path = message.GetString(kDocPathItem);
    if (message.GetWhat() == XMsgCode::kOpenDocument)
    {
        // Opening always uses the default document type, ignoring docTypeName, and fails on an
        // empty path.
        IAppDocument* document = GetDocumentFor(GetDefaultDocType().CStr());
        if (document == nullptr || path.IsEmpty())
            return XResult::kFailed;
        return document->Open(path.CStr());
    }
    XString type = message.GetString(kDocTypeItem);
    if (type.IsEmpty())
        type = GetDefaultDocType();
    IAppDocument* document = GetDocumentFor(type.CStr());
    if (document == nullptr)
        return XResult::kFailed;
    if (message.GetWhat() == XMsgCode::kSaveDocument)
    {
        // Saving without a path uses the document's own path; when both are empty the save fails.
        const XString target = path.IsEmpty() ? document->GetPath() : path;
        return target.IsEmpty() ? XResult::kFailed : document->SaveAs(target.CStr());
    }
    const int32_t result = document->New(path.CStr());
    if (result != 0)
        document->Reset();
    return result;
}

void XApplication::AnswerDocumentRequest(XMessage& request, int32_t result)
{
    // No reply is built when the sender expects none and gave no reply sink.
    if (!request.IsReplyExpected() && request.GetReplySink() == nullptr)
        return;
    XMessage reply(XMsgCode::kDocumentReply, 0);
    reply.AddInt32(kResultItem, result);
    request.SendReply(&reply);
}

void XApplication::ParamChanged(int32_t code, XParam* param, int32_t key) {}

// Code handlers ----------------------------------------------------------------------------------

XHandler* XApplication::FindCodeHandler(uint32_t code)
{
    XSmartLock hold(codeHandlerLock);
    return codeHandlers.Find(static_cast<int32_t>(code));
}

void XApplication::SetCodeHandler(uint32_t code, XHandler* handler)
{
    XSmartLock hold(codeHandlerLock);
    if (handler == nullptr)
        codeHandlers.Remove(static_cast<int32_t>(code));
    else
        codeHandlers.Add(static_cast<int32_t>(code), handler);
}

int32_t XApplication::SendToCodeHandler(XMessage* message)
{
    if (message == nullptr)
        return XResult::kFailed;
    XHandler* handler = FindCodeHandler(message->GetWhat());
    return handler != nullptr ? handler->PostMessage(message) : XResult::kFailed;
}

// Preferences ------------------------------------------------------------------------------------

void XApplication::SetPrefDocument(std::unique_ptr<IPrefDocument> document)
{
    preferences = std::move(document);
}

void XApplication::SaveSystemPrefs()
{
    if (preferences != nullptr)
        preferences->Save();
    // The dirty flag is cleared even when there is no preferences document.
    SetPrefsDirty(false);
}

void XApplication::CreatePrefsKey()
{
    // The registry store is opened only when no file path is set yet; the key is then created
    // under the local machine root.
    if (PlatformRegistry::FilePath().empty())
        RegistryAccess::OpenStore(GetVendorName().CStr(), GetAppName().CStr());
    XString key;
    key.Format(kPrefsKeyFormat, kFrameworkVendor, name.CStr());
    PlatformRegistry::CreateKey(kHkeyLocalMachine, key.CStr());
}

// Identity, labels, documents and files ----------------------------------------------------------

bool XApplication::HasGui()
{
    return false;
}

void XApplication::LoadGlobalColors() {}

XString XApplication::GetMenuLabel(const char* menu, const char* item)
{
    return XString(item);
}

XString XApplication::GetParamMenuLabel(XParam* param, double value)
{
    if (param == nullptr)
        return XString();
    XString label = GetMenuLabel(kMainMenu, param->GetDisplayTextOf(value).CStr());
    // Since GetMenuLabel here returns the item unchanged, the label is empty only when the display
    // text is. An on/off parameter then falls back to its name.
    if (label.IsEmpty() && param->GetType() == kOnOffParamType)
        label = GetMenuLabel(kMainMenu, param->GetName().CStr());
    return label;
}

bool XApplication::IsShuttingDown() const
{
    return ::IsShuttingDown();
}

XString XApplication::GetVendorName()
{
    return XString(kFrameworkVendor);
}

XString XApplication::GetAppName()
{
    return name;
}

XString XApplication::GetAuxText()
{
    return XString();
}

XString XApplication::GetVersionString()
{
    return XString(kVersionString);
}

void XApplication::FindRootFolder(XString& out)
{
    out = PlatformFileSystem::CurrentFolder().c_str();
    LogPrintf("XApp::Root Folder: %s", out.CStr());
}

IAppDocument* XApplication::GetDocument()
{
    return nullptr;
}

IAppDocument* XApplication::GetDefaultDocument()
{
    return GetDocumentFor(GetDefaultDocType().CStr());
}

IAppDocument* XApplication::GetDocumentFor(const char* type)
{
    return nullptr;
}

XString XApplication::GetDefaultDocType()
{
    return XString();
}

bool XApplication::IsFileAllowed(const char* path)
{
    if (path == nullptr)
        return false;
    // Drive roots are judged by IsDriveAllowed alone; hidden entries are always refused.
    if (PlatformFileSystem::IsDriveRoot(path))
        return IsDriveAllowed(path);
    if (PlatformFileSystem::PathIsHidden(path))
        return false;
    const XString fileName = GetEntryName(path);
    XString extension;
    fileName.GetExtension(extension);
    const XString patterns(kRefusedFilePatterns);
    unsigned position = 0;
    while (position < static_cast<unsigned>(patterns.Length()))
    {
        const XString pattern = patterns.NextToken(position, ';');
        XString patternExtension;
        pattern.GetExtension(patternExtension);
        // Example: for C:\x\Boot.SYS the pattern *.sys contains '*', so extensions are compared
        // ignoring case and the file is refused. autoexec.bat has no '*', so only that whole name
        // is refused and other.bat passes.
        const bool matches = pattern.FindChar('*') >= 0 ? extension.EqualsNoCase(patternExtension)
                                                        : fileName.EqualsNoCase(pattern);
        if (matches)
            return false;
    }
    return true;
}

bool XApplication::IsDriveAllowed(const char* path)
{
    return true;
}

XString XApplication::GetEntryName(const char* entryPath)
{
    if (entryPath == nullptr)
        return XString(kNoName);
    XString path(entryPath);
    // Forward slashes become backslashes so both separators split the path: a/b/c.txt gives c.txt.
    // A null path gives kNoName, and an empty path an empty name.
    path.ReplaceChar('/', '\\');
    XString lastComponent;
    path.GetLastComponent(lastComponent);
    if (lastComponent.IsEmpty() && !path.IsEmpty())
        return XString("/"); // only separators: the root folder
    return lastComponent;
}

XString XApplication::GetPathName(const char* path)
{
    return GetEntryName(path);
}
