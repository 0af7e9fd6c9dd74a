/*
 * Builds the dialog's widget tree in one pass and then fills in its texts: setupUi creates, names
 * and places the controls, calls retranslateUi, and last lets Qt connect slots by object name. The
 * owning dialog reads and drives the controls through the public pointers, which hold nothing
 * usable until setupUi has run. Qt's parent tree owns the widgets and layouts. No code here reacts
 * to input or keeps scheme data, and because texts are set apart from construction they can be set
 * again after a language change.
 */
#pragma once
// The form of the patrol configuration dialog: a title row with a centred
// title and a close button, then the group "Patrol Scheme" (scheme list with
// add and delete buttons) and, with twice its stretch, the group "Details of
// the Scheme" (save row, name, interval, split screen, devices).
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

// It has no destructor and must not delete what it points to: the widgets go with the dialog, and
// the pointers dangle from then on. Each widget and layout gets its field's name as object name,
// so renaming a field means changing that string too, along with any slot that is bound by name.
class Ui_PatrolConfigDlg {
 public:
  QVBoxLayout* verticalLayout_2;
  QHBoxLayout* horizontalLayout_5;
  QLabel* label_6;
  QPushButton* m_btnClose;
  QHBoxLayout* horizontalLayout;
  QGroupBox* groupBox;
  QGridLayout* gridLayout;
  QPushButton* m_btnAddScheme;
  QSpacerItem* horizontalSpacer;
  QPushButton* m_btnDelScheme;
  // A plain view that shows no rows until a model is set on it, unlike m_tableDevice, which is a
  // QTableWidget and holds its own items. The form defines no columns for either.
  QTableView* m_tableViewScheme;
  QGroupBox* groupBox_2;
  QGridLayout* gridLayout_2;
  // The unit is the "seconds" that label_5 shows beside it. The form sets no validator, range or
  // default, so the text can be empty or anything typed.
  QLineEdit* m_letIntervalTime;
  QLabel* label;
  QSpacerItem* horizontalSpacer_2;
  QLabel* label_2;
  QTableWidget* m_tableDevice;
  QHBoxLayout* horizontalLayout_6;
  QPushButton* m_btnSplitScreen;
  QHBoxLayout* horizontalLayout_4;
  QLabel* label_7;
  // QCheckBox draws its own text to the right of the box; here the caption stands to the left in
  // label_7, so the box has none and a click on the caption does not toggle it.
  QCheckBox* m_cbxFollwCurrentSplit;
  QSpacerItem* horizontalSpacer_5;
  QHBoxLayout* horizontalLayout_3;
  QLabel* label_4;
  QSpacerItem* horizontalSpacer_3;
  QLabel* label_saveDevTips;
  QPushButton* m_btnAddDevice;
  QPushButton* m_btnDelDevice;
  QLineEdit* m_letSchemeName;
  QLabel* label_3;
  QLabel* label_5;
  QHBoxLayout* horizontalLayout_2;
  QSpacerItem* horizontalSpacer_4;
  // Empty after setupUi, as is label_saveDevTips; retranslateUi empties both again, so a hint on
  // show is lost when the texts are set anew.
  QLabel* m_labTips;
  QPushButton* m_btnSaveScheme;

