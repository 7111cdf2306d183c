#pragma once
// What the Make ISO panel, its job and the ISO creation wizard need of the
// main window's current layout. The layout tools implement it; the main
// window is handed one through its hooks.
#include <QString>

namespace tolvar {

class MakeISOLayout {
 public:
  virtual ~MakeISOLayout() = default;

  // A layout is loaded and its file still exists.
  virtual bool LayoutIsSet() const = 0;
  // Full path of the loaded layout; "" when none.
  virtual QString Filename() const = 0;
  // Dual-layer, in order and with sectors: layer optimisation applies.
  virtual bool CanOptimize() const = 0;
  virtual qint32 FolderCount() const = 0;
  virtual qint32 FileCount() const = 0;
  virtual qint64 DiscSize() const = 0;
  // Lookups by image path ("\media\a.bik"), letter case ignored.
  virtual bool FileExistsLayout(const QString& path) const = 0;
  virtual bool FolderExistsLayout(const QString& path) const = 0;

  // Loads file as the current layout, logs its facts and fills the panel;
  // sourceLayout is the layout it was derived from ("" for itself).
  virtual bool CheckMLayoutFile(const QString& file, const QString& sourceLayout,
                                bool clearLog) = 0;
  // The panel's layout group reset to its prompt; the layout is cleared.
  virtual void ClearLayout() = 0;
  // The game folder changed: the menus that need both are brought up to date.
  virtual void GameFolderChanged() = 0;

  // Every entry of the layout exists in the game folder (logged). No offer
  // to remove missing entries is made here.
  virtual bool VerifyLayout() = 0;
  // The game folder holds nothing the layout leaves out (logged).
  virtual bool VerifyGameFolder() = 0;
  // Writes the layer-optimised layout (type 1 or 2) to file.
  virtual bool CreateOptType(const QString& file, int type) = 0;
};

}  // namespace tolvar
