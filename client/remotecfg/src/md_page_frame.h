#pragma once
// MD_MediaPage: the common frame of the media and storage pages of the remote
// configuration (video capture and encode, media information, time and title,
// privacy mask, fill light, picture and audio pages, the storage pages).
//
// A media page is created by the dialog with its device, asks for its
// parameter groups by command code when the dialog calls setDevice, is
// refreshed by the dialog once the answer has been parsed, and sends its
// group back with a SET code from its Save button. This class holds what
// every such page shares:
//  - the requests, always carrying the page's channel (GETs without a
//    parameter text);
//  - the answer-pending flag of the pages that show one answer to GET 500
//    per request they sent: requestMediaConfig() sets it when the request
//    went out (result 0), takeAnswer() tells whether an answer is due and
//    clears it, so a second answer, or one asked for by another page, is
//    left alone;
//  - the capability copy of the pages that take the dialog's record
//    (keepCapability: -1 for no record, else the copy is made or assigned
//    and the page's previews stopped);
//  - the lazily built controls' flag;
//  - skinned buttons (resizable ones follow the common button size on each
//    resize), the green-titled and the borderless group boxes, and the text
//    items of combo boxes translated in the context "QWidget";
//  - the result boxes of a save by the page's style, and plain message
//    boxes (information boxes with the page as parent and an OK button);
//    tests may route every message to a sink instead of a modal box;
//  - MdXmlText, the writer of the pages' SET texts: an attribute per line,
//    lines separated by a single line feed, values XML-escaped so that no
//    typed or received text can change the document.
//
// GUI thread only.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "remotecfg/device_capability.h"
#include "remotecfg/remote_cfg_widget.h"

class QComboBox;
class QGroupBox;
class QResizeEvent;
class QVBoxLayout;
class PushButton;

// The text of a media SET: pieces joined by single line feeds, no line feed
// at the start or the end.
class MdXmlText {
 public:
  // A raw piece on a line of its own ("<Video>", "</Encode>" ...).
  MdXmlText& line(const QString& raw);
  // "<name" on a line of its own: an element whose attributes follow.
  MdXmlText& open(const char* name);
  // name="value" on a line of its own; the value is XML-escaped.
  MdXmlText& attr(const char* name, const QString& value);
  MdXmlText& attr(const char* name, int value);
  // " />" right after the last attribute (no line feed before it).
  MdXmlText& close();

  const QString& text() const { return m_text; }
  QByteArray bytes() const { return m_text.toUtf8(); }

  // The XML escape used for values: & < > and " become entities.
  static QString escape(const QString& value);

 private:
  void newLine();
  QString m_text;
};

class MD_MediaPage : public RemoteCfg_Widget {
  Q_OBJECT
 public:
  // The boxes a save shows, by page family:
  //  Capture  (video capture): "Error"/"Configuration failure", "Success"/"Configuration success";
  //  Common   (time and title, video encode, fill light, picture capture,
  //            audio pages): "Error"/"Configuration failure", "Successe"/"Configuration successe";
  //  FailureOnly (privacy mask): the failure box only;
  //  Storage  (storage pages): "Error"/"Configuration failed", empty title/"Configuration successful".
  enum class ResultStyle { Capture, Common, FailureOnly, Storage };

  MD_MediaPage(ORV_DEV_INFO* dev, QWidget* parent);
  ~MD_MediaPage() override;

  // The capability copy (null until keepCapability has taken a record).
  const DeviceCapability* capabilityCopy() const { return m_capability.get(); }
  bool controlsBuilt() const { return m_built; }
  bool answerPending() const { return m_answerPending; }

  // Where messages go instead of a modal box (tests); an empty function
  // restores the boxes.
  using MessageSink = std::function<void(QWidget* page, const QString& title, const QString& text)>;
  static void setMessageSink(MessageSink sink);

  // The button picture base every media page uses.
  static QString buttonPicture();
  // A combo-box item text translated in the context "QWidget".
  static QString comboText(const char* text);
  // The render switch: true when the previews are Direct3D views.
  static bool direct3dPreviews();

 protected:
  // Requests with the page's device and channel; each returns the request
  // layer's result (negative: not sent).
  int sendGet(int code);
  int sendCommand(int code, const QByteArray& text, int arg = 0);
  int sendIotCommand(int code, const QByteArray& data, int arg = 0);

  // GET 500 for a page that shows one answer per request.
  int requestMediaConfig();
  // True once per accepted request: the answer is the page's; clears the flag.
  bool takeAnswer();

  // The capability record for pages that take it (see above).
  int keepCapability(DeviceCapability* cap);
  DeviceCapability* capabilityRecord() { return m_capability.get(); }

  // Marks the controls built; false when they were built already.
  bool beginBuild();

  // A skinned PushButton with the page as parent, its text and the fixed
  // size given; a resizable button takes the common size of
  // setButtonFixedSize on each resize of the page.
  PushButton* makeButton(const QString& text, int width = 75, int height = 23, bool resizable = true);
  // Adds group to column and, under it, a row 200 x 50 with a button of
  // text (makeButton), then a stretch; returns the button.
  PushButton* addButtonRow(QVBoxLayout* column, QWidget* group, const QString& text);
  // A group box titled in green, and a group box without a border.
  QGroupBox* makeGroup(const QString& title);
  QGroupBox* makeBorderlessGroup();
  // A combo box with the items translated in the context "QWidget".
  QComboBox* makeCombo(std::initializer_list<const char*> items);

  // The result of a save: negative is a failure, anything else success.
  void showResult(int result, ResultStyle style);
  // Saves whose outcome is the device's answer (PageExchange::saveSet):
  // a SET, and a command; 0 when it left.
  int saveSet(int code, const QByteArray& text, ResultStyle style) { return m_io.saveSet(m_device, code, m_channel, text, saveTexts(style)); }
  int saveCommand(int code, const QByteArray& text, ResultStyle style) {
    return m_io.saveCommand(m_device, code, m_channel, saveTexts(style), 0, text);
  }
  SaveTexts saveTexts(ResultStyle style) const;
  void showSaveMessage(const QString& title, const QString& text) override { showMessage(title, text); }
  // An information box (or the sink) with the page as parent.
  void showMessage(const QString& title, const QString& text);

  void resizeEvent(QResizeEvent* e) override;

 private:
  std::unique_ptr<DeviceCapability> m_capability;
  std::vector<PushButton*> m_resizableButtons;
  bool m_built = false;
  bool m_answerPending = false;
};

// The empty page class of the PTZ video capture: a plain widget with no
// controls, which the dialog does not create.
class MD_VideoCollectPtz_Widget : public QWidget {
  Q_OBJECT
 public:
  explicit MD_VideoCollectPtz_Widget(QWidget* parent = nullptr) : QWidget(parent) {}
};