  // Call it once per widget, before any pointer is used: a second call would create a second set
  // of children, and Qt refuses a second top-level layout on the same widget. With no explicit tab
  // order, Tab follows the order in which the widgets are created, so moving a block changes
  // keyboard navigation as well.
  void setupUi(QWidget* PatrolConfigDlg) {
    // A name the owner has already given is kept, so style rules or lookups that rely on it still
    // match.
    if (PatrolConfigDlg->objectName().isEmpty()) PatrolConfigDlg->setObjectName(QStringLiteral("PatrolConfigDlg"));
    PatrolConfigDlg->resize(995, 621);
    verticalLayout_2 = new QVBoxLayout(PatrolConfigDlg);
    verticalLayout_2->setSpacing(6);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(16, 5, 9, 16);
    horizontalLayout_5 = new QHBoxLayout();
    horizontalLayout_5->setSpacing(0);
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    // The left margin of 21 balances the 21 pixel close button on the right, and with spacing 0
    // this centres the title on the row. At the initial width of 995 the row runs from 16 to 986,
    // the label from 37 to 965, and both have their middle at 501. Change the button's width and
    // this margin together.
    horizontalLayout_5->setContentsMargins(21, 0, -1, -1);
    label_6 = new QLabel(PatrolConfigDlg);
    label_6->setObjectName(QStringLiteral("label_6"));
    label_6->setAlignment(Qt::AlignCenter);
    label_6->setMargin(0);
    label_6->setIndent(-1);
    horizontalLayout_5->addWidget(label_6);
    m_btnClose = new QPushButton(PatrolConfigDlg);
    m_btnClose->setObjectName(QStringLiteral("m_btnClose"));
    m_btnClose->setMinimumSize(QSize(21, 21));
    m_btnClose->setMaximumSize(QSize(21, 21));
    horizontalLayout_5->addWidget(m_btnClose);
    verticalLayout_2->addLayout(horizontalLayout_5);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setSpacing(6);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // A margin of -1 means "not set": a layout installed on a widget then takes the style's
    // margin, while a nested layout such as this one takes 0.
    horizontalLayout->setContentsMargins(-1, 9, 9, -1);
    groupBox = new QGroupBox(PatrolConfigDlg);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    gridLayout = new QGridLayout(groupBox);
    gridLayout->setSpacing(6);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // setSpacing sets both directions at once, so the separate horizontal value has to come after
    // it or it would be overwritten.
    gridLayout->setHorizontalSpacing(12);
    gridLayout->setVerticalSpacing(6);
    gridLayout->setContentsMargins(-1, 3, -1, -1);
    m_btnAddScheme = new QPushButton(groupBox);
    m_btnAddScheme->setObjectName(QStringLiteral("m_btnAddScheme"));
    m_btnAddScheme->setMinimumSize(QSize(20, 20));
    m_btnAddScheme->setMaximumSize(QSize(20, 20));
    gridLayout->addWidget(m_btnAddScheme, 0, 1, 1, 1);
    // The expanding spacer in column 0 takes the spare width and keeps the two fixed 20 pixel
    // buttons at the right edge. The table below spans all three columns.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    gridLayout->addItem(horizontalSpacer, 0, 0, 1, 1);
    m_btnDelScheme = new QPushButton(groupBox);
    m_btnDelScheme->setObjectName(QStringLiteral("m_btnDelScheme"));
    m_btnDelScheme->setMinimumSize(QSize(20, 20));
    m_btnDelScheme->setMaximumSize(QSize(20, 20));
    gridLayout->addWidget(m_btnDelScheme, 0, 2, 1, 1);
    m_tableViewScheme = new QTableView(groupBox);
    m_tableViewScheme->setObjectName(QStringLiteral("m_tableViewScheme"));
    gridLayout->addWidget(m_tableViewScheme, 1, 0, 1, 3);
    horizontalLayout->addWidget(groupBox);

    groupBox_2 = new QGroupBox(PatrolConfigDlg);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    gridLayout_2 = new QGridLayout(groupBox_2);
    gridLayout_2->setSpacing(6);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setContentsMargins(-1, 3, -1, -1);
    m_letIntervalTime = new QLineEdit(groupBox_2);
    m_letIntervalTime->setObjectName(QStringLiteral("m_letIntervalTime"));
    // The cells are filled out of visual order; the grid position decides where things appear. Row
    // 0 is the save row, 1 the name, 3 the interval, 4 the split screen, 5 the device buttons and
    // 7 the device table; rows 2 and 6 hold nothing. Columns 0 to 3 are caption, field, unit and
    // filler, so full-width rows span 4.
    gridLayout_2->addWidget(m_letIntervalTime, 3, 1, 1, 1);
    label = new QLabel(groupBox_2);
    label->setObjectName(QStringLiteral("label"));
    gridLayout_2->addWidget(label, 1, 0, 1, 1);
    horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    gridLayout_2->addItem(horizontalSpacer_2, 3, 3, 1, 1);
    label_2 = new QLabel(groupBox_2);
    label_2->setObjectName(QStringLiteral("label_2"));
    gridLayout_2->addWidget(label_2, 4, 0, 1, 1);
    m_tableDevice = new QTableWidget(groupBox_2);
    m_tableDevice->setObjectName(QStringLiteral("m_tableDevice"));
    gridLayout_2->addWidget(m_tableDevice, 7, 0, 1, 4);
    // Created without a parent, like the other nested layouts: addLayout hands it to the grid
    // further down. Its widgets still name groupBox_2 as parent, since a layout cannot be the
    // parent of a widget.
    horizontalLayout_6 = new QHBoxLayout();
    horizontalLayout_6->setSpacing(22);
    horizontalLayout_6->setObjectName(QStringLiteral("horizontalLayout_6"));
    m_btnSplitScreen = new QPushButton(groupBox_2);
    m_btnSplitScreen->setObjectName(QStringLiteral("m_btnSplitScreen"));
    m_btnSplitScreen->setMinimumSize(QSize(32, 32));
    m_btnSplitScreen->setMaximumSize(QSize(32, 32));
    horizontalLayout_6->addWidget(m_btnSplitScreen);
    horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setSpacing(0);
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->setContentsMargins(-1, -1, 0, -1);
    label_7 = new QLabel(groupBox_2);
    label_7->setObjectName(QStringLiteral("label_7"));
    horizontalLayout_4->addWidget(label_7);
    m_cbxFollwCurrentSplit = new QCheckBox(groupBox_2);
    m_cbxFollwCurrentSplit->setObjectName(QStringLiteral("m_cbxFollwCurrentSplit"));
    m_cbxFollwCurrentSplit->setMinimumSize(QSize(0, 0));
    m_cbxFollwCurrentSplit->setAutoRepeatInterval(100);
    horizontalLayout_4->addWidget(m_cbxFollwCurrentSplit);
    horizontalSpacer_5 = new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_4->addItem(horizontalSpacer_5);
    horizontalLayout_6->addLayout(horizontalLayout_4);
    gridLayout_2->addLayout(horizontalLayout_6, 4, 1, 1, 1);
    horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setSpacing(6);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setContentsMargins(-1, 0, -1, -1);
    label_4 = new QLabel(groupBox_2);
    label_4->setObjectName(QStringLiteral("label_4"));
    horizontalLayout_3->addWidget(label_4);
    horizontalSpacer_3 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_3->addItem(horizontalSpacer_3);
    label_saveDevTips = new QLabel(groupBox_2);
    label_saveDevTips->setObjectName(QStringLiteral("label_saveDevTips"));
    label_saveDevTips->setMinimumSize(QSize(0, 0));
    horizontalLayout_3->addWidget(label_saveDevTips);
    // One policy value serves the add, delete and save buttons, so it must stay declared ahead of
    // all three. Preferred lets them grow and shrink in both directions, where a push button by
    // default keeps a fixed height.
    QSizePolicy preferred(QSizePolicy::Preferred, QSizePolicy::Preferred);
    preferred.setHorizontalStretch(0);
    preferred.setVerticalStretch(0);
    m_btnAddDevice = new QPushButton(groupBox_2);
    m_btnAddDevice->setObjectName(QStringLiteral("m_btnAddDevice"));
    m_btnAddDevice->setSizePolicy(preferred);
    horizontalLayout_3->addWidget(m_btnAddDevice);
    m_btnDelDevice = new QPushButton(groupBox_2);
    m_btnDelDevice->setObjectName(QStringLiteral("m_btnDelDevice"));
    m_btnDelDevice->setSizePolicy(preferred);
    horizontalLayout_3->addWidget(m_btnDelDevice);
    gridLayout_2->addLayout(horizontalLayout_3, 5, 0, 1, 4);
    m_letSchemeName = new QLineEdit(groupBox_2);
    m_letSchemeName->setObjectName(QStringLiteral("m_letSchemeName"));
    gridLayout_2->addWidget(m_letSchemeName, 1, 1, 1, 1);
    label_3 = new QLabel(groupBox_2);
    label_3->setObjectName(QStringLiteral("label_3"));
    gridLayout_2->addWidget(label_3, 3, 0, 1, 1);
    label_5 = new QLabel(groupBox_2);
    label_5->setObjectName(QStringLiteral("label_5"));
    gridLayout_2->addWidget(label_5, 3, 2, 1, 1);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setSpacing(6);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setContentsMargins(-1, 0, -1, -1);
    horizontalSpacer_4 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_2->addItem(horizontalSpacer_4);
    m_labTips = new QLabel(groupBox_2);
    m_labTips->setObjectName(QStringLiteral("m_labTips"));
    horizontalLayout_2->addWidget(m_labTips);
    m_btnSaveScheme = new QPushButton(groupBox_2);
    m_btnSaveScheme->setObjectName(QStringLiteral("m_btnSaveScheme"));
    m_btnSaveScheme->setSizePolicy(preferred);
    horizontalLayout_2->addWidget(m_btnSaveScheme);
    gridLayout_2->addLayout(horizontalLayout_2, 0, 0, 1, 4);
    horizontalLayout->addWidget(groupBox_2);
    // Stretch is set by item index, so both group boxes must already be in the layout. At the
    // initial size 955 pixels remain for them after margins and spacing, about 318 and 637, as far
    // as their minimum sizes allow.
    horizontalLayout->setStretch(0, 1);
    horizontalLayout->setStretch(1, 2);
    verticalLayout_2->addLayout(horizontalLayout);

    retranslateUi(PatrolConfigDlg);
    // Must come after the object names are set and the children are parented, because it searches
    // the dialog's descendants by name for slots of the form on_NAME_SIGNAL. Connecting such a
    // slot by hand as well would make it run twice per signal.
    QMetaObject::connectSlotsByName(PatrolConfigDlg);
  }

