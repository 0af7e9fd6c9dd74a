/*
 * Builds a fixed-size dialog whose single label shows the whole help text. The constructor creates
 * the label and then calls Retranslate, which sets the title and text and can be called again
 * after the translator changes.
 */
#include "help_dialog.h"

#include "log.h"

// Also the lookup key for the translation: if the wording here differs from the key in the
// translation file, tr() finds no entry and returns this English text.
const char* const HelpDialog::kInstructions =
    "Instructions for use:\n\n"
    "1. Select the recording data directory and wait for the initialization to complete (preconditions for all "
    "operations)\n\n"
    "2. Select the export save directory\n\n"
    "3. Clip or manually set the export start time and end time, click to start exporting, and export the MP4 file\n\n"
    "4. Click the date with the red dot in the calendar to start playing automatically\n\n"
    "5. On the timeline, you can click the left mouse button to select the playback time, press and drag the left "
    "mouse button to select the time, and the scroll wheel can zoom in and out of the timeline. When the mouse moves "
    "and hovers, the time at the hovering place is displayed.\n\n"
    "6. After clicking the clip, press the right mouse button and drag to select the export time interval. When it is "
    "close to the left and right edges of the clip area, the mouse style will change. Click the clip again to cancel "
    "the clip rendering, change the date to play, and automatically cancel the clip rendering. After starting the "
    "export , cancel clip rendering\n\n"
    "7. Change the date to play, it will be automatically synchronized to the export start time and end time\n\n"
    "8. Different log printing levels in the system settings will print different levels of logs. The higher the "
    "level, the more logs will be printed.\n\n"
    "9. The default export directory in the system settings will be synchronized to the export save directory of the "
    "main interface every time the tool is started";

HelpDialog::HelpDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("HelpDialog");
  resize(730, 439);
  m_lb_tip = new QLabel(this);
  m_lb_tip->setObjectName("m_lb_tip");
  m_lb_tip->setGeometry(10, 10, 711, 401);
  // Needs m_lb_tip to exist, since it writes into it.
  Retranslate();
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  m_lb_tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_lb_tip->setWordWrap(true);
  // A plain label paints no background of its own; without this the white brush set below would
  // not show.
  m_lb_tip->setAutoFillBackground(true);
  QPalette pal = m_lb_tip->palette();
  pal.setBrush(QPalette::All, QPalette::Window, QBrush(QColor(255, 255, 255, 255), Qt::SolidPattern));
  m_lb_tip->setPalette(pal);
  LogPrint(LOG_LEVEL_DEBUG, "HelpDialog:: Help interface initialization completed");
}

// Text set earlier does not follow a new translator by itself, so both strings are fetched again
// here.
void HelpDialog::Retranslate() {
  setWindowTitle(tr("HelpDialog"));
  m_lb_tip->setText(tr(kInstructions));
}
