#include "core/local_ip_info.h"

void registerLocalIPInfoMetaType() {
  static const int a = qRegisterMetaType<TLocalIPInfo>("TLocalIPInfo");
  static const int b = qRegisterMetaType<QVector<TLocalIPInfo>>("QVector<TLocalIPInfo>");
  (void)a;
  (void)b;
}
