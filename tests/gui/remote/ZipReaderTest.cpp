// SPDX-License-Identifier: MIT
// The zip reader unpacks title images and refuses archives whose entries
// would land outside the target folder.
#include <archive.h>
#include <archive_entry.h>

#include <gtest/gtest.h>

#include <vector>

#include "gui/remote/ZipReader.h"
#include "tests/support/TempDir.h"

namespace tolvar::remote {
namespace {

using testing::ReadAll;

// One entry to write: a regular file by default, or a folder or symbolic link chosen through
// `type` and `linkTarget`. `repeat` lets a large entry be written from a small buffer.
struct ZipEntry {
  ZipEntry(std::string n, std::string d, unsigned t = AE_IFREG, std::string link = {})
      : name(std::move(n)), data(std::move(d)), type(t), linkTarget(std::move(link)) {}
  std::string name;
  std::string data;
  unsigned type;
  std::string linkTarget;
  int repeat = 1;  // the data is written this many times
};

// `stored`: without compression, so the archive is as large as its content.
void WriteZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries,
              bool stored = false) {
  archive* zip = archive_write_new();
  archive_write_set_format_zip(zip);
  // Store mode skips compression, so an archive built from repeated blocks is as large as what it
  // unpacks to.
  if (stored)
    archive_write_zip_set_compression_store(zip);
  // An ASSERT in a void helper returns only from this helper. The calling test goes on and fails
  // on its own checks.
  ASSERT_EQ(archive_write_open_filename(zip, file.c_str()), ARCHIVE_OK);
  for (const ZipEntry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.name.c_str());
    archive_entry_set_filetype(entry, e.type);
    archive_entry_set_perm(entry, 0644);
    // Only link entries carry a target; for the others the field is empty and nothing is set.
    if (!e.linkTarget.empty())
      archive_entry_set_symlink(entry, e.linkTarget.c_str());
    // The header declares the full size up front as data length times repeat, for example 1 MiB
    // times the repeat count of the big entry below.
    archive_entry_set_size(entry, static_cast<la_int64_t>(e.data.size()) * e.repeat);
    archive_write_header(zip, entry);
    // Empty data writes no body, which is what folder, link and empty-file entries need.
    for (int i = 0; i < e.repeat && !e.data.empty(); ++i)
      archive_write_data(zip, e.data.data(), e.data.size());
    archive_entry_free(entry);
  }
  archive_write_close(zip);
  archive_write_free(zip);
}

QString Q(const std::filesystem::path& path) {
  return QString::fromStdString(path.string());
}

class ZipReaderTest : public ::testing::Test {
 protected:
  std::filesystem::path Images() const { return m_dir / "work" / "TitleImages"; }
  testing::TempDir m_dir;
};

TEST_F(ZipReaderTest, UnpacksEveryEntryReplacingOlderFiles) {
  const std::string bitmap(3000, '\x42');
  WriteZip(m_dir / "titleimage.zip", {{"4D530004.bmp", bitmap},
                                      {"more/", "", AE_IFDIR},
                                      {"more/41560017.bmp", "second"},
                                      {"empty.bmp", ""}});
  // An existing file with different content, so the test shows it is replaced and not kept.
  testing::WriteText(Images() / "4D530004.bmp", "an older image");
  ZipReader zip;
  ASSERT_TRUE(zip.Extract(Q(m_dir / "titleimage.zip"), Q(Images())))
      << zip.LastErrorText().toStdString();
  EXPECT_EQ(ReadAll(Images() / "4D530004.bmp"), bitmap);
  EXPECT_EQ(ReadAll(Images() / "more" / "41560017.bmp"), "second");
  EXPECT_TRUE(std::filesystem::exists(Images() / "empty.bmp"));
}

TEST_F(ZipReaderTest, RefusesArchivesThatEscapeTheFolderBeforeWritingAnything) {
  const struct {
    const char* name;
    ZipEntry evil;
  } cases[] = {
      {"parent step", {"../escaped.bmp", "x"}},
      {"parent step inside", {"sub/../../escaped.bmp", "x"}},
      {"backslash parent step", {"..\\escaped.bmp", "x"}},
      {"absolute path", {(std::filesystem::path(m_dir.path()) / "escaped.bmp").string(), "x"}},
      {"drive path", {"C:\\escaped.bmp", "x"}},
      {"symbolic link", {"link", "", AE_IFLNK, "/tmp"}},
  };
  // Each archive puts a harmless entry first. The absent first.bmp then shows the whole archive is
  // refused before any entry is written, not partway through.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto archive = m_dir / "evil.zip";
    WriteZip(archive, {{"first.bmp", "harmless"}, c.evil});
    ZipReader zip;
    EXPECT_FALSE(zip.Extract(Q(archive), Q(Images())));
    // Every escaping case, link included, reports error 2.
    EXPECT_EQ(zip.LastError(), 2);
    EXPECT_FALSE(std::filesystem::exists(Images() / "first.bmp"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "escaped.bmp"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "work" / "escaped.bmp"));
  }
}