  // Needs the pointers from setupUi and can be run again whenever the language changes. The
  // English strings, with the context "PatrolConfigDlg", are the lookup keys of the translations:
  // changing one here without the catalogue makes that text fall back to English.
  void retranslateUi(QWidget* PatrolConfigDlg) {
    PatrolConfigDlg->setWindowTitle(QCoreApplication::translate("PatrolConfigDlg", "PatrolConfigDlg"));
    label_6->setText(QCoreApplication::translate("PatrolConfigDlg", "Patrol Scheme Configuration"));
    // The buttons with empty text get no icon from this form either, so their look has to be set
    // elsewhere.
    m_btnClose->setText(QString());
    groupBox->setTitle(QCoreApplication::translate("PatrolConfigDlg", "Patrol Scheme"));
    m_btnAddScheme->setText(QString());
    m_btnDelScheme->setText(QString());
    groupBox_2->setTitle(QCoreApplication::translate("PatrolConfigDlg", "Details of the Scheme"));
    label->setText(QCoreApplication::translate("PatrolConfigDlg", "Scheme Name:"));
    label_2->setText(QCoreApplication::translate("PatrolConfigDlg", "Split Screen:"));
    m_btnSplitScreen->setText(QString());
    label_7->setToolTip(QCoreApplication::translate("PatrolConfigDlg", "Use the actual split screen number when patrol starts"));
    label_7->setText(QCoreApplication::translate("PatrolConfigDlg", "Follow Current Split:"));
    m_cbxFollwCurrentSplit->setToolTip(QCoreApplication::translate("PatrolConfigDlg", "Use the actual split screen number when patrol starts"));
    m_cbxFollwCurrentSplit->setText(QString());
    label_4->setText(QCoreApplication::translate("PatrolConfigDlg", "Patrol Devices:"));
    label_saveDevTips->setText(QString());
    m_btnAddDevice->setText(QCoreApplication::translate("PatrolConfigDlg", "Add"));
    m_btnDelDevice->setText(QCoreApplication::translate("PatrolConfigDlg", "Delete"));
    label_3->setText(QCoreApplication::translate("PatrolConfigDlg", "Patrol Interval Time:"));
    label_5->setText(QCoreApplication::translate("PatrolConfigDlg", "seconds"));
    m_labTips->setText(QString());
    m_btnSaveScheme->setText(QCoreApplication::translate("PatrolConfigDlg", "Save Scheme"));
  }
};
