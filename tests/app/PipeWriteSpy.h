#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

/** Watches the writes that the program under test makes into one FIFO, as the system sees them.

    A test program that uses a PipeWriteSpy carries its own write, which takes the place of the C
    library's for every caller in the program (the project's static libraries included): while a spy
    is alive, each write into the FIFO at the watched path is noted with the moment it returned and
    the bytes it put in, and every write goes on to the C library's. So a test sees when the program
    wrote, not when the process at the pipe's other end happened to read it (which depends on that
    process being scheduled). One spy at a time; writes from any thread. */
class PipeWriteSpy final
{
public:
    struct Write
    {
        /** When the write returned, on the steady clock, in microseconds. */
        int64_t microseconds;
        std::vector<uint8_t> bytes;
    };

    explicit PipeWriteSpy(std::string fifoPath);
    ~PipeWriteSpy();
    PipeWriteSpy(const PipeWriteSpy&) = delete;
    PipeWriteSpy& operator=(const PipeWriteSpy&) = delete;

    /** The next write into the FIFO waits that long before it is made (a writer held back, as by a
        loaded machine). */
    void DelayNextWrite(std::chrono::microseconds delay);
    /** The writes noted so far, in order; the list empties. */
    std::vector<Write> Take();
};
