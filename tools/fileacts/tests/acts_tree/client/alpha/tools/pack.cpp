// A tool the programs ship: its acts count as theirs.
#include <QFile>
int main(int, char** argv) {
  QFile out(QString::fromLocal8Bit(argv[1]));
  return out.open(QIODevice::WriteOnly) ? 0 : 1;
}
