/*
 * Turns PTZConfig XML text into a PtzConfig record: the serial port attributes first, then the
 * list of advanced functions. Text that does not parse, or has another root element, leaves the
 * record untouched.
 */
#include <QDomDocument>

#include "remotecfg/ptz_config.h"

void parsePtzConfig(const char* xml, PtzConfig* config) {
  if (!xml || !config) return;
  QDomDocument doc;
  if (!doc.setContent(QString::fromLatin1(xml))) return;
  const QDomElement root = doc.documentElement();
  if (root.tagName() != QLatin1String("PTZConfig")) return;
  const std::pair<std::string*, const char*> fields[] = {
      {&config->Protocol, "Protocol"},     {&config->ComPort, "ComPort"},         {&config->BaudRate, "BaudRate"},
      {&config->DataBits, "DataBits"},     {&config->StopBits, "StopBits"},       {&config->Verify, "Verify"},
      {&config->FlowControl, "FlowControl"}, {&config->BootAction, "BootAction"}};
  // An attribute that is absent keeps the value the record already had.
  for (const auto& f : fields)
    if (root.hasAttribute(QLatin1String(f.second))) *f.first = root.attribute(QLatin1String(f.second)).toStdString();
  // Only the first child element is looked at: if it is not AdvanceConfig, the old function list
  // stays; otherwise the list is replaced whole.
  const QDomElement first = root.firstChildElement();
  if (first.isNull() || first.tagName() != QLatin1String("AdvanceConfig")) return;
  config->functions.clear();
  for (QDomElement e = first.firstChildElement(QStringLiteral("FunctionConfig")); !e.isNull();
       e = e.nextSiblingElement(QStringLiteral("FunctionConfig")))
    config->functions.append({e.attribute("FunctionName").toStdString(), e.attribute("PresetNumber").toStdString(),
                              e.attribute("Function").toStdString()});
}
