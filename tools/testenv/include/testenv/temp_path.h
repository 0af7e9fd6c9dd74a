// A place in the temporary folder of the run (TMPDIR, which the test
// environment points at a folder of the run's own, removed with it), so
// that what a test leaves behind on a failure goes too.
#pragma once

#include <cstdlib>
#include <string>

namespace testenv {

// `name` in the run's temporary folder, e.g. a mkdtemp pattern.
inline std::string tempPath(const std::string& name) {
  const char* t = std::getenv("TMPDIR");
  return std::string(t && *t == '/' ? t : "/tmp") + "/" + name;
}

}  // namespace testenv
