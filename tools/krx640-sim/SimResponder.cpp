/*
 * SimResponder turns each frame from the editor into an outcome, an optional note and reply
 * frames. Handle clears the note, Dispatch picks a handler by command, and any note the handler
 * gave gets the command number in front. Handlers read the payload with SimPayloadReader and check
 * it in a fixed order. Only then do they change the edit buffer or the preset store and push
 * replies built with SimPayloadWriter. The edit buffer's dirty value changes only through
 * MarkDirty, and the mode given at construction decides whether value changes are taken or
 * ignored.
 */
#include "SimResponder.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace
{
constexpr uint8_t kKindInteger = 0;
constexpr uint8_t kKindFloat = 1;
// AllValues packs this many records into each frame, each record being bits, kind and flags.
constexpr int kRecordsPerBulkFrame = 4;

// The kind comes from the wire table's entry, not from the stored bits, so an answer always
// carries the table's kind.
uint8_t KindOf(int wireId)
{
    return SimWireTable::Instance().At(wireId).isFloat ? kKindFloat : kKindInteger;
}

float BitsToFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/** The value bits as the wire table wants them, from bits sent with the given kind: false when a
    float sent for an integer is not finite or lies beyond any int32. */
bool ToTableKind(int wireId, uint8_t sentKind, uint32_t bits, uint32_t& tableBits)
{
    const bool tableFloat = SimWireTable::Instance().At(wireId).isFloat;
    tableBits = bits;
    // When the sent kind matches the table's kind, the bits pass unchanged.
    if (tableFloat == (sentKind == kKindFloat))
        return true;
    if (tableFloat)
    {
        // An integer sent for a float entry is read as signed, so the bits of -5 become the bits
        // of -5.0f.
        const float value = static_cast<float>(static_cast<int32_t>(bits));
        std::memcpy(&tableBits, &value, sizeof tableBits);
        return true;
    }
    const double value = BitsToFloat(bits);
    constexpr double kBeyondInt32 = 2147483648.0;
    // Only floats that truncate into int32 pass: 3.7 gives 3 and -3.7 gives -3, while 2147483648.0
    // or NaN returns false and the caller refuses the value.
    if (!std::isfinite(value) || value <= -kBeyondInt32 - 1.0 || value >= kBeyondInt32)
        return false;
    tableBits = static_cast<uint32_t>(static_cast<int32_t>(value)); // truncated toward zero
    return true;
}

/** A value as text, in the kind its bits have. */
std::string ValueText(bool isFloat, uint32_t bits)
{
    if (!isFloat)
        return std::to_string(static_cast<int32_t>(bits));
    char text[32];
    // %g gives at most six significant digits, so a sent 0.1f shows as "0.1".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(BitsToFloat(bits)));
    return text;
}

std::string RangeText(const SimWireTable::Entry& entry)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g..%g", entry.minimum, entry.maximum);
    return text;
}

bool IsOutputMute(int wireId)
{
    // At and above kOutputBase, wire ids form blocks of kOutputStride, and the mute sits at
    // kOutputMuteOffset within each block.
    return wireId >= SimWireTable::kOutputBase &&
           (wireId - SimWireTable::kOutputBase) % SimWireTable::kOutputStride ==
               SimWireTable::kOutputMuteOffset;
}

// These helpers set the note and return the outcome, so a handler can reject input in one return
// statement.
SimResponder::Outcome Malformed(std::string& note, std::string reason)
{
    note = std::move(reason);
    return SimResponder::Outcome::malformed;
}

SimResponder::Outcome Refuse(std::string& note, std::string reason)
{
    note = std::move(reason);
    return SimResponder::Outcome::refused;
}

SimResponder::Outcome Ignore(std::string& note, std::string reason)
{
    note = std::move(reason);
    return SimResponder::Outcome::ignored;
}

/** Whether a preset request's payload was whole and names a preset 1..80; otherwise the outcome
    (malformed or refused) with its note. */
bool IsPresetRequestOk(const SimPayloadReader& in, int number, std::string& note,
                       SimResponder::Outcome& outcome)
{
    // The short payload is checked first, so a number read past the payload's end is never judged.
    // The result relies on note being empty on entry, which Handle ensures.
    if (!in.Ok())
        outcome = Malformed(note, "payload too short");
    else if (!SimPresetStore::IsPresetNumber(number))
        outcome = Refuse(note, "names no preset: number " + std::to_string(number) + " is not 1..80");
    return note.empty();
}

std::string BankText(uint8_t bankIndex, uint8_t userBank)
{
    return "bank index " + std::to_string(bankIndex) + " of bank " + std::to_string(userBank);
}

