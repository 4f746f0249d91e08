#pragma once
// The program's command line, read without any window: what velmora is to
// do before (or instead of) opening its windows. A new argument (a file to
// open, say) is one more case in readCommandLine and a field here.

#include <string>
#include <vector>

namespace calculator {

struct CommandLine {
    enum class Action {
        Run,         // open the windows
        Help,        // print helpText() to standard output, status 0
        Version,     // print versionText() to standard output, status 0
        UsageError,  // print error to standard error, status 1
    };
    Action action = Action::Run;
    // One line, for UsageError only.
    std::string error;
    // A measurement or a session to open (Run only); empty for none.
    std::string file;
};

// The arguments after the program's name, once Qt has taken its own options
// out of them.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

std::string helpText();
std::string versionText(const std::string& version);

} // namespace calculator
