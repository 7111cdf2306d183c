// SPDX-License-Identifier: MIT
#include "gui/help/HelpWindow.h"

#include <QCloseEvent>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "gui/core/ProgramContext.h"
#include "gui/core/UserInterface.h"
#include "gui/widgets/FormGeometry.h"

namespace tolvar {
namespace {

const char kFormName[] = "frmhelp";

}  // namespace

HelpWindow::HelpWindow(ProgramContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window), m_context(context) {
  setObjectName(QStringLiteral("frmHelp"));
  setWindowTitle(QStringLiteral("TolvarGUI Help"));
  m_browser = new QTextBrowser(this);
  m_browser->setObjectName(QStringLiteral("txtHelp"));
  m_browser->setAccessibleName(QStringLiteral("User Guide"));
  // Pages of the guide open here; anything else goes to the desktop.
  m_browser->setOpenLinks(false);
  connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::FollowLink);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(m_browser);
  const QPoint near = parent ? parent->frameGeometry().topLeft() + QPoint(40, 40) : QPoint(40, 40);
  const FormPosition defaults{m_context.TwipsX(near.x()), m_context.TwipsY(near.y()),
                              m_context.TwipsX(660), m_context.TwipsY(580)};
  LoadFormPosition(*this, QLatin1String(kFormName), true, defaults, m_context);
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::ShowPage(const QString& file) {
  m_browser->setSource(QUrl::fromLocalFile(file));
  show();
  raise();
  activateWindow();
}

QString HelpWindow::Page() const {
  return m_browser->source().toLocalFile();
}

void HelpWindow::FollowLink(const QUrl& link) {
  const QUrl target = m_browser->source().resolved(link);
  if (target.isLocalFile() && target.toLocalFile().endsWith(QLatin1String(".html"))) {
    m_browser->setSource(target);
    return;
  }
  m_context.shell->ShellOpen(QStringLiteral("open"), target.toString());
}

void HelpWindow::closeEvent(QCloseEvent* event) {
  SaveFormPosition(*this, QLatin1String(kFormName), true, m_context);
  event->accept();
}

}  // namespace tolvar
