// SPDX-License-Identifier: MIT
// The UDP socket with the discovery datagrams, and the TCP client with the
// boost-mode stream, against the console emulator on 127.0.0.1.
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

#include "ConsoleEmulator.h"
#include "tests/gui/support/QtPrinting.h"
#include "gui/remote/Discovery.h"
#include "gui/remote/FtpClient.h"
#include "gui/remote/FtpErrors.h"
#include "gui/remote/TcpClient.h"
#include "gui/remote/UdpSocket.h"
#include "tests/support/TempDir.h"

namespace tolvar::remote {
namespace {

using testing::ConsoleEmulator;

// Runs events until `done` holds or `milliseconds` pass; `done` may consume.
template <typename Done>
bool WaitUntil(Done done, int milliseconds = 10000) {
  // Checks once before building a loop, so a condition that already holds returns at once without
  // running any events. Because `done` may consume, as Receive does, its true result is kept and
  // never asked for a second time.
  bool result = done();
  if (result)
    return true;
  QEventLoop loop;
  QTimer poll;
  // Polls every 5 ms instead of waiting on a signal, so any condition works. The loop quits on the
  // first true result, and `result` keeps that value for the return.
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    result = done();
    if (result)
      loop.quit();
  });
  // The single-shot timer ends the loop after `milliseconds` even if `done` never holds, and the
  // function then returns the last polled value, false.
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  poll.start(5);
  loop.exec();
  return result;
}

// The sender address is passed in, not read from the text, so `ipAddress` is whatever the caller
// supplies. The fifth field ("x") is accepted here, though no member of it is checked.
TEST(DiscoveryAnswerTest, FiveFieldsFromAnotherSender) {
  const auto answer =
      ParseDiscoveryAnswer("Living Room;xbox;secret;2121;x", QStringLiteral("10.0.0.7"));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->name, "Living Room");
  EXPECT_EQ(answer->userID, "xbox");
  EXPECT_EQ(answer->password, "secret");
  EXPECT_EQ(answer->port, 2121);
  EXPECT_EQ(answer->ipAddress, "10.0.0.7");
  // AnswerIsFrom matches the name without regard to case ("living ROOM" against "Living Room") and
  // rejects an empty name.
  EXPECT_TRUE(AnswerIsFrom(*answer, QStringLiteral("living ROOM")));
  EXPECT_FALSE(AnswerIsFrom(*answer, QString()));
  // A first field one byte past kMaxDiscoveryField is put in place of the "a" of an otherwise
  // valid answer, so length is its only fault.
  const QByteArray longName(kMaxDiscoveryField + 1, 'n');
  // Each input here must be refused: too few or too many fields, empty input, a port that is not a
  // number or lies outside 1 to 65535 (0, -1, 65536, 99999), a control character in any field, and
  // a byte above 0x7F.
  for (const QByteArray& ignored :
       {QByteArray("ping"), QByteArray("a;b;c;21"), QByteArray("a;b;c;21;e;f"), QByteArray(),
        QByteArray("a;b;c;port;e"), QByteArray("a;b;c;99999;e"), QByteArray("a;b;c;-1;e"),
        QByteArray("a;b;c;0;e"), QByteArray("a;b;c;65536;e"), QByteArray("be\all;b;c;21;e"),
        QByteArray("a;b\x1b;c;21;e"), QByteArray("a;b;c\r\n;21;e"), QByteArray("a;b;c;21;\x81"),
        QByteArray("a;b;c;21;e").replace(0, 1, longName)}) {
    // Streams the datagram into the failure message, so the refused-but-accepted case is named.
    EXPECT_FALSE(ParseDiscoveryAnswer(ignored, QString()).has_value()) << ignored.toStdString();
  }
}

class SocketsTest : public ::testing::Test {
 protected:
  // Every test of the fixture gets a fresh drive tree under its own temporary folder, which Start
  // hands to the emulator.
  void SetUp() override { testing::MakeConsoleDrives(m_dir / "drives"); }

  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
  // void. A failed start is reported with the emulator's failure text, and the object is still
  // returned.
  std::unique_ptr<ConsoleEmulator> Start(const QStringList& args = {}) {
    auto emulator = std::make_unique<ConsoleEmulator>(m_dir / "drives", args);
    EXPECT_TRUE(emulator->Running()) << emulator->Failure().toStdString();
    return emulator;
  }

  testing::TempDir m_dir;
};

