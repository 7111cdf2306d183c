// SPDX-License-Identifier: MIT
#include "gui/core/MessageCatalogue.h"

#include <array>

namespace tolvar {
namespace {

// Error n is entry n - 1; each text starts with its bracketed code, and "|" marks a line break
// that Lines turns into CR LF.
constexpr std::array<const char*, 33> kErrors = {
    "[ERR_SHELLERROR] Error executing batch file",
    "[ERR_HELPNOTFOUND] Help file not found",
    "[ERR_FILENOTFOUND] File not found",
    "[ERR_GAMEFOLDERNOTSET] Game folder not specified|Either the game folder was not specified "
    "or the|game folder was deleted, moved, or renamed.|To continue, select another game folder.",
    "[ERR_NEWFOLDERNOTSET] New folder not specified|You must specify a valid 'New Folder' name "
    "to|extract or download to.|To continue, specify a valid 'New Folder' name.",
    "[ERR_LAYOUTNOTSET] Layout file not specified|Either the layout file was not specified or "
    "the|layout file was deleted, moved, or renamed.|To continue, select another layout file.",
    "[ERR_ISONOTSET] ISO file not specified",
    "[ERR_INVALIDLAYOUTFILE] Unrecognized layout file",
    "[ERR_INVALIDISOFILE] Unrecognized ISO file",
    "[ERR_NODRIVEASPATH] Game folder cannot be the root folder",
    "[ERR_OPTFAILED] Fatal error during optimization",
    "[ERR_CANTOPTIMIZE] Unable to optimize layout file",
    "[ERR_CANNOTOVERWRITE] Cannot overwrite current file in use",
    "[ERR_BADFILENAME] Bad file or folder name",
    "[ERR_CANNOTREMOVE] Cannot remove this file from layout",
    "[ERR_NOROOTSCRIPT] Root folder cannot be a part of scripts",
    "[ERR_WILDCARD] Wild-card characters unsupported",
    "[ERR_NOFILESIZEARGUMENT] No file size argument provided",
    "[ERR_NOSECTORARGUMENT] No sector argument provided",
    "[ERR_UNRECOGNIZEDLINE] Unrecognized start of line",
    "[ERR_UNRECOGNIZEDCOMMAND] Unrecognized command",
    "[ERR_BADARGUMENTS] Wrong number of arguments",
    "[ERR_DUPLICATEFILE] Ignoring duplicate file",
    "[ERR_PATCHNAMENOTFOUND] Patch name not specified",
    "[ERR_HEXEMPTY] Patch hex value not specified",
    "[ERR_HEXINVALIDHEX] Hex value contains invalid characters",
    "[ERR_HEXNOTPAIRED] Hex value not paired",
    "[ERR_HEXLENGTHMISMATCH] Length of hex values do not match",
    "[ERR_ACTIONNOTRECOGNIZED] Action not recognized",
    "[ERR_ACTIONNOTFOUND] Action not specified",
    "[ERR_SCRIPTNAMENOTFOUND] Script name not specified",
    "[ERR_SCRIPTVERSIONMISMATCH] Script version mismatch",
    "[ERR_NOFOLDERS] No folders found",
};

// Appended to several confirmations; the two bars become an empty line before the question.
constexpr char kContinue[] = "||Do you wish to continue?";

// Replaces every "|" on a copy, so a text stored as "a|b" comes out as "a\r\nb"; a text without
// bars is returned unchanged.
QString Lines(const QString& stored) {
  return QString(stored).replace(QLatin1Char('|'), QLatin1String("\r\n"));
}

}  // namespace

QString ErrorText(int n) {
  // Numbers outside the catalogue give a code with the number instead of failing: 0 gives
  // "[ERR_CRYPTIC] 0:0", and 34 gives "[ERR_CRYPTIC] 0:34".
  if (n < 1 || n > int(kErrors.size()))
    return QStringLiteral("[ERR_CRYPTIC] 0:") + QString::number(n);
  // Error 3, for example, reads kErrors[2], "[ERR_FILENOTFOUND] File not found".
  return Lines(QString::fromLatin1(kErrors[size_t(n - 1)]));
}

// Builds the box for confirmation n: each case starts from a Yes/No exclamation box titled
// kAppTitle, sets the text, and changes only the buttons, icon or title that differ.
Confirmation ConfirmationFor(int n, const QString& text) {
  const QString title = QString::fromLatin1(kAppTitle);
  const auto L = [](const char* s) { return QString::fromLatin1(s); };
  // These defaults stay for the cases that do not override them: 2, 4, 7 and 8 keep Yes/No, the
  // exclamation icon and the program title.
  Confirmation c{QString(), title, MsgButtons::kYesNo, MsgIcon::kExclamation};
  switch (n) {
    case 1:
      c.text = L("Layer optimization is recommended before creating an ISO or|any type of layout "
                 "editting is done. Layer optimization moves|the layer 1 files to the beginning "
                 "of the layout and moves the|layer 0 files to the end of the layout where seek, "
                 "access, and|transfer times may be better. Are you sure you want to perform|"
                 "this operation before layer optimization?") +
               L(kContinue);
      // Among the Yes/No boxes, only this one and message 5 use the information icon.
      c.icon = MsgIcon::kInformation;
      break;
    case 2:
      c.text = L("You will lose any changes made to this layout.") + L(kContinue);
      break;
    case 3:
      c.text = L("The layout file has changed.||Do you want to save the changes?");
      // Message 3 is the only one with Cancel besides Yes and No.
      c.buttons = MsgButtons::kYesNoCancel;
      break;
    case 4:
      c.text = L("WARNING: TitleID Mismatch||Could not verify the TitleID of this ACL file.|This "
                 "warning could have happened for a few reasons:||1. TitleID of Default.XBE and "
                 "ACL file did not match|2. Game Folder was not set to gather TitleID "
                 "information|3. ACL file did not contain TitleID information") +
               L(kContinue);
      break;
    case 5:
      // The caller's text is the whole question here, followed by the continue prompt.
      c.text = text + L(kContinue);
      c.icon = MsgIcon::kInformation;
      break;
    case 6:
      // The caller's text goes first, so passing "/x/game.iso" gives "/x/game.iso already exists."
      // with the replace question on the next line.
      c.text = text + L(" already exists.|Do you want to replace it?");
      c.title = L("Save ISO As");
      break;
    case 7:
      c.text = L("WARNING: Excluded Files\\Folder Detected||One or more files exists in the game "
                 "folder that|were excluded from the layout file. Be sure that|you DO NOT want "
                 "to include these files in your|final ISO. View the layout file for clues about|"
                 "their exclusions.") +
               L(kContinue);
      break;
    case 8:
      // The caller's text sits between the heading and the rest, so passing "3" gives "ERRORS
      // DETECTED: 3 Missing Files\Folders" as the first line.
      c.text = L("ERRORS DETECTED: ") + text +
               L(" Missing Files\\Folders|The files listed was specified in the layout file|but "
                 "was not found in your game folder.|Ironloom will not build the ISO until "
                 "the|errors are fixed.||If you are certain that the missing files are|"
                 "intentional, for example you deleted demo files|from the game folder, "
                 "TolvarGUI can remove these|files from the layout.||Would you like to remove "
                 "these files from the layout now?");
      break;
    case 9:
      c.text = L("Connection '") + text + L("' already exists.|Do you want to replace it?");
      c.title = L("Save Connection As");
      break;
    // Any other number, including 0 and negatives, gives an OK box with the information icon, the
    // program title and empty text.
    default:
      c.buttons = MsgButtons::kOK;
      c.icon = MsgIcon::kInformation;
      break;
  }
  // The conversion runs after the caller's text is joined in, so bars inside that text also become
  // line breaks.
  c.text = Lines(c.text);
  return c;
}

}  // namespace tolvar
