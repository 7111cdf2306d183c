// SPDX-License-Identifier: MIT
// What a source lists and reads: a game folder in the build's name order, a
// layout in its own order, an image in disc order read where it lies, and
// the refusals of damaged sources.
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "UploadTestSupport.h"
#include "gui/upload/UploadSource.h"

namespace tolvar::upload {
namespace {

using testing::QPath;
using testing::ReadAll;
using testing::WriteText;
namespace fs = std::filesystem;

// "path" for files, "path/" for folders, in the order of the source.
QStringList Listed(const UploadSource& source) {
  QStringList listed;
  for (const UploadItem& item : source.Items())
    listed << (item.folder ? item.path + QLatin1Char('/') : item.path);
  return listed;
}

// Every file's bytes as the source's reader gives them, read in odd pieces.
std::map<QString, QByteArray> ReadEverything(const UploadSource& source) {
  std::map<QString, QByteArray> files;
  for (size_t i = 0; i < source.Items().size(); ++i) {
    const UploadItem& item = source.Items()[i];
    if (item.folder)
      continue;
    QString error;
    // Open takes the item's index, not its path.
    const auto reader = source.Open(int(i), &error);
    EXPECT_TRUE(reader) << error.toStdString();
    if (!reader)
      continue;
    QByteArray bytes(item.size, '\0');
    qint64 at = 0;
    while (at < item.size) {
      // Pieces of 70001 bytes, an odd size so that reads seldom start at round offsets: a
      // 200000-byte file is read as 70001, 70001 and 59998.
      const auto piece = std::min<qint64>(70001, item.size - at);
      const int64_t got = reader->ReadAt(
          uint64_t(at),
          std::span(reinterpret_cast<unsigned char*>(bytes.data() + at), size_t(piece)));
      // A read of zero or fewer bytes stops the loop; the unread tail stays zero bytes, and the
      // comparison with the real file then fails.
      EXPECT_GT(got, 0);
      if (got <= 0)
        break;
      at += got;
    }
    files[item.path] = bytes;
  }
  return files;
}

class UploadSourceTest : public testing::GameFixture {
 protected:
  // The game folder's files as a source must list them.
  std::map<QString, QByteArray> GameFiles() const {
    std::map<QString, QByteArray> files;
    // Folder keys (ending in '/') are dropped, because only files are read.
    for (const auto& [path, bytes] : testing::TreeOf(QPath(Game()))) {
      if (!path.endsWith(QLatin1Char('/')))
        files[path] = bytes;
    }
    return files;
  }
};

TEST_F(UploadSourceTest, AFolderListsItsFilesThenEachSubfolderInNameOrder) {
  const fs::path top = m_dir / "Small";
  WriteText(top / "b.txt", "bb");
  WriteText(top / "A.txt", "a");
  WriteText(top / "sub" / "z.bin", "zzz");
  WriteText(top / "Sub2" / "deep" / "y.bin", "");
  // .hidden and its file must not appear in the listing at all.
  WriteText(top / ".hidden" / "x", "x");
  fs::create_directories(top / "empty");
  QString error;
  const auto source = UploadSource::FromFolder(QPath(top), &error);
  ASSERT_TRUE(source) << error.toStdString();
  // The top-level files come first, in name order ignoring letter case (A.txt before b.txt), then
  // each folder, followed by what it holds. The empty folder is still listed.
  EXPECT_EQ(Listed(*source), (QStringList{"A.txt", "b.txt", "empty/", "sub/", "sub/z.bin", "Sub2/",
                                          "Sub2/deep/", "Sub2/deep/y.bin"}));
  // 2 + 1 + 3 + 0 = 6 bytes across the four files.
  EXPECT_EQ(source->TotalBytes(), 6);
  EXPECT_EQ(source->FileCount(), 4);
  // Item 1 is b.txt; Origin gives its path on disk.
  EXPECT_EQ(source->Origin(1), QPath(top / "b.txt"));
}

TEST_F(UploadSourceTest, FolderAndImagesReadTheGamesBytes) {
  for (const auto& source : GameSources()) {
    ASSERT_TRUE(source);
    SCOPED_TRACE(source->Location().toStdString());
    EXPECT_EQ(ReadEverything(*source), GameFiles());
    // Summed over all items, folders included, to equal TotalBytes.
    qint64 total = 0;
    for (const UploadItem& item : source->Items())
      total += item.size;
    EXPECT_EQ(source->TotalBytes(), total);
    // Every folder comes before what it holds.
    QStringList seen;
    for (const UploadItem& item : source->Items()) {
      // section(0, -2) drops the last part: "a/b/c.bin" gives "a/b", and a top-level name gives
      // "", which has no parent to check.
      const QString parent = item.path.section(QLatin1Char('/'), 0, -2);
      EXPECT_TRUE(parent.isEmpty() || seen.contains(parent)) << item.path.toStdString();
      if (item.folder)
        seen << item.path;
    }
  }
}

TEST_F(UploadSourceTest, AnImageListsItsFilesInDiscOrder) {
  // A layout that puts the files on the disc in the reverse of the name order.
  std::string layout = "D,\\,0,0\r\n";
  for (const std::string& folder : m_tree.folders)
    layout += "D,\\" + QString::fromStdString(folder).replace('/', '\\').toStdString() + ",0,0\r\n";
  QStringList expected;
  std::vector<std::string> files{"default.xbe"};
  for (const auto& f : m_tree.files)
    files.push_back(f.path);
  // Reverse iterators give a descending sort, the opposite of the name order a folder would use.
  std::sort(files.rbegin(), files.rend());
  for (const std::string& f : files) {
    layout += "F,\\" + QString::fromStdString(f).replace('/', '\\').toStdString() + ",0,0\r\n";
    expected << QString::fromStdString(f);
  }
  // The same layout drives both image kinds, so both must list files in this descending order.
  for (const char* name : {"Order.iso", "Order.cso"}) {
    SCOPED_TRACE(name);
    QString error;
    const auto source = UploadSource::FromImage(QPath(Image(name, layout)), &error);
    ASSERT_TRUE(source) << error.toStdString();
    QStringList sent;
    for (const UploadItem& item : source->Items()) {
      if (!item.folder)
        sent << item.path;
    }
    EXPECT_EQ(sent, expected);
  }
}

TEST_F(UploadSourceTest, ALayoutKeepsItsOrderAndAddsTheFoldersItLeavesOut) {
  const fs::path top = m_dir / "Laid";
  WriteText(top / "default.xbe", "xbe");
  WriteText(top / "data" / "one.bin", "1");
  WriteText(top / "data" / "inner" / "two.bin", "22");
  WriteText(top / "unlisted.bin", "not sent");
  WriteText(m_dir / "Laid.lyt",
            "# comment\r\nD,\\,0,0\r\nF,\\data\\inner\\two.bin,2,0\r\nF,\\default.xbe,3,0\r\n"
            "D,\\data,0,0\r\nF,\\data\\one.bin,1,0\r\nD,\\media,0,0\r\n");
  QString error;
  const auto source = UploadSource::FromLayout(QPath(m_dir / "Laid.lyt"), QPath(top), &error);
  ASSERT_TRUE(source) << error.toStdString();
  // data/ and data/inner/ are added ahead of two.bin, where the layout first needs them; the later
  // D line for data adds no second entry. The comment line is ignored, unlisted.bin is not sent,
  // and media/ is listed.
  EXPECT_EQ(Listed(*source), (QStringList{"data/", "data/inner/", "data/inner/two.bin",
                                          "default.xbe", "data/one.bin", "media/"}));
  // 2 + 3 + 1 = 6 bytes: the three listed files, without unlisted.bin.
  EXPECT_EQ(source->TotalBytes(), 6);
  EXPECT_EQ(ReadEverything(*source)[QStringLiteral("data/inner/two.bin")], "22");
}

TEST_F(UploadSourceTest, LayoutsThatCannotBeSentAreRefusedNamingTheCause) {
  const fs::path top = m_dir / "Laid";
  WriteText(top / "a.bin", "a");
  WriteText(m_dir / "secret.txt", "outside the game folder");
  const struct {
    const char* what;
    std::string text;
    const char* message;  // part of the error
  } cases[] = {
      {"a path leaving the folder", "D,\\,0,0\r\nF,\\..\\secret.txt,1,0\r\n", "line 2"},
      {"a file listed twice", "D,\\,0,0\r\nF,\\a.bin,1,0\r\nF,\\A.BIN,1,0\r\n", "listed twice"},
      {"a file the folder lacks", "D,\\,0,0\r\nF,\\missing.bin,1,0\r\n", "missing.bin"},
      {"a folder standing for a file", "D,\\,0,0\r\nD,\\sub,0,0\r\nF,\\sub,0,0\r\n", "sub"},
      {"a line that is no entry", "D,\\,0,0\r\nX,\\a.bin,1,0\r\n", "line 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Recreated on each pass so the "a folder standing for a file" case finds sub as a folder.
    fs::create_directories(top / "sub");
    WriteText(m_dir / "bad.lyt", c.text);
    QString error;
    EXPECT_FALSE(UploadSource::FromLayout(QPath(m_dir / "bad.lyt"), QPath(top), &error));
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.message))) << error.toStdString();
  }
}

