// The run folders of test programs (kalmora-test-XXXXXX in the temporary
// folder, see hermetic_env.cpp) that a run left because it never got to its
// removal: killed by a signal, crashed.
#pragma once

#include <string>
#include <vector>

namespace testenv {

// Removes the run folders in parent made by runs of program (an executable's
// file name) whose owner has gone: each names its program and owner ID in
// its "owner" file, whose lock the owner holds while it lives. Folders of
// other programs or users, of runs still going, without an owner file, and
// links are left alone. The paths removed. Every test program calls it at
// its start for its own runs.
std::vector<std::string> removeLeftRunFolders(const std::string& parent, const std::string& program);

}  // namespace testenv
