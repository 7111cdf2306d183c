// SPDX-License-Identifier: MIT
#include "gui/mainwindow/AboutBox.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/core/MessageCatalogue.h"
#include "gui/widgets/IconSet.h"

namespace tolvar {

// The dialog builds its whole widget tree here. Every widget is parented to the dialog or sits in
// its layout, so all of them are deleted with it.
AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About TolvarGUI"));
  auto* logo = new QLabel(this);
  logo->setObjectName(QStringLiteral("imgLogo"));
  // The program icon is rendered at 48 by 48 pixels and pinned to the top, so it stays level with
  // the title when the credits text makes the row taller.
  logo->setPixmap(ButtonIcon(ButtonPicture::kProgram).pixmap(48, 48));
  logo->setAlignment(Qt::AlignTop);

  auto* title = new QLabel(QString::fromLatin1(kAppTitle), this);
  title->setObjectName(QStringLiteral("lblTitle"));
  QFont big = title->font();
  // The title size is scaled from the label's inherited font rather than fixed: a 10-point font
  // becomes 14 points, so the title grows or shrinks with the font the dialog is given.
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  title->setFont(big);

  auto* text = new QLabel(QStringLiteral("Prepares, checks and moves Xbox game disc images.\n\n"
                                         "TolvarGUI: layout tools, image build and extract jobs,\n"
                                         "XBE patcher, MD5 verification and the Xbox FTP client.\n"
                                         "ironloom: builds XDVDFS images from game folders.\n"
                                         "unloom: extracts XDVDFS images into folders.\n"
                                         "tolvarmd5: MD5 digests of folder trees.\n\n"
                                         "Released under the MIT licence."),
                          this);
  text->setObjectName(QStringLiteral("lblCredits"));
  // The credits can be selected and copied with the mouse but not edited.
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
  // Ok is the only button, so accepted is the one way the button box closes the dialog.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* words = new QVBoxLayout;
  words->addWidget(title);
  words->addWidget(text);
  auto* top = new QHBoxLayout;
  top->addWidget(logo);
  // Stretch factor 1 gives the text column all the extra width, leaving the logo at its own size.
  top->addLayout(words, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);
}

}  // namespace tolvar
