#pragma once
// The device kind a configuration file names, where it names one: the
// "DeviceType" attribute of its root element ("IPC" for cameras, "NVR" for
// recorders, any case). A compressed configuration is read through gzip.
// Files that name no kind (or that cannot be read) are not judged.
#include <QString>

enum class ConfigFileKind { Unknown, Camera, Recorder };

ConfigFileKind configFileKind(const QString &path, bool compressed);
// Whether a file of that kind may go to a device of the given device-record
// type (1 and 3 are recorders, every other type a camera); Unknown fits all.
bool configFileFitsDevice(ConfigFileKind kind, int deviceType);
