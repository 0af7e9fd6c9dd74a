// The pages, the login dialog and the remote configuration dialog that this
// program is built with. Each page registers its factory here when its area
// is part of the build (and its library is linked into client_mainwindow);
// a page id without a factory has no tile and no steps that need it.
//
// Built in today: the live view page; no login dialog (the local account
// logs in directly), no remote configuration dialog.
#include "liveview/main_view.h"
#include "mainwindow/main_window.h"
#include "widgets/tool_page.h"

void MainWindow::registerBuiltInPages() {
  registerPageFactory(PAGE_MAIN_VIEW, [](MainWindow* window) -> QWidget* { return new MainView(window, window); });
}
