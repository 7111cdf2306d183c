// SPDX-License-Identifier: MIT
#pragma once
// Records an FtpClient's Progress notices and waits for the end of a call
// that runs without blocking.
#include <QEventLoop>
#include <QTimer>

#include <optional>
#include <vector>

#include "gui/remote/FtpClient.h"

namespace tolvar::testing {

struct ProgressNotice {
  int operation = 0;
  int status = 0;
  QString text;
  qint64 count = 0;
  qint64 total = 0;
};

class ProgressLog {
 public:
  explicit ProgressLog(remote::FtpClient& ftp) {
    QObject::connect(
        &ftp, &remote::FtpClient::Progress, &m_context,
        [this](int operation, int status, const QString& text, qint64 count, qint64 total) {
          notices.push_back({operation, status, text, count, total});
          if (status != remote::FtpStatus::kUnderWay && m_loop)
            m_loop->quit();
        });
  }

  // The notice that ends a call of `operation`, waiting up to `milliseconds`.
  std::optional<ProgressNotice> WaitForEnd(int operation, int milliseconds = 20000) {
    QTimer timer;
    timer.setSingleShot(true);
    QEventLoop loop;
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(milliseconds);
    while (true) {
      for (const ProgressNotice& n : notices) {
        if (n.operation == operation && n.status != remote::FtpStatus::kUnderWay)
          return n;
      }
      if (!timer.isActive())
        return std::nullopt;
      m_loop = &loop;
      loop.exec();
      m_loop = nullptr;
    }
  }

  // Texts of the under-way notices of `operation`.
  QStringList UnderWay(int operation) const {
    QStringList texts;
    for (const ProgressNotice& n : notices) {
      if (n.operation == operation && n.status == remote::FtpStatus::kUnderWay)
        texts << n.text;
    }
    return texts;
  }

  std::vector<ProgressNotice> notices;

 private:
  QObject m_context;
  QEventLoop* m_loop = nullptr;
};

}  // namespace tolvar::testing
