// Start step client_config: the program's data root (KALMORA_HOME, a folder
// of this run: tools/testenv) holds the client's configuration before the
// first case, as the client's start leaves it, with the cheapest password-hash
// cost of the database.
#include <QString>

#include <cstdlib>

#include "app/client_config.h"
#include "core/globals.h"
#include "testenv/test_main.h"

namespace {

const testenv::StartStep kFastHashes(testenv::StartPhase::BeforeApplication,
                                     [](int&, char**) { ::setenv("OSTRADB_PWHASH_LIMITS", "min", 1); });

const testenv::StartStep kConfig(testenv::StartPhase::AfterApplication, [](int&, char**) {
  const QString home = qEnvironmentVariable("KALMORA_HOME");
  g_appDirPath = home;
  initClientConfig(home.toStdString());
});

}  // namespace
