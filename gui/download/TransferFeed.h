// SPDX-License-Identifier: MIT
#pragma once
// A transfer the "Download" progress window can show that is not a
// download: the same task line, figures, failure and completion, and the
// same Start and Cancel.
#include <QObject>
#include <QString>

#include "gui/download/DownloadSession.h"

namespace tolvar::download {

class TransferFeed : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Ends with completed() or failed(), or stays silent after Cancel.
  virtual void Start() = 0;
  // Drops the connection; true when there was one to drop.
  virtual bool Cancel() = 0;
  virtual bool Connected() const = 0;
  virtual bool Complete() const = 0;
  virtual const DownloadFigures& Figures() const = 0;

 signals:
  void taskChanged(const QString& task);
  void figuresChanged();
  void connectionShown(const QString& label, const QString& tip);
  void failed(const QString& message);
  void completed();
};

}  // namespace tolvar::download
