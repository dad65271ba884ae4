// The one-way layers: every quoted #include of src/ and devserver/ against the
// table of allowed folder edges in docs/ARCHITECTURE.md (read from the doc, so
// the two cannot drift apart).
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <set>

namespace {

// What a folder may include besides itself: folder names, single headers
// ("net/APIRecords.h") or "*"; and the headers it must not include even so.
struct Row {
  std::set<QString> allowed;
  std::set<QString> denied;
};
using EdgeTable = std::map<QString, Row>;

struct Include {
  QString from;    // the including file, relative to the repository ("src/core/X.cpp")
  QString target;  // as written between the quotes ("net/API.h")
};

// The rows of the table under "## Layers": | `a`, `b` | `c`, `d` (why); not `e` (why) |
EdgeTable ReadTable(const QString& markdown) {
  EdgeTable table;
  const qsizetype start = markdown.indexOf(QStringLiteral("\n## Layers"));
  if (start < 0) return table;
  const qsizetype end = markdown.indexOf(QStringLiteral("\n## "), start + 1);
  const QString section = markdown.mid(start, end < 0 ? -1 : end - start);
  static const QRegularExpression row(QStringLiteral("^\\|([^|]*)\\|([^|]*)\\|\\s*$"),
                                      QRegularExpression::MultilineOption);
  static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
  for (auto m = row.globalMatch(section); m.hasNext();) {
    const auto r = m.next();
    Row entry;
    const QString cell = r.captured(2);
    const qsizetype notAt = cell.indexOf(QStringLiteral(" not "));
    for (auto q = quoted.globalMatch(cell.left(notAt)); q.hasNext();)
      entry.allowed.insert(q.next().captured(1));
    if (notAt >= 0)
      for (auto q = quoted.globalMatch(cell.mid(notAt)); q.hasNext();)
        entry.denied.insert(q.next().captured(1));
    for (auto q = quoted.globalMatch(r.captured(1)); q.hasNext();) table[q.next().captured(1)] = entry;
  }
  return table;
}

// The layer folder of a file: "src/core/X.cpp" -> "core", "devserver/Y.h" -> "devserver".
QString FolderOf(const QString& path) {
  const QStringList parts = path.split(QLatin1Char('/'));
  if (parts.size() >= 3 && parts[0] == QLatin1String("src")) return parts[1];
  return parts.value(0);
}

// One line per include the table does not allow (or whose folder has no row).
QStringList Violations(const EdgeTable& table, const QList<Include>& includes) {
  QStringList out;
  for (const Include& inc : includes) {
    const QString from = FolderOf(inc.from);
    if (!inc.target.contains(QLatin1Char('/'))) continue;  // same folder, or a generated header
    const QString to = inc.target.section(QLatin1Char('/'), 0, 0);
    if (to == from) continue;
    const auto row = table.find(from);
    if (row == table.end()) {
      out << QStringLiteral("%1: folder '%2' has no row in the layer table").arg(inc.from, from);
      continue;
    }
    const auto& [allowed, denied] = row->second;
    if (denied.count(inc.target)) {
      out << QStringLiteral("%1 includes \"%2\", which the layer table denies to %3")
                 .arg(inc.from, inc.target, from);
      continue;
    }
    if (allowed.count(QStringLiteral("*")) || allowed.count(to) || allowed.count(inc.target)) continue;
    out << QStringLiteral("%1 includes \"%2\": %3 -> %4 is not an allowed edge")
               .arg(inc.from, inc.target, from, to);
  }
  return out;
}

QList<Include> ScanSources(const QString& root, const QStringList& folders) {
  static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                          QRegularExpression::MultilineOption);
  QList<Include> found;
  for (const QString& folder : folders) {
    QDirIterator it(root + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QString text = QString::fromUtf8(file.readAll());
      const QString relative = path.mid(root.size() + 1);
      for (auto m = include.globalMatch(text); m.hasNext();) found.append({relative, m.next().captured(1)});
    }
  }
  return found;
}

QString ReadDoc() {
  QFile doc(QStringLiteral(TESSERA_SOURCE_DIR "/docs/ARCHITECTURE.md"));
  if (!doc.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(doc.readAll());
}

TEST(IncludeEdges, TableJudgesEdgesByFolderAndSingleHeader) {
  const EdgeTable table = ReadTable(
      QStringLiteral("# Notes\n\n## Layers\n\n| folders | may include |\n|---|---|\n| `app` | `*` |\n"
                     "| `tickets`, `login` | `ui`, `core` |\n| `net` | `core`; not `core/ScreenController.h` "
                     "(hooks) |\n| `core` | `net/APIRecords.h` (predicates) |\n| "
                     "`ui` | `core` |\n"
                     "\n## Build\n| `store` | `*` |\n"));
  struct Case {
    const char* from;
    const char* target;
    bool allowed;
  } cases[] = {
      {"src/app/AppWiring.cpp", "net/API.h", true},
      {"src/tickets/ScreenTop.cpp", "ui/MarouScreen.h", true},
      {"src/login/ScreenLogin.cpp", "core/Etc.h", true},
      {"src/tickets/ScreenTop.cpp", "tickets/PerformanceItem.h", true},
      {"src/tickets/ScreenTop.cpp", "BuildSettings.h", true},
      {"src/tickets/TicketsTypes.cpp", "entrance/SwipeTransitoinAndPinchScale.h", false},
      {"src/core/PinoExtensions.cpp", "net/APIRecords.h", true},
      {"src/core/PopupStack.cpp", "net/API.h", false},
      {"src/ui/MarouScreen.cpp", "tickets/ScreenTop.h", false},
      {"src/net/API.cpp", "core/Etc.h", true},
      {"src/net/APITicketRefresh.cpp", "core/ScreenController.h", false},
      {"src/store/AppInfo.cpp", "core/Etc.h", false},  // the row under another heading is not read
      {"src/extra/X.cpp", "core/Etc.h", false},        // a folder without a row
  };
  for (const Case& c : cases) {
    const QStringList v = Violations(table, {{QString::fromLatin1(c.from), QString::fromLatin1(c.target)}});
    EXPECT_EQ(v.isEmpty(), c.allowed) << c.from << " -> " << c.target << ": " << v.join(' ').toStdString();
  }
}

TEST(IncludeEdges, SourcesKeepToTheLayerTableOfTheArchitectureNotes) {
  const EdgeTable table = ReadTable(ReadDoc());
  ASSERT_TRUE(table.count(QStringLiteral("core")) && table.count(QStringLiteral("app")))
      << "docs/ARCHITECTURE.md has no readable table under \"## Layers\"";
  const QList<Include> includes =
      ScanSources(QStringLiteral(TESSERA_SOURCE_DIR), {QStringLiteral("src"), QStringLiteral("devserver")});
  ASSERT_GT(includes.size(), 100) << "the scan found no sources";
  const QStringList v = Violations(table, includes);
  EXPECT_TRUE(v.isEmpty()) << v.join('\n').toStdString();
}

}  // namespace
