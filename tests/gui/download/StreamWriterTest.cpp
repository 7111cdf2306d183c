// SPDX-License-Identifier: MIT
// The download's writer on real files: files cut from shared blocks land
// whole and in order, a failure stops the writing and names the file, a
// discard keeps the files that arrived whole but never names the one in hand,
// and a slow disk makes the writer say it is full rather than hold the caller.
#include "gui/download/StreamWriter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "tests/gui/support/QtPrinting.h"
#include "tests/support/TempDir.h"

namespace tolvar::download {
namespace {

class StreamWriterTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return QString::fromStdString((m_dir / name).string()); }
  QByteArray Read(const char* name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  QStringList Names() const {
    return QDir(QString::fromStdString(m_dir.path().string()))
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  testing::TempDir m_dir;
};

TEST_F(StreamWriterTest, FilesCutFromSharedBlocksLandWhole) {
  // Two blocks of a stream holding three files: "abc", "defgh", "ij".
  const QByteArray first("abcdef"), second("ghij");
  {
    StreamWriter writer;
    writer.Open(Path("one"));
    writer.Write(first, 0, 3);
    writer.Commit();
    writer.Open(Path("two"));
    writer.Write(first, 3, 3);
    writer.Write(second, 0, 2);
    writer.Commit();
    writer.Open(Path("three"));
    writer.Write(second, 2, 2);
    writer.Commit();
    ASSERT_TRUE(writer.Drain());
  }
  EXPECT_EQ(Read("one"), QByteArray("abc"));
  EXPECT_EQ(Read("two"), QByteArray("defgh"));
  EXPECT_EQ(Read("three"), QByteArray("ij"));
  EXPECT_EQ(Names(), (QStringList{"one", "three", "two"}));  // no temporary file left
}

TEST_F(StreamWriterTest, AFailureStopsTheWritingAndNamesTheFile) {
  const QByteArray block("abcdef");
  StreamWriter writer;
  writer.Open(Path("before"));
  writer.Write(block, 0, 2);
  writer.Commit();
  const QString unreachable = Path("missing-folder/file");
  writer.Open(unreachable);
  writer.Write(block, 2, 2);
  writer.Commit();
  writer.Open(Path("after"));
  writer.Write(block, 4, 2);
  writer.Commit();
  EXPECT_FALSE(writer.Drain());
  EXPECT_TRUE(writer.Failed());
  EXPECT_EQ(writer.FailedPath(), unreachable);
  EXPECT_FALSE(writer.FailureText().isEmpty());
  EXPECT_EQ(Read("before"), QByteArray("ab"));
  EXPECT_EQ(Names(), QStringList{"before"});
}

TEST_F(StreamWriterTest, DiscardKeepsWholeFilesAndDropsTheOneInHand) {
  const QByteArray block(1 << 20, 'x');
  StreamWriter writer;
  writer.Open(Path("whole"));
  for (int i = 0; i < 4; ++i)
    writer.Write(block, 0, block.size());
  writer.Commit();
  writer.Open(Path("in-hand"));
  writer.Write(block, 0, 10);
  writer.Discard();
  EXPECT_EQ(Read("whole").size(), 4 << 20);
  EXPECT_EQ(Names(), QStringList{"whole"});
  EXPECT_FALSE(writer.Failed());
}

TEST_F(StreamWriterTest, BuffersComeBackOnceWritten) {
  StreamWriter writer;
  EXPECT_TRUE(writer.TakeFreeBuffer().isNull());
  writer.Open(Path("f"));
  writer.Write(QByteArray(1000, 'y'), 0, 1000);  // the writer holds the only reference
  writer.Commit();
  ASSERT_TRUE(writer.Drain());
  const QByteArray back = writer.TakeFreeBuffer();
  EXPECT_EQ(back.size(), 1000);
  EXPECT_TRUE(writer.TakeFreeBuffer().isNull());
}

// A disk slower than the network: once kMaxQueuedBytes wait for it, the
// writer has no room, and a caller that holds back until room() comes keeps
// memory bounded however long the stream. The disk here is shut until the
// caller has found no room; writing itself never waits.
TEST_F(StreamWriterTest, ASlowDiskHoldsTheCallerBack) {
  std::mutex gate;
  std::condition_variable opened;
  bool open = false;
  StreamWriter writer([&] {
    std::unique_lock lock(gate);
    opened.wait(lock, [&] { return open; });
  });
  QObject receiver;  // room() reaches this thread queued, as it reaches a window
  bool room = false;
  QObject::connect(&writer, &StreamWriter::room, &receiver, [&] { room = true; });
  constexpr qint64 kBlock = 1 << 20;
  constexpr int kBlocks = 32;
  const QByteArray block(kBlock, 'z');
  QDeadlineTimer guard(30000);  // against a hang, not a measure of speed
  writer.Open(Path("big"));
  for (int i = 0; i < kBlocks; ++i) {
    while (!writer.HasRoom() && !guard.hasExpired()) {
      {
        std::lock_guard lock(gate);
        open = true;
      }
      opened.notify_all();
      while (!room && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      room = false;
    }
    writer.Write(block, 0, kBlock);
  }
  writer.Commit();
  {
    std::lock_guard lock(gate);
    open = true;
  }
  opened.notify_all();
  ASSERT_TRUE(writer.Drain());
  EXPECT_GT(writer.RoomWaits(), 0) << "the caller never found the queue full";
  EXPECT_LE(writer.PeakQueuedBytes(), StreamWriter::kMaxQueuedBytes + kBlock);
  EXPECT_EQ(QFileInfo(Path("big")).size(), kBlock * kBlocks);
}

}  // namespace
}  // namespace tolvar::download
