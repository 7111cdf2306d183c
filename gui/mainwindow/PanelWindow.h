// SPDX-License-Identifier: MIT
#pragma once
// What a work panel's controller uses of the window the panel sits in.
#include <functional>

class QWidget;

namespace tolvar {

struct MainMenus;

struct PanelWindow {
  QWidget& owner;  // of the panel's dialogs and pop-ups
  const MainMenus& menus;
  std::function<int()> shownPanel;  // the panel in front: 0 Make ISO, 1 Extract ISO
};

}  // namespace tolvar
