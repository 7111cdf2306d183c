// SPDX-License-Identifier: MIT
#pragma once
// The user guide in a window of its own: the HTML pages shipped beside the
// program, links between them followed inside, links to the web handed to
// the desktop's browser.
#include <QString>
#include <QWidget>

class QTextBrowser;
class QUrl;

namespace tolvar {

struct ProgramContext;

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  HelpWindow(ProgramContext& context, QWidget* parent);
  ~HelpWindow() override;

  // Shows the page (a local HTML file), raising the window.
  void ShowPage(const QString& file);
  // The file shown now.
  QString Page() const;
  QTextBrowser& Browser() const { return *m_browser; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FollowLink(const QUrl& link);

  ProgramContext& m_context;
  QTextBrowser* m_browser = nullptr;
};

}  // namespace tolvar
