// Writes a firmware package that a devsim device takes, for the demo and the
// end-to-end tests:
//   kalmora_firmware_pack --model IPC-SIM --version V2.0.0 [--kind zel|88] OUT
// A maker's package ("ZELFMW22", tag 4 listing devsim's identifier of that
// model, ZEL_<model>_FS) or a "FIRMWARE88" file with that identifier as its
// model text; either carries devsim's marker line with the version.
//
// OUT is made new at exactly that name (published with a rename that
// replaces nothing): whatever is there already (a user's file, a link, an
// earlier package) is left as it is and the tool says so and fails.
#include <QFileInfo>

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "firmware_fixtures.h"
#include "os/own_files.h"

int main(int argc, char **argv) {
  std::string model = "IPC-SIM", version = "V2.0.0", kind = "zel", out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--model" || a == "--version" || a == "--kind") && i + 1 < argc) {
      (a == "--model" ? model : a == "--version" ? version : kind) = argv[++i];
    } else if (a[0] != '-' && out.empty()) {
      out = a;
    } else {
      std::fprintf(stderr, "usage: %s [--model M] [--version V] [--kind zel|88] OUT\n", argv[0]);
      return 2;
    }
  }
  if (out.empty() || (kind != "zel" && kind != "88")) {
    std::fprintf(stderr, "usage: %s [--model M] [--version V] [--kind zel|88] OUT\n", argv[0]);
    return 2;
  }
  std::string id = "ZEL_";
  for (char c : model) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  id += "_FS";
  const QByteArray bytes = kind == "zel" ? batchtest::zelPackage(id, version) : batchtest::firmware88(id, version);
  namespace own = os::ownfiles;
  const QFileInfo target(QString::fromLocal8Bit(out.c_str()));
  const QString name = target.fileName();
  int error = 0;
  const own::Fd folder = own::openFolder(target.path(), &error);
  if (!folder.ok()) {
    std::fprintf(stderr, "cannot write %s: its folder cannot be opened: %s\n", out.c_str(),
                 own::errorText(error).toLocal8Bit().constData());
    return 1;
  }
  QString why;
  const QString got =
      name.isEmpty() ? QString() : own::publishNew(folder.get(), [&](int n) { return n == 1 ? name : QString(); }, bytes, &why);
  if (got.isEmpty()) {
    struct stat st {};
    if (!name.isEmpty() && own::statIn(folder.get(), name, &st))
      std::fprintf(stderr, "cannot write %s: a %s is at that name; it is left as it is (name another file)\n",
                   out.c_str(), own::kindOf(st.st_mode).toLocal8Bit().constData());
    else
      std::fprintf(stderr, "cannot write %s: %s\n", out.c_str(), why.toLocal8Bit().constData());
    return 1;
  }
  std::printf("%s: %s package for %s (%s), %d bytes\n", out.c_str(), kind.c_str(), model.c_str(), id.c_str(),
              bytes.size());
  return 0;
}
