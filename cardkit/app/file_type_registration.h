// A file type for the desktop, per user: a shared-MIME-info package of the type with its
// glob, and a desktop entry that opens such files with a program. Texts arrive in GBK and are
// written in UTF-8.
#pragma once

#include <string>

struct FileTypeEntry {
  std::string extension;    // ".vrrep"
  std::string type;         // "VrReplay": the MIME type application/x-vrreplay
  std::string description;  // the type's comment
  std::string icon;         // file-system path of its icon
  std::string program;      // file-system path of the program that opens it
};

// The user's data folder: $XDG_DATA_HOME, else $HOME/.local/share; empty without either.
std::string UserDataHome();

// Writes <data_home>/mime/packages/<name>.xml and <data_home>/applications/<name>.desktop,
// making the folders; each file that cannot be written is left out. The number written.
int WriteFileTypeRegistration(const FileTypeEntry& entry, const std::string& data_home);

// The MIME type's name, and the names of the two files without their folders.
std::string MimeTypeName(const FileTypeEntry& entry);
std::string RegistrationFileStem(const FileTypeEntry& entry);
