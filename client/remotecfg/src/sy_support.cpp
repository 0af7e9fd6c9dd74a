#include "sy_support.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/globals.h"
#include "remotecfg/remote_cfg_widget.h"
#include "widgets/push_button.h"

namespace sypage {

Form beginForm(QWidget* page, const QString& title, int verticalMargin) {
  Form f;
  f.column = new QVBoxLayout(page);
  f.column->setContentsMargins(5, 5, 5, 5);
  f.group = new QGroupBox(title, page);
  f.group->setStyleSheet("QGroupBox::title{color:green;}");
  f.grid = new QGridLayout(f.group);
  f.grid->setContentsMargins(20, verticalMargin, 20, verticalMargin);
  f.grid->setAlignment(Qt::AlignTop);
  return f;
}

PushButton* addSaveRow(RemoteCfg_Widget* page, QVBoxLayout* column, QWidget* group, const QString& text,
                       bool roomBefore) {
  auto* bar = new QWidget(page);
  bar->setFixedSize(200, 50);
  auto* row = new QHBoxLayout(bar);
  auto* button = new PushButton(bar);
  button->setText(text);
  button->setImageName(g_appDirPath + "/Skin/Default/MainWinodw/mw_button");
  fitButtonSize(button, 75, 23);
  if (roomBefore) {
    row->addStretch(1);
    row->addStretch(1);
  }
  row->addWidget(button);
  row->addStretch(16);
  column->addWidget(group);
  column->addWidget(bar);
  column->addWidget(new QWidget(page));
  column->addStretch();
  page->setButtonFixedSize(button);
  return button;
}

}  // namespace sypage