SimFrame MakeFrame(uint8_t command)
{
    SimFrame frame;
    frame.command = command;
    return frame;
}
} // namespace

SimResponder::SimResponder(SimUnitMode unitMode, uint32_t version) : mode(unitMode), firmwareVersion(version)
{
    // A slave unit starts with its master/slave parameter at 1, so the editor reads it as slaved.
    if (mode == SimUnitMode::slave)
        editBuffer.SetInteger(SimWireTable::kMasterSlaveMode, 1);
}

SimResponder::Outcome SimResponder::Handle(const SimFrame& frame, std::vector<SimFrame>& replies,
                                           std::string& note)
{
    // This must be cleared before dispatch because IsPresetRequestOk reads an empty note as
    // success.
    note.clear();
    const Outcome outcome = Dispatch(frame, replies, note);
    // The prefix is added only when the handler gave a reason, e.g. "command N: payload too
    // short".
    if (!note.empty())
        note = "command " + std::to_string(frame.command) + ": " + note;
    return outcome;
}

SimResponder::Outcome SimResponder::Dispatch(const SimFrame& frame, std::vector<SimFrame>& replies,
                                             std::string& note)
{
    SimPayloadReader in(frame.payload);
    switch (frame.command)
    {
    case SimCommand::kDeviceInfoRequest:
        return DeviceInfo(replies);
    case SimCommand::kValue:
        return SetValue(in, replies, note);
    case SimCommand::kGetValue:
        return GetValue(in, replies, note);
    case SimCommand::kAllValuesRequest:
        return AllValues(replies);
    case SimCommand::kRecall:
        return Recall(in, note);
    case SimCommand::kStore:
        return Store(in, replies, note);
    case SimCommand::kPresetInfo:
        return PresetInfo(in, replies, note);
    case SimCommand::kPresetFlags:
        return PresetFlags(in, replies, note);
    case SimCommand::kSetPresetFlags:
        return SetPresetFlags(in, note);
    // Erasing reads no payload and sends no answer.
    case SimCommand::kEraseUserPresets:
        presets.EraseUserPresets();
        return Outcome::handled;
    case SimCommand::kCompareRequest:
        return CompareValues(in, replies, note);
    // These commands are taken with no change and no reply here.
    case SimCommand::kReset:
    case SimCommand::kEnterBootloader:
    case SimCommand::kCommand12:
    case SimCommand::kBulkBracket:
        return Outcome::handled;
    default:
        return Ignore(note, "unknown command");
    }
}

SimResponder::Outcome SimResponder::DeviceInfo(std::vector<SimFrame>& replies)
{
    static constexpr uint8_t kStatusOk = 0;
    // The status text is "L" for a locked unit, "S" for a slave unit and empty for a normal one.
    const char* text = mode == SimUnitMode::locked ? "L" : mode == SimUnitMode::slave ? "S" : "";
    SimFrame reply = MakeFrame(SimCommand::kDeviceInfo);
    SimPayloadWriter(reply.payload).U8(kStatusOk).U32(firmwareVersion).String(text);
    replies.push_back(reply);
    return Outcome::handled;
}

SimFrame SimResponder::ValueFrame(int wireId) const
{
    SimFrame frame = MakeFrame(SimCommand::kValue);
    // The layout is id, kind, bits, flags, the same that SetValue reads from the editor.
    SimPayloadWriter(frame.payload)
        .U16(static_cast<uint16_t>(wireId))
        .U8(KindOf(wireId))
        .U32(editBuffer.Bits(wireId))
        .U8(editBuffer.Flags(wireId));
    return frame;
}

void SimResponder::MarkDirty(bool dirty, std::vector<SimFrame>* replies)
{
    // When the value already matches, nothing happens, so a reply frame goes out only when the
    // dirty value really changes.
    if (IsEditBufferDirty() == dirty)
        return;
    editBuffer.SetInteger(SimWireTable::kGlobalDirty, dirty ? 1 : 0);
    // Recall and Store pass null and clear the dirty value without telling the editor.
    if (replies != nullptr)
        replies->push_back(ValueFrame(SimWireTable::kGlobalDirty));
}

