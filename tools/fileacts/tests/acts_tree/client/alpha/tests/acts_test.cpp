// A test's file acts are not the program's.
#include <QFile>
void cleanUp(const QString& p) { QFile::remove(p); }
