#include "devicemanage/device_manage_prompts.h"

#include <QMessageBox>
#include <QPushButton>

#include "widgets/list_selector_dialog.h"
#include "widgets/message_box.h"

namespace {
std::unique_ptr<DeviceManagePrompts>& current() {
  static std::unique_ptr<DeviceManagePrompts> p = std::make_unique<DeviceManagePrompts>();
  return p;
}
}  // namespace

DeviceManagePrompts* deviceManagePrompts() { return current().get(); }

void setDeviceManagePrompts(std::unique_ptr<DeviceManagePrompts> prompts) {
  current() = prompts ? std::move(prompts) : std::make_unique<DeviceManagePrompts>();
}

bool DeviceManagePrompts::confirm(QWidget* parent, const QString& title, const QString& text) {
  QNvrWebMessageBox box(parent);
  box.setTitle(title);
  box.setText(text);
  box.setCancelVisible(true);
  return box.exec() == QDialog::Accepted;
}

void DeviceManagePrompts::notice(QWidget* parent, const QString& title, const QString& text) {
  QNvrWebMessageBox box(parent);
  box.setTitle(title);
  box.setText(text);
  box.exec();
}

void DeviceManagePrompts::critical(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

bool DeviceManagePrompts::chooseGroup(const QString& title, const QString& prompt, const QStringList& names,
                                      QString* chosen) {
  UniversalListSelectorDialog dlg(nullptr);
  dlg.setTitleAndPrompt(title, prompt);
  dlg.setItems(names);
  if (dlg.exec() != 1) return false;
  if (chosen) *chosen = dlg.getCurrentText();
  return true;
}

bool DeviceManagePrompts::askYesNo(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kalmora"), text, QMessageBox::Yes | QMessageBox::No, nullptr,
                  Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  box.button(QMessageBox::Yes)->setText(QObject::tr("Yes"));
  box.button(QMessageBox::No)->setText(QObject::tr("No"));
  return box.exec() == QMessageBox::Yes;
}

void DeviceManagePrompts::tellYes(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kalmora"), text, QMessageBox::Yes, nullptr,
                  Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  box.button(QMessageBox::Yes)->setText(QObject::tr("Yes"));
  box.exec();
}