SimResponder::Outcome SimResponder::SetValue(SimPayloadReader& in, std::vector<SimFrame>& replies,
                                             std::string& note)
{
    const int wireId = in.U16();
    const uint8_t kind = in.U8();
    const uint32_t bits = in.U32();
    const uint8_t flags = in.U8();
    // All four fields are read before Ok is asked, which then tells whether the payload held them
    // all.
    if (!in.Ok())
        return Malformed(note, "payload too short");
    // The checks run shape first, then id, parameter, kept-by-unit, finiteness and range, and mode
    // last. A locked or slaved unit therefore still refuses a bad value instead of ignoring it.
    if (kind != kKindInteger && kind != kKindFloat)
        return Malformed(note, "value kind " + std::to_string(kind));
    const std::string id = "wire id " + std::to_string(wireId);
    if (!SimWireTable::IsValid(wireId))
        return Refuse(note, "no " + id);
    const SimWireTable::Entry& entry = SimWireTable::Instance().At(wireId);
    if (!entry.hasParameter)
        return Refuse(note, "no parameter at " + id);
    if (SimWireTable::IsKeptByUnit(wireId))
        return Refuse(note, id + " is kept by the unit; its value stays");
    const std::string sent = "value " + ValueText(kind == kKindFloat, bits);
    // A non-finite float is refused even for a float entry, before any kind conversion.
    if (kind == kKindFloat && !std::isfinite(BitsToFloat(bits)))
        return Refuse(note, sent + " for " + id + " is not a finite number; its value stays");
    uint32_t newBits = 0;
    if (!ToTableKind(wireId, kind, bits, newBits) || !SimWireTable::Instance().IsInRange(wireId, newBits))
        return Refuse(note, sent + " is outside " + RangeText(entry) + " of " + id + "; its value stays");
    // A slaved unit ignores every change, and a locked unit ignores every change except to an
    // output mute.
    if (mode == SimUnitMode::slave || (mode == SimUnitMode::locked && !IsOutputMute(wireId)))
        return Ignore(note, std::string(mode == SimUnitMode::slave ? "slaved" : "locked") +
                                " unit: change of " + id + " ignored");

    // The comparison is made before Set overwrites the bits. Resending the same value keeps the
    // buffer clean, and only ids from kPresetBase up make it dirty.
    const bool changed = newBits != editBuffer.Bits(wireId);
    // Only the flag bits in kEditorFlags are taken from the editor.
    editBuffer.Set(wireId, newBits, flags & SimWireFlag::kEditorFlags);
    if (changed && wireId >= SimWireTable::kPresetBase)
        MarkDirty(true, &replies);
    return Outcome::handled;
}

SimResponder::Outcome SimResponder::GetValue(SimPayloadReader& in, std::vector<SimFrame>& replies,
                                             std::string& note)
{
    const int wireId = in.U16();
    if (!in.Ok())
        return Malformed(note, "payload too short");
    if (!SimWireTable::IsValid(wireId))
        return Refuse(note, "no wire id " + std::to_string(wireId));
    // Any valid wire id is answered, including those without a parameter.
    replies.push_back(ValueFrame(wireId));
    return Outcome::handled;
}

SimResponder::Outcome SimResponder::AllValues(std::vector<SimFrame>& replies)
{
    // This sends kWireIdCount / kRecordsPerBulkFrame frames, rounded up.
    for (int first = 0; first < SimWireTable::kWireIdCount; first += kRecordsPerBulkFrame)
    {
        SimFrame frame = MakeFrame(SimCommand::kAllValues);
        SimPayloadWriter out(frame.payload);
        for (int wireId = first; wireId < first + kRecordsPerBulkFrame; ++wireId)
            out.U32(editBuffer.Bits(wireId)).U8(KindOf(wireId)).U8(editBuffer.Flags(wireId));
        replies.push_back(frame);
    }
    return Outcome::handled;
}

int SimResponder::PresetFromBank(uint8_t bankIndex, uint8_t userBank)
{
    // In user bank 1 the index is the preset number itself, and index 0 gives 0, which means the
    // edit buffer.
    if (userBank == 1)
        return bankIndex <= SimPresetStore::kUserPresetCount ? bankIndex : -1;
    // Factory indexes follow the user presets, so with a user count of 20, factory index 3 gives
    // preset 24.
    if (userBank == 0)
        return bankIndex < SimPresetStore::kFactoryPresetCount
                   ? SimPresetStore::kUserPresetCount + 1 + bankIndex
                   : -1;
    return -1;
}

