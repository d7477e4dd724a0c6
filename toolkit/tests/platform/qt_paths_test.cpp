// Paths from file URLs, as drops and the dialogs' answers bring them: the bytes the URL
// carries, so that a name that is not UTF-8 still names its file.
#include "platform/qt_paths.hpp"
#include "platform/qt_dialogs.hpp"

#include <QFile>

#include <gtest/gtest.h>

using namespace toolkit::platform;

TEST(LocalPath, IsTheFileNamesBytes) {
  struct Case {
    const char* name;
    QUrl url;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"a Latin-1 name", QUrl("file:///tmp/caf%E9.pdf"), "/tmp/caf\xe9.pdf"},
      {"a UTF-8 name with a space and a percent sign", QUrl::fromLocalFile(QString::fromUtf8("/tmp/café 100%.pdf")),
       "/tmp/caf\xc3\xa9 100%.pdf"},
      {"escaped reserved characters", QUrl("file:///tmp/a%23b%3Fc.pdf"), "/tmp/a#b?c.pdf"},
      {"a file on another host", QUrl("file://server/share/x.pdf"), "//server/share/x.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(local_path(c.url), c.expected);
  }
  // Where Qt's own conversion keeps the name, the result is the same.
  const QUrl ordinary = QUrl::fromLocalFile(QString::fromUtf8("/home/ana/Años/informe.pdf"));
  EXPECT_EQ(local_path(ordinary), QFile::encodeName(ordinary.toLocalFile()).toStdString());
}

TEST(LocalPath, OnlyLocalFilesCount) {
  const QList<QUrl> urls = {QUrl("file:///a.pdf"), QUrl("https://example.com/b.pdf"), QUrl("file:///c%FF.pdf")};
  EXPECT_EQ(local_paths(urls), (std::vector<std::string>{"/a.pdf", "/c\xff.pdf"}));
}

// Several files chosen in a dialog come in the order its list shows them, whatever order they
// were clicked or typed in.
TEST(SortByFileName, GivesTheDialogsListOrderWhateverOrderTheFilesCameIn) {
  const std::vector<std::string> listed = {"/b/chapter 2.pdf", "/a/Chapter 10.pdf", "/c/chapter 10.pdf",
                                           "/x/Intro.pdf",     "/x/notes.pdf",      "/x/zeta.pdf"};
  std::vector<std::string> order = listed;
  std::vector<std::string> shuffled = {listed[5], listed[2], listed[0], listed[4], listed[1], listed[3]};
  for (std::vector<std::string>* paths : {&order, &shuffled}) {
    sort_by_file_name(*paths);
    // Numbers by value, letter case aside; names equal so by their whole path.
    EXPECT_EQ(*paths, listed);
  }
}
