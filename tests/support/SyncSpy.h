#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

/** Watches the calls of fsync and syncfs that the program under test makes, as the system sees them.

    A test program that uses a SyncSpy carries its own fsync and syncfs, which take the place of the C
    library's for every caller in the program (the project's static libraries included): each notes
    the call while a spy is alive and then makes the system call. What is noted is read from the
    system at the moment of the call: the path the descriptor's file has then (a file synced before
    it is renamed shows its temporary name), whether it is a folder, its inode, and the inode that
    each watched path names then (0 when nothing is there). So a test sees the sync itself, not a
    record the code under test writes about it: dropping a sync, or making it after the rename,
    shows. One spy at a time; calls from any thread. */
class SyncSpy final
{
public:
    struct Call
    {
        enum class Kind
        {
            kFile,   // fsync of a file
            kFolder, // fsync of a folder
            kVolume  // syncfs: everything of the volume
        };
        Kind kind;
        std::string path;
        ino_t inode;
        /** The inode at each watched path when the call was made, in the order given. */
        std::vector<ino_t> watched;
    };

    explicit SyncSpy(std::vector<std::string> watchedPaths = {});
    ~SyncSpy();
    SyncSpy(const SyncSpy&) = delete;
    SyncSpy& operator=(const SyncSpy&) = delete;

    /** The calls noted so far, in order; the list empties. */
    std::vector<Call> Take();

    /** The inode of the file or folder at path, 0 when there is none (links not followed). */
    static ino_t InodeOf(const std::string& path);

    /** How the calls put the file now at target on disk: "" when its data was synced (under another
        name) before it took target's name, and target's folder was synced after it did; else what
        was missing or out of order. target is the watched path at watchedIndex. */
    static std::string FaultOfPlacing(const std::vector<Call>& calls, const std::string& target,
                                      size_t watchedIndex);
};