TEST_F(ZipReaderTest, DoesNotWriteThroughALinkInTheFolder) {
  std::filesystem::create_directories(Images());
  std::filesystem::create_directories(m_dir / "outside");
  // The target folder already holds a link named "more" that points outside. An entry under
  // "more/" would land outside through it, so extraction must fail with error 2 and leave the
  // outside folder empty.
  std::filesystem::create_directory_symlink(m_dir / "outside", Images() / "more");
  WriteZip(m_dir / "titleimage.zip", {{"more/41560017.bmp", "second"}});
  ZipReader zip;
  EXPECT_FALSE(zip.Extract(Q(m_dir / "titleimage.zip"), Q(Images())));
  EXPECT_EQ(zip.LastError(), 2);
  EXPECT_FALSE(std::filesystem::exists(m_dir / "outside" / "41560017.bmp"));
}

// Names a local folder cannot take, and archives that unpack to far more
// than title images do: refused whole, nothing written, memory bounded.
TEST_F(ZipReaderTest, RefusesUnusableNamesAndArchivesPastTheLimitsBeforeWritingAnything) {
  std::vector<ZipEntry> manyEntries;
  // One entry more than kMaxEntries, all empty, so only the count can trip a limit.
  for (int i = 0; i <= ZipLimits::kMaxEntries; ++i)
    manyEntries.emplace_back("e" + std::to_string(i) + ".bmp", "");
  const struct {
    const char* name;
    std::vector<ZipEntry> entries;
    int error;
  } cases[] = {
      {"bell in a name", {{"bell\a.bmp", "x"}}, 2},
      {"escape in a folder name", {{"sub\x1b/x.bmp", "x"}}, 2},
      {"colon", {{"a:b.bmp", "x"}}, 2},
      {"current-folder step", {{"./x.bmp", "x"}}, 2},
      {"over-long name", {{std::string(256, 'n'), "x"}}, 2},
      {"unpacks to much more than it holds", {{"zeros.bmp", std::string(64 << 20, '\0')}}, 4},
      {"too many entries", manyEntries, 4},
  };
  // The zero-filled entry is compressed by default, so its archive is small while it unpacks to 64
  // MiB. It and the entry count report error 4, and the name cases report error 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto archive = m_dir / "hostile.zip";
    std::vector<ZipEntry> entries{{"first.bmp", "harmless"}};
    entries.insert(entries.end(), c.entries.begin(), c.entries.end());
    WriteZip(archive, entries);
    ZipReader zip;
    EXPECT_FALSE(zip.Extract(Q(archive), Q(Images())));
    EXPECT_EQ(zip.LastError(), c.error) << zip.LastErrorText().toStdString();
    EXPECT_FALSE(std::filesystem::exists(Images() / "first.bmp"));
    // Also checked so the oversized entry is shown not to have been written.
    EXPECT_FALSE(std::filesystem::exists(Images() / "zeros.bmp"));
  }
}

// Poorly compressible content, as title images are, past the total.
TEST_F(ZipReaderTest, RefusesArchivesPastTheTotalUnpackedSize) {
  ZipEntry big("big.bmp", std::string(1 << 20, 'b'));
  // One repeat more than the limit counts whole MiB. A 256 MiB limit gives 257 blocks, and a limit
  // that is not a whole number of MiB is still exceeded, since the shift rounds down before the
  // one is added.
  big.repeat = static_cast<int>(ZipLimits::kMaxUnpackedBytes >> 20) + 1;
  WriteZip(m_dir / "big.zip", {{"first.bmp", "harmless"}, big}, true);
  ZipReader zip;
  EXPECT_FALSE(zip.Extract(Q(m_dir / "big.zip"), Q(Images())));
  EXPECT_EQ(zip.LastError(), 4) << zip.LastErrorText().toStdString();
  EXPECT_FALSE(std::filesystem::exists(Images() / "first.bmp"));
}

TEST_F(ZipReaderTest, UnreadableArchive) {
  testing::WriteText(m_dir / "broken.zip", "this is not a zip archive");
  ZipReader zip;
  EXPECT_FALSE(zip.Extract(Q(m_dir / "broken.zip"), Q(Images())));
  // An archive that is not a zip and a file that does not exist report the same error, 1.
  EXPECT_EQ(zip.LastError(), 1);
  EXPECT_FALSE(zip.Extract(Q(m_dir / "missing.zip"), Q(Images())));
  EXPECT_EQ(zip.LastError(), 1);
}

}  // namespace
}  // namespace tolvar::remote
