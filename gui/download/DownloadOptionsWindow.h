// SPDX-License-Identifier: MIT
#pragma once
// "Download Options": the console folder and what is known of it, boost
// mode, verify MD5, layout-only, and the base folder and new folder name on
// this computer. A thin view over DownloadOptions.
#include <QDialog>

#include <functional>

#include "gui/jobs/DownloadHandOver.h"

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace tolvar {

class ConnectionProfile;
class ValueLabel;
struct ProgramContext;

namespace download {

class DownloadOptionsWindow : public QDialog {
  Q_OBJECT
 public:
  DownloadOptionsWindow(ProgramContext& context, ConnectionProfile& profile,
                        const DownloadRequest& request, bool layoutLoaded, QWidget* parent);

  // Seams for windows other parts of the program own: launching a shortcut
  // (name, XBE path) and opening the Xbox explorer at a folder. Their
  // entries stay disabled while unset.
  void SetShortcutLauncher(std::function<void(const QString&, const QString&)> launch);
  void SetConsoleBrowser(std::function<void(const QString&)> browse);

  bool DownloadConfirmed() const { return m_confirmed; }
  bool DownloadLayoutOnly() const { return m_layoutOnly; }
  const QString& DownloadFrom() const { return m_from; }
  const QString& DownloadTo() const { return m_to; }

  // A base folder as chosen from its menu: remembered at once.
  void SetBaseFolder(const QString& folder);
  QMenu& BaseFolderMenu() { return *m_baseFolderMenu; }
  QMenu& ShortcutMenu() { return *m_shortcutMenu; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow(const DownloadRequest& request, bool layoutLoaded);
  void FillBaseFolderMenu();
  void FillShortcutMenu();
  void OnNameEdited();
  void UpdateDownloadButton();
  void ShowConsoleFolder();
  void Confirm();

  ProgramContext& m_context;
  ConnectionProfile& m_profile;
  QString m_folder;
  QString m_baseFolder;
  std::function<void(const QString&, const QString&)> m_launch;
  std::function<void(const QString&)> m_browse;

  QLineEdit* m_consoleFolderEdit = nullptr;
  QPushButton* m_browseConsoleButton = nullptr;
  QToolButton* m_shortcutButton = nullptr;
  QMenu* m_shortcutMenu = nullptr;
  QCheckBox* m_boostModeBox = nullptr;
  QCheckBox* m_verifyMd5Box = nullptr;
  QCheckBox* m_layoutOnlyBox = nullptr;
  QLineEdit* m_baseFolderEdit = nullptr;
  QToolButton* m_baseFolderButton = nullptr;
  QMenu* m_baseFolderMenu = nullptr;
  ValueLabel* m_freeSpaceLabel = nullptr;
  QLineEdit* m_newFolderEdit = nullptr;
  QPushButton* m_downloadButton = nullptr;
  QPushButton* m_cancelButton = nullptr;

  bool m_confirmed = false;
  bool m_layoutOnly = false;
  QString m_from;
  QString m_to;
};

}  // namespace download
}  // namespace tolvar
