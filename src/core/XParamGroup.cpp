/*
 * Keeps a group of parameters: it builds them from descriptor tables, keeps them in insertion
 * order with an id map and a map of keyed subgroups, and finds them by id, index, name or path. It
 * also reports which parameters changed since a tick, attaches watchers and resets values to
 * defaults. Values are saved and restored in two forms. The message form is a raw block with, for
 * each parameter, an id or path marker followed by the parameter's own WriteTo form; a message
 * without that block is read from nested per-parameter messages instead. The XML form is one child
 * element per parameter. Transient parameters are left out of both written forms.
 */
#include "core/XParamGroup.h"

#include "core/FloatParam.h"
#include "core/GenericObjectArray.h"
#include "core/MemoryDataIO.h"
#include "core/ParamEdits.h"
#include "core/StringParam.h"
#include "core/TimeParam.h"
#include "core/XMemory.h"
#include "core/XMemoryIO.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "core/XProxyParam.h"
#include "core/XRegistry.h"
#include "core/XStringConversion.h"
#include "core/XmlAttributes.h"
#include "platform/PlatformClock.h"

#include <cmath>
#include <juce_core/juce_core.h>

namespace
{
constexpr const char* kVersionItem = "version";
constexpr const char* kBlockItem = "serialMem";
constexpr const char* kNestedItem = "param";
constexpr const char* kNestedId = "pid";
constexpr const char* kNestedPath = "path";
constexpr int32_t kFormVersion = 0;
// Marker byte before each block record: kMarkerId is followed by an int32 id, kMarkerPath by a
// path with a 16-bit length.
constexpr uint8_t kMarkerId = 0;
constexpr uint8_t kMarkerPath = 1;

// Reads the flags through GetFlags, so a transient bit changed on another thread is seen.
bool IsTransient(const XParam* param)
{
    return (param->GetFlags() & XParamDesc::kFlagTransient) != 0;
}

// Integer and on/off units write and read whole numbers in XML; every other numeric unit writes
// doubles.
bool HasIntegerXmlValue(int32_t type)
{
    return type == XParamDesc::kTypeInteger || type == XParamDesc::kTypeOnOff;
}

/** The count N of a name "Base[N]..." and the text around the brackets; false when the name holds
    no well-formed positive count. */
bool SplitBracketedCount(const char* name, XString& before, XString& after, int32_t& count)
{
    // For example, "Band[3] Gain" gives before "Band", after " Gain" and count 3. "[2a]" and
    // "[-2]" fail the digit test, and "[0]" fails the count test.
    const XString text(name);
    const int open = text.FindChar('[');
    if (open < 0)
        return false;
    const XString rest = text.From(open + 1);
    const int close = rest.FindChar(']');
    // A negative result means there is no ']' after the '['; zero means the brackets are empty.
    if (close <= 0)
        return false;
    const XString digits = rest.Left(close);
    for (int i = 0; i < digits.Length(); ++i)
    {
        if (!IsDigitChar(digits.CharAt(static_cast<unsigned>(i))))
            return false;
    }
    count = digits.ToInt();
    if (count <= 0)
        return false;
    before = text.Left(open);
    after = rest.From(close + 1);
    return true;
}

XString JoinPath(const char* prefix, const char* name)
{
    XString path(prefix);
    if (!path.IsEmpty())
        path += RegistryPath::kSeparator;
    path += name;
    return path;
}
} // namespace

// A null name gives an empty key.
XParamGroup::XParamGroup(const char* name) : XHandler(name != nullptr ? name : "") {}

XParamGroup::~XParamGroup()
{
    // Comes first, so that parameters changed on other threads stop notifying this group before
    // its parts go.
    XParam::ForgetWatcher(this);
    // Owned parameters are deleted here, in insertion order, while the list is still whole. Each
    // one's destructor retires it and tells its own watchers.
    for (ParamRec& record : params)
        record.owned.reset();
    params.clear();
}

// Filling
// ----------------------------------------------------------------------------------------------------

