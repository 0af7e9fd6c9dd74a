#pragma once
// The modal questions and notices of the device management page, in one
// replaceable object (tests answer them without a modal loop).
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

class DeviceManagePrompts {
 public:
  virtual ~DeviceManagePrompts() = default;
  // A question with OK and Cancel in the client's message box; true on OK.
  virtual bool confirm(QWidget* parent, const QString& title, const QString& text);
  // A modal notice in the client's message box (one OK button).
  virtual void notice(QWidget* parent, const QString& title, const QString& text);
  // A modal critical box with one OK button.
  virtual void critical(QWidget* parent, const QString& title, const QString& text);
  // The group choice of an add; true with the chosen name.
  virtual bool chooseGroup(const QString& title, const QString& prompt, const QStringList& names, QString* chosen);
  // A Yes/No question in a plain box titled "Kalmora"; true on Yes.
  virtual bool askYesNo(const QString& text);
  // A plain box titled "Kalmora" with one Yes button.
  virtual void tellYes(const QString& text);
};

// The prompts in use (the default ones unless a test set others).
DeviceManagePrompts* deviceManagePrompts();
// Replaces them; null restores the default ones.
void setDeviceManagePrompts(std::unique_ptr<DeviceManagePrompts> prompts);
