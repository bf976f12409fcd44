#include "device/XParamDoc.h"

#include "core/CheckedXmlReader.h"
#include "core/IAppIdentity.h"
#include "core/Log.h"
#include "core/ParamRegistry.h"
#include "core/UserEdit.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "core/XParamGroup.h"
#include "core/XResult.h"
#include "core/XStepTimer.h"
#include "core/XStringConversion.h"
#include "device/ChannelLinking.h"
#include "device/GlobalParamTables.h"
#include "device/IAppChannelControl.h"
#include "device/IAppSendingControl.h"
#include "device/IAppWindowControl.h"
#include "device/ParamPaths.h"
#include "platform/PlatformFileSystem.h"
#include "platform/PlatformPath.h"

#include <algorithm>
#include <juce_core/juce_core.h>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kEncoding = "UTF-8";

bool IsTransient(const XParam* param)
{
    return (param->GetFlags() & XParamDesc::kFlagTransient) != 0;
}

/** The file of a framework path ('\' separators), relative paths taken from the current folder. */
juce::File SystemFile(const char* path)
{
    const std::string systemPath = PlatformPath::ToSystemPath(path);
    return juce::File::getCurrentWorkingDirectory().getChildFile(ToJuceString(systemPath.c_str()));
}

/** The document's name of a path: its last component, '/' counting as '\'. */
XString FileNameOf(const char* path)
{
    XString copy(path);
    XString name;
    copy.GetFileName(name);
    return name;
}
} // namespace

XParamDoc::XParamDoc() : XHandler("") {}

XParamDoc::XParamDoc(const char* path) : XDocument(path), XHandler("") {}

XParamDoc::~XParamDoc()
{
    // Leave every watcher list before the document's parts go.
    XParam::ForgetWatcher(this);
}

XString XParamDoc::GetFileExtension()
{
    return kFileExtension;
}

XString XParamDoc::GetFileFilter()
{
    return kFileFilter;
}

void XParamDoc::AddGroup(XParamGroup* group)
{
    if (group == nullptr)
        return;
    groups.Add(group);
    addingGroup.store(true);
    group->WatchParams(nullptr, this, 0);
    addingGroup.store(false);
}

void XParamDoc::NotifyAllParams()
{
    for (GenericList::Link* link = groups.GetHead(); link != nullptr; link = link->next)
    {
        XParamGroup* group = XList<XParamGroup>::ItemOf(link);
        for (int32_t index = group->CountParams() - 1; index >= 0; --index)
            group->GetParamAt(index)->Notify(XMsgCode::kParamValueSet);
    }
}

// Saving
// ------------------------------------------------------------------------------------------------------------

int32_t XParamDoc::SaveAs(const char* path)
{
    SetSaveFailure(XString());
    if (path == nullptr || *path == 0)
        return XResult::kFailed;
    const XString previousPath = GetPath();
    const bool previousKeepPath = GetKeepPath();
    const int32_t baseResult = XDocument::SaveAs(path);
    if (baseResult != 0)
    {
        LogPrintf("XParamDoc::Save(%s) : Error occurred calling the base XDocument::Save().", path);
        return baseResult;
    }
    const XString target = GetPath();
    const int32_t result = WriteTo(target.CStr());
    if (result != 0)
    {
        // Nothing was saved: the document stays what it was, modified flag included.
        SetPath(previousPath.CStr());
        SetKeepPath(previousKeepPath);
        return result;
    }
    UpdateTitle(target.CStr());
    MarkClean();
    return 0;
}

int32_t XParamDoc::WriteTo(const char* path)
{
    if (path == nullptr || *path == 0)
        return XResult::kFailed;
    juce::XmlElement root(ToJuceString(appName));
    for (GenericList::Link* link = groups.GetHead(); link != nullptr; link = link->next)
    {
        XParamGroup* group = XList<XParamGroup>::ItemOf(link);
        const juce::String groupTag = ToJuceString(group != nullptr ? group->GetName().CStr() : "");
        if (!juce::XmlElement::isValidXmlName(groupTag))
            return XResult::kFailed;
        juce::XmlElement* groupElement = root.createNewChildElement(groupTag);
        group->WriteXml(*groupElement, true);
    }
    juce::XmlElement::TextFormat format;
    format.customEncoding = kEncoding;
    const juce::String text = root.toString(format);
    // A temporary file beside the target, renamed over it: a failure leaves the old file whole and
    // tells the system's reason.
    if (PlatformFileSystem::ReplaceFileContent(path, text.toRawUTF8(), text.getNumBytesAsUTF8()) !=
        PlatformFileSystem::kOk)
    {
        SetSaveFailure(XString(PlatformFileSystem::LastErrorText().c_str()));
        return XResult::kFailed;
    }
    return 0;
}

