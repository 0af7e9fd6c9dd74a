#pragma once
// PatrolConfigDlg: the editor of the patrol schemes.
//
// Left: every scheme of the store with a check box (marks for deletion; the
// built-in default scheme has none) and a radio button for the one enabled
// scheme. Right: the details of one scheme (name, interval in seconds, split
// layout or "follow the current layout", its devices four to a row). Every
// change goes to the store at once; the close button only closes.
//
// Choices beyond the plain dialog:
//  - saving renames the row that holds the shown scheme's id, found afresh,
//    so a row deleted above it never makes the save rename another row;
//  - the interval must lie within 10-3600 seconds on saving, not only while
//    typing (the field's validator alone lets other text through).
#include <QList>
#include <QModelIndex>
#include <QString>

#include "liveview/patrol_scheme_manager.h"
#include "liveview/ui_patrol_config_dlg.h"
#include "widgets/drop_shadow_widget.h"

class CheckBoxDelegate;
class CheckBoxHeaderView;
class QStandardItemModel;
class RadioButtonDelegate;
class SplitScreenConsoleWidget;

class PatrolConfigDlg : public DropShadowWidget {
  Q_OBJECT
 public:
  // store null: the process-wide store.
  explicit PatrolConfigDlg(QWidget* parent = nullptr, PatrolSchemeManager* store = nullptr);
  ~PatrolConfigDlg() override;

  void reloadCurrentScheme();

  // Inspection (tests).
  Ui_PatrolConfigDlg* form() { return &ui; }
  QStandardItemModel* schemeModel() const { return m_schemeModel; }
  CheckBoxHeaderView* checkBoxHeader() const { return m_checkBoxHeader; }
  QString currentSchemeId() const { return m_curSchemeId; }

 public slots:
  void onbtnCloseclicked();
  void onHeaderCheckStateChanged(bool checked);
  void onRadioButtonClicked(int row);
  void onBtnAddSchemeClicked();
  void onBtnDelSchemeClicked();
  void onTableRowClicked(QModelIndex index);
  void onBtnAddDeviceClicked();
  void onBtnDelDeviceClicked();
  void onBtnSaveSchemeClicked();
  void slotSwitchSplitScreen(int ScreenNumber);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

  // The "Tips" information box.
  virtual void showTips(const QString& text);
  // Runs the device picker of the scheme; true when devices were added.
  virtual bool pickDevices(const QString& schemeId);

 public:
  // The device picker the add button opens: the program installs the
  // recording module's picker in its patrol mode, which adds the chosen
  // devices to the stored scheme and is accepted. The patrol dialog sizes,
  // centres and runs it. Without a factory the button opens nothing.
  using DevicePickerFactory =
      std::function<QDialog*(const QString& schemeId, PatrolSchemeManager* store, QWidget* parent)>;
  static void setDevicePickerFactory(DevicePickerFactory factory);

 private:
  void initSchemeTable();
  void initDeviceTable();
  void loadSchemes();
  void showScheme(const PatrolScheme& scheme);
  void fillDeviceTable(const PatrolScheme& scheme);
  QList<int> getSelectedDeviceIndexes() const;
  void appendSchemeRow(const PatrolScheme& scheme, bool enabled);
  int rowOfScheme(const QString& id) const;
  // The radio of the row of the store's enabled scheme on, every other off.
  void markEnabledRow();
  void flashSavedDevices(bool saved);
  QString deviceText(const PatrolDevice& entry) const;
  void fitDeviceColumns();

  Ui_PatrolConfigDlg ui;
  PatrolSchemeManager* m_store = nullptr;
  QStandardItemModel* m_schemeModel = nullptr;
  CheckBoxHeaderView* m_checkBoxHeader = nullptr;
  RadioButtonDelegate* m_radioButtonDelegate = nullptr;
  CheckBoxDelegate* m_checkBoxDelegate = nullptr;
  SplitScreenConsoleWidget* m_splitScreenWidget = nullptr;
  QString m_curSchemeId;
  int m_curRow = -1;
};