void XParamGroup::AddParam(XParam* param, int32_t id, bool owned)
{
    if (param == nullptr)
        return;
    // A parameter with kNoId is still listed, but it can only be found by index or by name.
    if (id != kNoId)
        byId.Add(id, param);
    ParamRec record;
    record.param = param;
    record.id = id;
    // Without owned, the caller keeps ownership and must keep the parameter alive as long as the
    // group lists it.
    if (owned)
        record.owned.reset(param);
    params.push_back(std::move(record));
}

void XParamGroup::AddGroup(XParamGroup* group)
{
    // A group without a key cannot be found by GetGroup, so it is not added.
    if (group == nullptr || group->GetKey().IsEmpty())
        return;
    subGroups.Add(group->GetKey().CStr(), group);
}

void XParamGroup::AddParamList(const XParamDescWithText* rows, const char* prefix)
{
    if (rows == nullptr)
        return;
    // Paths are registered only under a non-empty prefix; otherwise parameters are found by id and
    // name alone.
    const bool registerPath = prefix != nullptr && prefix[0] != 0;
    for (const XParamDescWithText* row = rows; row->desc.name[0] != 0; ++row)
    {
        // The row's text callback is set only when a parameter was created for that row.
        if (XParam* param = AddParamFromDesc(&row->desc, prefix, registerPath))
            param->SetTextCallback(row->textCallback, row->textUser);
    }
}

void XParamGroup::AddParams(const XParamDesc* table, const char* prefix)
{
    if (table == nullptr)
        return;
    const bool registerPath = prefix != nullptr && prefix[0] != 0;
    for (const XParamDesc* record = table; record->name[0] != 0; ++record)
    {
        XString before;
        XString after;
        int32_t count = 0;
        if (!SplitBracketedCount(record->name, before, after, count))
        {
            AddParamFromDesc(record, prefix, registerPath);
            continue;
        }
        // Each parameter of a bracketed row gets its own name and id, so that it is found by name
        // and copied (by its descriptor) like any other.
        for (int32_t k = 1; k <= count; ++k)
        {
            XParamDesc expanded = *record;
            // The ids are consecutive from the row's id. For example, row id 10 named "Band[3]"
            // gives ids 10, 11 and 12, named Band1, Band2 and Band3.
            expanded.id = record->id + k - 1;
            expanded.SetName((before + XString(k) + after).CStr());
            AddParamFromDesc(&expanded, prefix, registerPath);
        }
    }
}

std::unique_ptr<XParam> XParamGroup::CreateParam(const XParamDesc* desc)
{
    if (desc == nullptr)
        return nullptr;
    // Every type other than the three kinds, including every unit code, makes a FloatParam. The
    // proxy kind ignores the descriptor.
    switch (desc->type)
    {
    case XParamDesc::kTypeTime:
        return std::make_unique<TimeParam>(*desc);
    case XParamDesc::kTypeText:
        return std::make_unique<StringParam>(*desc);
    case XParamDesc::kTypeProxy:
        return std::make_unique<XProxyParam>();
    default:
        return std::make_unique<FloatParam>(*desc);
    }
}

XParam* XParamGroup::AddParamFromDesc(const XParamDesc* desc, const char* prefix, bool registerPath)
{
    if (desc == nullptr || desc->name[0] == 0)
        return nullptr;
    std::unique_ptr<XParam> created = CreateParam(desc);
    if (created == nullptr)
        return nullptr;
    // Ownership passes to the group's record through AddParam's owned flag.
    XParam* param = created.release();
    AddParam(param, desc->id, true);
    // A failed SetPath (the path is taken or malformed) leaves the parameter listed but without a
    // path.
    if (registerPath)
        param->SetPath("%s", JoinPath(prefix, desc->name).CStr());
    return param;
}

// Look-up
// ------------------------------------------------------------------------------------------------------

XParam* XParamGroup::GetParam(int32_t id) const
{
    return byId.Find(id);
}

XParamGroup* XParamGroup::GetGroup(const char* groupKey) const
{
    return subGroups.Find(groupKey);
}

int32_t XParamGroup::CountParams() const
{
    return static_cast<int32_t>(params.size());
}

XParam* XParamGroup::GetParamAt(int32_t index) const
{
    if (index < 0 || index >= CountParams())
        return nullptr;
    return params[static_cast<size_t>(index)].param;
}

