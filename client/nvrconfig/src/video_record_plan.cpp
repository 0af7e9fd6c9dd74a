// The NVR window's record plan page and its form.
#include "video_record_plan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>

// Sets up a page whose state is fixed by the time the constructor returns: the form is built, the
// initial choices are made, and then the inputs are disabled. The widgets are created and placed
// in one step and captioned in a second, which can run again without rebuilding anything. The
// channel boxes live in an array where index n - 1 belongs to channel n, and the building,
// captioning, ticking and disabling loops share that rule.
QSysCnfRecordPlan::QSysCnfRecordPlan(int pageIndex, CNVRConfig* parent) : QWidget(parent), m_pNvrConfig(parent) {
  (void)pageIndex;
  // The form comes first because the lines below dereference its widgets, which are null until
  // then.
  setupForm();
  m_labelIPChannel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (int i = 1; i <= 12; ++i) m_cbxIPChannel->addItem(QString::number(i));
  m_cbxIPChannel->setCurrentIndex(0);
  // The palette is copied, changed and set back, so the other colours of the button stay as they
  // were. QPalette::All gives the caption the same blue when the button is disabled too.
  QPalette pal = m_radioBtnTimeRecord->palette();
  pal.setColor(QPalette::All, QPalette::WindowText, QColor(0, 0, 200, 255));
  m_radioBtnTimeRecord->setPalette(pal);
  m_radioBtnNoRecord->setChecked(true);
  m_radioBtnTimeRecord->setChecked(false);
  m_checkBoxAllChannel->setChecked(false);
  for (QCheckBox* box : m_channelCheckBoxes) box->setChecked(false);
  // The combo index doubles as the array index: with the first row selected it is 0, so the box
  // captioned "01" is ticked. An empty combo would give -1, and the range test keeps that out of
  // the 48-entry array.
  const int current = m_cbxIPChannel->currentIndex();
  if (current >= 0 && current < 48) m_channelCheckBoxes[current]->setChecked(true);
  connect(m_btnSave, SIGNAL(clicked()), this, SLOT(onSaveBtnClicked()));
  // Nothing on the page reaches the NVR: no choice or Apply is offered
  // that would look like a saved plan.
  for (QWidget* w : std::initializer_list<QWidget*>{m_cbxIPChannel, m_radioBtnNoRecord, m_radioBtnTimeRecord,
                                                    m_checkBoxAllChannel, m_btnSave})
    w->setEnabled(false);
  for (QCheckBox* box : m_channelCheckBoxes) box->setEnabled(false);
}

// Creates the widgets with this page as their parent, so Qt deletes them with it and no destructor
// is needed.
void QSysCnfRecordPlan::setupForm() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("QSysCnfRecordPlan"));
  resize(718, 254);
  gridLayout = new QGridLayout(this);
  gridLayout->setSpacing(6);
  gridLayout->setContentsMargins(11, 11, 11, 11);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));

  m_labelIPChannel = new QLabel(this);
  m_labelIPChannel->setObjectName(QStringLiteral("m_labelIPChannel"));
  gridLayout->addWidget(m_labelIPChannel, 1, 1, 1, 3);
  auto* line2 = new QFrame(this);
  line2->setObjectName(QStringLiteral("line_2"));
  line2->setFrameShape(QFrame::HLine);
  line2->setFrameShadow(QFrame::Sunken);
  gridLayout->addWidget(line2, 2, 1, 1, 16);
  m_radioBtnNoRecord = new QRadioButton(this);
  m_radioBtnNoRecord->setObjectName(QStringLiteral("m_radioBtnNoRecord"));
  gridLayout->addWidget(m_radioBtnNoRecord, 3, 3, 1, 3);
  m_radioBtnTimeRecord = new QRadioButton(this);
  m_radioBtnTimeRecord->setObjectName(QStringLiteral("m_radioBtnTimeRecord"));
  gridLayout->addWidget(m_radioBtnTimeRecord, 3, 6, 1, 4);
  m_labelCopySetTo = new QLabel(this);
  m_labelCopySetTo->setObjectName(QStringLiteral("m_labelCopySetTo"));
  gridLayout->addWidget(m_labelCopySetTo, 4, 1, 1, 4);
  m_checkBoxAllChannel = new QCheckBox(this);
  m_checkBoxAllChannel->setObjectName(QStringLiteral("m_checkBoxAllChannel"));
  gridLayout->addWidget(m_checkBoxAllChannel, 5, 1, 1, 3);
  // This spacer in column 0 and the one in column 17 take up spare width on both sides of the
  // channel boxes in columns 1 to 16.
  gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 7, 0);
  for (int n = 1; n <= 48; ++n) {
    auto* box = new QCheckBox(this);
    box->setObjectName(QStringLiteral("m_checkBox%1").arg(n, 2, 10, QLatin1Char('0')));
    // Sixteen boxes fill a row, starting at row 6, column 1. Box 16 lands in row 6, column 16; box
    // 17 in row 7, column 1; box 48 in row 8, column 16.
    gridLayout->addWidget(box, 6 + (n - 1) / 16, 1 + (n - 1) % 16);
    m_channelCheckBoxes[n - 1] = box;
  }
  gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 8, 17);
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("line"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  gridLayout->addWidget(line, 9, 1, 1, 16);
  gridLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 11, 12, 1, 2);
  // Created without a parent; addLayout below hands it to the grid, which then owns it.
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setSpacing(6);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setContentsMargins(-1, 0, -1, -1);
  m_btnSave = new QPushButton(this);
  m_btnSave->setObjectName(QStringLiteral("m_btnSave"));
  horizontalLayout->addWidget(m_btnSave);
  gridLayout->addLayout(horizontalLayout, 10, 12, 1, 2);
  m_cbxIPChannel = new QComboBox(this);
  m_cbxIPChannel->setObjectName(QStringLiteral("m_cbxIPChannel"));
  gridLayout->addWidget(m_cbxIPChannel, 1, 4, 1, 4);
  m_labelNotSupported = new QLabel(this);
  m_labelNotSupported->setObjectName(QStringLiteral("m_labelNotSupported"));
  m_labelNotSupported->setWordWrap(true);
  gridLayout->addWidget(m_labelNotSupported, 0, 1, 1, 16);
  // Captions are set last, since the call writes to each label, button and box made above.
  retranslateForm();
}

// Sets texts and creates nothing, so it may be called again, but not before setupForm has filled
// the pointers.
void QSysCnfRecordPlan::retranslateForm() {
  setWindowTitle(tr("QSysCnfRecordPlan"));
  m_labelIPChannel->setText(tr("IP Channel"));
  m_radioBtnNoRecord->setText(tr("NoRecord"));
  m_radioBtnTimeRecord->setText(tr("TimeRecord"));
  m_labelCopySetTo->setText(tr("Copy Setting to"));
  m_checkBoxAllChannel->setText(tr("All Channels"));
  // The channel numbers as two-digit captions, "01" to "48".
  for (int n = 1; n <= 48; ++n) m_channelCheckBoxes[n - 1]->setText(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
  m_btnSave->setText(tr("Apply"));
  m_labelNotSupported->setText(
      tr("This client does not read or change an NVR's recording plan. Set the plan in the NVR's own menu "
         "(Record Config on the NVR's screen or web page)."));
}