int32_t XParamDoc::New(const char* path)
{
    GetAppWindowControl().RefreshDelayWindows();
    const int32_t result = XDocument::New(path);
    if (result != 0)
        return result;
    UpdateTitle(path);
    MarkClean();
    return 0;
}

void XParamDoc::Reset()
{
    GetAppChannelControl().ResetChannelsToDefaults();
    if (XParamGroup* presetGroup = groups.GetAt(static_cast<unsigned>(groups.GetCount() - 1)))
        presetGroup->ResetToDefaults(XParamGroup::kResetFlag);
    if (XParam* config = FindParam("%s", ParamPaths::kCurrentConfig))
        config->Notify(XMsgCode::kParamValueSet);
    XDocument::Reset();
}

// Loading
// ------------------------------------------------------------------------------------------------------------

int32_t XParamDoc::Open(const char* path)
{
    const XString previousPath = GetPath();
    const bool previousModified = IsModified();
    const int32_t result = XDocument::Open(path);
    if (result != 0)
    {
        // The file could not be read: a later Save must not write over it.
        SetPath(previousPath.CStr());
        SetModified(previousModified);
    }
    return result;
}

int32_t XParamDoc::Load()
{
    if (XParam* listenMode = FindParam("%s", ParamPaths::kListenMode);
        listenMode != nullptr && listenMode->GetValue() == GlobalParamTables::kListenModeCompare)
    {
        listenMode->SetChangeTracking(false);
        listenMode->SetValue(GlobalParamTables::kListenModeEdit, true);
        listenMode->SetChangeTracking(true);
    }

    IAppSendingControl& sending = GetAppSendingControl();
    IAppChannelControl& channels = GetAppChannelControl();
    const bool modifiedBefore = IsModified();
    busy.store(true);
    GetAppWindowControl().RefreshDelayWindows();
    // The load's own pause: what the file brings is sent by the send-all after it; an answer of the
    // unit's under way keeps its own pause.
    sending.PauseParamSending(this);
    channels.SetChannelLinking(false);
    if (XParam* selector = FindParam("%s", ParamPaths::kToolbarAB))
        selector->ResetToDefault();

    const XString path = GetPath();
    XString problem;
    const int32_t result = ReadXml(path.CStr(), problem);
    if (result == 0)
    {
        // The file's configuration is what the unit will pair by: links of the file's own that do
        // not match it would carry an edit to outputs the unit does not pair.
        channels.ApplyConfigurationsLinks();
        UpdateTitle(path.CStr());
        MarkClean();
    }
    else
    {
        LogFormatted(nullptr, "XParamDoc: the preset file %s could not be read: it %s.", path.CStr(),
                     problem.CStr());
        SetModified(modifiedBefore);
    }
    busy.store(false);

    sending.ResumeParamSending(this);
    channels.SetChannelLinking(EditModeLinksChannels());
    // The pause is a step of the application's message loop, so the windows go on meanwhile (without
    // an application it is waited here). A load within the pause sends once, after its own pause.
    // The send-all is for the unit of the load's session only: a unit that comes during the pause
    // is synchronised as its connect question decides.
    if (afterLoad == nullptr)
        afterLoad = std::make_unique<XStepTimer>();
    const int64_t session = sending.GetUnitSession();
    afterLoad->RunAfter(kSendAllPauseMs,
                        [session]
                        {
                            GetAppWindowControl().RefreshFrontPanelWindow();
                            GetAppSendingControl().SendAllParamsIfConnected(session);
                        });
    return result;
}