SimResponder::Outcome SimResponder::Recall(SimPayloadReader& in, std::string& note)
{
    const uint8_t bankIndex = in.U8();
    const uint8_t userBank = in.U8();
    if (!in.Ok())
        return Malformed(note, "payload too short");
    const int number = PresetFromBank(bankIndex, userBank);
    // A recall naming the edit buffer (0) is refused here, though CompareValues accepts 0.
    if (number <= 0)
        return Refuse(note, "recall names no preset: " + (number == 0 ? std::string("the edit buffer")
                                                                      : BankText(bankIndex, userBank)));
    // An empty preset leaves the edit buffer as it is.
    if (!presets.IsOccupied(number))
        return Ignore(note, "preset " + std::to_string(number) + " is empty");

    // The recalled data replaces the buffer's preset values, and the current preset and listen
    // mode are set so the buffer reads as that preset unedited.
    editBuffer.CopyPresetData(presets.Contents(number));
    editBuffer.SetInteger(SimWireTable::kCurrentPreset, number);
    editBuffer.SetInteger(SimWireTable::kListenMode, SimWireTable::kListenEdit);
    MarkDirty(false, nullptr);
    return Outcome::handled;
}

SimResponder::Outcome SimResponder::Store(SimPayloadReader& in, std::vector<SimFrame>& replies,
                                          std::string& note)
{
    const uint8_t number = in.U8();
    if (!in.Ok())
        return Malformed(note, "payload too short");
    // StoreUserPreset decides the location's range and returns false outside it, leaving the
    // buffer untouched.
    if (!presets.StoreUserPreset(number, editBuffer))
        return Refuse(note,
                      "store names no user preset: location " + std::to_string(number) + " is not 1..20");

    editBuffer.SetInteger(SimWireTable::kCurrentPreset, number);
    editBuffer.SetInteger(SimWireTable::kListenMode, SimWireTable::kListenEdit);
    MarkDirty(false, nullptr);
    // The store is confirmed with the location, and a recall frame follows it.
    SimFrame stored = MakeFrame(SimCommand::kStore);
    SimPayloadWriter(stored.payload).U8(number);
    replies.push_back(stored);
    // "Preset recalled on the unit": the editor reads the unit's values again.
    replies.push_back(MakeFrame(SimCommand::kRecall));
    return Outcome::handled;
}

SimResponder::Outcome SimResponder::PresetInfo(SimPayloadReader& in, std::vector<SimFrame>& replies,
                                               std::string& note)
{
    const uint8_t number = in.U8();
    Outcome outcome = Outcome::handled;
    if (!IsPresetRequestOk(in, number, note, outcome))
        return outcome;
    SimFrame reply = MakeFrame(SimCommand::kPresetInfo);
    // The reply carries the number, the preset's name and its configuration.
    SimPayloadWriter(reply.payload)
        .U8(number)
        .String(presets.Name(number))
        .I32(presets.Configuration(number));
    replies.push_back(reply);
    return Outcome::handled;
}

SimResponder::Outcome SimResponder::PresetFlags(SimPayloadReader& in, std::vector<SimFrame>& replies,
                                                std::string& note)
{
    const uint8_t number = in.U8();
    Outcome outcome = Outcome::handled;
    if (!IsPresetRequestOk(in, number, note, outcome))
        return outcome;
    SimFrame reply = MakeFrame(SimCommand::kPresetFlags);
    SimPayloadWriter(reply.payload).U8(number).U8(presets.Flags(number));
    replies.push_back(reply);
    return Outcome::handled;
}

SimResponder::Outcome SimResponder::SetPresetFlags(SimPayloadReader& in, std::string& note)
{
    const uint8_t number = in.U8();
    const int32_t flags = in.I32();
    Outcome outcome = Outcome::handled;
    if (!IsPresetRequestOk(in, number, note, outcome))
        return outcome;
    // Only the low byte of the 32-bit flags is kept, so 511 is stored as 255.
    presets.SetFlags(number, static_cast<uint8_t>(flags));
    return Outcome::handled;
}

SimResponder::Outcome SimResponder::CompareValues(SimPayloadReader& in, std::vector<SimFrame>& replies,
                                                  std::string& note)
{
    const uint8_t bankIndex = in.U8();
    const uint8_t userBank = in.U8();
    if (!in.Ok())
        return Malformed(note, "payload too short");
    const int number = PresetFromBank(bankIndex, userBank);
    // Number 0 passes here and compares the edit buffer itself.
    if (number < 0)
        return Refuse(note, "compare request names no preset: " + BankText(bankIndex, userBank));

    const SimParameterStore& values = number == 0 ? editBuffer : presets.Contents(number);
    // One frame is sent per id in the table's compare list, laid out like a value frame under
    // kCompareValue.
    for (int wireId : SimWireTable::Instance().CompareAnswerIds())
    {
        SimFrame frame = MakeFrame(SimCommand::kCompareValue);
        SimPayloadWriter(frame.payload)
            .U16(static_cast<uint16_t>(wireId))
            .U8(KindOf(wireId))
            .U32(values.Bits(wireId))
            .U8(values.Flags(wireId));
        replies.push_back(frame);
    }
    return Outcome::handled;
}
