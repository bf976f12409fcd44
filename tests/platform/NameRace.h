#pragma once

#include <atomic>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

/** What a move that raced another writer for its target's name met. */
struct NameRaceOutcome
{
    int32_t moveResult;
    bool theirsCreated; // the other writer created the target and wrote "theirs" into it
};

/** Runs move while another thread creates target exclusively at the same moment, so that a move
    without replace can be shown never to replace what appears meanwhile. */
inline NameRaceOutcome RaceForTheName(const std::string& target, const std::function<int32_t()>& move)
{
    std::atomic<bool> go{false};
    bool theirsCreated = false;
    std::thread other(
        [&]
        {
            while (!go.load())
            {
            }
            const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd >= 0)
            {
                theirsCreated = ::write(fd, "theirs", 6) == 6;
                ::close(fd);
            }
        });
    go.store(true);
    const int32_t moved = move();
    other.join();
    return {moved, theirsCreated};
}
