#pragma once
// Every test process gets a fresh class registry of its own (under the
// build tree, never the user's), with the test server registered in it by
// the real registration tool.

#include <filesystem>
#include <string>
#include <vector>

namespace automation::test_support {

struct ToolRun {
    int exitStatus = -1;
    std::string output;  // standard output and error together
};

// Runs velmora-regsvr with args (no shell) against the test registry.
ToolRun runRegistrationTool(const std::vector<std::string>& args);

const std::filesystem::path& testRegistry();

inline const std::filesystem::path kTestServer = AUTOMATION_TEST_SERVER;
inline const std::filesystem::path kNoEntryPoints = AUTOMATION_NO_ENTRY_POINTS;

} // namespace automation::test_support