TEST_F(SocketsTest, PingIsAnsweredWithTheConsolesLogIn) {
  auto emulator = Start({"--nickname", "Den", "--password", "pw"});
  UdpSocket udp;
  ASSERT_TRUE(udp.Open(0, QHostAddress::LocalHost));
  int arrived = 0;
  // Only counts arrivals instead of reading in the slot, so the datagram stays queued for the
  // Receive call below.
  QObject::connect(&udp, &UdpSocket::DatagramArrived, [&] { ++arrived; });
  ASSERT_TRUE(udp.Send(kDiscoveryPing, QStringLiteral("127.0.0.1"), emulator->UdpPort()));
  ASSERT_TRUE(WaitUntil([&] { return arrived > 0; }));
  QByteArray data;
  QString sender;
  ASSERT_TRUE(udp.Receive(&data, &sender));
  EXPECT_EQ(sender, "127.0.0.1");
  // The emulator's nickname and password options come back as the answer's name and password, and
  // its advertised port is the emulator's FTP port.
  const auto answer = ParseDiscoveryAnswer(data, sender);
  ASSERT_TRUE(answer.has_value()) << data.toStdString();
  EXPECT_EQ(answer->name, "Den");
  EXPECT_EQ(answer->password, "pw");
  EXPECT_EQ(answer->port, emulator->FtpPort());
  // A second Receive finds nothing queued: the ping drew a single datagram.
  EXPECT_FALSE(udp.Receive(&data, &sender));
}

TEST_F(SocketsTest, MalformedAnswerArrivesButIsIgnored) {
  // The emulator is told to answer with four fields, one short of what the parser takes.
  auto emulator = Start({"--udp-answer", "Den;xbox;pw;21"});
  UdpSocket udp;
  ASSERT_TRUE(udp.Open(0, QHostAddress::LocalHost));
  ASSERT_TRUE(udp.Send(kDiscoveryPing, QStringLiteral("127.0.0.1"), emulator->UdpPort()));
  QByteArray data;
  QString sender;
  // Here Receive itself is the condition. It consumes the datagram on the poll that finds it,
  // which is why WaitUntil keeps that first true result.
  ASSERT_TRUE(WaitUntil([&] { return udp.Receive(&data, &sender); }));
  EXPECT_EQ(data, "Den;xbox;pw;21");
  // The raw bytes arrive unchanged; only parsing rejects them.
  EXPECT_FALSE(ParseDiscoveryAnswer(data, sender).has_value());
}

TEST(UdpSocketTest, BroadcastNeedsPermissionAndNothingIsSent) {
  UdpSocket udp;
  ASSERT_TRUE(udp.Open(0, QHostAddress::LocalHost));
  // Sending to the limited broadcast address without broadcast permission fails, and the socket
  // records error 10013 for it.
  EXPECT_FALSE(udp.Send(kDiscoveryPing, QStringLiteral("255.255.255.255"), 4905));
  EXPECT_EQ(udp.LastError(), 10013);
  EXPECT_FALSE(udp.Send(kDiscoveryPing, QStringLiteral("not an address"), 4905));
}

