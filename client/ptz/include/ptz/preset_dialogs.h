#pragma once
// The preset page's dialogs: add (number 1..255, or a free name for ONVIF and
// RTSP channels), delete and call by number, and the watch position.
//
// Each keeps a weak reference to the device it was opened for (PtzDeviceRef):
// a device removed while the dialog is open is not sent to.
#include <QDialog>

#include "ptz/ptz_support.h"
#include "ptz/ptz_texts.h"
#include "widgets/drop_shadow_widget.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QModelIndex;

// What the add, delete and call dialogs share: the device they were opened
// for, held weakly, and the skinned title strip.
class PresetDialogBase : public DropShadowWidget {
  Q_OBJECT
 public:
  void setDevice(const ORV_DEV_INFO* dev) { m_device.set(dev); }
  ORV_DEV_INFO* device() const { return m_device.get(); }

 protected:
  explicit PresetDialogBase(QWidget* parent);
  void paintEvent(QPaintEvent* e) override;
  // The device while it is registered; otherwise says so and closes.
  std::shared_ptr<ORV_DEV_INFO> deviceOrClose();

  PtzDeviceRef m_device;
};

class AddPresetDlg : public PresetDialogBase {
  Q_OBJECT
 public:
  explicit AddPresetDlg(QWidget* parent = nullptr);
  void updateLayout();
  // The rows the duplicate check reads (the page's).
  void setListModel(QStandardItemModel* model) { m_listModel = model; }
  // How a new preset is stored (the page's, which shows it once the camera
  // lists it); without one the dialog only sends setpreset and the list request.
  using StoreFn = std::function<void(ORV_DEV_INFO* dev, const QString& value)>;
  void setStore(StoreFn fn) { m_store = std::move(fn); }

  QLabel* m_lblTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QLabel* m_lblPreset = nullptr;
  QLineEdit* m_lineEditPreset = nullptr;
  QComboBox* m_cbBoxPreset = nullptr;
  QLabel* m_lblTextInfo = nullptr;
  QPushButton* m_btnOK = nullptr;
  QPushButton* m_btnCancle = nullptr;

 public slots:
  void on_m_btnOK_clicked();
  void on_m_btnCancle_clicked();
  void on_m_btnClose_clicked();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool usesName() const;
  QStandardItemModel* m_listModel = nullptr;
  StoreFn m_store;
};

// Delete and call: a preset number 1..255 and the button that sends it.
class PresetNumberDlg : public PresetDialogBase {
  Q_OBJECT
 public:
  QLabel* m_lbTitle = nullptr;
  QPushButton* m_btnClose = nullptr;
  QLabel* m_lbPreset = nullptr;
  QComboBox* m_cbxPreset = nullptr;

 protected:
  // The texts come translated in the subclass's words; withInfo: a message
  // line under the number. The subclass connects its slots by name once it
  // is built.
  PresetNumberDlg(QWidget* parent, const QString& title, const QString& presetLabel, bool withInfo,
                  const char* actionName, const QString& actionText);
  // Sends the command made of the chosen number to the device.
  void sendChosen(QByteArray (*command)(const QString& preset));

  QPushButton* m_actionButton = nullptr;
  QLabel* m_infoLabel = nullptr;  // null without a message line
};

class DelPresetDlg : public PresetNumberDlg {
  Q_OBJECT
 public:
  explicit DelPresetDlg(QWidget* parent = nullptr);

  QLabel* m_lbTextInfo = nullptr;
  QPushButton* m_btnDel = nullptr;

 public slots:
  void on_m_btnDel_clicked();
  void on_m_btnClose_clicked();
};

class RunPresetDlg : public PresetNumberDlg {
  Q_OBJECT
 public:
  explicit RunPresetDlg(QWidget* parent = nullptr);

  QPushButton* m_btnRun = nullptr;

 public slots:
  void on_m_btnRun_clicked();
  void on_m_btnClose_clicked();
};

class WatchPresetDlg : public QDialog {
  Q_OBJECT
 public:
  explicit WatchPresetDlg(QWidget* parent = nullptr);
  void setPresetList(ORV_DEV_INFO* dev, const VEC_PTZPRESET& presets);
  // The watch position the camera reported: its row is marked.
  void setWatchGuard(int preset);
  // The camera refused to report its watch position: the mark may not be
  // where the camera has it, and the dialog says so (until the next report).
  void onWatchReadRefused();
  ORV_DEV_INFO* device() const { return m_device.get(); }
  QStandardItemModel* model() const { return m_model; }
  QLabel* note() const { return m_lblNote; }

  QPushButton* m_btnSet = nullptr;
  QPushButton* m_btnDelete = nullptr;
  QPushButton* m_btnGet = nullptr;
  QPushButton* m_btnCall = nullptr;
  QListView* m_listview = nullptr;

 public slots:
  void on_GetBtnClicked();
  void on_CallBtnClicked();
  void on_SetBtnClicked();
  void on_DeleteBtnClicked();

 private:
  // The device while it is registered; otherwise the dialog says so and closes.
  std::shared_ptr<ORV_DEV_INFO> deviceOrClose();
  void markWatchRow(const QModelIndex& index);
  void clearWatchMark();
  // Sends DeleteWatchGuard; true when it went out.
  bool sendDelete(const std::shared_ptr<ORV_DEV_INFO>& dev);

  QStandardItemModel* m_model = nullptr;
  QLabel* m_lblNote = nullptr;
  PtzDeviceRef m_device;
  VEC_PTZPRESET m_presets;
  QStandardItem* m_watchItem = nullptr;
};
