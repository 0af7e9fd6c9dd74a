#pragma once
// The route pages of the PTZ panel and their editors: cruise routes (the
// device's "orbits": normal and tracking cruises over presets) and tracks
// (the device's "loci": recorded movements).
#include <QWidget>

#include "core/dev_info.h"
#include "ptz/ptz_support.h"
#include "ptz/ptz_texts.h"
#include "widgets/drop_shadow_widget.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QNvrWebMessageBox;
class MainviewPTZWidget;

class PTZCruiseEditWidget : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit PTZCruiseEditWidget(QWidget* parent = nullptr);
  void setDevice(ORV_DEV_INFO* dev);
  void setCruiseInfo(const PTZCRUISE_INFO& info) { m_stCruiseInfo = info; }
  void setPresetList(const VEC_PTZPRESET& presets) { m_vecPresetList = presets; }
  void setNormalLineData(const VEC_PTZCRUISE_POINT& v) { m_vecNormalLineData = v; }
  void setTrackLineData(const VEC_PTZCRUISE_POINT& v) { m_vecTrackLineData = v; }
  void refreshData();
  const VEC_PTZCRUISE_POINT& normalLineData() const { return m_vecNormalLineData; }
  const VEC_PTZCRUISE_POINT& trackLineData() const { return m_vecTrackLineData; }
  QStandardItemModel* pointModel() const { return m_pModel; }
  QNvrWebMessageBox* hintBox() const { return m_pMessageBox; }
  // Every PTZ answer the panel takes for its device. A point added or
  // removed shows once the route list read back holds the change.
  void onDeviceAnswer(const QByteArray& text);
  bool changePending() const { return m_wait.active(); }
  // The device the dialog works on (it may differ from the panel's once the
  // live view's selection moved) and whether dev is it.
  DevInfoPtr device() const { return m_device.lock(); }
  bool servesDevice(const ORV_DEV_INFO* dev) const { return m_device.refersTo(dev); }

  QLabel* m_lblTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QComboBox* m_cbblCruiseRoute = nullptr;
  QTableView* m_tbvCruisePreset = nullptr;
  QComboBox* m_cbbAddPreset = nullptr;
  QLabel* m_lblStayTime = nullptr;
  QLineEdit* m_leStayTime = nullptr;
  QComboBox* m_cbbStayTime = nullptr;
  QPushButton* m_btnAdd = nullptr;
  QPushButton* m_btnDelete = nullptr;

 public slots:
  void on_m_btnClose_clicked();
  void cruiseRouteChange(int iIndex);
  void on_m_btnAdd_clicked();
  void on_m_btnDelete_clicked();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  bool currentRoute(int* orbitId, int* orbitType) const;
  void hint(const QString& text);
  // The device was removed while the dialog was open: say so and close.
  void closeForGoneDevice();
  // Sends a point change of one route; the table follows the route list read
  // back, and expected is what the route holds when the change took.
  void changeRoute(const DevInfoPtr& dev, const QByteArray& change, int orbitId, int orbitType,
                   const VEC_PTZCRUISE_POINT& expected, const QString& refused);
  // The points of one route, in order.
  static VEC_PTZCRUISE_POINT routePoints(const VEC_PTZCRUISE_POINT& all, int orbitId);

  PtzDeviceRef m_device;
  PtzChangeWait m_wait{this};
  PTZCRUISE_INFO m_stCruiseInfo;
  VEC_PTZPRESET m_vecPresetList;
  VEC_PTZCRUISE_POINT m_vecNormalLineData;
  VEC_PTZCRUISE_POINT m_vecTrackLineData;
  QStandardItemModel* m_pModel = nullptr;
  QNvrWebMessageBox* m_pMessageBox = nullptr;
};

class PTZCruiseWidget : public QWidget {
  Q_OBJECT
 public:
  explicit PTZCruiseWidget(MainviewPTZWidget* ptz, QWidget* parent = nullptr);
  void setDevice(ORV_DEV_INFO* dev);
  ORV_DEV_INFO* device() const { return m_device.get(); }
  void setCruiseRoutes(const PTZCRUISE_INFO& info);
  QStandardItemModel* model() const { return m_pModel; }
  QListView* listView() const { return m_listView; }
  PTZCruiseEditWidget* editor() const { return m_pCruiseEditWidget; }
  QNvrWebMessageBox* hintBox() const { return m_pMessageBox; }

  // Every PTZ answer the panel takes for the page's device: the camera's
  // refusal of the call or stop the page sent last is shown.
  void onDeviceAnswer(const QByteArray& text) { m_action.onAnswer(text); }
  // Whether a refusal of the call or stop sent last would still be shown.
  bool actionWatched() const { return m_action.active(); }
  bool servesDevice(const ORV_DEV_INFO* dev) const { return m_device.refersTo(dev); }

  QPushButton* m_btnCruiseRun = nullptr;
  QPushButton* m_btnCruiseStop = nullptr;
  QPushButton* m_btnCruiseEdit = nullptr;

