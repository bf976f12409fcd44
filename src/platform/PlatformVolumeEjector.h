#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/** Safe removal of a removable volume, in the three steps the volume manager reports: find the
    block device mounted at a folder, release the file system (unmount), and power the device off
    so that it can be pulled out. The system's ejector runs "udisksctl": a volume in use is kBusy
    (worth trying again), any other refusal kFailed with the tool's own words in message ("Not
    authorized to perform operation"), a missing tool kNoTool, never a crash. Tests install their
    own ejector in the volume manager. One ejection at a time; any thread. */
class PlatformVolumeEjector
{
public:
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kFailed = static_cast<int32_t>(0x80000001);
    /** The tool could not be started: no use trying again. */
    static constexpr int32_t kNoTool = static_cast<int32_t>(0x80000003);
    /** The volume is in use: it may come free. */
    static constexpr int32_t kBusy = static_cast<int32_t>(0x80000004);
    /** The most of a tool's output that is kept. */
    static constexpr size_t kMaxMessageBytes = 4096;

    virtual ~PlatformVolumeEjector() = default;

    /** device = the block device mounted at mountPoint ('\' or '/' separators, with or without a
        trailing separator); kFailed when nothing is mounted there. */
    virtual int32_t FindDevice(const std::string& mountPoint, std::string& device);
    /** Unmounts the device's file system: kOk; kBusy while it is in use (the caller retries);
        kFailed when the tool refuses for another reason; kNoTool when the tool cannot be run.
        message gets the tool's words on a failure. */
    virtual int32_t Unmount(const std::string& device, std::string& message);
    /** Powers the device (or the disk that carries the partition) off; kOk, kFailed (message: the
        tool's words) or kNoTool. */
    virtual int32_t PowerOff(const std::string& device, std::string& message);

    /** The system's ejector. */
    static PlatformVolumeEjector& System();

    /** Runs program with the arguments, waits for it and returns its exit status; -1 when it could
        not be started. Its output and error output go to output (at most kMaxMessageBytes, blanks
        at the end dropped) when given, else nowhere. */
    static int RunTool(const char* program, const char* firstArgument, const char* secondArgument,
                       const char* thirdArgument, std::string* output = nullptr);
    /** True when a tool's words say the device is in use ("target is busy", UDisks' DeviceBusy). */
    static bool SaysBusy(const std::string& message);
};