XParam* XParamGroup::GetParamAndIdAt(int32_t index, int32_t* id) const
{
    XParam* param = GetParamAt(index);
    // *id gets kNoId when the index is out of range.
    if (id != nullptr)
        *id = param != nullptr ? params[static_cast<size_t>(index)].id : kNoId;
    return param;
}

XParam* XParamGroup::FindParamByName(const char* text) const
{
    if (text == nullptr || text[0] == 0)
        return nullptr;
    for (const ParamRec& record : params)
    {
        // Both the last path component and the full path are compared without case. The first
        // match in insertion order wins.
        if (record.param->GetName().EqualsNoCase(text) || record.param->GetFullPath().EqualsNoCase(text))
            return record.param;
    }
    return nullptr;
}

// Changes and watching
// ------------------------------------------------------------------------------------------

bool XParamGroup::StampedSince(uint32_t stamp, uint32_t since, uint32_t now)
{
    // 0 is "never"; a since after now has nothing after it.
    if (stamp == 0 || PlatformClock::TickIsBefore(now, since))
        return false;
    // Both measured from since, so that the comparison holds across the wrap of the tick count.
    return PlatformClock::TicksSince(since, stamp) <= PlatformClock::TicksSince(since, now);
}

void XParamGroup::CollectChangedSince(GenericObjectArray& out, uint32_t tick, bool append) const
{
    // With append, the earlier entries are kept and changed parameters are added after them.
    if (!append)
        out.RemoveAll();
    for (const ParamRec& record : params)
    {
        const uint32_t stamp = record.param->GetLastChangeTick();
        // The clock is read after the stamp, so a change stamped meanwhile on another thread is
        // never taken for one from the future.
        if (StampedSince(stamp, tick, PlatformClock::GetTickCount()))
            out.Add(record.param);
    }
}

void XParamGroup::WatchParams(const int32_t* ids, XHandler* handler, int32_t watchKey)
{
    if (handler == nullptr)
        return;
    // Without a list, only parameters with an id are watched, in the id map's order. Because
    // notifyNow is true, the handler is told kParamValueSet once for each parameter at once.
    if (ids == nullptr)
    {
        for (auto* node = byId.FirstNode(); node != nullptr; node = BinaryTree::NextNode(node))
            LongToPtrMap<XParam>::GetNodeValue(node)->AddWatcher(handler, watchKey, true);
        return;
    }
    // The id list ends at kNoId. Ids that the group does not hold are skipped.
    for (const int32_t* id = ids; *id != kNoId; ++id)
    {
        if (XParam* param = GetParam(*id))
            param->AddWatcher(handler, watchKey, true);
    }
}

void XParamGroup::ResetToDefaults(int32_t flags)
{
    // Nothing happens unless kResetFlag is set. Then every listed parameter is reset, whether
    // transient or not owned.
    if ((flags & kResetFlag) == 0)
        return;
    for (const ParamRec& record : params)
        record.param->ResetToDefault();
}

// Message form
// ------------------------------------------------------------------------------------------------------

void XParamGroup::WriteSelectedToMessage(XMessage* message, int32_t flags, const int32_t* ids)
{
    if (ids == nullptr)
    {
        WriteToMessage(message, flags);
        return;
    }
    // An id the group does not hold gives a null param, which WriteRecords skips. The records'
    // owned stays empty, so destroying listed deletes nothing.
    std::vector<ParamRec> listed;
    for (const int32_t* id = ids; *id != kNoId; ++id)
    {
        ParamRec record;
        record.param = GetParam(*id);
        record.id = *id;
        listed.push_back(std::move(record));
    }
    // The pointers are taken only after listed is complete, so no later push_back can move the
    // records they point to.
    std::vector<const ParamRec*> records;
    for (const ParamRec& record : listed)
        records.push_back(&record);
    WriteRecords(message, flags, records);
}

void XParamGroup::WriteToMessage(XMessage* message, int32_t flags)
{
    std::vector<const ParamRec*> records;
    for (const ParamRec& record : params)
        records.push_back(&record);
    WriteRecords(message, flags, records);
}

