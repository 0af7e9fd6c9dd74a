// liveview_demo_seed <data root> <password> <name>=<kind>@<address> ...:
// stores local devices reached by address for the local user "admin" in the
// data root's database, the way the client stores added devices, so that a
// demo or a screenshot run starts with devices in the live view's tree.
// kind: camera or nvr. The device layer reaches cameras on port 8091 and
// NVRs on port 555 of the address.
#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/dev_info.h"
#include "core/dev_info_row.h"
#include "ostradb/cms_db.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: liveview_demo_seed <data root> <password> <name>=<camera|nvr>@<address> ...\n");
    return 2;
  }
  const QByteArray db = QByteArray(argv[1]) + "/Kalmora.db";
  if (cms_db_init(db.constData(), CMS_DB_MODE_CREATE) != 0) {
    std::fprintf(stderr, "cannot open %s\n", db.constData());
    return 1;
  }
  std::vector<DbDevInfo> rows;
  for (int i = 3; i < argc; ++i) {
    const QString deviceArg = QString::fromUtf8(argv[i]);
    const int eq = deviceArg.indexOf('='), at = deviceArg.indexOf('@');
    if (eq <= 0 || at <= eq) {
      std::fprintf(stderr, "bad device %s\n", argv[i]);
      return 2;
    }
    const bool nvr = deviceArg.mid(eq + 1, at - eq - 1) == QLatin1String("nvr");
    ORV_DEV_INFO d;
    d.type = nvr ? DEV_KIND_LOCAL_NVR : DEV_KIND_LOCAL;
    fitText(d.key, deviceArg.mid(at + 1).toUtf8());
    fitText(d.devName, deviceArg.left(eq).toUtf8());
    fitText(d.user, "admin");
    fitText(d.password, argv[2]);
    d.devPort = nvr ? 555 : 8091;
    d.channelCount = 1;
    rows.emplace_back();
    std::memset(&rows.back(), 0, sizeof(DbDevInfo));
    devInfoToRow(d, &rows.back());
  }
  const int rc = cms_db_saveDevices("admin", rows.data(), static_cast<int>(rows.size()), 0);
  cms_db_uninit();
  if (rc != 0) {
    std::fprintf(stderr, "cms_db_saveDevices: %d\n", rc);
    return 1;
  }
  return 0;
}
