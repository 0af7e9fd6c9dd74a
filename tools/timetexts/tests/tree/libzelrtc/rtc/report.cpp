// Numbers with a fraction: the C library's printf and scanf conversions the
// check must find, in the call and in a constant, and the ones that write no
// decimal point or format in the C locale.
#include <QString>
#include <QtDebug>

#include <cstdio>
#include <cstdlib>

static const char kRate[] = "%5.1f%% lost";  // found: a format in a constant

void report(char* buf, size_t n, double avg, double ms, const char* peer) {
  snprintf(buf, n, "{\"avg\":%.2f}", avg);                         // found
  snprintf(buf, n, kRate, avg);
  snprintf(buf, n, "%.0f ms, %d%%", ms, 5);                        // not: no decimal point
  double x = 0;
  sscanf(peer, "%lf", &x);                                          // found: read
  x += strtod(peer, nullptr);                                       // found: read
  x += atof(peer);                                                  // listed with its reason
  const QString p = QString::asprintf("%.3f", avg);                 // not: Qt's, the C locale
  qDebug("avg %f", avg);                                            // not: Qt's, the C locale
  const QString icon = QStringLiteral("mvc_%1A.png").arg(3);        // not: Qt's %1 place
}