void XParamGroup::WriteRecords(XMessage* message, int32_t flags, const std::vector<const ParamRec*>& records)
{
    // Nothing is written unless at least one message-form flag is set.
    if (message == nullptr || (flags & kMessageFormFlags) == 0)
        return;
    message->AddInt32(kVersionItem, kFormVersion);

    XMemory block;
    XMemoryIO stream(&block, XMemoryIO::kWritable);
    stream.PutInt32(0); // the record count, written when known
    int32_t written = 0;
    for (const ParamRec* record : records)
    {
        XParam* param = record->param;
        if (param == nullptr || IsTransient(param))
            continue;
        // The id is used first. A parameter without an id is written by its full path, and one
        // with no path cannot be found on reading, so it is left out.
        if (record->id != kNoId)
        {
            stream.PutInt8(kMarkerId);
            stream.PutInt32(record->id);
        }
        else
        {
            const XString path = param->GetFullPath();
            if (path.IsEmpty())
                continue;
            stream.PutInt8(kMarkerPath);
            stream.WriteString16(path.CStr());
        }
        // The caller's flags go to each parameter, so kWriteWithRange also writes its name, min
        // and max.
        param->WriteTo(&stream, flags);
        ++written;
    }
    // Goes back to overwrite the placeholder with the number of records actually written, which
    // leaves out transient, null and pathless parameters.
    stream.SetWritePosition(0);
    stream.PutInt32(written);
    message->AddData(kBlockItem, XMessage::kTypeRaw, block.GetData(), block.GetLength(), false);
}

void XParamGroup::ReadFromMessage(const XMessage* message, int32_t flags)
{
    if (message == nullptr || (flags & kMessageFormFlags) == 0)
        return;
    const void* data = nullptr;
    int32_t size = 0;
    // FindData returns 0 when the raw block is present; the nested messages are read only when it
    // is missing.
    if (message->FindData(kBlockItem, XMessage::kTypeRaw, data, size) == 0)
        ReadBlock(data, size);
    else
        ReadNestedMessages(message);
}

void XParamGroup::ReadBlock(const void* data, int32_t size)
{
    // A private copy: the stream wants writable memory, and the message may be changed by a
    // notified watcher while values are applied.
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    if (bytes.empty())
        return;
    MemoryDataIO stream(bytes.data(), size);
    const int32_t count = stream.GetInt32();
    // Reading stops at the stored count, at a stream error, or when the data runs out, whichever
    // comes first.
    for (int32_t i = 0; i < count && stream.GetLastError() == 0 && stream.GetPosition() < size; ++i)
    {
        // An unknown marker leaves param null, and reading ends below.
        const uint8_t marker = stream.GetInt8();
        XParam* param = nullptr;
        if (marker == kMarkerId)
        {
            const int32_t id = stream.GetInt32();
            param = GetParam(id);
        }
        else if (marker == kMarkerPath)
        {
            XString path;
            stream.ReadString16(path);
            param = FindParamByName(path.CStr());
        }
        // Records carry no length, so a record that cannot be applied cannot be skipped. Reading
        // ends there, and the values already applied stay applied.
        if (stream.GetLastError() != 0 || param == nullptr || IsTransient(param))
            return;
        if (!param->ReadFrom(&stream))
            return;
    }
}

void XParamGroup::ReadNestedMessages(const XMessage* message)
{
    // Each nested "param" message names its parameter by "pid", or by "path" when it has no id.
    const int32_t count = message->CountValues(XMessage::kTypeMessage, kNestedItem);
    for (int32_t i = 0; i < count; ++i)
    {
        XMessage nested;
        if (message->FindMessage(kNestedItem, nested, i) != 0)
            return;
        XParam* param = nullptr;
        int32_t id = 0;
        const char* path = nullptr;
        if (nested.FindInt32(kNestedId, id) == 0)
            param = GetParam(id);
        else if (nested.FindString(kNestedPath, path) == 0)
            param = FindParamByName(path);
        // Reading stops at the first nested message that names no parameter of this group.
        // Transient ones are skipped and reading goes on.
        if (param == nullptr)
            return;
        if (!IsTransient(param))
            param->ReadValueFromMessage(&nested, 0);
    }
}

