#pragma once
// PtzConfig: the PTZ configuration record of the remote configuration
// dialog, filled from a PTZConfig answer (code 201): the serial settings
// and the list of advanced functions. Read by the PTZ serial port and PTZ
// advanced pages.
#include <QList>

#include <string>

struct PtzFunctionConfig {
  std::string FunctionName, PresetNumber, Function;
};

struct PtzConfig {
  std::string Protocol, ComPort, BaudRate, DataBits, StopBits, Verify, FlowControl, BootAction;
  QList<PtzFunctionConfig> functions;
};

// Reads the answer as Latin-1 XML. A root other than PTZConfig (or a text
// that is no XML) changes nothing; each of the eight attributes the root
// carries replaces its field (an absent one leaves it); when the root's first
// child element is AdvanceConfig, the function list becomes one entry per
// FunctionConfig child, in document order (an absent attribute empty).
void parsePtzConfig(const char* xml, PtzConfig* config);