int32_t XParamDoc::ReadXml(const char* path, XString& problem)
{
    const std::unique_ptr<juce::XmlElement> root =
        CheckedXmlReader::Read(SystemFile(path), kMaxFileBytes, &problem);
    if (root == nullptr)
        return XResult::kFailed;
    if (!root->getTagName().equalsIgnoreCase(ToJuceString(appName)))
    {
        problem = "is not a preset file";
        return XResult::kFailed;
    }
    // The group of each element, looked up once per tag name: the elements of one name share one
    // pooled text, and the reader bounds how many names a file holds.
    std::vector<std::pair<XParamGroup*, const juce::XmlElement*>> groupElements;
    std::unordered_map<const void*, XParamGroup*> groupOfTag;
    for (const juce::XmlElement* element : root->getChildIterator())
    {
        const juce::String& tag = element->getTagName();
        const auto [found, added] = groupOfTag.try_emplace(tag.getCharPointer().getAddress(), nullptr);
        if (added)
            found->second = FindGroup(tag.toRawUTF8());
        if (found->second != nullptr)
            groupElements.emplace_back(found->second, element);
    }
    // Every preset holds every group of the document: a file without one of them was cut short or
    // is not a whole preset, and reading the rest would leave that group as it was.
    std::unordered_set<XParamGroup*> present;
    for (const auto& groupElement : groupElements)
        present.insert(groupElement.first);
    for (GenericList::Link* link = groups.GetHead(); link != nullptr; link = link->next)
    {
        if (present.count(XList<XParamGroup>::ItemOf(link)) == 0)
        {
            problem.Format("has no group %s", XList<XParamGroup>::ItemOf(link)->GetName().CStr());
            return XResult::kFailed;
        }
    }

    // Elements are read in the file's order; then each group read is announced once, in the order
    // its first element came, so that many elements of one group do not announce it each time.
    std::vector<XParamGroup*> readGroups;
    for (const auto& [group, element] : groupElements)
    {
        group->ReadXml(*element, true);
        if (std::find(readGroups.begin(), readGroups.end(), group) == readGroups.end())
            readGroups.push_back(group);
    }
    for (XParamGroup* group : readGroups)
    {
        for (int32_t index = group->CountParams() - 1; index >= 0; --index)
            group->GetParamAt(index)->Notify(XMsgCode::kParamValueSet);
    }
    return 0;
}

XParamGroup* XParamDoc::FindGroup(const char* name) const
{
    for (GenericList::Link* link = groups.GetHead(); link != nullptr; link = link->next)
    {
        XParamGroup* group = XList<XParamGroup>::ItemOf(link);
        if (group->GetName().EqualsNoCase(name))
            return group;
    }
    return nullptr;
}

// Title and changes
// ------------------------------------------------------------------------------------------------------------

void XParamDoc::UpdateTitle(const char* path)
{
    const XString name = FileNameOf(path);
    if (XParam* sessionName = FindParam("%s", ParamPaths::kSessionName))
        sessionName->SetText(name.CStr(), true);
    if (titleView == nullptr)
        return;
    IAppIdentity* identity = GetAppIdentity();
    XString title = identity != nullptr ? identity->GetAppName() : appName;
    title += " - ";
    title += name;
    titleView->SetDocumentTitle(title);
}

void XParamDoc::MarkClean()
{
    if (XParam* dirty = FindParam("%s", ParamPaths::kDocumentDirty))
        dirty->SetValue(0, true);
    SetModified(false);
}

void XParamDoc::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    XHandler::ParamChanged(code, param, key);
    const auto what = static_cast<uint32_t>(code);
    if (what != XMsgCode::kParamValueSet && what != XMsgCode::kParamChangedByUser)
        return;
    if (busy.load() || addingGroup.load() || param == nullptr || IsTransient(param))
        return;
    // The one place the mark is set: where a user's edit enters. What the program writes (the unit's
    // values, swaps, labels, masks, defaults, a window's first build) is shown and leaves it.
    if (UserEdit::IsUsersEdit(code))
    {
        if (XParam* dirty = FindParam("%s", ParamPaths::kDocumentDirty))
            dirty->SetValue(1, true);
        SetModified(true);
    }
    GetAppWindowControl().RepaintFrontPanelParam(param);
}
