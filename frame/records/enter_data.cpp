/*
 * Turns the hall's raw bytes into TableData or MatchData. Both parsers take the parts in buffer
 * order through a Reader whose offset never passes its length, and the first part that does not
 * fit ends the parse with nothing. Bytes after the last part are ignored.
 */
#include "frame/records/enter_data.h"

#include <cstring>

#include "platform/text/dbcs.h"

namespace {

// Reads records in order from a length-checked buffer.
class Reader {
 public:
  Reader(const void* data, size_t length)
      : data_(static_cast<const uint8_t*>(data)), length_(data != nullptr ? length : 0) {}

  template <typename T>
  bool Read(T* out) {
    if (length_ - offset_ < sizeof(T)) return false;
    std::memcpy(out, data_ + offset_, sizeof(T));
    offset_ += sizeof(T);
    return true;
  }

  template <typename T>
  bool ReadMany(int count, std::vector<T>* out) {
    // Dividing the bytes left avoids an overflowing product, and testing before the resize bounds
    // the allocation by the input: 1000 bytes left hold 3 seat records of 320, so a count of 4
    // fails.
    if (count < 0 || (length_ - offset_) / sizeof(T) < static_cast<size_t>(count)) return false;
    out->resize(count);
    for (T& item : *out) Read(&item);
    return true;
  }

  bool Skip(size_t bytes) {
    if (length_ - offset_ < bytes) return false;
    offset_ += bytes;
    return true;
  }

  const char* Here() const { return reinterpret_cast<const char*>(data_ + offset_); }

 private:
  const uint8_t* data_;
  size_t length_;
  size_t offset_ = 0;
};

}  // namespace

std::optional<TableData> ParseTableData(const void* data, size_t length) {
  Reader in(data, length);
  TableData out;
  if (!in.Read(&out.room) || !in.Read(&out.table)) return std::nullopt;
  if (!in.ReadMany(out.table.playerCount, &out.players)) return std::nullopt;
  if (!in.ReadMany(out.table.lookOnCount, &out.lookOns)) return std::nullopt;
  if (out.room.hasNameList != 0) {
    const char* list = in.Here();
    if (!in.Skip(kNameListSize)) return std::nullopt;
    out.nameList = std::string(plat::FieldText(list, kNameListSize));
  }
  return out;
}

std::optional<MatchData> ParseMatchData(const void* data, size_t length) {
  Reader in(data, length);
  MatchData out;
  // Only 444 of the room part's 572 bytes are kept; skipping the other 128 brings the offset to
  // the table block. The whole is 572 + 176 + 320 + 1480 = 2548.
  if (!in.Read(&out.room) || !in.Skip(kMatchRoomPartSize - sizeof(HallRoomInfo)) ||
      !in.Read(&out.table) || !in.Read(&out.own) || !in.Read(&out.match)) {
    return std::nullopt;
  }
  return out;
}
