/*
 * Registers a file type for the current user by building two texts in memory, a MIME package and a
 * desktop entry, and writing each to its folder under the data home. Both file names come from one
 * stem, and both texts carry the same MIME name, which is what links the extension to the program.
 * Each value is escaped for the format it goes into before the texts are joined.
 */
#include "cardkit/app/file_type_registration.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "net/base/ksl_log.h"
#include "platform/text/gbk.h"

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// One argument of a desktop entry's Exec line: quoted, with the characters the quoting
// reserves escaped, then escaped again as the entry's string value is.
std::string ExecArgument(const std::string& path) {
  // Works in two passes. The first quotes the path and doubles a percent sign, which would
  // otherwise start a field code; the second doubles each backslash for the string value. So $
  // ends up as \\$ and one backslash in the path as four.
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c == '%' ? std::string("%%") : std::string(1, c);
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

// A value of a desktop entry on one line.
std::string EntryValue(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

bool WriteFile(const fs::path& path, const std::string& text) {
  std::error_code error;
  // A failure here is not tested by itself: the open below then fails and is reported.
  fs::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing before the test flushes the buffer, so a full disk shows up in the stream state too.
  out.close();
  if (!out) {
    KslLogPrintf("file type: %s could not be written", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string UserDataHome() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // Only an absolute path counts; a relative or empty value falls through to HOME.
  if (data != nullptr && data[0] == '/') return data;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share";
  return {};
}

std::string MimeTypeName(const FileTypeEntry& entry) {
  return "application/x-" + Lower(entry.type);
}

std::string RegistrationFileStem(const FileTypeEntry& entry) { return "vemo-" + Lower(entry.type); }

int WriteFileTypeRegistration(const FileTypeEntry& entry, const std::string& data_home) {
  // An empty data home would turn the paths below into relative ones, under the working directory.
  if (data_home.empty()) return 0;
  const std::string mime = MimeTypeName(entry);
  // Both files are UTF-8, so the GBK description is converted once for the two of them.
  const std::string description = plat::GbkToUtf8(entry.description);
  const std::string stem = RegistrationFileStem(entry);
  const std::string package =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" +
      XmlEscaped(mime) +
      "\">\n"
      "    <comment>" +
      XmlEscaped(description) +
      "</comment>\n"
      "    <glob pattern=\"*" +
      XmlEscaped(entry.extension) +
      "\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  const std::string desktop =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Name=" +
      EntryValue(entry.type) +
      "\n"
      "Comment=" +
      EntryValue(description) +
      "\n"
      "Exec=" +
      ExecArgument(entry.program) +
      " %f\n"
      "Icon=" +
      EntryValue(entry.icon) +
      "\n"
      "MimeType=" +
      mime +
      ";\n"
      "NoDisplay=true\n";
  const fs::path home(data_home);
  int written = 0;
  // The two writes are independent: a failed package still lets the desktop entry be written, and
  // the result is then 1.
  if (WriteFile(home / "mime" / "packages" / (stem + ".xml"), package)) ++written;
  if (WriteFile(home / "applications" / (stem + ".desktop"), desktop)) ++written;
  return written;
}