TEST_F(UploadSourceTest, DamagedImagesAreRefusedWithTheImageLibrarysWords) {
  const fs::path iso = Image("Game.iso");
  // Cut short: the data of the last files lies past the end.
  const fs::path cut = m_dir / "Cut.iso";
  fs::copy_file(iso, cut);
  // 300000 bytes are cut off, so the data of the last files lies past the end of the file.
  fs::resize_file(cut, fs::file_size(iso) - 300000);
  // 200000 bytes of 'x', a file that is not an image.
  WriteText(m_dir / "NotAnImage.iso", std::string(200000, 'x'));
  const fs::path cso = Image("Game.cso");
  const fs::path shortCso = m_dir / "Short.cso";
  fs::copy_file(cso, shortCso);
  // Half of the CSO, so that its data is cut short.
  fs::resize_file(shortCso, fs::file_size(cso) / 2);
  const struct {
    fs::path image;
    const char* message;
  } cases[] = {
      {cut, "past the end"},
      {m_dir / "NotAnImage.iso", "no XDVDFS"},
      {m_dir / "Missing.iso", "Missing.iso"},
      {shortCso, "Short.cso"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image.filename().string());
    QString error;
    EXPECT_FALSE(UploadSource::FromImage(QPath(c.image), &error));
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.message))) << error.toStdString();
  }
}

TEST_F(UploadSourceTest, AFileThatChangedSinceTheListingIsNotRead) {
  QString error;
  const auto source = UploadSource::FromFolder(QPath(Game()), &error);
  ASSERT_TRUE(source);
  int last = -1;
  for (size_t i = 0; i < source->Items().size(); ++i) {
    if (!source->Items()[i].folder)
      last = int(i);
  }
  ASSERT_GE(last, 0);
  const fs::path file = Game() / source->Items()[size_t(last)].path.toStdString();
  // Appending changes the file after the source listed it, so Open must refuse it and name its
  // path.
  std::ofstream(file, std::ios::app) << "more";
  EXPECT_FALSE(source->Open(last, &error));
  EXPECT_TRUE(error.contains(QPath(file))) << error.toStdString();
  // Once the file is removed, Open must report the system's "No such file" text.
  fs::remove(file);
  EXPECT_FALSE(source->Open(last, &error));
  EXPECT_TRUE(error.contains(QStringLiteral("No such file"))) << error.toStdString();
}

}  // namespace
}  // namespace tolvar::upload
