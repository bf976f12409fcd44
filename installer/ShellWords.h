#pragma once

#include <string>

/** Words for a shell's command line: the installer runs udevadm through the shell and shows the
    user how to run the installer again with sudo. */
class ShellWords final
{
public:
    /** The text as one word of a command line: as it is when the shell takes it so, else in single
        quotes (a quote inside ending the quoted part, escaped, and beginning another). */
    static std::string Quoted(const std::string& text);

    ShellWords() = delete;
};
