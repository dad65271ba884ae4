// Runs a fuzz target over every file of a corpus folder (or the files given),
// so the fixed corpus runs as an ordinary test without libFuzzer.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  int ran = 0;
  for (int i = 1; i < argc; ++i) {
    QFileInfo info(QString::fromLocal8Bit(argv[i]));
    QStringList files;
    if (info.isDir()) {
      for (const auto& f : QDir(info.filePath()).entryInfoList(QDir::Files, QDir::Name)) files << f.filePath();
    } else {
      files << info.filePath();
    }
    for (const auto& path : files) {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) continue;
      const QByteArray bytes = f.readAll();
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
      ++ran;
    }
  }
  std::printf("ran %d corpus inputs\n", ran);
  return ran > 0 ? 0 : 1;
}