// XML form
// ------------------------------------------------------------------------------------------------------------

void XParamGroup::WriteXml(juce::XmlElement& element, bool withFlagWord)
{
    for (const ParamRec& record : params)
    {
        XParam* param = record.param;
        const XParamDesc* desc = param->GetDesc();
        // Parameters without a descriptor have no name to write, so they are left out.
        if (desc == nullptr || IsTransient(param))
            continue;
        juce::XmlElement* child = element.createNewChildElement(kXmlParamTag);
        child->setAttribute(kXmlNameAttribute, ToJuceString(desc->name));
        // The id comes from the record and may be kNoId, which ReadXml then finds only if kNoId is
        // in the id map.
        child->setAttribute(kXmlIdAttribute, record.id);
        if (withFlagWord)
            child->setAttribute(kXmlFlagsAttribute, param->GetFlags());
        const int32_t type = param->GetType();
        if (type == XParamDesc::kTypeText)
        {
            child->setAttribute(kXmlTextAttribute, ToJuceString(param->GetText()));
        }
        else if (HasIntegerXmlValue(type))
        {
            // Value and range are cut to whole numbers through ParamEdits::TruncToInt.
            child->setAttribute(kXmlValueAttribute, ParamEdits::TruncToInt(param->GetValue()));
            child->setAttribute(kXmlMinAttribute, ParamEdits::TruncToInt(param->GetMin()));
            child->setAttribute(kXmlMaxAttribute, ParamEdits::TruncToInt(param->GetMax()));
        }
        else
        {
            child->setAttribute(kXmlValueAttribute, param->GetValue());
            child->setAttribute(kXmlMinAttribute, param->GetMin());
            child->setAttribute(kXmlMaxAttribute, param->GetMax());
        }
    }
}

void XParamGroup::ReadXml(const juce::XmlElement& element, bool withFlagWord)
{
    // The file's values are written as it holds them, whatever range the controls narrowed meanwhile
    // (a band's type read before its gain closes the gain's range).
    const FloatParam::OuterRangeWrites asStored;
    for (const juce::XmlElement* child : element.getChildWithTagNameIterator(kXmlParamTag))
    {
        const int64_t id = XmlAttributes::ReadInteger(*child, kXmlIdAttribute, 0);
        // An id outside the int32 range matches no parameter and is skipped.
        XParam* param = id == static_cast<int32_t>(id) ? GetParam(static_cast<int32_t>(id)) : nullptr;
        if (param == nullptr)
            continue;

        if (withFlagWord)
        {
            // The unit's bits come from the file alone, other bits are added; the transient bit
            // belongs to the table (a file that set it would drop the parameter from every later
            // save).
            const auto fileFlags = static_cast<int32_t>(
                static_cast<uint32_t>(XmlAttributes::ReadInteger(*child, kXmlFlagsAttribute, 0)) &
                ~XParamDesc::kFlagTransient);
            // For example, file flags 0x41 on a parameter holding 0x281: the file gives 0x40, and
            // the parameter keeps 0x201 (0x281 without its unit bits), so the result is 0x241. The
            // transient bit keeps its table value.
            param->SetFlags(fileFlags | (param->GetFlags() & ~XParamDesc::kDeviceFlags));
        }

        const int32_t type = param->GetType();
        if (type == XParamDesc::kTypeText)
        {
            // A missing text attribute sets an empty text.
            param->SetText(child->getStringAttribute(kXmlTextAttribute).toRawUTF8(), true);
        }
        else if (HasIntegerXmlValue(type))
        {
            // A missing value attribute sets 0.
            param->SetValue(static_cast<double>(XmlAttributes::ReadInteger(*child, kXmlValueAttribute, 0)),
                            true);
        }
        else
        {
            const double value = child->getDoubleAttribute(kXmlValueAttribute, 0.0);
            // A non-finite value in the file changes nothing. A missing attribute reads as 0.0,
            // which is applied.
            if (std::isfinite(value))
                param->SetValue(value, true);
        }
    }
}
