#pragma once
// AL_AnalysisPage: the skeleton the smart-analysis pages of the remote
// configuration share (face recognition, licence plate, humanoid detection,
// the IoT humanoid alarm, high-altitude parabola, and the two-panel humanoid
// region/line-crossing and vehicle pages).
//
// How the dialog drives it: the first tree click gives the page its own heap
// copy of the capability record (setDeviceInfo copies again on every later
// click), sets the channel and calls setDevice, which sends the page's
// request(s) only when the page holds a capability copy (sendRequests, the
// page's own condition on that copy). When the answer has been parsed into
// RemoteCfgData the dialog calls onRefreshUI: the widgets are built once
// (initUI), then filled (showConfig); then startPreview. Answer 1030 reaches
// setDevMType, which changes only the page's model type, never the value its
// panels were built with.
//
// initUI (single-panel pages): a group box titled groupTitle() around one
// panel of panelKind(), a Save and a Default button below it. A two-panel
// page overrides initUI and builds its tabs with makePanel and makeButtonRow,
// and lists its panels in previewPanels so that the preview, the repaint timer
// and the button sizes cover both.
//
// The panel's ReDrawLine button calls back resetRegionToFullFrame (region
// kinds 0, 5, 10), resetLineToDefault (line kinds 1, 6, 11) or
// resetAreaToFullFrame (kinds 2, 3, 9): the page puts its stored area back to
// the default of its 1600 x 900 reference frame.
//
// Save reports its result with showSaveResult: a negative result "Error" /
// "Configuration failure", any other "Successe" / "Configuration successe".
//
// GUI thread only.
#include <QList>
#include <QString>

#include "remotecfg/remote_cfg_widget.h"

class QGroupBox;
class QHBoxLayout;
class QVBoxLayout;
class QResizeEvent;
class QTimerEvent;
class AL_ItemWidgetFactory;
class PushButton;
struct DeviceCapability;

class AL_AnalysisPage : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  // withPreview: the page shows a live preview, repainted every 40 ms by its timer.
  AL_AnalysisPage(ORV_DEV_INFO* dev, QWidget* parent, bool withPreview);
  ~AL_AnalysisPage() override;

  // Stores the device, then sendRequests when the page holds a capability copy.
  void setDevice(ORV_DEV_INFO* dev) override;
  // Null: -1. Else the page's own copy follows the record (allocated on the
  // first call; both entries' leading integer cleared); 0.
  int setDeviceInfo(DeviceCapability* cap) override;
  void setDevMType(int type) override { setDevModelType(type); }
  virtual void setDevModelType(int type) { m_devModelType = type; }
  // Builds the widgets on first use, then showConfig.
  void onRefreshUI() override;
  // Start: each preview panel's view that does not play yet, with
  // (m_device, m_capability, stream 1), when both are set. Stop: each view
  // that plays, when m_device is set.
  void startPreview() override;
  void stopPreview() override;

  // The ReDrawLine call-backs of the panel (the page's stored area to its default).
  virtual void resetRegionToFullFrame() {}
  virtual void resetLineToDefault() {}
  virtual void resetAreaToFullFrame() {}

  // For the dialog's tests and the pages' own.
  AL_ItemWidgetFactory* panel() const { return m_panel; }
  DeviceCapability* capability() const { return m_capability; }
  int devModelType() const { return m_devModelType; }
  bool uiBuilt() const { return m_uiBuilt; }
  QGroupBox* groupBox() const { return m_groupBox; }
  PushButton* saveButton() const { return m_btnSave; }
  PushButton* defaultButton() const { return m_btnDefault; }
  // How often the repaint timer has repainted a playing view.
  int timerRepaints() const { return m_timerRepaints; }
  // The timer's work, callable without waiting for a tick.
  void repaintTick();

 public slots:
  virtual void onSaveBtnClicked() {}
  virtual void onDefaultBtnClicked() {}

 protected:
  // The page's GET(s), each gated by its own flag of m_capability (non-null here).
  virtual void sendRequests() = 0;
  // The single panel's kind and the group box title (tr of the page).
  virtual int panelKind() const = 0;
  virtual QString groupTitle() const = 0;
  // Fills the controls from RemoteCfgData.
  virtual void showConfig() {}
  // The first-use build (single-panel skeleton); runs once through ensureUI.
  virtual void initUI();
  void ensureUI();
  // The panels whose previews the page starts, stops and repaints (default:
  // m_panel). A page that overrides it calls stopPreview in its own
  // destructor (the base's destructor sees only m_panel).
  virtual QList<AL_ItemWidgetFactory*> previewPanels() const;

  // A panel of kind built for this page: constructor (kind, this, m_channel),
  // setCapability (m_capability), setDevModelType (m_devModelType),
  // setupItems, layoutItems.
  AL_ItemWidgetFactory* makePanel(int kind);
  // Save and Default (the skin button picture, 75 x 23, connected to the two
  // slots) in a row with a stretch after them; the row is returned.
  QHBoxLayout* makeButtonRow();
  // The texts of a save's outcome (PageExchange::saveSet).
  SaveTexts saveTexts() const;
  // The IoT document of code as the page's save (its answer decides).
  int saveIotDocument(int code, const QByteArray& doc);

  void resizeEvent(QResizeEvent* e) override;
  void timerEvent(QTimerEvent* e) override;

  AL_ItemWidgetFactory* m_panel = nullptr;
  DeviceCapability* m_capability = nullptr;
  bool m_uiBuilt = false;
  QGroupBox* m_groupBox = nullptr;
  int m_devModelType = 100;
  PushButton* m_btnSave = nullptr;
  PushButton* m_btnDefault = nullptr;
  QVBoxLayout* m_mainLayout = nullptr;

 private:
  int m_timerId = 0;
  int m_timerRepaints = 0;
};
