// Free functions of the platform frame: text helpers of the launch record, the machine id,
// the platform's installation paths, the program's sound resources, wealth titles, the skin
// colour format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using COLORREF = uint32_t;  // 0x00BBGGRR

// Removes leading and trailing ' ' in place; returns text.
char* TrimSpaces(char* text);

// Splits text in place at '|' into at most maximum pieces (each separator used becomes a NUL).
// *rest is the text after the last separator used when the maximum was reached with text
// left, else null. An empty text gives one empty piece; a null text 0.
int SplitByBar(char* text, char** pieces, int maximum, char** rest);

// The machine id of the requests: at most 31 bytes and a terminator in out (32 bytes), from
// the Ethernet adapters of the system's network folder (tests give their own).
void GetMachineUniqueID(char out[32], std::string_view net_root = "/sys/class/net");

// "ExePath" of the machine settings, and its folder with a trailing separator ("" when the
// key is missing).
std::string GetPlatformExePath();
std::string GetPlatformRootDir();
std::string GetAdvertDomainFile();

// Plays the program's own WAVE resource of that id; 0 when there is none or no sound device.
int PlaySoundResource(int id, unsigned flags);

std::string GetWealthTitle(int64_t silver);

// Three numbers "r g b" of the skin settings as a COLORREF; default_value for an empty text.
COLORREF ParseColorString(std::string_view text, COLORREF default_value);

std::string IntToString(int value);