 public slots:
  void on_m_btnCruiseRun_clicked();
  void on_m_btnCruiseEdit_clicked();
  void on_m_btnCruiseStop_clicked();

 private:
  MainviewPTZWidget* m_pPtzWidget = nullptr;
  PTZCruiseEditWidget* m_pCruiseEditWidget = nullptr;
  int m_iCruiseRouteCount = 0;
  int m_iTrackCruiseCount = 0;
  void hint(const QString& text);
  PtzDeviceRef m_device;
  QNvrWebMessageBox* m_pMessageBox = nullptr;
  // The call or stop sent last, until the camera refuses it or the deadline passes.
  PtzActionWatch m_action{this, [this](const QString& text) { hint(text); }};
  QStandardItemModel* m_pModel = nullptr;
  QListView* m_listView = nullptr;
};

class PTZOrbitEditWidget : public DropShadowWidget {
  Q_OBJECT
 public:
  explicit PTZOrbitEditWidget(QWidget* parent = nullptr);
  // Another device: its record state is not known until it lists its tracks.
  void setDevice(ORV_DEV_INFO* dev);
  void setOrbitRouteCount(int count) { m_iOrbitRouteCount = count; }
  void setLineData(const VEC_PTZLOCUS_POINT& v) { m_vecLineData = v; }
  void refreshData();
  // The camera records a track (as its last answer said).
  bool isRecording() const { return m_bRecording; }
  QNvrWebMessageBox* hintBox() const { return m_pMessageBox; }
  // Every PTZ answer the panel takes for its device: a track list that names
  // the track being recorded sets the record state.
  void onDeviceAnswer(const QByteArray& text);
  bool changePending() const { return m_wait.active(); }
  // As for the cruise editor: the dialog's own device.
  DevInfoPtr device() const { return m_device.lock(); }
  bool servesDevice(const ORV_DEV_INFO* dev) const { return m_device.refersTo(dev); }

  QLabel* m_lblTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QComboBox* m_cbbOrbitRoute = nullptr;
  QCheckBox* m_ckbTrack = nullptr;
  QPushButton* m_btnRecord = nullptr;

 public slots:
  void on_m_btnClose_clicked();
  void orbitRouteChange(int iIndex);
  void onTrackStatusChange(int iStatus);
  void on_m_btnRecord_clicked();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void hint(const QString& text);
  // The device was removed while the dialog was open: say so and close.
  void closeForGoneDevice();
  // Shows the record state: the track being recorded (0 none).
  void setRecording(int locusId);

  PtzDeviceRef m_device;
  PtzChangeWait m_wait{this};
  int m_iOrbitRouteCount = 0;
  VEC_PTZLOCUS_POINT m_vecLineData;
  bool m_bRecording = false;
  int m_recordingId = 0;
  QNvrWebMessageBox* m_pMessageBox = nullptr;
};

class PTZOrbitWidget : public QWidget {
  Q_OBJECT
 public:
  explicit PTZOrbitWidget(MainviewPTZWidget* ptz, QWidget* parent = nullptr);
  void setDevice(ORV_DEV_INFO* dev);
  ORV_DEV_INFO* device() const { return m_device.get(); }
  void setOrbitRouteCount(const int& count);
  QStandardItemModel* model() const { return m_pModel; }
  QListView* listView() const { return m_listView; }
  PTZOrbitEditWidget* editor() const { return m_pOrbitEditWidget; }
  QNvrWebMessageBox* hintBox() const { return m_pMessageBox; }

  // Every PTZ answer the panel takes for the page's device: the camera's
  // refusal of the call or stop the page sent last is shown.
  void onDeviceAnswer(const QByteArray& text) { m_action.onAnswer(text); }
  // Whether a refusal of the call or stop sent last would still be shown.
  bool actionWatched() const { return m_action.active(); }
  bool servesDevice(const ORV_DEV_INFO* dev) const { return m_device.refersTo(dev); }

  QPushButton* m_btnOrbitRun = nullptr;
  QPushButton* m_btnOrbitStop = nullptr;
  QPushButton* m_btnOrbitEdit = nullptr;

 public slots:
  void on_m_btnOrbitRun_clicked();
  void on_m_btnOrbitStop_clicked();
  void on_m_btnOrbitEdit_clicked();

 private:
  MainviewPTZWidget* m_pPtzWidget = nullptr;
  PTZOrbitEditWidget* m_pOrbitEditWidget = nullptr;
  int m_iOrbitRouteCount = 0;
  void hint(const QString& text);
  PtzDeviceRef m_device;
  QNvrWebMessageBox* m_pMessageBox = nullptr;
  // The call or stop sent last, until the camera refuses it or the deadline passes.
  PtzActionWatch m_action{this, [this](const QString& text) { hint(text); }};
  QStandardItemModel* m_pModel = nullptr;
  QListView* m_listView = nullptr;
};