// Boost mode end to end: the folder tree file, the entry list, the reply
// naming the port, and the files streamed back to back.
TEST_F(SocketsTest, BoostStreamCarriesTheListedFilesBackToBack) {
  auto emulator = Start();
  FtpClient ftp;
  ASSERT_TRUE(ftp.Login(QStringLiteral("127.0.0.1"), QStringLiteral("xbox"), QStringLiteral("xbox"),
                        QString(), emulator->FtpPort()));
  // The emulator is asked to write the tree file for F:\Games\Demo, which is then fetched through
  // the /Z: path after switching to transfer mode 1.
  ASSERT_TRUE(ftp.Command(QStringLiteral("MAKE_FILE_TREE F:\\Games\\Demo")));
  ftp.SetTransferMode(1);
  const QString contentFile = QString::fromStdString((m_dir / "content.txt").string());
  ASSERT_TRUE(ftp.Fetch(QStringLiteral("/Z:/content.txt"), contentFile));

  QStringList entries;
  std::string expected;
  std::filesystem::path folder;
  // The tree file holds CRLF-separated lines. "D,<folder>" sets the folder, and the five-field
  // lines after it name files in it, whose contents are read from the drive copy in order to build
  // the expected stream.
  for (const QString& line : QString::fromStdString(testing::ReadAll(m_dir / "content.txt"))
                                 .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
    const QStringList fields = line.split(QLatin1Char(','));
    if (fields[0] == "D") {
      ASSERT_EQ(fields.size(), 2);
      entries << line;
      // mid(3) drops the "F:\" prefix. For "F:\Games\Demo" the folder becomes drives/F/Games/Demo.
      folder = m_dir / "drives" / "F" /
               fields[1].mid(3).replace(QLatin1Char('\\'), QLatin1Char('/')).toStdString();
    } else {
      ASSERT_EQ(fields.size(), 5) << line.toStdString();
      // Only the first three fields of a file line go into the entry list sent to the console. The
      // last two are only counted.
      entries << QStringList(fields.mid(0, 3)).join(QLatin1Char(','));
      expected += testing::ReadAll(folder / fields[1].toStdString());
    }
  }
  // The requested folder must be first, since file lines are resolved against the latest folder
  // line and `folder` starts empty.
  ASSERT_EQ(entries.first(), "D,F:\\Games\\Demo");

  QString reply;
  // The command carries the entry count, then the entries go as one CRLF-joined text. The reply to
  // that text has four space-separated words: the third echoes the count and the fourth is the
  // port to stream from.
  ASSERT_TRUE(ftp.Command(QStringLiteral("BOOST START DOWNLOAD %1").arg(entries.size()), &reply));
  ASSERT_TRUE(ftp.SendText(entries.join(QStringLiteral("\r\n")), &reply));
  const QStringList words = reply.split(QLatin1Char(' '));
  ASSERT_EQ(words.size(), 4) << reply.toStdString();
  EXPECT_EQ(words[2].toInt(), entries.size());

  TcpClient tcp;
  EXPECT_EQ(tcp.ReceiveBufferSize(), 1048576);
  ASSERT_TRUE(tcp.Connect(QStringLiteral("127.0.0.1"), words[3].toInt())) << tcp.LastError();
  EXPECT_NE(tcp.State(), TcpClient::kUnconnected);
  QByteArray stream, block;
  // Each arrival drains every queued block, since one signal may cover several. The stream ends
  // when the console closes the connection, which the wait below detects as the unconnected state.
  QObject::connect(&tcp, &TcpClient::DataArrived, [&] {
    while (tcp.Receive(&block) > 0)
      stream += block;
  });
  ASSERT_TRUE(WaitUntil([&] { return tcp.State() == TcpClient::kUnconnected; }));
  // EXPECT_TRUE keeps the stream contents out of a failure message, while the size check reports
  // both lengths.
  EXPECT_TRUE(stream.toStdString() == expected);
  EXPECT_EQ(stream.size(), static_cast<qsizetype>(expected.size()));
}

// A reader that falls behind holds a few blocks, not the whole stream: the
// sender is held back until the reader takes what waits.
TEST(TcpClientTest, UnreadBytesAreBounded) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  // 48 MiB, three times the 16 MiB that must still be waiting at the sender once it stalls.
  const QByteArray data(48 * 1048576, 'x');
  QTcpSocket* peer = nullptr;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    peer = server.nextPendingConnection();
    // The whole payload is queued at once. What the connection cannot yet take stays in the peer's
    // bytesToWrite.
    peer->write(data);
  });
  TcpClient tcp;
  ASSERT_TRUE(tcp.Connect(QStringLiteral("127.0.0.1"), server.serverPort()));
  // Nobody reads: run events until the sender stops making progress.
  qint64 pending = -1;
  int still = 0;
  ASSERT_TRUE(WaitUntil([&] {
    if (!peer)
      return false;
    // The sender counts as stalled after 40 polls in a row with an unchanged backlog, about 200 ms
    // at the 5 ms poll. Any change resets the count.
    still = peer->bytesToWrite() == pending ? still + 1 : 0;
    pending = peer->bytesToWrite();
    return still >= 40;
  }));
  // More than 16 of the 48 MiB are still at the sender, so the client and the socket buffers
  // between them took under 32 MiB.
  EXPECT_GT(pending, 16 * 1048576) << "the reader took far more than its read-ahead";
  qint64 received = 0;
  QByteArray block;
  ASSERT_TRUE(WaitUntil([&] {
    // Draining lets the sender resume. Each block is at most the receive buffer size, and the wait
    // ends only when all 48 MiB have been taken.
    while (tcp.Receive(&block) > 0) {
      EXPECT_LE(block.size(), tcp.ReceiveBufferSize());
      received += block.size();
    }
    return received == data.size();
  }));
}

TEST(TcpClientTest, ClosedPortIsRefused) {
  TcpClient tcp;
  // UnusedPort gives a port with no listener, so the connection is refused and the client stays
  // unconnected. Port 0 is rejected as an invalid argument instead.
  EXPECT_FALSE(tcp.Connect(QStringLiteral("127.0.0.1"), testing::UnusedPort()));
  EXPECT_EQ(tcp.LastError(), FtpErrors::kConnectionRefused);
  EXPECT_EQ(tcp.State(), TcpClient::kUnconnected);
  EXPECT_FALSE(tcp.Connect(QStringLiteral("127.0.0.1"), 0));
  EXPECT_EQ(tcp.LastError(), FtpErrors::kInvalidArgument);
}

}  // namespace
}  // namespace tolvar::remote
