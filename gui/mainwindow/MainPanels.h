// SPDX-License-Identifier: MIT
#pragma once
// The main window's two work panels, Make ISO and Extract ISO: their
// controls (object names as the build and extract jobs use them) and the
// reset that every panel switch runs.
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace tolvar {

class ActionButton;
class ValueLabel;

// Prompts the path boxes show while nothing is chosen.
inline constexpr char kPromptGameFolder[] = "Select a Game Folder...";
inline constexpr char kPromptLayoutFile[] = "Select a Layout File...";
inline constexpr char kPromptSaveISO[] = "Select an ISO to Make...";
inline constexpr char kPromptOpenISO[] = "Select an ISO to Extract...";
inline constexpr char kPromptBaseFolder[] = "Select a Base Game Folder...";

struct MakeISOPanel {
  QWidget* picPanel = nullptr;  // "picPanel(0)"
  QGroupBox* fraGameFolder = nullptr;
  QLineEdit* txtMGameFolder = nullptr;
  ValueLabel* lblMGameTitle = nullptr;
  ValueLabel* lblMGameTitleID = nullptr;
  ActionButton* cmdGameFolder = nullptr;        // "cmdButton(0)"
  ActionButton* cmdBrowseGameFolder = nullptr;  // "cmdBrowseFolder(0)"
  QGroupBox* fraLayoutFile = nullptr;
  QLineEdit* txtMLayoutFile = nullptr;
  ValueLabel* lblMDiscTitle = nullptr;
  ValueLabel* lblMFolders = nullptr;
  ValueLabel* lblMFiles = nullptr;
  ValueLabel* lblMSize = nullptr;
  ActionButton* cmdLayoutFile = nullptr;            // "cmdButton(1)"
  ActionButton* cmdOptimizeVerify = nullptr;        // "cmdButton(2)"
  ActionButton* cmdOptimizeVerifyGreyed = nullptr;  // "cmdButton2Disable"
  ActionButton* cmdBrowseLayoutFolder = nullptr;    // "cmdBrowseFolder(1)"
  QGroupBox* fraSaveISO = nullptr;
  QLineEdit* txtMSaveISO = nullptr;
  ValueLabel* lblMFreeSpace = nullptr;
  ActionButton* cmdSaveISO = nullptr;          // "cmdButton(3)"
  ActionButton* cmdBrowseISOFolder = nullptr;  // "cmdBrowseFolder(2)"
  QCheckBox* chkPad = nullptr;
  QCheckBox* chkEdgeBuffer = nullptr;
  QLineEdit* txtEdgeBufferSize = nullptr;
  QLabel* lblEdgeBufferMB = nullptr;
  ActionButton* cmdMakeISO = nullptr;
  ActionButton* imgMakeISODisable = nullptr;
};

struct ExtractISOPanel {
  QWidget* picPanel = nullptr;  // "picPanel(1)"
  QGroupBox* fraOpenISO = nullptr;
  QLineEdit* txtEOpenISO = nullptr;
  ValueLabel* lblEFileSize = nullptr;
  ActionButton* cmdOpenISO = nullptr;              // "cmdButton(4)"
  ActionButton* cmdBrowseOpenISOFolder = nullptr;  // "cmdBrowseFolder(3)"
  QLabel* lblESizeNote = nullptr;
  QGroupBox* fraExtractTo = nullptr;
  QLineEdit* txtEBaseFolder = nullptr;
  ValueLabel* lblEFreeSpace = nullptr;
  QLineEdit* txtNewFolder = nullptr;
  ActionButton* cmdBaseFolder = nullptr;           // "cmdButton(5)"
  ActionButton* cmdBrowseExtractFolder = nullptr;  // "cmdBrowseFolder(4)"
  QLabel* lblEExtractNote = nullptr;
  ActionButton* cmdExtract = nullptr;
  ActionButton* imgExtractDisable = nullptr;
};

MakeISOPanel BuildMakeISOPanel(QWidget* parent);
ExtractISOPanel BuildExtractISOPanel(QWidget* parent);

// Selections cleared, prompts shown, the image options and free space
// disabled, the start button replaced by its greyed stand-in.
void ResetMakeISOPanel(MakeISOPanel& panel);
// The same for one group of the Make panel: the game folder's prompt and
// "Unknown" title; the image's prompt with its options disabled.
void ResetGameFolderGroup(MakeISOPanel& panel);
void ResetSaveISOGroup(MakeISOPanel& panel);
// The same for the Extract panel; the new-folder box is emptied and
// disabled.
void ResetExtractISOPanel(ExtractISOPanel& panel);

}  // namespace tolvar
