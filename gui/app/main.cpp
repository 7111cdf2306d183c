// TolvarGUI: everything but the entry point lives in the desktop libraries.
#include "gui/app/TolvarApplication.h"

int main(int argc, char** argv) {
  return tolvar::RunTolvarGUI(argc, argv);
}
