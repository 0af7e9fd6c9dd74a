#pragma once
// PTZPresetWidget: the preset page of the PTZ panel. One row per preset the
// device listed ("Preset point:<entry>"); buttons for the watch position,
// call, add and delete. Calls and deletes act on the selected row; for a cloud
// device without rows they open the call or delete dialog (by number).
#include <QWidget>

#include "ptz/ptz_support.h"
#include "ptz/ptz_texts.h"

class QLabel;
class QListView;
class QPushButton;
class QStandardItemModel;
class QNvrWebMessageBox;
class AddPresetDlg;
class RunPresetDlg;
class DelPresetDlg;
class WatchPresetDlg;

class PTZPresetWidget : public QWidget {
  Q_OBJECT
 public:
  explicit PTZPresetWidget(QWidget* parent = nullptr);
  ~PTZPresetWidget() override;

  void setDevice(ORV_DEV_INFO* dev);
  ORV_DEV_INFO* device() const { return m_device.get(); }
  void setPresetList(const VEC_PTZPRESET& presets);
  // Whether the rows are the device's last list read whole. false: the last
  // list asked for was refused or could not be read; the page keeps the
  // older rows and says they may not be current (listNote).
  void setListCurrent(bool current);
  bool listCurrent() const { return m_listCurrent; }
  QLabel* listNote() const { return m_lblListNote; }
  // The watch position the camera reported (the watch dialog marks its row).
  void setGuardPreset(int preset);
  // Whether an entry gets a row (entries with "s", "o", or "#" after the start do not).
  static bool isShownEntry(const QString& entry);
  // The role under which each row keeps the entry it shows: a row's preset is
  // that entry, never read back out of the shown text (a name may hold ':').
  static constexpr int kEntryRole = Qt::UserRole + 1;
  // Whether the page's watch button may be shown for dev: only a camera with
  // IoT PTZ control has a watch position, and ONVIF and RTSP cameras none.
  static bool offersWatch(const ORV_DEV_INFO* dev);

  // The cruise points last listed by the device: deleting a preset a route
  // visits asks first.
  void setRoutePoints(const VEC_PTZCRUISE_POINT& normal, const VEC_PTZCRUISE_POINT& track);
  // Every PTZ answer the panel takes for its device.
  void onDeviceAnswer(const QByteArray& text);
  // Stores the camera's position as preset value (the add dialog's OK): the
  // row shows once the preset list read back holds it; otherwise the page
  // says why not.
  void storePreset(ORV_DEV_INFO* dev, const QString& value);
  // A preset change waits for the camera's list.
  bool changePending() const { return m_wait.active(); }

  QStandardItemModel* model() const { return m_model; }
  QListView* listView() const { return m_listView; }
  QPushButton* m_btnPresetWatch = nullptr;
  QPushButton* m_btnPresetRun = nullptr;
  QPushButton* m_btnPresetEdit = nullptr;
  QPushButton* m_btnPresetDelte = nullptr;
  AddPresetDlg* addDialog() const { return m_addPresetDlg; }
  RunPresetDlg* runDialog() const { return m_runPresetDlg; }
  DelPresetDlg* delDialog() const { return m_delPresetDlg; }
  WatchPresetDlg* watchDialog() const { return m_watchPresetDlg; }
  QNvrWebMessageBox* hintBox() const { return m_msgBox; }
  const VEC_PTZPRESET& presets() const { return m_presets; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void on_m_btnPresetRun_clicked();
  void on_m_btnPresetEdit_clicked();
  void on_m_btnPresetDelte_clicked();
  void on_m_btnPresetWatch_clicked();

 private:
  // The entry of the selected row (false without a selection).
  bool selectedPreset(QString* preset, int* row) const;
  void showHint(const QString& text);
  void updateListNote();

  QListView* m_listView = nullptr;
  AddPresetDlg* m_addPresetDlg = nullptr;
  RunPresetDlg* m_runPresetDlg = nullptr;
  DelPresetDlg* m_delPresetDlg = nullptr;
  WatchPresetDlg* m_watchPresetDlg = nullptr;
  PtzDeviceRef m_device;
  QNvrWebMessageBox* m_msgBox = nullptr;
  QStandardItemModel* m_model = nullptr;
  QLabel* m_lblListNote = nullptr;
  bool m_listCurrent = true;
  VEC_PTZPRESET m_presets;
  VEC_PTZCRUISE_POINT m_normalPoints, m_trackPoints;
  PtzChangeWait m_wait{this};
};
