#pragma once
// The main window's layout tools as the Make ISO panel, its job and the
// wizard see them. Built apart from the core library, as it links the
// layout library, which itself builds on the core.
#include <memory>

#include "gui/jobs/MakeISOLayout.h"

namespace tolvar {

class MainWindowLayout;
class MainWindow;
struct ProgramContext;

class LayoutForMakeISO : public MakeISOLayout {
 public:
  // All three must outlive this object.
  LayoutForMakeISO(MainWindowLayout& tools, MainWindow& window, ProgramContext& context);
  ~LayoutForMakeISO() override;

  bool LayoutIsSet() const override;
  QString Filename() const override;
  bool CanOptimize() const override;
  qint32 FolderCount() const override;
  qint32 FileCount() const override;
  qint64 DiscSize() const override;
  bool FileExistsLayout(const QString& path) const override;
  bool FolderExistsLayout(const QString& path) const override;
  bool CheckMLayoutFile(const QString& file, const QString& sourceLayout, bool clearLog) override;
  void ClearLayout() override;
  void GameFolderChanged() override;
  bool VerifyLayout() override;
  bool VerifyGameFolder() override;
  bool CreateOptType(const QString& file, int type) override;

 private:
  class Parts;
  MainWindowLayout& m_tools;
  std::unique_ptr<Parts> m_parts;
};

// The layout tools plugged into a loaded main window: the layout group,
// its menus and the command line through MainWindowLayout, and the Make ISO
// panel's view of the layout. Both live as long as the window.
void AttachLayoutTools(MainWindow& window, ProgramContext& context);

}  // namespace tolvar
