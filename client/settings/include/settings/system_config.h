#pragma once
// CSystemConfig: the local settings page of the main window (page 5,
// "Sys.Setting"). A navigation column of three items on the left ("Basic
// setting", "Path setting", "Time setting", chosen by moving the mouse onto
// them) and the chosen page on the right, loaded afresh from the stored
// configuration each time it is shown. The page itself saves nothing.
#include <QMutex>
#include <QWidget>

#include "pageif/main_window_views.h"

class CSysBasicConfig;
class CSysPathConfig;
class CSysTimeConfig;
class QLabel;
class QSysConfigLabel;

class CSystemConfig : public QWidget, public SystemConfigPageIf {
  Q_OBJECT
 public:
  enum ItemId { ItemBasic = 17, ItemPath = 18, ItemTime = 19 };

  explicit CSystemConfig(QWidget* parent = nullptr);
  ~CSystemConfig() override;

  // The page most recently built; one without parent when none was built yet.
  static CSystemConfig* getInstance();

  void resetView();
  void updateLoginModeView() override;
  void selectItem(int id);
  void highlightItem(int id);
  void showPage(int id);

  // SystemConfigPageIf
  void updateLayout() override {
    resetView();
  }
  void disableHardwareDecoding() override;

  CSysBasicConfig* basicPage() const { return m_basic; }
  CSysPathConfig* pathPage() const { return m_path; }
  CSysTimeConfig* timePage() const { return m_time; }
  QSysConfigLabel* navItem(int id) const;
  // The id of the item shown highlighted (0 when none is).
  int highlightedItem() const { return m_highlighted; }

 protected:
  void customEvent(QEvent* event) override;

 private:
  CSysPathConfig* m_path = nullptr;
  CSysBasicConfig* m_basic = nullptr;
  CSysTimeConfig* m_time = nullptr;
  QWidget* m_pages[3] = {};
  QSysConfigLabel* m_itemBasic = nullptr;
  QSysConfigLabel* m_itemPath = nullptr;
  QSysConfigLabel* m_itemTime = nullptr;
  QSysConfigLabel* m_items[3] = {};
  QLabel* m_separator = nullptr;
  int m_highlighted = 0;
};
