#pragma once

#include <string>

// What the shell knows about the device. Each answer is looked up on first
// use and kept for the life of the process; an answer the system does not
// give (an empty text) is asked for again on the next call.

// The machine's hardware name as the kernel gives it (uname), e.g. "x86_64".
std::string GetDeviceModel();
// The kernel's name and release (uname), e.g. "Linux" and "6.1.0-18-amd64".
std::string GetSystemName();
std::string GetSystemVersion();
// The system's name and version as one text, "Linux 6.1.0-18-amd64".
std::string GetOSDescription();
// The device generation of a model text, as the scripts' DeviceGeneration
// numbers it: 0 (Unknown) for a model that is no handheld of the table, which
// is what every machine this shell runs on reports.
int DeviceGenerationOfModel(const std::string& model);
// GetDeviceModel's generation, kept once it is not 0.
int GetDeviceGeneration();
// The screen density (dots per inch) of a device generation; -1 for one the
// table does not know (0 included).
float ScreenDPIOfGeneration(int generation);
// GetDeviceGeneration's density, kept once known (-1 is asked again).
float GetScreenDPI();
// The processor architecture as the kernel reports it, or "UNKNOWN".
std::string GetCPUArchitectureName();
// The name of the launch storyboard the application declares, or null: a
// desktop application has no property list that could name one.
const char* GetLaunchStoryboardName();

// An identifier of this user on this machine for the application's maker: an
// upper-case UUID text, generated once and kept in the file "vendor-id" of
// the user's config folder (GetUserConfigPath). It is random rather than
// derived from /etc/machine-id, which must not leave the machine.
std::string GetVendorIdentifier();
// The device identifier the engine reports: the vendor identifier.
std::string QueryDeviceUniqueIdentifier();

// The identifier kept at `path`: read when the file holds one, otherwise
// generated and written there. A damaged file is reported and replaced; when
// the file cannot be written the new identifier is still returned.
std::string LoadOrCreateVendorIdentifier(const std::string& path);
// Whether the text has the form of an upper-case UUID
// (XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX).
bool IsVendorIdentifierText(const std::string& text);
